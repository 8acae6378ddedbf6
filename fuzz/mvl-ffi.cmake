# C interface: scripted sessions and configuration text through the exports.
mvl_add_fuzzer(mvl_ffi_session SOURCES mvl_ffi_session.cc LIBS mvl::ffi)
mvl_add_fuzzer(mvl_ffi_config SOURCES mvl_ffi_config.cc LIBS mvl::ffi)
mvl_add_fuzzer(mvl_ffi_host_sim SOURCES mvl_ffi_host_sim.cc LIBS mvl::ffi mvl::engine mvl::unicode)
if(TARGET mvl_ffi_host_sim)
  target_include_directories(mvl_ffi_host_sim PRIVATE ${PROJECT_SOURCE_DIR}/libs/mvl-ffi/tests)
endif()

# C interface: scripted sessions and configuration text through the exports.
mvl_add_fuzzer(mvl_ffi_session SOURCES mvl_ffi_session.cc LIBS mvl::ffi)
mvl_add_fuzzer(mvl_ffi_config SOURCES mvl_ffi_config.cc LIBS mvl::ffi)

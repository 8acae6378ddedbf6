if(TARGET mvl-settings-preview)
  mvl_add_fuzzer(mvl_settings_preview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mvl_settings_preview.cc
                 LIBS mvl-settings-preview)
endif()

if(TARGET mvl-settings-tray)
  mvl_add_fuzzer(mvl_settings_tray_icon SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mvl_settings_tray_icon.cc
                 LIBS mvl-settings-tray)
endif()

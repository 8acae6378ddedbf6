# Install step: writes marivelle.pc for the prefix being installed into (which
# `cmake --install --prefix` may choose long after configuration) and installs
# it. Set before: MVL_PC_TEMPLATE, MVL_PC_OUT, MVL_PC_VERSION, and
# MVL_PC_LIBDIR and MVL_PC_INCLUDEDIR, relative to the prefix or absolute.
set(MVL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${MVL_PC_${dir}}")
    set(MVL_PC_${dir}_PATH "${MVL_PC_${dir}}")
  else()
    set(MVL_PC_${dir}_PATH "${CMAKE_INSTALL_PREFIX}/${MVL_PC_${dir}}")
    set(MVL_PC_${dir} "\${prefix}/${MVL_PC_${dir}}")
  endif()
endforeach()
configure_file("${MVL_PC_TEMPLATE}" "${MVL_PC_OUT}" @ONLY)
file(INSTALL DESTINATION "${MVL_PC_LIBDIR_PATH}/pkgconfig" TYPE FILE FILES "${MVL_PC_OUT}")

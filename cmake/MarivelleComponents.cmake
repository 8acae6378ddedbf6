# Component libraries: each library's code compiles once, into an OBJECT
# library, and is delivered from those objects as
#   - a static library, for the programs, tests, benchmarks and fuzz targets;
#   - the alias mvl::<name>, which is what other components link;
#   - for the delivered object modules, one relocatable object file
#     modules/<object target>.o (ld -r), built by default.
#
#   mvl_add_component(<name> LIBRARY <static target> [OBJECTS <object target>]
#                     SOURCES <file>...
#                     [PUBLIC <dependency>...] [PRIVATE <dependency>...]
#                     [MODULE] [BUNDLE <object library or static archive>...])
#
# OBJECTS defaults to <name>-obj. Headers under include/ are public, src/ is
# private. PUBLIC dependencies are those the public headers expose. MODULE
# emits the relocatable module; BUNDLE folds further object libraries and whole
# static archives into it, so that the module needs nothing outside the modules
# below it and the C and C++ run times.
function(mvl_add_component name)
  cmake_parse_arguments(C "MODULE" "LIBRARY;OBJECTS" "SOURCES;PUBLIC;PRIVATE;BUNDLE" ${ARGN})
  if(NOT C_LIBRARY)
    message(FATAL_ERROR "mvl_add_component(${name}): LIBRARY is required")
  endif()
  if(NOT C_SOURCES)
    message(FATAL_ERROR "Component ${name} has no source files in ${CMAKE_CURRENT_SOURCE_DIR}/src")
  endif()
  if(NOT C_OBJECTS)
    set(C_OBJECTS ${name}-obj)
  endif()

  add_library(${C_OBJECTS} OBJECT ${C_SOURCES})
  mvl_warnings(${C_OBJECTS})
  target_include_directories(${C_OBJECTS} PUBLIC include PRIVATE src)
  target_link_libraries(${C_OBJECTS} PUBLIC ${C_PUBLIC} PRIVATE ${C_PRIVATE})

  add_library(${C_LIBRARY} STATIC $<TARGET_OBJECTS:${C_OBJECTS}>)
  target_include_directories(${C_LIBRARY} PUBLIC include)
  target_link_libraries(${C_LIBRARY} PUBLIC ${C_PUBLIC} PRIVATE ${C_PRIVATE})
  add_library(mvl::${name} ALIAS ${C_LIBRARY})

  if(C_MODULE)
    mvl_add_module(${C_OBJECTS} ${C_BUNDLE})
  elseif(C_BUNDLE)
    message(FATAL_ERROR "mvl_add_component(${name}): BUNDLE needs MODULE")
  endif()
endfunction()

# The relocatable module modules/<objlib>.o: the objects of <objlib>, then those
# of every bundled object library and every member of every bundled archive.
# The modules built so far are listed in the global property MVL_MODULES, lowest
# first.
function(mvl_add_module objlib)
  set(out ${CMAKE_BINARY_DIR}/modules/${objlib}.o)
  set(inputs "$<TARGET_OBJECTS:${objlib}>")
  set(depends ${objlib} "$<TARGET_OBJECTS:${objlib}>")
  foreach(part IN LISTS ARGN)
    get_target_property(type ${part} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      list(APPEND inputs "$<TARGET_OBJECTS:${part}>")
      list(APPEND depends ${part} "$<TARGET_OBJECTS:${part}>")
    elseif(type STREQUAL "STATIC_LIBRARY")
      list(APPEND inputs --whole-archive "$<TARGET_FILE:${part}>" --no-whole-archive)
      list(APPEND depends "$<TARGET_FILE:${part}>")
    else()
      message(FATAL_ERROR "mvl_add_module(${objlib}): ${part} is neither an object library nor a static library")
    endif()
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/modules
    COMMAND ${CMAKE_LINKER} -r -o ${out} ${inputs}
    DEPENDS ${depends}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking relocatable module ${objlib}.o")
  add_custom_target(${objlib}-module ALL DEPENDS ${out})
  set_property(GLOBAL APPEND PROPERTY MVL_MODULES ${objlib})
endfunction()

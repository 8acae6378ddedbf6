# The delivered relocatable modules, lowest first, must link as they are: a
# small program built from the five .o files alone (no static or shared
# library of ours) types through the mvl_ functions, and each module links with
# the modules below it into a shared object that leaves nothing undefined but
# the C and C++ run times.
get_property(modules GLOBAL PROPERTY MVL_MODULES)
set(expected syllable-obj core-obj engine-obj adapter-obj capi-obj)
if(NOT modules STREQUAL expected)
  message(FATAL_ERROR "relocatable modules are '${modules}', expected '${expected}'")
endif()
set(module_files "")
set(module_targets "")
foreach(module IN LISTS modules)
  list(APPEND module_files ${CMAKE_BINARY_DIR}/modules/${module}.o)
  list(APPEND module_targets ${module}-module)
endforeach()

add_executable(mvl-modules-link tests/modules_link.cc ${module_files})
set_source_files_properties(${module_files} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
target_include_directories(mvl-modules-link PRIVATE include)
mvl_warnings(mvl-modules-link)
add_dependencies(mvl-modules-link ${module_targets})
add_test(NAME mvl-modules-link COMMAND mvl-modules-link)

if(NOT MVL_FUZZ)
  add_test(NAME mvl-modules-closure
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_modules.sh ${CMAKE_CXX_COMPILER}
            "$<$<BOOL:${MVL_SANITIZE}>:-fsanitize=address,undefined>" ${module_files})
endif()

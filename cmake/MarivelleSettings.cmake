# Compiler flags and helper functions shared by every component.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

option(MVL_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
option(MVL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MVL_BENCH "Build the Google Benchmark programs under bench/" ON)
if(MVL_FUZZ)
  # Coverage instrumentation for every library, so libFuzzer is guided by the code under test.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(MVL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code; third-party sources opt out with mvl_third_party().
function(mvl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

function(mvl_third_party target)
  target_compile_options(${target} PRIVATE -w)
endfunction()

# A GoogleTest program registered with ctest, one test per case. The libraries
# under test keep the build type's optimisation; the test code itself compiles
# at MVL_TEST_OPTIMIZE (except in Debug): its large case tables take far longer
# to optimise than to run.
set(MVL_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation of test code outside Debug builds")
# One ctest test per GoogleTest case (a process each), or one per program: the
# sanitizer tree runs whole programs, where starting a process per case would
# cost more than the cases themselves.
option(MVL_TEST_EACH_CASE "Register every GoogleTest case as its own ctest test" ON)
function(mvl_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  mvl_warnings(${name})
  target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${MVL_TEST_OPTIMIZE}>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(MVL_TEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "MVL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "MVL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 900)
  endif()
endfunction()
include(GoogleTest)

# A Google Benchmark program (built by default, not run by ctest). Its main
# comes from mvl-bench-main (bench/common) unless its sources define one.
function(mvl_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  mvl_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} mvl-bench-main benchmark::benchmark)
endfunction()

# utf8proc is linked statically everywhere so shipped binaries do not need it at run time.
find_library(UTF8PROC_STATIC NAMES libutf8proc.a REQUIRED)
find_path(UTF8PROC_INCLUDE utf8proc.h REQUIRED)
if(NOT TARGET utf8proc_static)
  add_library(utf8proc_static STATIC IMPORTED GLOBAL)
  set_target_properties(utf8proc_static PROPERTIES
    IMPORTED_LOCATION ${UTF8PROC_STATIC}
    INTERFACE_INCLUDE_DIRECTORIES ${UTF8PROC_INCLUDE})
endif()

# Where the optional test data lives; tests skip with a message when it is absent.
set(MVL_HUNSPELL_VI "/usr/share/hunspell/vi_VN.dic" CACHE FILEPATH "Vietnamese hunspell word list used by property tests and benchmarks")
set(MVL_UNICODE_DATA_DIR "/usr/share/unicode" CACHE PATH "Directory of the Unicode Character Database text files")

# Embeds a data file into a target as a byte array:
#   mvl_embed(target SYMBOL path/to/file)
# defines, in namespace mvl_embedded, `extern const std::string_view SYMBOL;`
# (declare it yourself where you use it). The text ends with a NUL byte that is
# not part of the view.
function(mvl_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# Dear ImGui 1.86 from Debian's source package (fetched by scripts/fetch-imgui.sh
# into src/, ignored by git), built with 32-bit characters so that text outside
# the Basic Multilingual Plane survives editing, FreeType rasterisation, the
# item hooks that let tests drive widgets by label (inert unless a test turns
# them on), and the SDL2 and OpenGL 3 backends of the same release.
#   imgui        the toolkit (no window, no GPU): the window logic, tests, self-test
#   imgui-sdl-gl its SDL2 platform and OpenGL 3 renderer backends
set(IMGUI_DIR ${CMAKE_CURRENT_LIST_DIR}/src)

find_package(Freetype REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)

add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp
  ${IMGUI_DIR}/imgui_draw.cpp
  ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/misc/freetype/imgui_freetype.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/misc/freetype)
target_compile_definitions(imgui PUBLIC
  IMGUI_USE_WCHAR32
  IMGUI_ENABLE_FREETYPE
  IMGUI_DISABLE_OBSOLETE_FUNCTIONS
  IMGUI_DISABLE_METRICS_WINDOW
  IMGUI_ENABLE_TEST_ENGINE)
target_link_libraries(imgui PUBLIC Freetype::Freetype)
target_compile_options(imgui PRIVATE -w)

add_library(imgui-sdl-gl STATIC
  ${IMGUI_DIR}/backends/imgui_impl_sdl.cpp
  ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui-sdl-gl SYSTEM PUBLIC ${IMGUI_DIR}/backends)
target_link_libraries(imgui-sdl-gl PUBLIC imgui SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
target_compile_options(imgui-sdl-gl PRIVATE -w)

// Writes the three tray icons as PNG files into a directory:
//   gen_tray_icons apps/mvl-settings/data/tray
// Run it after changing tray_icon_art.cc and commit the files it writes.
#include "tray_icon_art.h"

#include <mvl_io/checked_stdout.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using marivelle_settings::tray::art::draw_icon;
using marivelle_settings::tray::art::SIZE;

// No automatic object lives in this frame, so libpng may jump back into it.
bool write_rows(std::FILE* file, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by longjmp back to this point; both structs are destroyed there and the
  // caller gets false instead of a half-written file being reported as written.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  // 8 bits per channel, RGBA, SIZE by SIZE pixels, matching the four bytes per pixel that
  // draw_icon returns row by row.
  png_set_IHDR(png, info, SIZE, SIZE, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Takes the pixels by value, so the row pointers below point into a buffer that lives until the
// write ends.
bool write_png(const std::filesystem::path& path, std::vector<std::uint8_t> pixels) {
  std::vector<png_bytep> rows(SIZE);
  // Row y starts y * SIZE * 4 bytes in; with SIZE 32, row 1 starts at byte 128.
  for (int y = 0; y < SIZE; ++y) rows[y] = pixels.data() + y * SIZE * 4;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = write_rows(file, rows.data());
  // fclose is checked as well, since buffered data can fail to reach the disk only when the file
  // is closed.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_tray_icons DIRECTORY\n");
    return 2;
  }
  mvl_io::CheckedStdout out;
  const char* names[] = {"vietnamese.png", "english.png", "external.png"};
  // The index is both the state passed to draw_icon and the position in names, so the order of
  // names must follow draw_icon's cases.
  for (int state = 0; state < 3; ++state) {
    std::filesystem::path path = std::filesystem::path(argv[1]) / names[state];
    if (!write_png(path, draw_icon(state))) {
      // Flushed first so that the paths already printed come out before the error message.
      std::cout.flush();
      std::fprintf(stderr, "gen_tray_icons: cannot write %s\n", path.c_str());
      return out.exit_status("gen_tray_icons", 1);
    }
    std::cout << path.string() << '\n';
  }
  return out.exit_status("gen_tray_icons", 0);
}

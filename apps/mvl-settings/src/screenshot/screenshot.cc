#include "screenshot/screenshot.h"

#include <config_document/paths.h>
#include <mvl_unicode/unicode.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace marivelle_settings::screenshot {
namespace {

std::string text(const std::string& path) { return unicode::sanitize_utf8(path); }

struct PngError {
  std::string message;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngError*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

}  // namespace

Plan Plan::all(const std::string& dir) {
  Plan plan;
  for (app::Tab tab : app::ALL_TABS) {
    plan.shots.emplace_back(tab,
                            config_document::join_path(dir, std::string(app::canonical_name(tab)) + ".png"));
  }
  return plan;
}

Plan Plan::single(app::Tab tab, std::string path) {
  Plan plan;
  plan.shots.emplace_back(tab, std::move(path));
  return plan;
}

std::optional<std::string> write_png(const std::string& path, std::uint32_t width, std::uint32_t height,
                                     const std::vector<std::uint8_t>& rgba) {
  if (auto dir = config_document::parent_dir(path); dir && !dir->empty()) {
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) return "không tạo được " + text(*dir) + ": " + ec.message();
  }
  if (static_cast<std::uint64_t>(width) * height * 4 != rgba.size()) {
    return "không ghi được PNG " + text(path) + ": kích thước ảnh không khớp dữ liệu";
  }
  std::FILE* raw = std::fopen(path.c_str(), "wb");
  if (!raw) return "không tạo được " + text(path) + ": " + std::strerror(errno);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(raw, std::fclose);

  PngError error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "không ghi được PNG " + text(path) + ": hết bộ nhớ";
  }
  std::vector<png_bytep> rows(height);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    file.reset();
    std::remove(path.c_str());
    return "không ghi được PNG " + text(path) + ": " + error.message;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4);
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);

  // The last bytes reach the file only now: a failure here loses the picture too.
  const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  const int flush_errno = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) {
    std::remove(path.c_str());
    return "không ghi được PNG " + text(path) + ": " + std::strerror(flushed ? errno : flush_errno);
  }
  return std::nullopt;
}

}  // namespace marivelle_settings::screenshot

/*
 * Encodes an 8-bit RGBA picture into a PNG stream held in memory through libpng callbacks, then
 * writes the whole stream either through a TargetWriter opened on a path or straight into an open
 * descriptor. Every failure comes back as the program's error text naming the path rather than as
 * an exception. Plan's factories build the list of tab and file pairs that the frame driver works
 * through.
 */
#include "screenshot/screenshot.h"

#include <config_document/paths.h>
#include <config_document/store.h>
#include <mvl_io/fd_write.h>
#include <mvl_unicode/unicode.h>
#include <png.h>

#include <cerrno>

namespace marivelle_settings::screenshot {
namespace {

// Paths may hold bytes that are not valid UTF-8; they are sanitized before going into error text.
std::string text(const std::string& path) { return unicode::sanitize_utf8(path); }

// The PNG stream as the encoder makes it, or why it stopped.
struct Encoded {
  std::string bytes;
  std::string error;
};

// libpng requires this handler not to return: the message is stored, then control jumps back to
// the setjmp in encode.
void on_error(png_structp png, png_const_charp message) {
  static_cast<Encoded*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}
// Each chunk libpng emits is appended, so the stream grows in memory; flushing has nothing to do.
void on_write(png_structp png, png_bytep data, png_size_t length) {
  static_cast<Encoded*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}
void on_flush(png_structp) {}

// The picture as a PNG stream in `encoded`, or the error text. It is made
// whole in memory first, so that nothing is written of a picture that fails.
std::optional<std::string> encode(const std::string& path, std::uint32_t width, std::uint32_t height,
                                  const std::vector<std::uint8_t>& rgba, Encoded& encoded) {
  // The product is taken in 64 bits: 65536 × 65536 × 4 is 2^34, which would wrap in 32 bits and
  // could match a wrong buffer size.
  if (static_cast<std::uint64_t>(width) * height * 4 != rgba.size()) {
    return "không ghi được PNG " + text(path) + ": kích thước ảnh không khớp dữ liệu";
  }
  // encoded is the error pointer, so on_error can record the message there.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoded, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "không ghi được PNG " + text(path) + ": hết bộ nhớ";
  }
  // Built before setjmp, so after a longjmp the vector is still fully constructed and is destroyed
  // normally on the error return.
  std::vector<png_bytep> rows(height);
  // setjmp returns nonzero only when on_error jumps back; the libpng structs are freed and the
  // stored message returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "không ghi được PNG " + text(path) + ": " + encoded.error;
  }
  png_set_write_fn(png, &encoded, on_write, on_flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Row y starts y × width × 4 bytes in: with width 100, row 2 begins at byte 800. The cast only
    // fits libpng's non-const row type.
    rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4);
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::nullopt;
}

std::string write_failed(const std::string& path, const config_document::Error& error) {
  // Assumes the error holds the Write alternative.
  return "không ghi được PNG " + text(path) + ": " + error.get<config_document::Error::Write>()->os_error;
}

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
  // The target is opened before encoding, so a path that cannot be created fails without any
  // encoding work.
  auto writer = config_document::TargetWriter::open(path, 0666, config_document::TargetKind::Any);
  if (!writer) {
    const auto* failure = writer.error().get<config_document::Error::Write>();
    return "không tạo được " + text(failure->path) + ": " + failure->os_error;
  }
  Encoded png;
  // On an encoding error finish is never called, so no picture bytes reach the target.
  if (auto error = encode(path, width, height, rgba, png)) return error;
  if (auto error = writer->finish(png.bytes)) return write_failed(path, *error);
  return std::nullopt;
}

std::optional<std::string> write_png_to(int fd, const std::string& path, std::uint32_t width,
                                        std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
  Encoded png;
  if (auto error = encode(path, width, height, rgba, png)) return error;
  if (!mvl_io::write_all(fd, png.bytes))
    return write_failed(path, config_document::Error::write(path, errno));
  return std::nullopt;
}

}  // namespace marivelle_settings::screenshot

#include "tray/icons.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace mvl_embedded {
extern const std::string_view TRAY_ICON_VIETNAMESE;
extern const std::string_view TRAY_ICON_ENGLISH;
extern const std::string_view TRAY_ICON_EXTERNAL;
}  // namespace mvl_embedded

namespace marivelle_settings::tray {
namespace {

// Icons bigger than this are refused before any buffer is made for them; a
// file of a few hundred bytes can otherwise claim gigabytes of pixels.
constexpr std::size_t MAX_DECODED_BYTES = std::size_t{64} << 20;

// The largest chunk libpng may allocate for (an ancillary chunk, or the text of
// a compressed one); an icon needs a few kilobytes. A longer chunk is refused
// from its header, before a buffer of the claimed size is made.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = png_alloc_size_t{1} << 20;
// How many ancillary chunks (text, suggested palettes, unknown ones) are kept.
constexpr png_uint_32 MAX_CACHED_CHUNKS = 64;

// Everything libpng's callbacks reach. Plain data only: libpng leaves an error
// with a long jump, which must not skip a C++ destructor.
struct PngInput {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
  char message[256];
};

void on_error(png_structp png, png_const_charp message) {
  auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
  std::snprintf(in->message, sizeof in->message, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > in->size - in->pos) png_error(png, "unexpected end of file");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

struct Frame {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = 0;
  std::size_t row_bytes = 0;
};

enum class Stage { Header, Decode, Done };

// Reads the header into `frame`, sizes `pixels` and `rows` for it and decodes
// the image. Returns the stage reached: Done, or the stage that failed with
// its text in `in.message`. The vectors live in the caller, so a long jump out
// of libpng skips no destructor here.
Stage decode(PngInput& in, Frame& frame, std::vector<std::uint8_t>& pixels, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(in.message, sizeof in.message, "out of memory");
    return Stage::Header;
  }
  volatile Stage stage = Stage::Header;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return stage;
  }
  png_set_read_fn(png, &in, on_read);
  png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
  // libpng only warns about a chunk over that limit (a "benign" error) and
  // then allocates for it all the same; a broken chunk must end the load.
  png_set_benign_errors(png, 0);
  png_set_chunk_cache_max(png, MAX_CACHED_CHUNKS);
  png_read_info(png, info);
  // The embedded icons have 8 bits per sample; wider samples are narrowed so
  // that every result has four bytes per pixel.
  png_set_strip_16(png);
  png_read_update_info(png, info);
  frame.width = png_get_image_width(png, info);
  frame.height = png_get_image_height(png, info);
  frame.colour_type = png_get_color_type(png, info);
  frame.row_bytes = png_get_rowbytes(png, info);
  if (frame.height != 0 && frame.row_bytes > MAX_DECODED_BYTES / frame.height) {
    png_error(png, "image too large");
  }
  bool allocated = false;
  try {
    pixels.assign(frame.row_bytes * frame.height, 0);
    rows.resize(frame.height);
    allocated = true;
  } catch (const std::bad_alloc&) {}
  if (!allocated) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < frame.height; ++y) rows[y] = pixels.data() + y * frame.row_bytes;
  stage = Stage::Decode;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return Stage::Done;
}

const char* colour_type_name(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY: return "Grayscale";
    case PNG_COLOR_TYPE_PALETTE: return "Indexed";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "GrayscaleAlpha";
    default: return "Unknown";
  }
}

struct StateIcon {
  const std::string_view& png;
  std::string_view tool_tip;
};

const std::array<StateIcon, 3> STATES = {{
    {mvl_embedded::TRAY_ICON_VIETNAMESE, "Marivelle — Tiếng Việt"},
    {mvl_embedded::TRAY_ICON_ENGLISH, "Marivelle — English"},
    {mvl_embedded::TRAY_ICON_EXTERNAL, "Marivelle — Đang nhường cho bộ gõ Windows"},
}};

const StateIcon& state_icon(HookMode mode) {
  auto index = static_cast<std::size_t>(mode);
  return STATES[index < STATES.size() ? index : 0];
}

}  // namespace

IconResult load_icon_rgba(std::string_view png) {
  PngInput in{reinterpret_cast<const unsigned char*>(png.data()), png.size(), 0, {}};
  Frame frame;
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  switch (decode(in, frame, pixels, rows)) {
    case Stage::Header: return {std::nullopt, std::string("không đọc được icon tray: ") + in.message};
    case Stage::Decode: return {std::nullopt, std::string("không giải mã được icon tray: ") + in.message};
    case Stage::Done: break;
  }
  DecodedIcon icon{frame.width, frame.height, {}};
  if (frame.colour_type == PNG_COLOR_TYPE_RGBA) {
    icon.rgba = std::move(pixels);
  } else if (frame.colour_type == PNG_COLOR_TYPE_RGB) {
    std::size_t whole = pixels.size() / 3;
    icon.rgba.reserve(whole * 4);
    for (std::size_t i = 0; i < whole; ++i) {
      icon.rgba.insert(icon.rgba.end(), {pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2], 0xFF});
    }
  } else {
    return {std::nullopt,
            std::string("icon tray phải là RGB/RGBA, gặp ") + colour_type_name(frame.colour_type)};
  }
  return {std::move(icon), {}};
}

TrayIcon rgba_to_argb(const DecodedIcon& icon) {
  TrayIcon out{static_cast<std::int32_t>(icon.width), static_cast<std::int32_t>(icon.height), {}};
  std::size_t whole = icon.rgba.size() / 4 * 4;
  out.argb.reserve(whole);
  for (std::size_t i = 0; i < whole; i += 4) {
    out.argb.insert(out.argb.end(), {icon.rgba[i + 3], icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2]});
  }
  return out;
}

std::string_view state_png(HookMode mode) { return state_icon(mode).png; }

std::string_view state_tool_tip(HookMode mode) { return state_icon(mode).tool_tip; }

std::optional<DecodedIcon> icon_data() { return load_icon_rgba(state_png(HookMode::Vietnamese)).icon; }

}  // namespace marivelle_settings::tray

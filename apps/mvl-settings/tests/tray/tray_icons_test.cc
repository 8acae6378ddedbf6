// The embedded tray icons, the PNG loader and the action channel; no bus.
#include "tray/icons.h"
#include "tray/tray.h"
#include "tray/tray_action.h"

#include "tray_icon_art.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace marivelle_settings::tray {
namespace {

// A PNG file of the given format made by libpng's simplified writer.
std::string encode(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& colormap = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // The colormap holds RGB triples, so 6 bytes give 2 entries.
  image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
  png_alloc_size_t size = 0;
  const void* map = colormap.empty() ? nullptr : colormap.data();
  // The first call, with a null buffer, only reports in `size` how many bytes the PNG needs.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
  // The second call may use fewer bytes than the estimate, so the string is trimmed to what was
  // written.
  out.resize(size);
  return out;
}

// Big-endian, as PNG stores integers: 0x01020304 gives the bytes 01 02 03 04.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  // The CRC covers the type and the data but not the length, as PNG requires.
  auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
}

const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";

// A well-formed header for an RGBA image of the given size, and no pixels.
std::string header_only(std::uint32_t width, std::uint32_t height) {
  // IHDR data is width, height, then bit depth 8, colour type 6 (RGBA), and compression, filter
  // and interlace all 0.
  return SIGNATURE + chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5));
}

TEST(TrayIcons, EmbeddedImagesAreTheDrawnOnes) {
  const HookMode MODES[] = {HookMode::Vietnamese, HookMode::English, HookMode::External};
  for (HookMode mode : MODES) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::string_view png = state_png(mode);
    // 32 by 32, 8 bits per sample, RGBA, not interlaced.
    ASSERT_GT(png.size(), 33u);
    // Offset 12 skips the signature and the chunk length; the 13 header bytes follow at 16.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 13), header_only(32, 32).substr(16, 13));
    auto decoded = load_icon_rgba(png);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.icon->width, 32u);
    EXPECT_EQ(decoded.icon->height, 32u);
    // The drawing index is the mode's numeric value, so the embedded PNG must decode to exactly
    // the drawn pixels.
    EXPECT_EQ(decoded.icon->rgba, art::draw_icon(static_cast<int>(mode)));
  }
}

TEST(TrayIcons, ToolTipsOfTheThreeStates) {
  EXPECT_EQ(state_tool_tip(HookMode::Vietnamese), "Marivelle — Tiếng Việt");
  EXPECT_EQ(state_tool_tip(HookMode::English), "Marivelle — English");
  EXPECT_EQ(state_tool_tip(HookMode::External), "Marivelle — Đang nhường cho bộ gõ Windows");
  // The sizes count UTF-8 bytes: "Marivelle " is 10, the dash 3, the space 1, "Tiếng" 7, the space
  // 1 and "Việt" 6, which totals 28.
  EXPECT_EQ(state_tool_tip(HookMode::Vietnamese).size(), 28u);
  EXPECT_EQ(state_tool_tip(HookMode::English).size(), 21u);
  EXPECT_EQ(state_tool_tip(HookMode::External).size(), 50u);
}

TEST(TrayIcons, WindowIconIsTheVietnameseIcon) {
  auto icon = icon_data();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  // 32 × 32 pixels × 4 bytes each is 4096.
  EXPECT_EQ(icon->rgba.size(), 4096u);
  EXPECT_EQ(icon->rgba, art::draw_icon(0));
}

TEST(TrayIcons, ArgbReordersWholePixelsOnly) {
  // Ten bytes for a 2×1 image: only the first 8 form whole pixels, and the trailing EE FF must be
  // dropped.
  DecodedIcon icon{2, 1, {0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4, 0xEE, 0xFF}};
  TrayIcon tray = rgba_to_argb(icon);
  EXPECT_EQ(tray.width, 2);
  EXPECT_EQ(tray.height, 1);
  // Each pixel's fourth byte moves to the front: 11 22 33 44 becomes 44 11 22 33.
  EXPECT_EQ(tray.argb, (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33, 0xD4, 0xA1, 0xB2, 0xC3}));
}

TEST(TrayIcons, RgbGainsOpaqueAlpha) {
  auto decoded = load_icon_rgba(encode(2, 1, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.icon->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(TrayIcons, SixteenBitSamplesAreNarrowed) {
  // Linear 16-bit RGBA; libpng's writer stores it with 16 bits per sample.
  std::vector<std::uint16_t> wide = {0xFFFF, 0, 0, 0xFFFF};
  std::vector<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(wide.data()),
                                  reinterpret_cast<std::uint8_t*>(wide.data()) + 8);
  auto decoded = load_icon_rgba(encode(1, 1, PNG_FORMAT_LINEAR_RGB_ALPHA, bytes));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.icon->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

struct Refusal {
  const char* name;
  std::string png;
  std::string error;  // the whole text, or its beginning when it ends in "…"
};

std::vector<Refusal> refusals() {
  std::string rgba = encode(4, 4, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(64, 0x80));
  std::size_t idat = rgba.find("IDAT");
  // `idat` points at the chunk type, so this keeps the type and only 4 bytes of compressed data.
  std::string truncated = rgba.substr(0, idat + 8);
  std::string corrupt = rgba;
  // Flips bits in the third data byte, leaving the header readable so the failure comes at
  // decoding.
  corrupt[idat + 6] ^= 0x55;
  return {
      {"Grayscale", encode(2, 2, PNG_FORMAT_GRAY, {0, 1, 2, 3}), "icon tray phải là RGB/RGBA, gặp Grayscale"},
      {"GrayscaleAlpha", encode(2, 1, PNG_FORMAT_GA, {0, 1, 2, 3}),
       "icon tray phải là RGB/RGBA, gặp GrayscaleAlpha"},
      {"Indexed", encode(2, 1, PNG_FORMAT_RGB_COLORMAP, {0, 1}, {0, 0, 0, 255, 255, 255}),
       "icon tray phải là RGB/RGBA, gặp Indexed"},
      {"NotPng", "GIF89a and then some more bytes", "không đọc được icon tray: Not a PNG file"},
      {"Empty", "", "không đọc được icon tray: unexpected end of file"},
      {"HeaderOnly", header_only(4, 4), "không đọc được icon tray: unexpected end of file"},
      {"ZeroWidth", header_only(0, 4), "không đọc được icon tray: …"},
      // 40 GB of pixels claimed by a file of 57 bytes.
      {"Huge", header_only(100000, 100000) + chunk("IDAT", ""), "không đọc được icon tray: image too large"},
      // A suggested-palette chunk claiming 2 GB with 60 bytes behind it: refused
      // from its header, not allocated and then found short.
      {"ChunkTooLarge", header_only(2, 1) + be32(0x7E000000) + "sPLT" + std::string(60, '\x94'),
       "không đọc được icon tray: sPLT: chunk data is too large"},
      {"TruncatedPixels", truncated, "không giải mã được icon tray: …"},
      {"CorruptPixels", corrupt, "không giải mã được icon tray: …"},
  };
}

TEST(TrayIcons, RefusesWithItsReason) {
  for (const Refusal& c : refusals()) {
    SCOPED_TRACE(c.name);
    auto decoded = load_icon_rgba(c.png);
    EXPECT_FALSE(decoded);
    const std::string ellipsis = "…";
    // A trailing ellipsis means the prefix must match and some reason must follow it.
    if (c.error.ends_with(ellipsis)) {
      std::string head = c.error.substr(0, c.error.size() - ellipsis.size());
      EXPECT_EQ(decoded.error.substr(0, head.size()), head) << decoded.error;
      EXPECT_GT(decoded.error.size(), head.size());
    } else {
      EXPECT_EQ(decoded.error, c.error);
    }
  }
}

TEST(TrayState, WithoutAServiceOnlyRecords) {
  // A Tray that was never started has no bus name and no error, but still records the state it is
  // given.
  Tray tray;
  EXPECT_FALSE(tray.running());
  EXPECT_FALSE(tray.error());
  EXPECT_EQ(tray.state(), HookMode::Vietnamese);
  tray.set_state(HookMode::External);
  EXPECT_EQ(tray.state(), HookMode::External);
  EXPECT_TRUE(tray.bus_name().empty());
}

TEST(TrayErrors, DisplayTexts) {
  using Kind = StartError::Kind;
  EXPECT_EQ(StartError(Kind::Connection, "x").display(), "không mở được tray: D-Bus connection error: x");
  EXPECT_EQ(StartError(Kind::Register, "y").display(),
            "không mở được tray: failed to register to the StatusNotifierWatcher: y");
  EXPECT_EQ(StartError(Kind::NoHost).display(), "không mở được tray: no StatusNotifierHost exists");
}

TEST(TrayChannel, LosesNothingBetweenThreads) {
  (void)channel::CHANNEL.take_all();
  constexpr int THREADS = 4, EACH = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < THREADS; ++t) {
    senders.emplace_back([t] {
      // Each thread sends only the action numbered by its index, so the per-action counts show
      // whether anything was lost.
      for (int i = 0; i < EACH; ++i) channel::CHANNEL.send(static_cast<TrayAction>(t));
    });
  }
  std::vector<TrayAction> taken;
  for (auto& s : senders) {
    s.join();
    // Draining after each join overlaps with senders still running, which exercises `take_all`
    // under contention.
    auto more = channel::CHANNEL.take_all();
    taken.insert(taken.end(), more.begin(), more.end());
  }
  ASSERT_EQ(taken.size(), std::size_t{THREADS * EACH});
  for (int t = 0; t < THREADS; ++t)
    EXPECT_EQ(std::count(taken.begin(), taken.end(), static_cast<TrayAction>(t)), EACH);
  // Everything must already have been taken, so no action arrives twice.
  EXPECT_TRUE(channel::CHANNEL.take_all().empty());
}

}  // namespace
}  // namespace marivelle_settings::tray

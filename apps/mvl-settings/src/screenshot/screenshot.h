// Photographs of the window's tabs: the plan of shots to take and the PNG
// writer. The frame driver carries the plan out over several frames.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tab.h"

namespace marivelle_settings::screenshot {

struct Plan {
  std::vector<std::pair<app::Tab, std::string>> shots;
  std::size_t next = 0;
  std::uint32_t wait_frames = 8;
  bool requested = false;
  std::optional<std::chrono::steady_clock::time_point> requested_at;

  // One shot per tab, in tab order, to DIR/<canonical name>.png.
  static Plan all(const std::string& dir);
  static Plan single(app::Tab tab, std::string path);
};

// Writes 8-bit RGBA rows, top row first, as a PNG file at `path`, creating its
// directory. A file that is there is replaced only by the complete picture; a
// pipe or a device is written as it is (config_document::TargetWriter). The
// error text, in the program's words, when anything fails.
std::optional<std::string> write_png(const std::string& path, std::uint32_t width, std::uint32_t height,
                                     const std::vector<std::uint8_t>& rgba);

// The same picture written into `fd`, a descriptor already open on `path`
// (standard output), at its offset and without truncating or closing it.
std::optional<std::string> write_png_to(int fd, const std::string& path, std::uint32_t width,
                                        std::uint32_t height, const std::vector<std::uint8_t>& rgba);

}  // namespace marivelle_settings::screenshot

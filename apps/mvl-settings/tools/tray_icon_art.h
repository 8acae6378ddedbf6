// The pictures of the three tray icons, drawn in code so that the PNG files
// under data/tray can be made again (gen_tray_icons) and checked (the tray
// tests compare the embedded files with these pixels).
#pragma once

#include <cstdint>
#include <vector>

namespace marivelle_settings::tray::art {

inline constexpr int SIZE = 32;

// 0: Vietnamese (red square, star, speed lines, keyboard), 1: English (dark
// square with a cream E), 2: yielding to another input method (grey square).
// Rows from the top, four bytes per pixel: red, green, blue, straight alpha.
std::vector<std::uint8_t> draw_icon(int state);

}  // namespace marivelle_settings::tray::art

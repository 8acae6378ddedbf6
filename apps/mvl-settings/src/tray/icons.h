// The tray's three embedded icons with their tool-tip texts, the PNG loader
// that decodes them, and the window's icon.
#pragma once

#include "hook_state/hook_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marivelle_settings::tray {

// A decoded image: rows from the top, four bytes per pixel (red, green, blue,
// alpha).
struct DecodedIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  bool operator==(const DecodedIcon&) const = default;
};

// An icon in the form the tray item publishes: four bytes per pixel (alpha,
// red, green, blue), ARGB32 in network byte order.
struct TrayIcon {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> argb;
  bool operator==(const TrayIcon&) const = default;
};

// The decoded icon, or the Vietnamese text of why the bytes were refused.
struct [[nodiscard]] IconResult {
  std::optional<DecodedIcon> icon;
  std::string error;

  bool ok() const { return icon.has_value(); }
  explicit operator bool() const { return ok(); }
};

// Decodes a PNG file of colour type RGB or RGBA (RGB gains alpha 255); other
// colour types, broken files and images too large to hold are refused with
// "không đọc được icon tray: {}", "không giải mã được icon tray: {}" or
// "icon tray phải là RGB/RGBA, gặp {}". No side effects.
IconResult load_icon_rgba(std::string_view png);

// Reorders each whole group of four bytes from RGBA to ARGB; bytes short of a
// whole group are dropped.
TrayIcon rgba_to_argb(const DecodedIcon& icon);

// The embedded 32 by 32 PNG file of a hook mode.
std::string_view state_png(HookMode mode);

// The tool tip of a hook mode, for example "Marivelle — Tiếng Việt".
std::string_view state_tool_tip(HookMode mode);

// The window's icon: the Vietnamese tray icon decoded, or nothing when it does
// not decode.
std::optional<DecodedIcon> icon_data();

}  // namespace marivelle_settings::tray

// Any bytes as a tray icon: the loader either refuses them with one of its
// three texts or yields four bytes per pixel, which the tray form keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tray/icons.h"

using namespace marivelle_settings::tray;

namespace {
bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto result = load_icon_rgba(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) {
    if (!starts_with(result.error, "không đọc được icon tray: ") &&
        !starts_with(result.error, "không giải mã được icon tray: ") &&
        !starts_with(result.error, "icon tray phải là RGB/RGBA, gặp ")) {
      std::abort();
    }
    return 0;
  }
  const DecodedIcon& icon = *result.icon;
  if (icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) std::abort();
  TrayIcon tray = rgba_to_argb(icon);
  if (tray.argb.size() != icon.rgba.size()) std::abort();
  return 0;
}

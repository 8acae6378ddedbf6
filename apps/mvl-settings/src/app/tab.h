// The six tabs of the settings window, in tab order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace marivelle_settings::app {

enum class Tab : std::uint8_t {
  Overview = 0,
  Typing = 1,
  Macros = 2,
  Apps = 3,
  Advanced = 4,
  Diagnostics = 5
};

inline constexpr std::array<Tab, 6> ALL_TABS = {Tab::Overview, Tab::Typing,   Tab::Macros,
                                                Tab::Apps,     Tab::Advanced, Tab::Diagnostics};

// "overview", "typing", …: written to the preferences and naming screenshots.
std::string_view canonical_name(Tab tab);
// The tab whose canonical name or alias ("tong-quan", "kieu-go", "macro",
// "ung-dung", "nang-cao", "chan-doan") is exactly `name`.
std::optional<Tab> tab_from_name(std::string_view name);
// The side panel's icon and label.
std::string_view tab_icon(Tab tab);
std::string_view tab_label(Tab tab);

}  // namespace marivelle_settings::app

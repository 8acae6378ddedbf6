/*
 * Maps each tab to its canonical name, alias, icon and label through a table indexed by the enum
 * value, so TABS must stay in enum order. tab_from_name tries every tab in ALL_TABS.
 */
#include "app/tab.h"

namespace marivelle_settings::app {
namespace {

struct TabInfo {
  std::string_view name, alias, icon, label;
};

constexpr TabInfo TABS[] = {
    {"overview", "tong-quan", "🏠", "Tổng quan"}, {"typing", "kieu-go", "⌨", "Kiểu gõ"},
    {"macros", "macro", "📋", "Macro"},           {"apps", "ung-dung", "▣", "Ứng dụng"},
    {"advanced", "nang-cao", "🔧", "Nâng cao"},   {"diagnostics", "chan-doan", "🔍", "Chẩn đoán"},
};

// Valid only for the six enum values; any other value reads past the table.
const TabInfo& info(Tab tab) { return TABS[static_cast<int>(tab)]; }

}  // namespace

std::string_view canonical_name(Tab tab) { return info(tab).name; }
std::string_view tab_icon(Tab tab) { return info(tab).icon; }
std::string_view tab_label(Tab tab) { return info(tab).label; }

std::optional<Tab> tab_from_name(std::string_view name) {
  for (Tab tab : ALL_TABS) {
    // The comparison is exact and case-sensitive: "Typing" finds nothing.
    if (info(tab).name == name || info(tab).alias == name) return tab;
  }
  return std::nullopt;
}

}  // namespace marivelle_settings::app

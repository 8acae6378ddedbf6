// The Overview tab: a summary of the draft, where the file is, shortcuts to
// other tabs, the typing preview and the issue list.
#include <imgui.h>
#include <mvl_unicode/unicode.h>

#include "app/settings_app.h"
#include "app/tab_texts.h"
#include "app/tab_widgets.h"
#include "app/widgets.h"
#include "fonts/fonts.h"

namespace marivelle_settings::app {
namespace {

constexpr float CARD_MIN_WIDTH = 150;

// A framed card: a small grey title over a larger strong value.
void card(std::string_view title, std::string_view value) {
  ui::GroupBox box(CARD_MIN_WIDTH);
  ui::small(title);
  ImGui::PushFont(fonts::get(fonts::Style::Section));
  ui::strong(value);
  ImGui::PopFont();
}

void card_row(const std::array<std::pair<std::string_view, std::string>, 3>& cards) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    card(cards[i].first, cards[i].second);
  }
}

}  // namespace

void SettingsApp::overview_tab() {
  const mvl_engine::Config& config = doc.draft().config;
  ui::heading("Tổng quan");
  ui::text("Cấu hình dùng chung cho mọi adapter: file JSON là nguồn sự thật.");
  vspace(10);
  card_row({{{"Kiểu gõ", std::string(method_label(config.input_method))},
             {"Đặt dấu", std::string(tone_style_label(config.tone_style))},
             {"Unicode", config.unicode_form == mvl_engine::UnicodeForm::NFD ? "NFD" : "NFC"}}});
  vspace(8);
  card_row({{{"Macro", std::to_string(config.macros.size())},
             {"App ghi đè", std::to_string(doc.draft().profiles.size())},
             {"App loại trừ", std::to_string(config.excluded_apps.size())}}});
  vspace(12);

  {
    ui::GroupBox box;
    ui::strong("File cấu hình");
    ui::monospace(unicode::sanitize_utf8(doc.path()));
    // What is on disk, not what the document made of it: a file that could
    // not be read has a document of defaults that marks no file.
    ui::small(file_on_disk ? "Đã có file" : "Chưa có file — sẽ tạo khi lưu");
    if (ui::button("Mở thư mục")) open_config_folder();
    // The shortcuts change the tab without writing the preferences.
    ImGui::SameLine();
    if (ui::button("Sửa kiểu gõ")) tab = Tab::Typing;
    ImGui::SameLine();
    if (ui::button("Thêm macro")) tab = Tab::Macros;
    ImGui::SameLine();
    if (ui::button("Ứng dụng")) tab = Tab::Apps;
  }
  vspace(12);

  preview_panel();
  issues_panel();
}

}  // namespace marivelle_settings::app

/*
 * Implements the modes that run without a window, each of which starts by loading the
 * configuration document. check_report and self_test validate the draft against the presets.
 * export_config writes the effective JSON, while import_config previews the import, applies it and
 * saves. self_test finally builds the real window state against a Frame that does nothing and
 * draws every tab. Results come back as exit codes or ArgError texts for main to print.
 */
#include "main/headless.h"

#include <config_document/document.h>
#include <config_document/meta.h>
#include <config_document/store.h>
#include <config_document/validate.h>
#include <mvl_io/fd_write.h>
#include <mvl_unicode/unicode.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <iostream>

#include "app/gui_context.h"
#include "app/settings_app.h"

namespace marivelle_settings {
namespace {

using config_document::ConfigDocument;
using config_document::Severity;

// A path may hold bytes that are not UTF-8, so it is sanitized before being printed or placed into
// JSON.
std::string path_text(const std::string& path) { return unicode::sanitize_utf8(path); }

// A window that is never shown: every command is dropped.
class NoWindow final : public app::Frame {
 public:
  void close() override {}
  void cancel_close() override {}
  void set_visible(bool) override {}
  void set_minimized(bool) override {}
  void focus() override {}
  void set_title(std::string_view) override {}
  void request_screenshot() override {}
  void request_repaint(app::milliseconds) override {}
};

// Builds the window state off-screen, with the light palette and no tray, and
// draws two frames of every tab. Returns the number of tabs drawn.
std::size_t draw_every_tab(const std::string& config_path) {
  app::GuiContext gui(false);
  NoWindow frame;
  app::SteadyClock clock;
  // The Desktop gets only this frame and clock; its other members are null or empty.
  app::SettingsApp window(app::Desktop{&frame, &clock, nullptr, nullptr, nullptr, nullptr, {}}, config_path);
  window.tray_enabled = false;
  std::size_t drawn = 0;
  // window.tab is switched before each pair of frames, so every entry of ALL_TABS is drawn at the
  // default size with a step of 1/60 s.
  for (app::Tab tab : app::ALL_TABS) {
    window.tab = tab;
    for (int i = 0; i < 2; ++i)
      app::headless_frame(window, {}, app::DEFAULT_WIDTH, app::DEFAULT_HEIGHT, 1.0f / 60);
    ++drawn;
  }
  return drawn;
}

}  // namespace

std::pair<std::string, int> check_report(const std::string& config_path) {
  nlohmann::json report;
  auto doc = ConfigDocument::load(config_path);
  if (!doc) {
    report["error"] = doc.error().display();
    report["ok"] = false;
    report["path"] = path_text(config_path);
    // The replace handler substitutes invalid UTF-8 in the error text instead of letting dump
    // throw; a load failure always exits with 1.
    return {report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", 1};
  }
  auto issues = config_document::validate(doc->draft(), doc->presets());
  std::size_t errors = 0, warnings = 0;
  nlohmann::json list = nlohmann::json::array();
  // Only Error issues decide ok and the exit code, and warnings are merely counted; issues of any
  // other severity are listed but counted in neither total.
  for (const auto& issue : issues) {
    if (issue.severity == Severity::Error) ++errors;
    if (issue.severity == Severity::Warning) ++warnings;
    nlohmann::json item;
    item["field"] = config_document::key(issue.field);
    item["message"] = issue.message;
    item["severity"] = config_document::severity_name(issue.severity);
    list.push_back(std::move(item));
  }
  report["errors"] = errors;
  report["issues"] = std::move(list);
  report["ok"] = errors == 0;
  report["path"] = path_text(config_path);
  report["schema_version"] = doc->draft().config.schema_version;
  report["warnings"] = warnings;
  return {report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", errors == 0 ? 0 : 1};
}

int check_config(const std::string& config_path) {
  auto [text, code] = check_report(config_path);
  std::cout << text << std::flush;
  return code;
}

RunResult export_config(const std::string& config_path, const std::string& export_path) {
  auto doc = ConfigDocument::load(config_path);
  if (!doc) return ArgError{doc.error().display()};
  const std::string confirmation = "Đã xuất cấu hình ra " + path_text(export_path) + "\n";
  if (mvl_io::is_standard_output(export_path)) {
    // The JSON alone goes to standard output, so that it stays JSON.
    std::cout << std::flush;
    // std::cout was flushed just before this raw write to the descriptor, so nothing buffered can
    // land after the JSON.
    auto written = config_document::write_export_to(config_path, export_path, STDOUT_FILENO,
                                                    doc->pretty_effective_json());
    if (!written) return ArgError{written.error().display()};
    std::cerr << confirmation << std::flush;
    return 0;
  }
  // For an ordinary file the confirmation goes to standard output.
  auto written = config_document::write_export(config_path, export_path, doc->pretty_effective_json());
  if (!written) return ArgError{written.error().display()};
  std::cout << confirmation << std::flush;
  return 0;
}

RunResult import_config(const std::string& config_path, const std::string& import_path) {
  auto doc = ConfigDocument::load(config_path);
  if (!doc) return ArgError{doc.error().display()};

  // The import file is read only after the current configuration has loaded, so a broken
  // configuration is reported first.
  auto bytes = config_document::read_text(import_path);
  if (!bytes) return ArgError{bytes.error().display()};

  auto preview = doc->preview_import(*bytes);
  if (!preview) return ArgError{preview.error().display()};
  std::string errors;
  // Only Error issues block the import, and their messages are joined with "; "; warnings let it
  // proceed.
  for (const auto& issue : preview->issues) {
    if (issue.severity != Severity::Error) continue;
    if (!errors.empty()) errors += "; ";
    errors += issue.message;
  }
  if (!errors.empty()) return ArgError{"Config nhập có lỗi: " + errors};

  // The change count is taken before the preview is moved into the document.
  std::size_t changes = preview->changes.size();
  doc->apply_import(std::move(preview.value()));
  auto saved = doc->save();
  if (!saved) return ArgError{saved.error().display()};
  // An empty save result is reported as no change; otherwise the outcome supplies the written path
  // and its byte count.
  if (!saved.value()) {
    std::cout << "Không có thay đổi\n" << std::flush;
  } else {
    const auto& outcome = *saved.value();
    std::cout << "Đã nhập " << changes << " thay đổi từ " << path_text(import_path) << " vào "
              << path_text(outcome.path) << " (" << outcome.bytes << " bytes)\n"
              << std::flush;
  }
  return 0;
}

int self_test(const std::string& config_path) {
  auto doc = ConfigDocument::load(config_path);
  if (!doc) {
    std::cout << "SELFTEST FAIL config: " << doc.error().display() << "\n" << std::flush;
    return 1;
  }
  auto issues = config_document::validate(doc->draft(), doc->presets());
  bool failed = false;
  // The heading line is printed once, before the first Error issue; warnings neither fail the test
  // nor print.
  for (const auto& issue : issues) {
    if (issue.severity != Severity::Error) continue;
    if (!failed) std::cout << "SELFTEST FAIL validate:\n";
    failed = true;
    std::cout << "  - " << issue.message << "\n";
  }
  if (failed) {
    std::cout << std::flush;
    return 1;
  }
  // Tabs are drawn only after validation has passed, and the count printed is the number
  // draw_every_tab reports.
  const std::size_t tabs = draw_every_tab(config_path);
  std::cout << "SELFTEST OK path=" << path_text(config_path)
            << " schema=" << doc->draft().config.schema_version << " tabs=" << tabs << "\n"
            << std::flush;
  return 0;
}

}  // namespace marivelle_settings

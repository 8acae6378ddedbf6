// The whole state of the settings window and its frame driver. One exists per
// window, used on the main thread only; the native frame (or the headless host
// of the self-test and the tests) calls `render` once per toolkit frame, between
// the toolkit's NewFrame and Render.
#pragma once

#include <config_document/document.h>
#include <mvl_engine/config.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_editor.h"
#include "app/desktop.h"
#include "app/disk_state.h"
#include "app/file_question.h"
#include "app/gui_context.h"
#include "app/tab.h"
#include "hook_state/hook_state.h"
#include "platform/platform.h"
#include "preview/preview.h"
#include "screenshot/screenshot.h"
#include "ui_prefs/ui_prefs.h"

namespace marivelle_settings::app {

using config_document::ConfigDocument;
using config_document::Issue;
using config_document::MacroRow;
using config_document::OptionGroup;

// The one action run after drawing a frame.
enum class PendingAction : std::uint8_t { Save = 0, Reload = 1, None = 2 };

// The one open confirmation; opening another replaces it.
struct Confirm {
  enum class Kind : std::uint8_t {
    Reload = 0,
    ResetAll = 1,
    ResetGroup = 2,
    CloseWithoutSave = 3,
    Quit = 4,
    Import = 5
  };
  Kind kind = Kind::Reload;
  OptionGroup group = OptionGroup::Typing;  // ResetGroup
  std::string path;                         // Import: the file to import

  static Confirm of(Kind kind) { return {kind, OptionGroup::Typing, {}}; }
  static Confirm reset_group(OptionGroup group) { return {Kind::ResetGroup, group, {}}; }
  static Confirm import(std::string path) { return {Kind::Import, OptionGroup::Typing, std::move(path)}; }
  bool operator==(const Confirm&) const = default;
};

// The macro table as edited: trimmed, lower-cased keys; rows with an empty key
// left out; a later row wins over an earlier one of the same key.
std::map<std::string, std::string> rows_to_map(const std::vector<MacroRow>& rows);

// A JSON value on one line, keys sorted; longer than 90 characters it is cut
// to 87 and "…".
std::string compact_json(const nlohmann::json& value);

inline constexpr std::string_view TITLE = "Marivelle Settings";
inline constexpr std::string_view TITLE_DIRTY = "Marivelle Settings *";
inline constexpr std::string_view VERSION_TEXT = "0.1.2";

// Initial window size and the minimum, in pixels.
inline constexpr float DEFAULT_WIDTH = 1040, DEFAULT_HEIGHT = 720, MIN_WIDTH = 900, MIN_HEIGHT = 600;
// Width of the side panel with the tab buttons.
inline constexpr float SIDE_WIDTH = 196;

class SettingsApp {
 public:
  // Loads the configuration (read-only defaults when it cannot be loaded) and
  // the window preferences, applies the theme and fills the derived lists.
  // Writes nothing. The toolkit context must exist, with the fonts installed.
  SettingsApp(Desktop desktop, std::string config_path);

  // One frame: background work, close handling, title, panels, dialogs, the
  // pending action, the screenshot plan and the next repaint.
  void render(const FrameInput& input);

  // Writes "settings-ui.json" from the window's state; failures are ignored.
  void persist_prefs();
  // Rebuilds the macro rows, the application ids, the selected application's
  // editor and the issues from the document. A row keeps its toolkit id when
  // its entry is still there.
  void sync_from_doc();
  // Sets file_on_disk.
  void look_for_file();
  void refresh_issues();
  void refresh_app_ids();
  // Makes the id the selected application and builds its profile editor.
  void select_app(const std::string& id);
  // Adds an id typed or picked by the user (normalised first) and selects it.
  void add_app_id(std::string raw);
  // Types the preview's key line into a fresh session over the draft, as the
  // selected application.
  void run_preview();
  // Shows a short message for 4 seconds.
  void toast(std::string text);
  // Reload when nothing is unsaved, else ask first.
  void request_reload();
  bool save_enabled() const;

  // Tab bodies and the panels they share.
  void apps_tab();
  void preview_panel();
  void issues_panel();

  // Document and edit state.
  ConfigDocument doc;
  // Something is at the configuration path, whatever the document could
  // make of it; looked at with each load and each outside-change poll.
  bool file_on_disk = false;
  bool read_only = false;
  // What was at the path when the window last loaded or saved the file, also
  // when the load failed; the outside-change poll compares the file with it.
  DiskState last_read;
  bool changed_on_disk = false;
  std::vector<Issue> issues;
  std::vector<MacroRow> macro_rows;
  std::vector<std::string> app_ids;
  std::optional<std::string> selected_app;
  std::optional<AppEditor> editor;
  std::string app_search;
  std::string new_app_id;
  std::vector<platform::RunningApp> running;
  bool running_loaded = false;
  std::optional<std::pair<std::string, config_document::ImportPreview>> import_candidate;
  // The file chooser of an import or an export while it is open.
  std::unique_ptr<FileQuestion> file_question;
  PendingAction pending = PendingAction::None;
  std::optional<Confirm> confirm;

  // Typing preview.
  std::string preview_input = "Tieengs Vieejt";
  mvl_engine::OutputMode preview_output_mode = mvl_engine::OutputMode::Preedit;
  preview::PreviewResult preview;

  // Messages.
  std::optional<std::string> notice;
  std::optional<std::string> load_notice;
  std::optional<std::string> info;
  std::optional<std::pair<std::string, TimePoint>> toast_state;

  // Window, preferences and tray.
  Tab tab = Tab::Overview;
  bool dark = true;
  ui_prefs::UiPrefs prefs;
  bool tray_enabled = true;
  bool close_to_tray = true;
  std::unique_ptr<TrayHandle> tray;
  bool tray_tried = false;
  // A start is under way; its outcome is taken in a later frame.
  bool tray_starting = false;
  std::optional<std::string> tray_error;
  bool start_minimized = false;
  bool quitting = false;
  bool title_dirty = false;
  std::optional<screenshot::Plan> screenshots;
  // Files the plan actually wrote, and whether any shot failed or timed out.
  std::size_t shots_written = 0;
  bool shots_failed = false;

  // Timers and hook state.
  TimePoint change_polled_at;
  TimePoint hook_polled_at;
  bool hook_seen = false;
  std::optional<std::pair<HookMode, hook_state::InputSource>> hook_mode;
  // The show-ui marker could not be deleted: it has brought the window forward
  // once and is ignored until it goes away.
  bool marker_stuck = false;

  Desktop desktop;

 private:
  // Frame steps, in frame order.
  void end_on_signal();
  void start_tray();
  void tray_failed(std::string error);
  // Ends the tray, or gives up its start.
  void end_tray();
  void take_tray_actions();
  void take_file_answer();
  void check_show_marker();
  void poll_hook_state();
  void take_screenshot(const FrameInput& input);
  void poll_outside_change();
  void handle_close(const FrameInput& input);
  void update_title();
  void draw_panels();
  void draw_confirm();
  // The toast's end; its window only when the frame is drawn.
  void draw_toast(bool drawn);
  void draw_toast_window();
  void run_pending();
  void advance_screenshots();
  void schedule_repaint(std::uint64_t revision_at_start, bool drawn);

  void show_window();
  void save();
  void reload();
  // After a reload, an import or a reset: controls let go of what they were
  // editing, then the lists follow the document.
  void draft_replaced();
  void confirmed(const Confirm& what);

  // Panels and their parts.
  void top_panel();
  void side_panel();
  void bottom_panel();
  void central();
  void banners();
  void import_preview(const Confirm& what);

  // Parts of the Apps tab.
  void editor_block();
  void apply_editor(AppEditor working);
  void effective_box();
  void remembered_box();
  // Tab bodies, one file each.
  void overview_tab();
  void typing_tab();
  void macro_tab();
  void advanced_tab();
  void diagnostics_tab();
  // The import and export buttons of the Advanced tab and what they do.
  void import_export_row();
  // Opens the file chooser for an import (Open) or an export (Save).
  void ask_for_file(FileQuestion::Kind kind);
  void take_file_choice(FileQuestion::Kind kind, FileChoice choice);
  void import_from_file(const std::string& path);
  void export_to_file(const std::string& path);
  // Opens the configuration file's folder with the desktop's opener.
  void open_config_folder();

  TimePoint now() const { return desktop.clock->now(); }
  Frame& frame() { return *desktop.frame; }

  // Layout measures of the last frame.
  float top_height_ = 60, bottom_height_ = 28;
  // The tab the central panel showed in the last frame.
  std::optional<Tab> central_tab_;
  // The toolkit id of each macro row, beside `macro_rows`: a field being
  // edited stays with its entry when a save sorts the rows or merges in more.
  std::vector<int> macro_row_ids_;
  int next_macro_row_id_ = 0;
  // The toolkit's marks at the end of the last frame, and how many frames in
  // a row have been drawn at once for the toolkit to settle.
  ToolkitMarks settle_marks_;
  int settle_frames_ = 0;
};

}  // namespace marivelle_settings::app

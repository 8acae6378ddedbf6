// The Apps tab driven in the headless host: the configured and running lists,
// the manual add, the profile editor's writes to the draft and the file, the
// remembered states, and the preview over the draft.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "window_host.h"

namespace marivelle_settings::app {
namespace {

namespace fs = std::filesystem;
using config_document::FieldId;
using nlohmann::json;

// Each test calls open first; host_ is null until then, and each call replaces the host and
// rewrites the configuration file.
class AppsTabTest : public testing::Test {
 protected:
  // The window on the Apps tab over a configuration file holding `config`,
  // with a fixed list of running applications.
  WindowHost& open(const json& config = json::object(), std::vector<platform::RunningApp> running = {}) {
    // The file is written before the host is built, so the window loads `config` when it starts.
    std::ofstream(path()) << config.dump();
    host_ = std::make_unique<WindowHost>(path().string());
    host_->app->tray_enabled = false;
    host_->app->tab = Tab::Apps;
    host_->app->running = std::move(running);
    // Set together with `running`, so the tab lists exactly the applications passed in.
    host_->app->running_loaded = true;
    // Tall enough for the whole tab, so that no control is scrolled away.
    host_->height = 2000;
    // One frame draws the tab, so its controls exist before the first click or type.
    host_->frame();
    return *host_;
  }

  // Finds the application through the search field and clicks its row.
  void select(const std::string& id, std::string_view kind) {
    // Cleared first, so the search field ends up holding only `id` and the list is narrowed to its
    // rows.
    host_->app->app_search.clear();
    ASSERT_TRUE(host_->type("app_search", id));
    // A row's label is the id, three spaces, a middle dot, three spaces and the kind, for example
    // "firefox   ·   preset".
    ASSERT_TRUE(host_->click(id + "   ·   " + std::string(kind))) << id;
    ASSERT_EQ(host_->app->selected_app, id);
  }

  // Saves the draft and reads the file back. One more frame shows the outcome,
  // so that the next click finds the controls where they stay.
  json saved() {
    FrameInput input;
    // Asks for one save in this frame; the frame after it draws the outcome.
    input.save_shortcuts = 1;
    host_->frame(input);
    host_->frame();
    std::ifstream in(path());
    // json::parse throws if the save left text that is not JSON, which fails the test.
    return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  const config_document::ConfigDocument& doc() const { return host_->app->doc; }
  // A field counts as changed when its id is in the draft's dirty set.
  bool marked(FieldId id) const { return doc().draft().dirty.count(id) > 0; }
  fs::path path() const { return scratch_.dir() / "config.json"; }

  // Declared before host_, so host_ is destroyed first and the window closes before the scratch
  // directory goes.
  ScratchAppdata scratch_{"mvl-apps"};
  std::unique_ptr<WindowHost> host_;
};

TEST_F(AppsTabTest, EditingAFieldOfABuiltInProfileWritesAnOverrideAndResettingRemovesIt) {
  auto& host = open();
  select("firefox", "preset");
  // A built-in profile with no override inherits, and the reset button only appears once an
  // override exists.
  ASSERT_TRUE(host.app->editor->inherit_preset);
  EXPECT_EQ(host.item("Bỏ ghi đè, dùng preset"), nullptr);

  ASSERT_TRUE(host.click("app_vietnamese"));
  ASSERT_TRUE(host.click("Tắt"));
  // The override is the whole built-in profile with the one edited field changed, not that field
  // alone.
  auto expected = *doc().preset("firefox");
  expected.vietnamese = false;
  EXPECT_EQ(doc().profile("firefox"), expected);
  EXPECT_TRUE(marked(FieldId::AppProfiles));
  EXPECT_FALSE(host.app->editor->inherit_preset);
  EXPECT_EQ(host.app->toast_state->first, "Đã cập nhật cấu hình cho firefox");
  json file = saved();
  EXPECT_EQ(file["app_profiles"]["firefox"]["vietnamese"], false);
  EXPECT_EQ(file["app_profiles"]["firefox"]["backspace_delay_ms"], 4) << "built-in values are carried over";

  // Resetting deletes the override, so the saved file no longer names firefox at all.
  ASSERT_TRUE(host.click("Bỏ ghi đè, dùng preset"));
  EXPECT_FALSE(doc().profile("firefox"));
  EXPECT_TRUE(host.app->editor->inherit_preset);
  file = saved();
  EXPECT_FALSE(file["app_profiles"].contains("firefox")) << file.dump();
}

TEST_F(AppsTabTest, UntickingInheritWritesTheBuiltInProfileAsAnOverride) {
  auto& host = open();
  select("chrome", "preset");
  ASSERT_TRUE(host.click("Kế thừa preset (không ghi đè)"));
  // Unticking inherit copies the built-in profile unchanged; only the profiles field is marked,
  // the exclusions are not.
  EXPECT_EQ(doc().profile("chrome"), doc().preset("chrome"));
  EXPECT_TRUE(marked(FieldId::AppProfiles));
  EXPECT_FALSE(marked(FieldId::ExcludedApps));
  ASSERT_TRUE(host.click("Kế thừa preset (không ghi đè)"));
  EXPECT_FALSE(doc().profile("chrome"));
}

TEST_F(AppsTabTest, ExcludingAnAppAddedByHandWritesTheExclusionAndAnEmptyProfile) {
  auto& host = open();
  ASSERT_TRUE(host.type("new_app_id", "Zed.desktop"));
  // Set only to check that a successful add also clears the search.
  host.app->app_search = "something";
  ASSERT_TRUE(host.click("Thêm"));
  // "Zed.desktop" is normalised to "zed" before it is added and selected.
  EXPECT_EQ(host.app->selected_app, "zed");
  EXPECT_EQ(host.app->new_app_id, "");
  EXPECT_EQ(host.app->app_search, "");
  EXPECT_EQ(std::count(host.app->app_ids.begin(), host.app->app_ids.end(), "zed"), 1);
  EXPECT_FALSE(doc().is_dirty()) << "adding by hand changes nothing yet";

  ASSERT_TRUE(host.click("Loại trừ hoàn toàn (luôn tiếng Anh)"));
  // Excluding writes the exclusion together with an empty profile, saved with a null "vietnamese".
  EXPECT_EQ(doc().draft().config.excluded_apps, std::vector<std::string>{"zed"});
  EXPECT_EQ(doc().profile("zed"), mvl_engine::AppProfile{});
  EXPECT_TRUE(marked(FieldId::ExcludedApps));
  EXPECT_TRUE(marked(FieldId::AppProfiles));
  json file = saved();
  EXPECT_EQ(file["excluded_apps"], json::array({"zed"}));
  ASSERT_TRUE(file["app_profiles"].contains("zed"));
  EXPECT_TRUE(file["app_profiles"]["zed"]["vietnamese"].is_null());

  // Clicking again removes the exclusion but leaves the written profile in place.
  ASSERT_TRUE(host.click("Loại trừ hoàn toàn (luôn tiếng Anh)"));
  EXPECT_TRUE(doc().draft().config.excluded_apps.empty());
  file = saved();
  EXPECT_EQ(file["excluded_apps"], json::array());
  EXPECT_TRUE(file["app_profiles"].contains("zed")) << "the profile stays once written";
}

// After a reload, or a save that took in another program's change of the
// profile, the editor shows the profile as the document now holds it: the
// next edit changes that one field and keeps the others as they came.
TEST_F(AppsTabTest, EditorFollowsTheDocumentAfterAReloadOrASave) {
  // The same steps run twice: once taking in the outside change by a reload, once by a save.
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload ? "reload" : "save");
    auto& host = open({{"app_profiles", {{"zed", {{"output_mode", "replace"}}}}}, {"spell_check", true}});
    select("zed", "ghi đè");
    // Another program changes the profile; the window's own edit is elsewhere.
    std::ofstream(path()) << json{
        {"app_profiles", {{"zed", {{"output_mode", "preedit"}}}}},
        {"spell_check", true}}.dump();
    if (reload) {
      host.app->request_reload();
      host.frame();
    } else {
      // Changing an unrelated flag gives the save something of its own to write while the profile
      // comes from the outside change.
      host.app->doc.set_flag(FieldId::SpellCheck, false);
      saved();
    }
    ASSERT_EQ(doc().profile("zed")->output_mode, mvl_engine::OutputMode::Preedit);
    EXPECT_EQ(host.app->editor, AppEditor::from_doc(doc(), "zed"));
    // The ACK click must change only its own field: output_mode stays Preedit from the outside
    // change, not the Replace the editor first saw.
    ASSERT_TRUE(host.click("Chờ app xử lý backspace (ACK)"));
    EXPECT_EQ(doc().profile("zed")->output_mode, mvl_engine::OutputMode::Preedit);
  }
}

TEST_F(AppsTabTest, AnyEditRewritesTheExclusionsNormalisedAndSorted) {
  auto& host = open({{"excluded_apps", {"Zed.desktop", "slack", "SLACK.exe"}}});
  select("kitty", "preset");
  ASSERT_TRUE(host.click("app_spell"));
  ASSERT_TRUE(host.click("Bật"));
  // An edit elsewhere rewrites the list: "Zed.desktop", "slack" and "SLACK.exe" become the sorted,
  // deduplicated {"slack", "zed"}.
  EXPECT_EQ(doc().draft().config.excluded_apps, (std::vector<std::string>{"slack", "zed"}));
  EXPECT_TRUE(marked(FieldId::ExcludedApps));
  ASSERT_TRUE(host.click("Loại trừ hoàn toàn (luôn tiếng Anh)"));
  // A newly excluded id is appended after the sorted entries, so kitty comes last.
  EXPECT_EQ(doc().draft().config.excluded_apps, (std::vector<std::string>{"slack", "zed", "kitty"}));
}

TEST(RewriteExclusions, Cases) {
  struct Case {
    std::vector<std::string> before;
    const char* id;
    bool excluded;
    std::vector<std::string> after;
  };
  // Existing entries are normalised, blanks dropped, duplicates merged and sorted; the id is then
  // removed, or appended if not yet there. For example {"b", "a", "B.exe"} becomes {"a", "b"}, and
  // removing "a" leaves {"b"}; {"zed", "a"} with zed already present just sorts to {"a", "zed"}.
  const Case cases[] = {
      {{}, "zed", true, {"zed"}},
      {{}, "zed", false, {}},
      {{"Zed.desktop"}, "zed", false, {}},
      {{"Zed.desktop"}, "zed", true, {"zed"}},
      {{"slack", "Zed.desktop", "  "}, "kitty", true, {"slack", "zed", "kitty"}},
      {{"b", "a", "B.exe"}, "a", false, {"b"}},
      {{"zed", "a"}, "zed", true, {"a", "zed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite_exclusions(c.before, c.id, c.excluded), c.after) << c.id;
}

TEST_F(AppsTabTest, EmptyTextValuesOfAProfileAreUnsetOnTheFirstDraw) {
  auto& host = open({{"app_profiles", {{"zed", {{"input_method", ""}, {"restore_after_space", false}}}}}});
  select("zed", "ghi đè");
  // A second frame lets the editor's first full draw run before the profile is checked.
  host.frame();
  ASSERT_TRUE(doc().profile("zed"));
  // An empty text value is unset on the first draw and the field is marked, while booleans such as
  // restore_after_space are kept as read.
  EXPECT_EQ(doc().profile("zed")->input_method, std::nullopt);
  EXPECT_EQ(doc().profile("zed")->restore_after_space, false) << "no row edits it; it is carried through";
  EXPECT_TRUE(marked(FieldId::AppProfiles));
}

TEST_F(AppsTabTest, AnUnknownInputMethodIsKeptUntilAnEntryIsPicked) {
  auto& host = open({{"app_profiles", {{"zed", {{"input_method", "dvorak"}}}}}});
  select("zed", "ghi đè");
  host.frame();
  // An unknown method such as "dvorak" is shown without rewriting the document until an entry is
  // picked.
  EXPECT_FALSE(doc().is_dirty());
  ASSERT_TRUE(host.click("app_method"));
  ASSERT_TRUE(host.click("VNI"));
  EXPECT_EQ(doc().profile("zed")->input_method, "vni");
  ASSERT_TRUE(host.click("app_method"));
  // Picking the inherit entry unsets the method instead of writing a value.
  ASSERT_TRUE(host.click("Kế thừa"));
  EXPECT_EQ(doc().profile("zed")->input_method, std::nullopt);
}

TEST_F(AppsTabTest, ForgetRemovesRememberedStatesOneByOne) {
  auto& host = open({{"app_modes", {{"zed", true}, {"kitty", false}}}});
  // Each click removes one remembered state; two entries need two clicks.
  ASSERT_TRUE(host.click("Quên"));
  EXPECT_EQ(doc().draft().config.app_modes.size(), 1u);
  EXPECT_TRUE(marked(FieldId::AppModes));
  ASSERT_TRUE(host.click("Quên"));
  EXPECT_TRUE(doc().draft().config.app_modes.empty());
  host.frame();
  // The extra frame is needed before the forget box disappears with the last entry.
  EXPECT_EQ(host.item("Quên"), nullptr) << "the box goes with the last entry";
  const json file = saved();
  // The saved file may leave app_modes out or write it empty; value() reads a missing member as an
  // empty object.
  EXPECT_TRUE(file.value("app_modes", json::object()).empty()) << file.dump();
}

// The manual add: its button, or Enter in its field. A text that normalises
// to nothing stays in the field and raises the notice.
struct ManualAdd {
  const char* name;
  bool enter;
  const char* typed;
  const char* added;  // the id selected, none when refused
};

// Each way of adding is run with a valid id and with blank text; blank text is refused both ways.
const ManualAdd MANUAL_ADDS[] = {
    {"button", false, "Zed.desktop", "zed"},
    {"enter", true, "Zed.desktop", "zed"},
    {"blank_button", false, "   ", nullptr},
    {"blank_enter", true, "   ", nullptr},
};

// Runs the AppsTabTest fixture once for each entry of MANUAL_ADDS.
class ManualAddTest : public AppsTabTest, public testing::WithParamInterface<ManualAdd> {};

TEST_P(ManualAddTest, AddsAndSelectsOrRefuses) {
  const ManualAdd& c = GetParam();
  auto& host = open();
  // Kept so a refused add can be shown to leave the selection unchanged.
  const auto selected = host.app->selected_app;
  ASSERT_TRUE(host.type("new_app_id", c.typed));
  if (c.enter) {
    // Enter in the field adds just as the button does.
    host.press(ImGuiKey_Enter);
  } else {
    ASSERT_TRUE(host.click("Thêm"));
  }
  if (c.added) {
    EXPECT_EQ(host.app->selected_app, c.added);
    EXPECT_EQ(std::count(host.app->app_ids.begin(), host.app->app_ids.end(), c.added), 1);
    EXPECT_EQ(host.app->new_app_id, "");
    EXPECT_FALSE(host.app->notice);
  } else {
    // A refused add keeps the typed text in the field and raises the notice.
    EXPECT_EQ(host.app->notice, "App id không hợp lệ.");
    EXPECT_EQ(host.app->new_app_id, c.typed);
    EXPECT_EQ(host.app->selected_app, selected);
  }
}

// Each case is named after its `name`, so a failure reads as, for example,
// ManualAddTest.AddsAndSelectsOrRefuses/blank_enter.
INSTANTIATE_TEST_SUITE_P(AppsTab, ManualAddTest, testing::ValuesIn(MANUAL_ADDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppsTabTest, ClickingARunningAppAddsOrSelectsIt) {
  auto& host = open({}, {{"firefox", "Firefox"}, {"newapp", "New App  ·  newapp --x"}});
  // firefox is already listed, so clicking its running row selects it without adding it a second
  // time.
  ASSERT_TRUE(host.click("Firefox   ·   đã cấu hình"));
  EXPECT_EQ(host.app->selected_app, "firefox");
  EXPECT_EQ(std::count(host.app->app_ids.begin(), host.app->app_ids.end(), "firefox"), 1);
  // A row not yet configured is labelled with its display text as given; clicking it adds the id,
  // keeps app_ids sorted and opens the editor on it.
  ASSERT_TRUE(host.click("New App  ·  newapp --x"));
  EXPECT_EQ(host.app->selected_app, "newapp");
  EXPECT_TRUE(std::is_sorted(host.app->app_ids.begin(), host.app->app_ids.end()));
  EXPECT_EQ(host.app->editor->app_id, "newapp");
}

TEST_F(AppsTabTest, ConfiguredRows) {
  open({{"excluded_apps", {"Firefox.desktop", "chrome"}}, {"app_profiles", {{"chrome", json::object()}}}});
  const auto& ids = host_->app->app_ids;
  struct Case {
    const char* search;
    std::vector<AppRow> rows;
  };
  const Case cases[] = {
      {" \tCHRO ", {{"chrome", "chrome   ·   ghi đè · loại trừ"}, {"chromium", "chromium   ·   preset"}}},
      {"firef", {{"firefox", "firefox   ·   preset · loại trừ"}}},
      {"Firefox.desktop", {}},
      {"no such app", {}},
  };
  // The search trims blanks and ignores case, so " \tCHRO " finds chrome and chromium. The
  // exclusion written as "Firefox.desktop" marks the firefox row, yet searching that text finds no
  // row.
  for (const Case& c : cases) EXPECT_EQ(configured_rows(doc(), ids, c.search), c.rows) << c.search;
  // An empty search lists one row for each id.
  EXPECT_EQ(configured_rows(doc(), ids, "").size(), ids.size());
  EXPECT_NE(std::find(ids.begin(), ids.end(), "Firefox.desktop"), ids.end()) << "listed as written";

  host_->app->app_search = "no such app";
  host_->frame();
  // The drawn list follows the search field: with no match the firefox row is not drawn.
  EXPECT_EQ(host_->item("firefox   ·   preset · loại trừ"), nullptr);
}

TEST_F(AppsTabTest, EffectiveValues) {
  open({{"excluded_apps", {"Zed.desktop"}},
        {"app_profiles", {{"code", {{"charset", "tcvn3"}, {"vietnamese", true}, {"wait_ack", true}}}}}});
  struct Case {
    const char* id;
    EffectiveSummary summary;
  };
  const Case cases[] = {
      {"nothing",
       {false, "Output: Mặc định · Delay: 0 ms + 0 ms/ký tự · ACK: không",
        "Tiếng Việt: Theo mặc định · Sửa từ cũ: Theo mặc định · Chính tả: Theo mặc định · Charset: Unicode"}},
      {"firefox",
       {false, "Output: Preedit · Delay: 4 ms + 0 ms/ký tự · ACK: không",
        "Tiếng Việt: Theo mặc định · Sửa từ cũ: Tắt · Chính tả: Theo mặc định · Charset: Unicode"}},
      {"code",
       {false, "Output: Mặc định · Delay: 0 ms + 0 ms/ký tự · ACK: có",
        "Tiếng Việt: Bật · Sửa từ cũ: Theo mặc định · Chính tả: Theo mặc định · Charset: tcvn3"}},
      {"zed",
       {true, "Output: Mặc định · Delay: 0 ms + 0 ms/ký tự · ACK: không",
        "Tiếng Việt: Theo mặc định · Sửa từ cũ: Theo mặc định · Chính tả: Theo mặc định · Charset: Unicode"}},
  };
  // zed is excluded through "Zed.desktop"; firefox takes its delay and Preedit from its built-in
  // profile; code takes charset, ACK and Vietnamese from its override; an unknown id shows only
  // defaults.
  for (const Case& c : cases) EXPECT_EQ(effective_summary(doc(), c.id), c.summary) << c.id;
}

TEST_F(AppsTabTest, PreviewRunsOnTheDraftAsTheSelectedApp) {
  auto& host = open();
  EXPECT_EQ(host.app->preview.output, "Tiếng Việt") << "the start-up run";
  const auto& draft = host.app->doc.draft();
  host.app->doc.set_choice(FieldId::InputMethod, "vni");
  host.app->preview_input = "Vie65t";
  host.frame();
  // Changing the method and the input redraws, but the result changes only when the preview is
  // run.
  EXPECT_EQ(host.app->preview.output, "Tiếng Việt") << "only a run changes the result";

  host.app->run_preview();
  // The expected text comes from an engine built the same way as the preview: the draft's
  // effective configuration, with the selected app or an empty id.
  mvl_engine::Harness engine(mvl_engine::OutputMode::Preedit, draft.effective_config(doc().presets()),
                             host.app->selected_app.value_or(""), "");
  engine.type_str("Vie65t");
  EXPECT_EQ(host.app->preview.output, engine.text());
  EXPECT_EQ(host.app->preview.output, "Việt");

  host.app->add_app_id("minecraft");
  host.app->run_preview();
  // After add_app_id("minecraft") the preview runs as that app, and the input comes back
  // unchanged.
  EXPECT_EQ(host.app->preview.output, "Vie65t") << "its built-in profile turns Vietnamese off";
}

TEST_F(AppsTabTest, PreviewPanelRunsTheTypedKeysInTheChosenMode) {
  auto& host = open();
  // Only the preview panel is drawn in these frames.
  host.panel = [](SettingsApp& app) { app.preview_panel(); };
  // Cleared because the start-up run left text in the field, so the typed keys are the whole
  // input.
  host.app->preview_input.clear();
  ASSERT_TRUE(host.type("preview_input", "xin chaof|Vieejt"));
  ASSERT_TRUE(host.click("preview_mode"));
  ASSERT_TRUE(host.click("Replace"));
  // Typing the keys and choosing the mode leave the start-up result until the run button is
  // clicked.
  EXPECT_EQ(host.app->preview.output, "Tiếng Việt") << "typing and choosing do not run it";
  ASSERT_TRUE(host.click("Chạy thử"));

  mvl_engine::Harness engine(mvl_engine::OutputMode::Replace, doc().draft().effective_config(doc().presets()),
                             host.app->selected_app.value_or(""), "");
  // "|" in the typed text becomes an Enter key, giving 16 keys and one trace entry for each.
  engine.type_keys({"x", "i", "n", " ", "c", "h", "a", "o", "f", "Enter", "V", "i", "e", "e", "j", "t"});
  EXPECT_EQ(host.app->preview.output, engine.text());
  EXPECT_EQ(host.app->preview.output, "xin chào\nViệt");
  EXPECT_EQ(host.app->preview.trace.size(), 16u);
  EXPECT_NE(host.item("Action trace"), nullptr);

  host.app->preview_input = "a<";
  ASSERT_TRUE(host.click("Chạy thử"));
  EXPECT_EQ(host.app->preview.output, "");
  // "a<" gives two trace entries and an empty output.
  EXPECT_EQ(host.app->preview.trace.size(), 2u);
  host.frame();
  // The trace box is drawn only with a non-empty output.
  EXPECT_EQ(host.item("Action trace"), nullptr) << "no result frame for an empty output";
}

}  // namespace
}  // namespace marivelle_settings::app

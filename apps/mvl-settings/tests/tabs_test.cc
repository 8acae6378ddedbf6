// The tab bodies driven as a user drives them: clicks and typed text through
// the toolkit's input in the headless host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "app/tab_texts.h"
#include "app/widgets.h"
#include "theme/theme.h"
#include "window_fixture.h"

namespace marivelle_settings::app {
namespace {

using config_document::FieldId;
using namespace std::chrono_literals;

// A frame input that asks for a save as the save shortcut would. Passing it to frame() writes the
// draft to the configuration file.
FrameInput saving() {
  FrameInput input;
  input.save_shortcuts = 1;
  return input;
}

// The set of fields the draft marks as changed, copied out of the document.
std::set<FieldId> marks(const WindowHost& host) { return host.app->doc.draft().dirty; }

class TabsTest : public ScratchTest {
 protected:
  // The host is opened with the optional tray and file dialog. Note that open() takes them in the
  // reverse order. One frame runs after the tab is chosen so that its widgets exist before the
  // first click looks for them.
  std::unique_ptr<WindowHost> open_tab(Tab tab, FileDialog* files = nullptr, TrayService* tray = nullptr) {
    auto host = open(tray, files);
    host->app->tab = tab;
    host->frame();
    return host;
  }
};

// ---- Typing and macro options: every check box marks its own field.

struct FlagCase {
  Tab tab;
  const char* label;
  FieldId field;
  // A pointer to a bool member, so one test can read and flip any engine option by its case row.
  bool mvl_engine::Config::*member;
};

// click() finds widgets by their shown text, so each label must match the check box exactly.
const FlagCase FLAG_CASES[] = {
    {Tab::Typing, "Kiểm tra chính tả", FieldId::SpellCheck, &mvl_engine::Config::spell_check},
    {Tab::Typing, "w -> ư khi đứng riêng", FieldId::WAsU, &mvl_engine::Config::w_as_u},
    {Tab::Typing, "[ ] -> ơ ư", FieldId::BracketKeys, &mvl_engine::Config::bracket_keys},
    {Tab::Typing, "Quick Telex (cc->ch, gg->gi…)", FieldId::QuickTelex, &mvl_engine::Config::quick_telex},
    {Tab::Typing, "Âm cuối k cho tên riêng", FieldId::AllowCodaK, &mvl_engine::Config::allow_coda_k},
    {Tab::Typing, "Viết hoa đầu câu", FieldId::AutoCapitalize, &mvl_engine::Config::auto_capitalize},
    {Tab::Typing, "Bảo vệ chữ HOA", FieldId::SmartCaps, &mvl_engine::Config::smart_caps},
    {Tab::Typing, "Sửa từ vừa gõ", FieldId::EditPreviousWord, &mvl_engine::Config::edit_previous_word},
    {Tab::Typing, "Backspace sau dấu cách nạp lại từ trước", FieldId::RestoreAfterSpace,
     &mvl_engine::Config::restore_after_space},
    {Tab::Typing, "Mặc định tiếng Việt", FieldId::DefaultVietnamese, &mvl_engine::Config::default_vietnamese},
    {Tab::Macros, "Bật macro", FieldId::MacroEnabled, &mvl_engine::Config::macro_enabled},
    {Tab::Macros, "Giữ chữ số trong từ (mp3, k8s)", FieldId::MacroDigits, &mvl_engine::Config::macro_digits},
    {Tab::Macros, "Backspace hoàn tác macro", FieldId::MacroUndo, &mvl_engine::Config::macro_undo},
    {Tab::Macros, "Vẫn dùng macro khi tắt tiếng Việt", FieldId::MacroInOffMode,
     &mvl_engine::Config::macro_in_off_mode},
};

class FlagTest : public TabsTest, public testing::WithParamInterface<FlagCase> {};

// The file starts with an unknown key and an array. After one click and a save, it must hold those
// untouched, plus schema_version, plus the one flipped key. Default values of the other fields are
// not written out.
TEST_P(FlagTest, ClickMarksTheFieldAndSavesOnlyItsKey) {
  const FlagCase& c = GetParam();
  spit(config(), R"({"input_method":"telex","unknown":[1]})");
  auto host = open_tab(c.tab);
  const bool before = host->app->doc.draft().config.*c.member;
  ASSERT_TRUE(host->click(c.label));
  EXPECT_EQ(host->app->doc.draft().config.*c.member, !before);
  EXPECT_EQ(marks(*host), std::set<FieldId>{c.field});
  host->frame(saving());
  const auto saved = nlohmann::json::parse(slurp(config()));
  // The document always writes its schema version; nothing else is added.
  nlohmann::json expected = {{"input_method", "telex"}, {"unknown", {1}}, {"schema_version", 1}};
  expected[std::string(config_document::key(c.field))] = !before;
  EXPECT_EQ(saved, expected);
}

// Each test is named after the field's configuration key, for example "flag_w_as_u".
INSTANTIATE_TEST_SUITE_P(Tabs, FlagTest, testing::ValuesIn(FLAG_CASES), [](const auto& info) {
  return "flag_" + std::string(config_document::key(info.param.field));
});

// The second click puts smart_caps back to false, yet the field stays marked. The next frame sends
// no window command because the title change was already sent with the first click.
TEST_F(TabsTest, TickingTwiceLeavesTheFieldMarked) {
  spit(config(), "{}");
  auto host = open_tab(Tab::Typing);
  ASSERT_TRUE(host->click("Bảo vệ chữ HOA"));
  ASSERT_TRUE(host->click("Bảo vệ chữ HOA"));
  EXPECT_FALSE(host->app->doc.draft().config.smart_caps);
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::SmartCaps});
  host->frame();
  EXPECT_EQ(host->commands, std::vector<std::string>{});  // the title mark went up with the first click
  EXPECT_TRUE(host->app->title_dirty);
}

// With VNI the w box is disabled, so the click leaves the value at true and marks nothing. Picking
// the already selected VNI also marks nothing. After a switch to Simple Telex the same box works
// and turns the value off.
TEST_F(TabsTest, MethodComboSetsTheMethodAndTheTelexBoxesFollowIt) {
  spit(config(), R"({"input_method":"vni","w_as_u":true})");
  auto host = open_tab(Tab::Typing);
  ASSERT_TRUE(host->click("w -> ư khi đứng riêng"));
  EXPECT_TRUE(host->app->doc.draft().config.w_as_u) << "disabled outside the Telex family";
  EXPECT_TRUE(marks(*host).empty());

  ASSERT_TRUE(host->click("input-method"));
  ASSERT_TRUE(host->click("VNI"));
  EXPECT_TRUE(marks(*host).empty()) << "choosing the selected entry changes nothing";

  ASSERT_TRUE(host->click("input-method"));
  ASSERT_TRUE(host->click("Simple Telex"));
  EXPECT_EQ(host->app->doc.draft().config.input_method, "simple_telex");
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::InputMethod});
  ASSERT_TRUE(host->click("w -> ư khi đứng riêng"));
  EXPECT_FALSE(host->app->doc.draft().config.w_as_u);
}

// An unrecognised method is shown as "Telex", yet the bracket box click leaves bracket_keys false
// and the stored name stays. Choosing "Telex" explicitly still counts as a change: it writes
// "telex" and marks InputMethod.
TEST_F(TabsTest, UnknownMethodStaysUntilAnEntryIsChosen) {
  spit(config(), R"({"input_method":"hand-written","bracket_keys":false})");
  auto host = open_tab(Tab::Typing);
  EXPECT_EQ(method_label("hand-written"), "Telex");
  ASSERT_TRUE(host->click("[ ] -> ơ ư"));
  EXPECT_FALSE(host->app->doc.draft().config.bracket_keys);
  EXPECT_EQ(host->app->doc.draft().config.input_method, "hand-written");
  ASSERT_TRUE(host->click("input-method"));
  ASSERT_TRUE(host->click("Telex"));
  EXPECT_EQ(host->app->doc.draft().config.input_method, "telex");
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::InputMethod});
}

TEST_F(TabsTest, ToneStyleComboMarksOnlyAChange) {
  auto host = open_tab(Tab::Typing);
  ASSERT_TRUE(host->click("tone-style"));
  ASSERT_TRUE(host->click("Cũ (hòa)"));
  EXPECT_EQ(host->app->doc.draft().config.tone_style, mvl_engine::ToneStyle::Old);
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::ToneStyle});
}

// The confirmation is preset to Reload so the test can see the button replace it with the group
// reset. The Macros tab's button has its own label.
TEST_F(TabsTest, ResetButtonsAskForTheirGroup) {
  const std::pair<Tab, OptionGroup> cases[] = {{Tab::Typing, OptionGroup::Typing},
                                               {Tab::Macros, OptionGroup::Macro},
                                               {Tab::Advanced, OptionGroup::Output}};
  for (const auto& [tab, group] : cases) {
    auto host = open_tab(tab);
    host->app->confirm = Confirm::of(Confirm::Kind::Reload);
    ASSERT_TRUE(host->click(tab == Tab::Macros ? "Khôi phục tùy chọn" : "Khôi phục nhóm"));
    EXPECT_EQ(host->app->confirm, Confirm::reset_group(group)) << canonical_name(tab);
    EXPECT_TRUE(marks(*host).empty());
  }
}

// ---- Overview.

TEST_F(TabsTest, OverviewShortcutsSwitchTabsWithoutWritingPreferences) {
  // Each shortcut only switches the tab. "Thêm macro" adds no row, and no UI preference file is
  // written.
  const std::pair<const char*, Tab> cases[] = {
      {"Sửa kiểu gõ", Tab::Typing}, {"Thêm macro", Tab::Macros}, {"Ứng dụng", Tab::Apps}};
  for (const auto& [button, tab] : cases) {
    auto host = open_tab(Tab::Overview);
    ASSERT_TRUE(host->click(button));
    EXPECT_EQ(host->app->tab, tab) << button;
    EXPECT_TRUE(host->app->macro_rows.empty()) << "no row is added";
  }
  EXPECT_FALSE(fs::exists(dir_ / "settings-ui.json"));
}

// A stub opener on PATH that writes down what it was asked to open.
class OpenerTest : public TabsTest {
 protected:
  // The base fixture's setup runs first, then stub_path(true) is called before any test here runs.
  void SetUp() override {
    TabsTest::SetUp();
    stub_path(true);
  }
  // The opener runs on its own: it writes the path it was given aside and then
  // renames it, so that the file is whole once it exists.
  void install_opener() {
    // $0 is the stub's own path, so the .part and .asked files land beside it in dir_/bin, where
    // asked() looks. The mv makes the answer appear only once it has been fully written.
    stub_program("xdg-open", "printf '%s' \"$1\" > \"$0.part\" && /bin/mv \"$0.part\" \"$0.asked\"\n");
  }
  // Polls up to 1000 times at 10 ms, about ten seconds, because the opener runs on its own. After
  // that it reads whatever is there.
  std::string asked() {
    const fs::path file = dir_ / "bin" / "xdg-open.asked";
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
    return slurp(file);
  }
};

TEST_F(OpenerTest, OpenFolderGivesTheOpenerTheConfigurationFolder) {
  install_opener();
  for (Tab tab : {Tab::Overview, Tab::Advanced}) {
    // The previous tab's answer is removed so that asked() waits for this click's run and does not
    // read the old path.
    fs::remove(dir_ / "bin" / "xdg-open.asked");
    auto host = open_tab(tab);
    ASSERT_TRUE(host->click("Mở thư mục"));
    EXPECT_EQ(asked(), dir_.string()) << canonical_name(tab);
    EXPECT_FALSE(host->app->notice);
  }
}

// No opener is installed here, so the notice carries the system error for the missing program.
TEST_F(OpenerTest, OpenFolderWithoutAnOpenerShowsTheError) {
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->click("Mở thư mục"));
  EXPECT_EQ(host->app->notice, "Không mở được thư mục: No such file or directory");
}

// ---- Macros.

TEST_F(TabsTest, AddedRowIsEmptyAndBlocksSavingUntilFilled) {
  // The new row is empty. An empty key never reaches the table but counts as an error, so Save
  // stays disabled until the row gets a key.
  spit(config(), R"({"macros":{"vn":"Việt Nam"}})");
  auto host = open_tab(Tab::Macros);
  ASSERT_TRUE(host->click("+ Thêm dòng"));
  ASSERT_EQ(host->app->macro_rows.size(), 2u);
  EXPECT_EQ(host->app->doc.draft().config.macros.size(), 1u);
  EXPECT_TRUE(marks(*host).empty()) << "an empty key does not reach the table";
  EXPECT_FALSE(host->app->save_enabled()) << "the empty key is an error";

  // The key " Ko " is trimmed and lowercased to "ko" in the table, while the row keeps the text as
  // typed. The emoji in the value passes through unchanged.
  ASSERT_TRUE(host->type("macro-key-1", " Ko "));
  ASSERT_TRUE(host->type("macro-value-1", "không 😀"));
  EXPECT_EQ(host->app->macro_rows[1].key, " Ko ") << "the row keeps what was typed";
  EXPECT_EQ(host->app->doc.draft().config.macros,
            (std::map<std::string, std::string>{{"ko", "không 😀"}, {"vn", "Việt Nam"}}));
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::Macros});
  EXPECT_TRUE(host->app->save_enabled());
  host->frame(saving());
  EXPECT_EQ(nlohmann::json::parse(slurp(config()))["macros"],
            (nlohmann::json{{"ko", "không 😀"}, {"vn", "Việt Nam"}}));
}

// Row 0 holds "a". After it is deleted the rows shift, and "b" becomes row 0.
TEST_F(TabsTest, DeletingARowRemovesItsEntry) {
  spit(config(), R"({"macros":{"a":"1","b":"2"}})");
  auto host = open_tab(Tab::Macros);
  ASSERT_TRUE(host->click("macro-delete-0"));
  EXPECT_EQ(host->app->doc.draft().config.macros, (std::map<std::string, std::string>{{"b", "2"}}));
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::Macros});
  ASSERT_EQ(host->app->macro_rows.size(), 1u);
  EXPECT_EQ(host->app->macro_rows[0].key, "b");
}

TEST_F(TabsTest, RetypingOnlyCaseOrSpacesChangesNoEntry) {
  spit(config(), R"({"macros":{"ko":"không"}})");
  auto host = open_tab(Tab::Macros);
  // "  KO" normalises to "ko", the entry already present, so the table is unchanged and nothing is
  // marked.
  ASSERT_TRUE(host->type("macro-key-0", "  KO"));
  EXPECT_EQ(host->app->macro_rows[0].key, "  KO");
  EXPECT_TRUE(marks(*host).empty());
}

// Escape in a text field drops what was typed since the field took focus or,
// when the draft was saved meanwhile, since that save; never the save itself.
TEST_F(TabsTest, EscapeAfterASaveLeavesTheSavedText) {
  spit(config(), R"({"macros":{"a":"b"}})");
  auto host = open_tab(Tab::Macros);
  ASSERT_TRUE(host->type("macro-value-0", "banh"));
  host->frame(saving());
  ASSERT_EQ(nlohmann::json::parse(slurp(config()))["macros"]["a"], "banh");
  ASSERT_TRUE(ImGui::GetActiveID()) << "the field is still being edited";
  // The character is queued as typed input for the active field and taken in the next frame.
  ImGui::GetIO().AddInputCharactersUTF8("x");
  host->frame();
  ASSERT_EQ(host->app->doc.draft().config.macros.at("a"), "banhx");

  // Escape goes back to the value at the save ("banh"), not to the "b" held when the field took
  // focus.
  host->press(ImGuiKey_Escape);
  EXPECT_EQ(host->app->macro_rows[0].value, "banh");
  EXPECT_EQ(host->app->doc.draft().config.macros.at("a"), "banh") << "only the x is undone";
  EXPECT_FALSE(ImGui::GetActiveID());
  host->frame(saving());
  EXPECT_EQ(nlohmann::json::parse(slurp(config()))["macros"]["a"], "banh");

  // Saved with nothing typed after it: Escape changes nothing at all.
  ASSERT_TRUE(host->type("macro-value-0", "phở"));
  host->frame(saving());
  host->press(ImGuiKey_Escape);
  EXPECT_EQ(host->app->doc.draft().config.macros.at("a"), "phở");
  EXPECT_FALSE(host->app->doc.is_dirty());
}

using Macros = std::map<std::string, std::string>;

// Reads the file's "macros" object into a map, which orders the entries by key just as the table
// does.
Macros file_macros(const std::string& path) {
  return nlohmann::json::parse(slurp(path))["macros"].get<Macros>();
}

// A save sorts the rows by key and takes in the entries that another program
// added meanwhile: the field still being edited stays with its own entry.
// What is typed after the save goes there, and Escape takes back only that.
struct MovedEdit {
  const char* name;
  const char* file;  // the configuration at start
  bool add_row;      // the entry is made in a new row, below the others
  std::vector<std::pair<std::string, std::string>> typing;  // the last field stays in edit
  const char* focus;                                        // a field then clicked into, and left as it is
  const char* outside;  // what another program writes before the save, if anything
  Macros saved;
  Macros after_x;  // once "x" is typed after the save
};

// In "key_in_capitals" the key "Ấ" is lowercased to "ấ". In UTF-8 that sorts after "b" and "c", so
// the edited row moves last, and the "x" typed after the save lands in its key, giving "ấx". In
// "entry_merged_in_above" the outside entry "a" sorts above "m" and pushes it down a row, yet the
// field keeps editing m's value.
const MovedEdit MOVED_EDITS[] = {
    {"new_row_sorts_first",
     R"({"macros":{"b":"2","c":"3"}})",
     true,
     {{"macro-key-2", "a"}, {"macro-value-2", "1"}},
     nullptr,
     nullptr,
     {{"a", "1"}, {"b", "2"}, {"c", "3"}},
     {{"a", "1x"}, {"b", "2"}, {"c", "3"}}},
    {"key_in_capitals",
     R"({"macros":{"b":"2","c":"3"}})",
     true,
     {{"macro-value-2", "1"}, {"macro-key-2", "Ấ"}},
     nullptr,
     nullptr,
     {{"b", "2"}, {"c", "3"}, {"ấ", "1"}},
     {{"b", "2"}, {"c", "3"}, {"ấx", "1"}}},
    {"entry_merged_in_above",
     R"({"macros":{"m":"1"}})",
     false,
     {{"macro-value-0", "2"}},
     nullptr,
     R"({"macros":{"a":"0","m":"1"}})",
     {{"a", "0"}, {"m", "2"}},
     {{"a", "0"}, {"m", "2x"}}},
    // The focused entry was not edited here, so the save takes the other
    // program's value for it: the field shows that one from then on.
    {"focused_entry_changed_outside",
     R"({"macros":{"a":"1","b":"2"}})",
     false,
     {{"macro-value-1", "3"}},
     "macro-value-0",
     R"({"macros":{"a":"chín 😀","b":"2"}})",
     {{"a", "chín 😀"}, {"b", "3"}},
     {{"a", "chín 😀x"}, {"b", "3"}}},
};

// Lets the test framework print a case by its name rather than as raw bytes.
void PrintTo(const MovedEdit& c, std::ostream* out) { *out << c.name; }

class MovedEditTest : public TabsTest, public testing::WithParamInterface<MovedEdit> {};

TEST_P(MovedEditTest, StaysWithItsEntry) {
  const MovedEdit& c = GetParam();
  spit(config(), c.file);
  auto host = open_tab(Tab::Macros);
  if (c.add_row) { ASSERT_TRUE(host->click("+ Thêm dòng")); }
  for (const auto& [field, text] : c.typing) ASSERT_TRUE(host->type(field, text));
  if (c.focus) { ASSERT_TRUE(host->click(c.focus)); }
  if (c.outside) spit(config(), c.outside);
  // The save sorts the rows and takes in what another program wrote, which can move the edited
  // entry to another row.
  host->frame(saving());
  ASSERT_EQ(file_macros(config()), c.saved);
  ASSERT_TRUE(ImGui::GetActiveID()) << "the field is still being edited";
  // A frame with no input lets the still-active field draw over the re-sorted rows. The draft must
  // not change, which shows the field wrote no text into another entry.
  host->frame();
  EXPECT_EQ(host->app->doc.draft().config.macros, c.saved) << "no other entry took the field's text";
  EXPECT_FALSE(host->app->doc.is_dirty());

  ImGui::GetIO().AddInputCharactersUTF8("x");
  host->frame();
  EXPECT_EQ(host->app->doc.draft().config.macros, c.after_x);
  host->press(ImGuiKey_Escape);
  EXPECT_EQ(host->app->doc.draft().config.macros, c.saved) << "Escape takes back the x alone";
}

INSTANTIATE_TEST_SUITE_P(Tabs, MovedEditTest, testing::ValuesIn(MOVED_EDITS),
                         [](const auto& info) { return std::string(info.param.name); });

// A reload from the tray while a field is in edit (the draft was clean: saved,
// or the field only focused) shows the file as reloaded: the field writes
// nothing from before into it.
class ReloadedEditTest : public TabsTest, public testing::WithParamInterface<bool> {};

// Either a typed value is saved or the field is only focused. Both leave the document clean with
// the field still active when the file is changed and a reload is queued from the tray.
TEST_P(ReloadedEditTest, LeavesTheReloadedValue) {
  const bool typed_and_saved = GetParam();
  spit(config(), R"({"macros":{"a":"1"}})");
  FakeTray tray;
  auto host = open_tab(Tab::Macros, nullptr, &tray);
  if (typed_and_saved) {
    ASSERT_TRUE(host->type("macro-value-0", "2"));
    host->frame(saving());
  } else {
    ASSERT_TRUE(host->click("macro-value-0"));
  }
  ASSERT_TRUE(ImGui::GetActiveID());
  ASSERT_FALSE(host->app->doc.is_dirty());
  spit(config(), R"({"macros":{"a":"3","b":"4"}})");
  tray.queued = {TrayAction::ReloadConfig};
  // Several frames run, so a field still in edit would have had the chance to write its old text
  // back.
  for (int i = 0; i < 3; ++i) host->frame();
  EXPECT_EQ(host->app->doc.draft().config.macros, (Macros{{"a", "3"}, {"b", "4"}}));
  EXPECT_FALSE(host->app->doc.is_dirty());
  // The save after the reload writes the reloaded table, not the "2" typed earlier.
  host->frame(saving());
  EXPECT_EQ(file_macros(config()), (Macros{{"a", "3"}, {"b", "4"}}));
}

INSTANTIATE_TEST_SUITE_P(Tabs, ReloadedEditTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "typed_and_saved" : "focused"; });

// The empty added row is left out of the copy. Keys come out sorted, with quotes and backslashes
// escaped, and copying marks nothing.
TEST_F(TabsTest, CopyJsonTakesTheTableAsTheRowsDescribeIt) {
  spit(config(), R"({"macros":{"b":"say \"hi\"","a":"x\\y"}})");
  auto host = open_tab(Tab::Macros);
  ASSERT_TRUE(host->click("+ Thêm dòng"));
  ASSERT_TRUE(host->click("Sao chép JSON"));
  EXPECT_EQ(host->clipboard, "{\n  \"a\": \"x\\\\y\",\n  \"b\": \"say \\\"hi\\\"\"\n}");
  ASSERT_TRUE(host->app->toast_state);
  EXPECT_EQ(host->app->toast_state->first, "Đã sao chép macro dạng JSON");
  EXPECT_TRUE(marks(*host).empty());

  // After the added row there are three rows. Deleting row 1 and then row 0 twice empties the
  // table, and the copy becomes "{}".
  ASSERT_TRUE(host->click("macro-delete-1"));
  ASSERT_TRUE(host->click("macro-delete-0"));
  ASSERT_TRUE(host->click("macro-delete-0"));
  ASSERT_TRUE(host->click("Sao chép JSON"));
  EXPECT_EQ(host->clipboard, "{}");
}

// After "Bật macro" is clicked, the undo box click leaves macro_undo true, so that box no longer
// acts, and only MacroEnabled is marked. The add-row button still works.
TEST_F(TabsTest, MacroSwitchDisablesItsOptionsButNotTheTable) {
  auto host = open_tab(Tab::Macros);
  ASSERT_TRUE(host->click("Bật macro"));
  ASSERT_TRUE(host->click("Backspace hoàn tác macro"));
  EXPECT_TRUE(host->app->doc.draft().config.macro_undo);
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::MacroEnabled});
  ASSERT_TRUE(host->click("+ Thêm dòng"));
  EXPECT_EQ(host->app->macro_rows.size(), 1u);
}

// ---- Diagnostics.

TEST_F(TabsTest, DiagnosticsCopiesItsReport) {
  // The empty replacement is warned about twice: by the table's check and by
  // the row's.
  spit(config(), R"({"macros":{"a":""}})");
  auto host = open_tab(Tab::Diagnostics);
  ASSERT_TRUE(host->click("Sao chép chẩn đoán"));
  EXPECT_EQ(host->clipboard, "Marivelle settings 0.1.2\nOS: linux\nconfig: " + config() +
                                 "\nschema: 1\ndirty: false\nerrors: 0\nwarnings: 2\n");
  EXPECT_EQ(host->app->toast_state->first, "Đã sao chép chẩn đoán");

  // A row with an empty key adds one error. Flipping the flag and flipping it back still leaves it
  // marked, as shown for ticking twice, so the report says dirty.
  host->app->macro_rows.push_back({"", "x"});
  const bool spell_check = host->app->doc.draft().config.spell_check;
  host->app->doc.set_flag(FieldId::SpellCheck, !spell_check);  // changed and changed back
  host->app->doc.set_flag(FieldId::SpellCheck, spell_check);
  ASSERT_TRUE(host->click("Sao chép chẩn đoán"));
  EXPECT_EQ(host->clipboard, "Marivelle settings 0.1.2\nOS: linux\nconfig: " + config() +
                                 "\nschema: 1\ndirty: true\nerrors: 1\nwarnings: 2\n");
}

// The recheck shows its toast. The sample button replaces whatever was in the preview input with
// the sample text, and neither button marks a field.
TEST_F(TabsTest, DiagnosticsRecheckAndSample) {
  auto host = open_tab(Tab::Diagnostics);
  ASSERT_TRUE(host->click("Kiểm tra lại"));
  EXPECT_EQ(host->app->toast_state->first, "Đã kiểm tra cấu hình");
  host->app->preview_input = "abc";
  ASSERT_TRUE(host->click("Gõ thử mẫu"));
  EXPECT_EQ(host->app->preview_input, "Tieengs Vieejt");
  EXPECT_TRUE(marks(*host).empty());
}

// The shown fingerprint is the first twelve hex digits, an ellipsis and the byte count, "(3
// bytes)" for "{}\n". A shorter hex such as "abc" is shown whole.
TEST(TabTexts, FingerprintShowsTwelveDigitsAndTheSize) {
  EXPECT_EQ(fingerprint_text(std::nullopt), "file chưa tồn tại");
  EXPECT_EQ(fingerprint_text(config_document::Fingerprint::of("{}\n")),
            config_document::Fingerprint::of("{}\n").hex.substr(0, 12) + "… (3 bytes)");
  EXPECT_EQ(fingerprint_text(config_document::Fingerprint{"abc", 7}), "abc… (7 bytes)");
}

// Each entry goes on its own line with a two-space indent. Control characters use JSON escapes and
// the emoji stays raw. An empty table is just "{}" with no line breaks.
TEST(TabTexts, MacroJsonIsOneEntryPerLine) {
  EXPECT_EQ(macro_json({}), "{}");
  EXPECT_EQ(macro_json({{"a", "1"}}), "{\n  \"a\": \"1\"\n}");
  EXPECT_EQ(macro_json({{"k\n", "\t😀"}}), "{\n  \"k\\n\": \"\\t😀\"\n}");
}

// ---- Advanced.

TEST_F(TabsTest, UnicodeFormMarksOnlyAChange) {
  // Choosing NFC first marks nothing, so NFC is the value already held. Only the switch to NFD
  // marks UnicodeForm.
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->click("unicode-form"));
  ASSERT_TRUE(host->click("NFC (dựng sẵn)"));
  EXPECT_TRUE(marks(*host).empty());
  ASSERT_TRUE(host->click("unicode-form"));
  ASSERT_TRUE(host->click("NFD (tổ hợp)"));
  EXPECT_EQ(host->app->doc.draft().config.unicode_form, mvl_engine::UnicodeForm::NFD);
  EXPECT_EQ(marks(*host), std::set<FieldId>{FieldId::UnicodeForm});
}

// The file changes after the tab opens. With a clean document the reload happens at once. After an
// import makes the draft dirty, the same button asks for the Reload confirmation instead.
TEST_F(TabsTest, ReloadFromDiskAsksOnlyWithUnsavedChanges) {
  spit(config(), R"({"w_as_u":false})");
  auto host = open_tab(Tab::Advanced);
  spit(config(), R"({"w_as_u":true})");
  ASSERT_TRUE(host->click("Tải lại từ đĩa"));
  EXPECT_TRUE(host->app->doc.draft().config.w_as_u) << "a clean document reloads at once";
  EXPECT_EQ(host->app->toast_state->first, "Đã tải lại cấu hình");
  host->app->doc.apply_import(host->app->doc.preview_import("{}").value());
  ASSERT_TRUE(host->click("Tải lại từ đĩa"));
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::Reload));
}

// The confirmation must be drawn in a frame before its button can be clicked. Afterwards the file
// holds only the schema version, and the old contents are kept byte for byte in a ".bak" file
// beside it.
TEST_F(TabsTest, RestoreDefaultsWritesThemWithABackup) {
  spit(config(), R"({"w_as_u":true,"macros":{"a":"b"}})");
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->click("Khôi phục mặc định"));
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::ResetAll));
  host->frame();
  ASSERT_TRUE(host->click("Khôi phục"));
  const auto saved = nlohmann::json::parse(slurp(config()));
  EXPECT_EQ(saved, (nlohmann::json{{"schema_version", 1}})) << "defaults are not written out";
  EXPECT_EQ(slurp(config() + ".bak"), R"({"w_as_u":true,"macros":{"a":"b"}})");
}

// The copy is the effective JSON of the draft, so a value set but not yet saved is in it.
TEST_F(TabsTest, CopyEffectiveJson) {
  auto host = open_tab(Tab::Advanced);
  host->app->doc.set_flag(FieldId::WAsU, true);  // an unsaved value is part of it
  ASSERT_TRUE(host->click("Sao chép JSON hiệu lực"));
  EXPECT_EQ(host->clipboard, host->app->doc.pretty_effective_json());
  EXPECT_NE(host->clipboard.find("\"w_as_u\": true"), std::string::npos);
  EXPECT_EQ(host->app->toast_state->first, "Đã sao chép JSON");
}

// Typing into the effective JSON view neither marks a field nor dirties the document.
TEST_F(TabsTest, EffectiveJsonViewChangesNothing) {
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->click("Xem JSON hiệu lực (dùng khi xuất)"));
  ASSERT_TRUE(host->type("effective-json", "xyz"));
  EXPECT_TRUE(marks(*host).empty());
  EXPECT_FALSE(host->app->doc.is_dirty());
}

// Clicking the box turns the dark theme off, which shows it started on. The choice is written at
// once to settings-ui.json in the configuration directory.
TEST_F(TabsTest, DarkThemeBoxSwitchesAndIsRemembered) {
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->click("Giao diện tối"));
  EXPECT_FALSE(host->app->dark);
  EXPECT_FALSE(marivelle_settings::theme::current_is_dark());
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["theme"], "light");
}

// Unticking ends the tray at once and records false. The close-to-tray box is disabled without a
// tray, so its click changes nothing. Ticking again starts a second tray only on the next frame.
TEST_F(TabsTest, TrayBoxEndsAndRestartsTheTray) {
  FakeTray tray;
  auto host = open_tab(Tab::Advanced, nullptr, &tray);
  ASSERT_EQ(tray.alive, 1);
  ASSERT_TRUE(host->click("Hiện biểu tượng Marivelle trong khay hệ thống"));
  EXPECT_EQ(tray.alive, 0) << "the tray is dropped";
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["tray"], false);
  ASSERT_TRUE(host->click("Đóng cửa sổ thì ẩn xuống khay thay vì thoát"));
  EXPECT_TRUE(host->app->close_to_tray) << "greyed out without a tray";

  ASSERT_TRUE(host->click("Hiện biểu tượng Marivelle trong khay hệ thống"));
  host->frame();
  EXPECT_EQ(tray.starts, 2) << "a new tray on the next frame";
  EXPECT_EQ(tray.alive, 1);
  ASSERT_TRUE(host->click("Đóng cửa sổ thì ẩn xuống khay thay vì thoát"));
  EXPECT_FALSE(host->app->close_to_tray);
  EXPECT_EQ(nlohmann::json::parse(slurp(dir_ / "settings-ui.json"))["close_to_tray"], false);
}

// The failed start leaves the tray option unticked with the error kept. A single tick with the
// fake now working makes exactly one new attempt, which clears the error.
TEST_F(TabsTest, TrayThatFailedIsRetriedByOneTick) {
  FakeTray tray;
  tray.fail = true;
  auto host = open_tab(Tab::Advanced, nullptr, &tray);
  EXPECT_FALSE(host->app->tray_enabled) << "a failed start unticks the option";
  EXPECT_EQ(host->app->tray_error, FakeTray::START_ERROR);
  ASSERT_TRUE(host->app->close_to_tray);
  ASSERT_TRUE(host->click("Đóng cửa sổ thì ẩn xuống khay thay vì thoát"));
  EXPECT_TRUE(host->app->close_to_tray) << "greyed out while no tray is wanted";
  tray.fail = false;
  ASSERT_TRUE(host->click("Hiện biểu tượng Marivelle trong khay hệ thống"));
  host->frame();
  EXPECT_EQ(tray.starts, 2) << "one tick, one new attempt";
  EXPECT_TRUE(host->app->tray_enabled);
  EXPECT_TRUE(host->app->tray);
  EXPECT_FALSE(host->app->tray_error);
}

// ---- Import and export with scripted dialogs.

class ImportExportTest : public TabsTest {
 protected:
  // The scripted answers are used in order, one for each dialog the window opens.
  std::unique_ptr<WindowHost> open_with(std::initializer_list<FileChoice> answers) {
    files_.answers.assign(answers);
    return open_tab(Tab::Advanced, &files_);
  }
  FakeFiles files_;
};

// Choosing a file only parses it into a candidate and asks for confirmation. The draft changes
// only after "Nhập" is clicked, and the configuration file stays as it was until a save.
TEST_F(ImportExportTest, ImportWaitsForConfirmationAndWritesNothing) {
  spit(config(), R"({"w_as_u":false})");
  const std::string file = (dir_ / "in.json").string();
  spit(file, "\xEF\xBB\xBF{\"w_as_u\":true,\"macros\":{\"vn\":\"Việt Nam\"}}");
  auto host = open_with({{file, {}}});
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(files_.asked, std::vector<std::string>{"open"});
  EXPECT_EQ(host->app->confirm, Confirm::import(file));
  ASSERT_TRUE(host->app->import_candidate);
  EXPECT_FALSE(host->app->doc.draft().config.w_as_u) << "nothing is taken before the confirmation";
  host->frame();
  ASSERT_TRUE(host->click("Nhập"));
  EXPECT_TRUE(host->app->doc.draft().config.w_as_u);
  EXPECT_EQ(host->app->macro_rows.size(), 1u);
  EXPECT_EQ(host->app->toast_state->first, "Đã nạp " + file + " — bấm Lưu để ghi");
  EXPECT_EQ(slurp(config()), R"({"w_as_u":false})");
}

// The second choice replaces both the pending confirmation and the candidate.
TEST_F(ImportExportTest, SecondImportReplacesTheFirstCandidate) {
  spit(dir_ / "a.json", R"({"w_as_u":true})");
  spit(dir_ / "b.json", "{}");
  auto host = open_with({{(dir_ / "a.json").string(), {}}, {(dir_ / "b.json").string(), {}}});
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(host->app->confirm, Confirm::import((dir_ / "b.json").string()));
  EXPECT_EQ(host->app->import_candidate->first, (dir_ / "b.json").string());
}

struct ImportFailure {
  const char* name;
  const char* bytes;   // null: no file at all; "fifo": a FIFO; "dir": a folder
  const char* notice;  // after the path's prefix
};

// The notice is compared only over the expected text's length. The rows ending in ": " therefore
// accept any reason after it.
const ImportFailure IMPORT_FAILURES[] = {
    {"missing", nullptr, "Không đọc được {}: No such file or directory"},
    {"fifo", "fifo", "Không đọc được {}: "},
    {"folder", "dir", "Không đọc được {}: "},
    {"not_utf8", "{\"macros\":{\"a\":\"\xFF\"}}", "Không đọc được {}: không phải văn bản UTF-8 hợp lệ"},
    {"not_json", "{", "File nhập không hợp lệ: JSON không hợp lệ: "},
    {"not_object", "[1]", "File nhập không hợp lệ: Config phải là một JSON object"},
    {"not_config", R"({"w_as_u":"yes"})", "File nhập không hợp lệ: Config không khớp schema: "},
};

class ImportFailureTest : public ImportExportTest, public testing::WithParamInterface<ImportFailure> {};

TEST_P(ImportFailureTest, LeavesEverythingAndSaysWhy) {
  const ImportFailure& c = GetParam();
  const std::string file = (dir_ / "in.json").string();
  // The bytes field doubles as a marker: "fifo" makes a named pipe, "dir" makes a folder, anything
  // else is written as the file, and null leaves no file.
  if (c.bytes && std::string_view(c.bytes) == "fifo") {
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  } else if (c.bytes && std::string_view(c.bytes) == "dir") {
    fs::create_directory(file);
  } else if (c.bytes) {
    spit(file, c.bytes);
  }
  auto host = open_with({{file, {}}});
  // A confirmation is preset so the test can check that a failed import leaves it in place.
  host->app->confirm = Confirm::of(Confirm::Kind::Reload);
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  std::string expected = c.notice;
  // The "{}" in the expected text stands for the chosen path and is replaced by it.
  if (auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, file);
  ASSERT_TRUE(host->app->notice);
  EXPECT_EQ(host->app->notice->substr(0, expected.size()), expected);
  EXPECT_EQ(host->app->confirm, Confirm::of(Confirm::Kind::Reload));
  EXPECT_FALSE(host->app->import_candidate);
  EXPECT_FALSE(host->app->doc.is_dirty());
}

INSTANTIATE_TEST_SUITE_P(Tabs, ImportFailureTest, testing::ValuesIn(IMPORT_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

// Export creates the missing folders and writes the pretty effective JSON, including the unsaved
// w_as_u. The configuration file itself stays "{}". The dialog is opened with the suggested file
// name.
TEST_F(ImportExportTest, ExportWritesTheEffectiveDraftIntoNewFolders) {
  spit(config(), "{}");
  const fs::path target = dir_ / "new" / "deeper" / "out.json";
  auto host = open_with({{target.string(), {}}});
  host->app->doc.set_flag(FieldId::WAsU, true);  // unsaved
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_EQ(files_.asked, std::vector<std::string>{"save marivelle-config.json"});
  EXPECT_EQ(slurp(target), host->app->doc.pretty_effective_json());
  const auto exported = nlohmann::json::parse(slurp(target));
  EXPECT_EQ(exported.size(), 22u);
  EXPECT_EQ(exported["w_as_u"], true);
  EXPECT_FALSE(exported["app_profiles"].empty()) << "the built-in profiles";
  EXPECT_EQ(host->app->toast_state->first, "Đã xuất cấu hình ra " + target.string());
  EXPECT_EQ(slurp(config()), "{}");
}

TEST_F(ImportExportTest, ExportFailuresSayWhy) {
  spit(config(), "{}");
  spit(dir_ / "file", "");
  fs::create_directories(dir_ / "folder");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no reader: writing would wait for one
  // A parent that is a file, a folder as the target, the configuration file itself, a pipe and a
  // device each give their own notice. No toast appears and the configuration file stays
  // unchanged.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "file" / "out.json", "Không tạo được thư mục: Not a directory"},
      {dir_ / "folder", "Không xuất được " + (dir_ / "folder").string() + ": Is a directory"},
      {config(), "Không xuất được " + config() + ": đây là tệp cấu hình, bản xuất không ghi đè nó"},
      {dir_ / "fifo", "Không xuất được " + (dir_ / "fifo").string() + ": không phải tệp thường"},
      {"/dev/full", "Không xuất được /dev/full: không phải tệp thường"},
  };
  for (const auto& [target, notice] : cases) {
    auto host = open_with({{target.string(), {}}});
    ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
    EXPECT_EQ(host->app->notice, notice);
    EXPECT_FALSE(host->app->toast_state);
  }
  EXPECT_EQ(slurp(config()), "{}");
}

TEST_F(ImportExportTest, NothingChosenChangesNothingAndNoDialogIsReported) {
  // An answer with no path and no error means nothing was chosen and changes nothing. An answer
  // with only an error text means no dialog could be shown, which is reported in the notice.
  auto host = open_with({{}, {}, {std::nullopt, "cổng desktop không dùng được; không chạy được zenity"}});
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_FALSE(host->app->notice);
  EXPECT_FALSE(host->app->confirm);
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(host->app->notice,
            "Không mở được hộp chọn file: cổng desktop không dùng được; không chạy được zenity");
}

// ---- A chooser that stays open until the test answers it.

class OpenChooserTest : public TabsTest {
 protected:
  // Its questions stay open until the test calls answer(), so the window runs with a chooser
  // pending.
  HeldFiles files_;
};

// While the chooser is open, both file buttons do nothing, so only one question is asked. Tabs and
// tray actions still work. The answer wakes the window once, but it is only taken in the next
// frame, even with another tab open.
TEST_F(OpenChooserTest, WindowKeepsGoingAndTakesTheAnswerLater) {
  const std::string file = (dir_ / "in.json").string();
  spit(file, R"({"w_as_u":true})");
  FakeTray tray;
  auto host = open_tab(Tab::Advanced, &files_, &tray);
  ASSERT_TRUE(host->click("Nhập từ file…"));
  ASSERT_TRUE(files_.wait_asked(1));

  // Both buttons wait while the chooser is open.
  ASSERT_TRUE(host->click("Nhập từ file…"));
  ASSERT_TRUE(host->click("Xuất toàn bộ…"));
  EXPECT_EQ(files_.asked(), std::vector<std::string>{"open"});
  // Tabs and tray actions go on.
  ASSERT_TRUE(host->click("📋  Macro"));
  EXPECT_EQ(host->app->tab, Tab::Macros);
  tray.queued = {TrayAction::OpenSettings};
  host->frame();
  EXPECT_TRUE(host->has_command("focus"));
  EXPECT_FALSE(host->app->confirm);
  EXPECT_EQ(host->wakes, 0);

  // The answer wakes the window and is taken in its next frame, on any tab.
  files_.answer({file, {}});
  ASSERT_TRUE(eventually([&] { return host->wakes == 1; }));
  EXPECT_FALSE(host->app->confirm) << "nothing happens between frames";
  host->frame();
  EXPECT_FALSE(host->app->file_question);
  EXPECT_EQ(host->app->confirm, Confirm::import(file));
  ASSERT_TRUE(host->app->import_candidate);
  EXPECT_FALSE(host->app->doc.draft().config.w_as_u);

  // The buttons are free again.
  host->app->confirm.reset();
  host->app->tab = Tab::Advanced;
  ASSERT_TRUE(host->click("Xuất toàn bộ…"));
  ASSERT_TRUE(files_.wait_asked(2));
  EXPECT_EQ(files_.asked().back(), "save marivelle-config.json");
  const fs::path target = dir_ / "out.json";
  files_.answer({target.string(), {}});
  ASSERT_TRUE(eventually([&] { return host->wakes == 2; }));
  host->frame();
  EXPECT_EQ(slurp(target), host->app->doc.pretty_effective_json());
  EXPECT_EQ(host->app->toast_state->first, "Đã xuất cấu hình ra " + target.string());
}

// The withdraw button exists only while a chooser is open, so the first click finds nothing.
// Withdrawing shows no notice or toast and frees both buttons.
TEST_F(OpenChooserTest, ChooserThatNeverAnswersCanBeWithdrawn) {
  auto host = open_tab(Tab::Advanced, &files_);
  EXPECT_FALSE(host->click("Đóng hộp chọn file")) << "only while a chooser is open";
  ASSERT_TRUE(host->click("Xuất toàn bộ…"));
  ASSERT_TRUE(files_.wait_asked(1));
  ASSERT_TRUE(host->click("Đóng hộp chọn file"));
  EXPECT_EQ(files_.withdrawn(), 1);
  EXPECT_FALSE(host->app->file_question);
  EXPECT_FALSE(host->app->notice);
  EXPECT_FALSE(host->app->toast_state);
  ASSERT_TRUE(host->click("Nhập từ file…"));
  ASSERT_TRUE(files_.wait_asked(2));
  EXPECT_EQ(files_.asked().back(), "open");
}

// Closing is not held back by an open chooser. Destroying the host withdraws the question, and
// `asked` counts the questions across both rounds.
TEST_F(OpenChooserTest, ClosingTheWindowWithdrawsTheQuestion) {
  const char* buttons[] = {"Nhập từ file…", "Xuất toàn bộ…"};
  int asked = 0;
  for (const char* button : buttons) {
    SCOPED_TRACE(button);
    auto host = open_tab(Tab::Advanced, &files_);
    ASSERT_TRUE(host->click(button));
    ASSERT_TRUE(files_.wait_asked(++asked));
    FrameInput closing;
    closing.close_requested = true;
    host->frame(closing);
    EXPECT_FALSE(host->has_command("cancel-close")) << "an open chooser does not hold the window";
    host.reset();
    EXPECT_EQ(files_.withdrawn(), asked);
  }
}

// No file dialog is given to the host, so the buttons report that none is available.
TEST_F(TabsTest, WindowWithoutFileDialogsSaysSo) {
  auto host = open_tab(Tab::Advanced);
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_EQ(host->app->notice, "Không mở được hộp chọn file: không có hộp chọn file");
}

// A framed box keeps a line longer than the window inside its inner margin by
// wrapping it, so that neither the text nor the frame leaves the window; boxes
// side by side (the overview's cards) stay on one row.
TEST_F(TabsTest, GroupBoxWrapsLongLinesInsideItsFrame) {
  auto host = open();
  ImVec2 box_min, box_max, next_min, window_max;
  float line = 0;
  const std::string long_line = "Config: /" + std::string(300, 'x') + "/config.json";
  // The panel replaces the window's drawing for one frame and records the sizes of what it draws.
  host->panel = [&](SettingsApp&) {
    line = ImGui::GetTextLineHeight();
    window_max = ImGui::GetCurrentWindow()->WorkRect.Max;
    {
      ui::GroupBox box;
      ui::text(long_line);
    }
    box_min = ImGui::GetItemRectMin();
    box_max = ImGui::GetItemRectMax();
    {
      ui::GroupBox card(150);
      ui::text("a");
    }
    ImGui::SameLine();
    {
      ui::GroupBox card(150);
      ui::text("b");
    }
    next_min = ImGui::GetItemRectMin();
  };
  host->frame();
  // The wrapped box stays inside the window's work area and is more than two lines tall. The
  // second card starts right of the first card's 150-pixel width and below the long box.
  EXPECT_LE(box_max.x, window_max.x);
  EXPECT_GT(box_max.y - box_min.y, 2 * line) << "the line wraps";
  EXPECT_GT(next_min.x, box_min.x + 150) << "the second card sits right of the first";
  EXPECT_GT(next_min.y, box_max.y);
}

}  // namespace
}  // namespace marivelle_settings::app

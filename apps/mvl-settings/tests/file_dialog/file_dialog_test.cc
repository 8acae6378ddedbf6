// The file chooser: URIs and zenity's arguments here; the portal and zenity
// themselves under tests/file_dialog/portal_bus.sh, which runs the Portal*
// tests on a private bus with the fake portal and the Zenity* tests with no
// portal and with no bus (they skip when run alone).
#include "file_dialog/file_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "window_fixture.h"

namespace marivelle_settings {
namespace {

namespace fs = std::filesystem;
using app::eventually;
using app::slurp;
using app::spit;
using file_dialog::path_of_file_uri;

// Each row pairs a URI with the path it must give, or nullopt for a rejection. Percent escapes are
// decoded, so %25 gives '%'. The scheme matches in any case and the host "localhost" is accepted.
// Query and fragment are dropped. A cut-short or non-hex escape, an escaped NUL, any other host, a
// bare "file:" and any other scheme all give nothing.
TEST(FileUri, LocalPathsOnly) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"file:///home/an/c%C3%A1%20nh%C3%A2n.json", "/home/an/cá nhân.json"},
      {"FILE://localhost/tmp/a.json", "/tmp/a.json"},
      {"file:///tmp/100%25.json", "/tmp/100%.json"},
      {"file:///tmp/a.json?x#y", "/tmp/a.json"},
      {"file:///tmp/%2", std::nullopt},
      {"file:///tmp/%zz", std::nullopt},
      {"file:///tmp/a%00b", std::nullopt},
      {"file://server/share/a.json", std::nullopt},
      {"file:", std::nullopt},
      {"https://example.org/a.json", std::nullopt},
  };
  // The URI goes into the failure message, so a failing row names its own case.
  for (const auto& [uri, path] : cases) EXPECT_EQ(path_of_file_uri(uri), path) << uri;
}

// Vectors are compared whole, so the order counts. An open call gets only the selection and the
// JSON filter. A save puts --save, --confirm-overwrite and the proposed --filename between the
// two.
TEST(ZenityArgs, FilterAndTheSaveQuestions) {
  EXPECT_EQ(file_dialog::zenity_arguments({false, {}}),
            (std::vector<std::string>{"--file-selection", "--file-filter=JSON | *.json"}));
  EXPECT_EQ(file_dialog::zenity_arguments({true, "marivelle-config.json"}),
            (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                      "--filename=marivelle-config.json", "--file-filter=JSON | *.json"}));
}

// The setting portal_bus.sh runs the tests in; empty when run alone.
std::string setting() {
  // Unset gives the empty string, which matches no setting, so PortalTest and ZenityTest both
  // skip.
  const char* value = getenv("MVL_DIALOG_SETTING");
  return value ? value : "";
}

// The window with the desktop's real file chooser, and a zenity of our own on
// PATH that logs its arguments and prints its answer.
class ChooserTest : public app::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    stub_path(false);
    // Each test starts with the config holding an empty JSON object.
    spit(config(), "{}");
  }

  // zenity prints `answer` and exits with `status`.
  void stub_zenity(const std::string& answer, int status) {
    // The answer goes through a file that the script cats, so any text, even an empty one for a
    // cancel, reaches stdout without shell quoting.
    spit(dir_ / "answer", answer);
    // The script writes each argument on its own line, so a test can compare the log whole. The
    // exit status is 0 for a choice, 1 with an empty answer for a cancel, and 5 for a failure.
    stub_program("zenity", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                               (dir_ / "zenity.log").string() + "'\ncat '" + (dir_ / "answer").string() +
                               "'\nexit " + std::to_string(status) + "\n");
  }
  std::string zenity_log() const { return slurp(dir_ / "zenity.log"); }

  // Opens a window that uses files_ as its chooser. It switches to the Advanced tab and draws one
  // frame there before handing the host back.
  std::unique_ptr<app::WindowHost> open_advanced() {
    auto host = open(nullptr, &files_);
    host->app->tab = app::Tab::Advanced;
    host->frame();
    return host;
  }

  // A pointer to it goes to every window opened, so it lives as long as the fixture and outlives
  // each host.
  file_dialog::DesktopFileDialog files_;
};

// ---- On a private bus with the fake portal.

class PortalTest : public ChooserTest {
 protected:
  void SetUp() override {
    // The skip comes before ChooserTest::SetUp, so a skipped test creates no scratch state.
    if (setting() != "portal") GTEST_SKIP() << "run by portal_bus.sh";
    portal_ = getenv("MVL_PORTAL_DIR");
    ChooserTest::SetUp();
    // Zenity is stubbed as a cancel that still writes zenity.log, so any fallback leaves the file
    // that the portal tests expect to be absent.
    stub_zenity("", 1);
    // The portal appends to its log, so the log is removed here and each test reads only its own
    // calls.
    fs::remove(portal_ / "log");
  }
  // The portal reads the first line again on every call, so one answer serves every call in a
  // test, such as both calls in CancelChangesNothing.
  void answer(const std::string& line) { spit(portal_ / "answers", line + "\n"); }
  std::string portal_log() const { return slurp(portal_ / "log"); }

  fs::path portal_;
};

TEST_F(PortalTest, ImportTakesTheChosenUri) {
  const fs::path file = dir_ / "tệp nhập.json";
  spit(file, R"({"w_as_u":true})");
  // The URI carries the file name percent-encoded as UTF-8, so the confirm check below shows that
  // it is decoded back to the path that was written.
  answer("uri file://" + (dir_ / "t%E1%BB%87p%20nh%E1%BA%ADp.json").string());
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(host->app->confirm, app::Confirm::import(file.string()));
  ASSERT_TRUE(host->app->import_candidate);
  const std::string log = portal_log();
  // The chooser sends an empty parent and title, and a handle_token that begins with marivelle_.
  EXPECT_EQ(log.rfind("OpenFile parent= title= token=marivelle_", 0), 0u) << log;
  // "-" means the option was absent, so an open proposes no name. The filters option comes out as
  // the filter name, then ":type:pattern" for each pattern: here one glob of type 0.
  EXPECT_NE(log.find(" name=- filters=JSON:0:*.json\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir_ / "zenity.log")) << "no fallback while the portal answers";
}

TEST_F(PortalTest, CancelChangesNothing) {
  answer("cancel");
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_FALSE(host->app->confirm);
  EXPECT_FALSE(host->app->notice);
  EXPECT_FALSE(host->app->toast_state);
  EXPECT_FALSE(fs::exists(dir_ / "zenity.log"));
}

TEST_F(PortalTest, ExportProposesTheNameAndWritesTheChosenFile) {
  // The "ra" directory is never created by the test.
  const fs::path target = dir_ / "ra" / "marivelle-config.json";
  answer("uri file://" + target.string());
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_EQ(slurp(target), host->app->doc.pretty_effective_json());
  EXPECT_EQ(host->app->toast_state->first, "Đã xuất cấu hình ra " + target.string());
  EXPECT_NE(portal_log().find("SaveFile parent= title= token="), std::string::npos);
  EXPECT_NE(portal_log().find(" name=marivelle-config.json filters=JSON:0:*.json\n"), std::string::npos);
}

// A portal that never answers: the window keeps drawing, the buttons wait, and
// closing the window withdraws the question instead of hanging on it.
TEST_F(PortalTest, UnansweredChooserEndsWithTheWindow) {
  // Both cases leave the chooser unanswered, but only "silent" makes a request object, which the
  // closing window can tell to Close.
  const std::pair<const char*, bool> cases[] = {
      {"silent", true},  // the request exists and is asked to close
      {"hang", false},   // the call itself is never replied to
  };
  for (const auto& [how, closes] : cases) {
    SCOPED_TRACE(how);
    // The fixture's directory is shared by both cases, so the log is cleared for each.
    fs::remove(portal_ / "log");
    answer(how);
    auto host = open_advanced();
    // A plain click, so the test goes on while the question is still open.
    ASSERT_TRUE(host->click("Nhập từ file…"));
    ASSERT_TRUE(eventually([&] { return portal_log().find("OpenFile") != std::string::npos; }));
    // Ten frames 10 ms apart show that the window keeps drawing while the portal says nothing.
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      host->frame();
    }
    // The export button is clicked while the import question is still pending. The checks below
    // show that it asked nothing and raised no notice.
    ASSERT_TRUE(host->click("Xuất toàn bộ…"));
    EXPECT_TRUE(host->app->file_question);
    EXPECT_FALSE(host->app->notice);
    host.reset();
    if (closes) {
      EXPECT_TRUE(eventually([&] {
        // The Close line follows the OpenFile line, which ends in a newline, so the newline
        // anchors the match to the start of a line.
        return portal_log().find("\nClose token=marivelle_") != std::string::npos;
      })) << portal_log();
    }
    EXPECT_EQ(portal_log().find("SaveFile"), std::string::npos) << "the busy export button asked nothing";
    EXPECT_FALSE(fs::exists(dir_ / "zenity.log")) << "no fallback for a withdrawn question";
  }
}

// Last of the portal tests: the portal ends after taking the call.
TEST_F(PortalTest, ZzPortalThatGoesAwayHandsOverToZenity) {
  // "die" makes the portal process exit after logging the call, so no portal test can come after
  // this one.
  answer("die");
  // Zenity answers with the path of z.json, which gets readable content on the next line.
  stub_zenity((dir_ / "z.json").string() + "\n", 0);
  spit(dir_ / "z.json", "{}");
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(host->app->confirm, app::Confirm::import((dir_ / "z.json").string()));
}

// ---- Without a portal (and without a bus): zenity.

class ZenityTest : public ChooserTest {
 protected:
  // The same tests cover both a bus without a portal and no bus at all.
  void SetUp() override {
    if (setting() != "no-portal" && setting() != "no-bus") GTEST_SKIP() << "run by portal_bus.sh";
    ChooserTest::SetUp();
  }
};

TEST_F(ZenityTest, OpenRunsTheFileSelection) {
  // A space in the name shows that zenity's printed line is taken as one path.
  const fs::path file = dir_ / "a b.json";
  spit(file, R"({"w_as_u":true})");
  stub_zenity(file.string() + "\n", 0);
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_EQ(zenity_log(), "--file-selection\n--file-filter=JSON | *.json\n");
  EXPECT_EQ(host->app->confirm, app::Confirm::import(file.string()));
}

TEST_F(ZenityTest, SaveAsksBeforeReplacingAndExports) {
  const fs::path target = dir_ / "out.json";
  stub_zenity(target.string() + "\n", 0);
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Xuất toàn bộ…"));
  EXPECT_EQ(zenity_log(),
            "--file-selection\n--save\n--confirm-overwrite\n--filename=marivelle-config.json\n"
            "--file-filter=JSON | *.json\n");
  EXPECT_EQ(slurp(target), host->app->doc.pretty_effective_json());
}

TEST_F(ZenityTest, CancelChangesNothing) {
  // An empty answer with status 1 is taken as a cancel, not as a failure.
  stub_zenity("", 1);
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  EXPECT_FALSE(host->app->confirm);
  EXPECT_FALSE(host->app->notice);
}

TEST_F(ZenityTest, NeitherPortalNorZenitySaysWhy) {
  // With stub_path(true), neither the portal nor zenity can be used.
  stub_path(true);
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  ASSERT_TRUE(host->app->notice);
  // The notice names both failures in order: first the portal's, with its reason in parentheses,
  // then zenity's, with the system's text for ENOENT.
  EXPECT_EQ(host->app->notice->rfind("Không mở được hộp chọn file: cổng desktop không dùng được (", 0), 0u)
      << *host->app->notice;
  EXPECT_NE(host->app->notice->find("; không chạy được zenity: No such file or directory"), std::string::npos)
      << *host->app->notice;
}

TEST_F(ZenityTest, ClosingTheWindowEndsAnOpenZenity) {
  const fs::path pid_file = dir_ / "zenity.pid";
  // The pid is written to a .new file and moved into place, so the test never reads half a number.
  // exec makes sleep keep the shell's pid.
  stub_program("zenity", "echo $$ > '" + pid_file.string() + ".new'\nmv '" + pid_file.string() + ".new' '" +
                             pid_file.string() + "'\nexec sleep 600\n");
  auto host = open_advanced();
  ASSERT_TRUE(host->click("Nhập từ file…"));
  ASSERT_TRUE(eventually([&] { return fs::exists(pid_file); }));
  host->frame();
  EXPECT_TRUE(host->app->file_question);
  // Destroying the host closes the window while zenity still waits.
  host.reset();
  const pid_t pid = std::stoi(slurp(pid_file));
  // ESRCH from kill(pid, 0) means no process is left, not even an unreaped zombie.
  EXPECT_EQ(kill(pid, 0), -1) << "zenity was ended and reaped";
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(ZenityTest, FailingZenityIsReported) {
  // Status 5 is neither success nor cancel, so it must show in the notice with its code.
  stub_zenity("", 5);
  auto host = open_advanced();
  ASSERT_TRUE(host->choose("Nhập từ file…"));
  ASSERT_TRUE(host->app->notice);
  EXPECT_NE(host->app->notice->find("; zenity kết thúc với mã 5"), std::string::npos) << *host->app->notice;
}

}  // namespace
}  // namespace marivelle_settings

// What the window's tests share: a scratch directory holding the
// configuration (with APPDATA inside it, so that the hook-state file and the
// show-ui marker are the test's own), file helpers, and fakes of the tray and
// of the file dialogs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "theme/theme.h"
#include "window_host.h"

namespace marivelle_settings::app {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void spit(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The toolkit window whose name contains `part` (a child window's name holds
// its parent's name and its own id).
inline ImGuiWindow* window_named(std::string_view part) {
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (window->Active && std::string_view(window->Name).find(part) != std::string_view::npos) return window;
  }
  return nullptr;
}

// Where the shapes and glyphs of one colour landed in a window (the edges of
// shapes smoothed into transparency left out); empty when there are none.
inline ImRect ink(const ImGuiWindow& window, theme::Rgba color) {
  ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  const ImU32 rgb = color.packed() & ~IM_COL32_A_MASK;
  for (const ImDrawVert& v : window.DrawList->VtxBuffer) {
    if ((v.col & ~IM_COL32_A_MASK) == rgb && (v.col & IM_COL32_A_MASK) != 0) box.Add(v.pos);
  }
  return box;
}

// The tray as the window sees it: clicks the test queues, a record of the
// icons the window asks for, and a start that can be made to fail or to wait
// until the test ends it.
class FakeTray final : public TrayService {
 public:
  class Handle final : public TrayHandle {
   public:
    explicit Handle(FakeTray& tray) : tray_(tray) { ++tray_.alive; }
    ~Handle() override { --tray_.alive; }
    std::optional<std::string> ended() const override { return tray_.ended; }
    void set_state(HookMode mode) override { tray_.states.push_back(mode); }

   private:
    FakeTray& tray_;
  };

  void start() override {
    ++starts;
    under_way = true;
    if (!hold) finish(fail ? std::optional<std::string>(START_ERROR) : std::nullopt);
  }
  std::optional<Started> take_started() override { return std::exchange(outcome, std::nullopt); }
  void cancel_start() override {
    ++cancelled;
    under_way = false;
    outcome.reset();
  }
  std::vector<TrayAction> take_actions() override { return std::exchange(queued, {}); }

  // Ends the start under way: running, or failed with `error`.
  void finish(std::optional<std::string> error = std::nullopt) {
    if (!under_way) return;
    under_way = false;
    if (error) {
      outcome.emplace(std::move(*error));
    } else {
      outcome.emplace(std::make_unique<Handle>(*this));
    }
  }

  static constexpr std::string_view START_ERROR = "không mở được tray: no StatusNotifierHost exists";
  std::vector<TrayAction> queued;
  std::vector<HookMode> states;
  int starts = 0;
  int cancelled = 0;
  int alive = 0;  // handles not yet dropped
  bool fail = false;
  bool hold = false;  // a start waits for finish()
  bool under_way = false;
  std::optional<Started> outcome;    // ready, not yet taken
  std::optional<std::string> ended;  // what a running handle reports
};

// File dialogs that give the scripted answers in turn and remember what they
// were asked. They answer at once, on the window's question thread; the test
// reads the record after the window has taken the answer.
class FakeFiles final : public FileDialog {
 public:
  FileChoice open_json(std::stop_token) override {
    asked.push_back("open");
    return next();
  }
  FileChoice save_json(std::string_view proposed_name, std::stop_token) override {
    asked.push_back("save " + std::string(proposed_name));
    return next();
  }

  std::deque<FileChoice> answers;
  std::vector<std::string> asked;

 private:
  FileChoice next() {
    if (answers.empty()) return {};
    FileChoice choice = std::move(answers.front());
    answers.pop_front();
    return choice;
  }
};

// File dialogs that stay open until the test answers, or until the window
// withdraws the question.
class HeldFiles final : public FileDialog {
 public:
  FileChoice open_json(std::stop_token stop) override { return wait("open", std::move(stop)); }
  FileChoice save_json(std::string_view proposed_name, std::stop_token stop) override {
    return wait("save " + std::string(proposed_name), std::move(stop));
  }

  // Gives the open dialog's answer.
  void answer(FileChoice choice) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(choice);
    changed_.notify_all();
  }
  // Waits up to five seconds until `count` questions have been asked.
  bool wait_asked(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return asked_.size() >= count; });
  }
  std::vector<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  int withdrawn() const {
    std::lock_guard lock(mutex_);
    return withdrawn_;
  }

 private:
  FileChoice wait(std::string question, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    asked_.push_back(std::move(question));
    changed_.notify_all();
    if (!changed_.wait(lock, stop, [&] { return answer_.has_value(); })) {
      ++withdrawn_;
      return {};
    }
    return *std::exchange(answer_, std::nullopt);
  }

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<FileChoice> answer_;
  std::vector<std::string> asked_;
  int withdrawn_ = 0;
};

class ScratchTest : public testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("mvl-window");
    dir_ = scratch_->dir();
  }
  void TearDown() override {
    if (saved_path_) setenv("PATH", saved_path_->c_str(), 1);
    scratch_.reset();
  }

  // Puts the scratch "bin" folder in front of PATH, or makes it all of PATH,
  // until the test ends.
  void stub_path(bool only) {
    fs::create_directories(dir_ / "bin");
    if (!saved_path_) saved_path_ = getenv("PATH") ? getenv("PATH") : "";
    const std::string value = only ? (dir_ / "bin").string() : (dir_ / "bin").string() + ":" + *saved_path_;
    setenv("PATH", value.c_str(), 1);
  }

  // An executable shell script called `name` in the scratch "bin" folder.
  void stub_program(const std::string& name, const std::string& script) {
    spit(dir_ / "bin" / name, "#!/bin/sh\n" + script);
    fs::permissions(dir_ / "bin" / name, fs::perms::owner_all);
  }

  std::string config() const { return (dir_ / "config.json").string(); }

  // A host whose first frame has run with nothing but the window in it.
  std::unique_ptr<WindowHost> open(TrayService* tray = nullptr, FileDialog* files = nullptr) {
    auto host = std::make_unique<WindowHost>(config(), tray, files);
    if (!tray) host->app->tray_enabled = false;
    host->frame();
    return host;
  }

  std::optional<ScratchAppdata> scratch_;
  fs::path dir_;

 private:
  std::optional<std::string> saved_path_;
};

}  // namespace marivelle_settings::app

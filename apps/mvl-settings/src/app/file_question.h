// One question to a file dialog, asked on a thread of its own so that the
// window keeps drawing and answering while the chooser is open. The window
// looks for the answer in its frames.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/desktop.h"

namespace marivelle_settings::app {

class FileQuestion {
 public:
  enum class Kind : std::uint8_t { Open, Save };

  // Asks `files` to open a JSON file, or to name one to save with
  // `proposed_name` offered. `answered` runs on the question's thread once the
  // answer can be taken; it must return quickly. `files` must outlive the
  // question.
  FileQuestion(FileDialog& files, Kind kind, std::string proposed_name, std::function<void()> answered);
  // Withdraws a question still open: the dialog is told to stop, and this
  // waits until it has returned.
  ~FileQuestion();
  FileQuestion(const FileQuestion&) = delete;
  FileQuestion& operator=(const FileQuestion&) = delete;

  Kind kind() const { return kind_; }
  // The dialog's answer once it has given one, then nothing again.
  std::optional<FileChoice> take();

 private:
  const Kind kind_;
  std::mutex mutex_;
  std::optional<FileChoice> answer_;
  // Last: the thread ends before the answer's storage goes away.
  std::jthread thread_;
};

}  // namespace marivelle_settings::app

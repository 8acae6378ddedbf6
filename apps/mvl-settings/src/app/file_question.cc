/*
 * Asks the dialog on a jthread started in the constructor; the answer lands under the mutex for
 * take() to claim once, and the destructor stops and joins the thread.
 */
#include "app/file_question.h"

#include <utility>

namespace marivelle_settings::app {

FileQuestion::FileQuestion(FileDialog& files, Kind kind, std::string proposed_name,
                           std::function<void()> answered)
    : kind_(kind) {
  thread_ = std::jthread(
      [this, &files, name = std::move(proposed_name), answered = std::move(answered)](std::stop_token stop) {
        FileChoice choice = kind_ == Kind::Save ? files.save_json(name, stop) : files.open_json(stop);
        {
          std::lock_guard lock(mutex_);
          answer_ = std::move(choice);
        }
        // Skipped when the question has been withdrawn by the time the answer is stored.
        if (answered && !stop.stop_requested()) answered();
      });
}

FileQuestion::~FileQuestion() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

std::optional<FileChoice> FileQuestion::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(answer_, std::nullopt);
}

}  // namespace marivelle_settings::app

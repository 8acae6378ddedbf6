// The desktop's file chooser for the window's import and export: the desktop
// portal's FileChooser on the session bus, or the zenity program when no
// portal answers. Both block the calling thread until the user answers or the
// question is withdrawn through its stop token.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop.h"

namespace marivelle_settings::file_dialog {

// One question for a file chooser: open an existing JSON file, or name a file
// to save (the chooser asks before replacing one).
struct Request {
  bool save = false;
  std::string proposed_name;  // save only
};

// What a chooser did.
struct Answer {
  enum class Kind {
    Chosen,       // `path` holds the file
    Cancelled,    // the user chose nothing, or the question was withdrawn
    Unavailable,  // this chooser cannot be used here: try another
    Failed,       // it answered with something unusable
  };
  Kind kind = Kind::Unavailable;
  std::string path;
  std::string reason;  // Unavailable and Failed: why, for the user
};

// A file descriptor that turns readable once `stop` is requested, to wait on
// with poll() beside a chooser's own.
class StopFd {
 public:
  explicit StopFd(std::stop_token stop);
  StopFd(const StopFd&) = delete;
  StopFd& operator=(const StopFd&) = delete;
  int fd() const { return fd_.fd; }
  // A poll() timeout of `wanted` milliseconds (negative: none), shortened when
  // there is no descriptor, so that the stop request is still seen soon.
  int timeout(int wanted) const;

 private:
  struct Fd {
    int fd;
    ~Fd();
  };
  struct Signal {
    int fd;
    void operator()() const;
  };
  Fd fd_;  // closed only after the callback below is gone
  std::stop_callback<Signal> signal_;
};

// Asks org.freedesktop.portal.FileChooser on the session bus and waits for its
// Request.Response signal. Unavailable when there is no session bus or no
// portal to take the call. Once `stop` is requested the portal is asked to
// close its dialog, and the answer is Cancelled.
Answer ask_portal(const Request& request, std::stop_token stop = {});

// Runs "zenity --file-selection" (found on PATH, started without a shell) and
// waits for it. Unavailable when it cannot be started or fails. Once `stop` is
// requested zenity is ended, and the answer is Cancelled.
Answer ask_zenity(const Request& request, std::stop_token stop = {});

// The arguments given to zenity after its name.
std::vector<std::string> zenity_arguments(const Request& request);

// The local path of a "file://" URI, percent escapes decoded; none for any
// other URI.
std::optional<std::string> path_of_file_uri(std::string_view uri);

// The portal first, then zenity.
class DesktopFileDialog final : public app::FileDialog {
 public:
  app::FileChoice open_json(std::stop_token stop) override;
  app::FileChoice save_json(std::string_view proposed_name, std::stop_token stop) override;
};

}  // namespace marivelle_settings::file_dialog

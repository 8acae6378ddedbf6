/*
 * Chooses a JSON file to open or save by asking the desktop portal first, and asks zenity only
 * when the portal reports itself Unavailable. StopFd lets both choosers wait with poll() on their
 * own descriptor and on a stop request together: its stop_callback writes to an eventfd when the
 * token is stopped. fd_ is declared before signal_, so the callback is removed before the
 * descriptor closes. path_of_file_uri turns the portal's URI answer into a local path.
 */
#include "file_dialog/file_dialog.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

namespace marivelle_settings::file_dialog {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A withdrawn question gives an empty choice whatever the portal said. When both choosers are
// Unavailable, their reasons are joined as "portal reason; zenity reason". Cancelled also ends as
// an empty choice.
app::FileChoice choose(const Request& request, std::stop_token stop) {
  Answer answer = ask_portal(request, stop);
  if (stop.stop_requested()) return {};
  if (answer.kind == Answer::Kind::Unavailable) {
    Answer fallback = ask_zenity(request, stop);
    if (fallback.kind == Answer::Kind::Unavailable) {
      return {std::nullopt, answer.reason + "; " + fallback.reason};
    }
    answer = std::move(fallback);
  }
  switch (answer.kind) {
    case Answer::Kind::Chosen: return {std::move(answer.path), {}};
    case Answer::Kind::Failed: return {std::nullopt, std::move(answer.reason)};
    case Answer::Kind::Cancelled:
    case Answer::Kind::Unavailable: break;
  }
  return {};
}

}  // namespace

StopFd::StopFd(std::stop_token stop)
    : fd_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)}, signal_(std::move(stop), Signal{fd_.fd}) {}

StopFd::Fd::~Fd() {
  if (fd >= 0) ::close(fd);
}

// With a working eventfd the caller's timeout is kept unchanged. Without one (fd negative), long
// or endless waits are capped so the stop request is polled: wanted -1 or 5000 gives 100, while
// wanted 50 stays 50.
int StopFd::timeout(int wanted) const {
  constexpr int CHECK_MS = 100;
  if (fd() >= 0 || (wanted >= 0 && wanted <= CHECK_MS)) return wanted;
  return CHECK_MS;
}

void StopFd::Signal::operator()() const {
  if (fd >= 0) ::eventfd_write(fd, 1);
}

std::optional<std::string> path_of_file_uri(std::string_view uri) {
  constexpr std::string_view SCHEME = "file://";
  if (uri.size() < SCHEME.size()) return std::nullopt;
  for (std::size_t i = 0; i < SCHEME.size(); ++i) {
    // The scheme ignores case.
    const char c = uri[i] >= 'A' && uri[i] <= 'Z' ? static_cast<char>(uri[i] - 'A' + 'a') : uri[i];
    if (c != SCHEME[i]) return std::nullopt;
  }
  uri.remove_prefix(SCHEME.size());
  // Only this machine: no host, or "localhost".
  const auto slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  uri.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // A query or fragment ends the path.
    if (uri[i] == '?' || uri[i] == '#') break;
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    if (i + 2 >= uri.size()) return std::nullopt;
    const int high = hex_digit(uri[i + 1]), low = hex_digit(uri[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    // A decoded NUL would cut the path short when it is used as a C string, so it is refused.
    if (byte == '\0') return std::nullopt;
    path += byte;
    i += 2;
  }
  return path;
}

app::FileChoice DesktopFileDialog::open_json(std::stop_token stop) {
  return choose(Request{false, {}}, std::move(stop));
}

app::FileChoice DesktopFileDialog::save_json(std::string_view proposed_name, std::stop_token stop) {
  return choose(Request{true, std::string(proposed_name)}, std::move(stop));
}

}  // namespace marivelle_settings::file_dialog

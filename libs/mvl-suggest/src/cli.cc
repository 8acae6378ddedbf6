#include "mvl_suggest/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "mvl_suggest/default_engine.h"
#include "mvl_suggest/suggestion_engine.h"
#include "mvl_unicode/unicode.h"

namespace mvl_suggest {

std::optional<std::size_t> parse_limit(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  constexpr std::size_t MAX = std::numeric_limits<std::size_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    if (value > (MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

namespace {

std::string open_error(int error) {
  switch (error) {
    case ENOENT: return "không có tệp này";
    case EACCES:
    case EPERM: return "không có quyền đọc";
    case EISDIR: return "đây là thư mục";
    case ENOTDIR: return "đường dẫn có phần không phải thư mục";
    default: return std::string("không mở được (") + std::strerror(error) + ")";
  }
}

std::string too_large(std::uint64_t max_bytes) {
  return "tệp lớn hơn " + std::to_string(max_bytes >> 20) + " MiB";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

UserFile read_user_file(const std::string& path, std::uint64_t max_bytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {std::nullopt, open_error(errno)};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return {std::nullopt, open_error(errno)};
  if (S_ISDIR(st.st_mode)) return {std::nullopt, open_error(EISDIR)};
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    return {std::nullopt, too_large(max_bytes)};
  }

  // Pipes and devices have no size up front, so the limit is also checked
  // while reading.
  std::string text;
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EISDIR) return {std::nullopt, open_error(EISDIR)};
      return {std::nullopt, std::string("lỗi khi đọc (") + std::strerror(errno) + ")"};
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::uint64_t>(got) > max_bytes)
      return {std::nullopt, too_large(max_bytes)};
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (!unicode::is_valid_utf8(text)) return {std::nullopt, "không phải văn bản UTF-8 hợp lệ"};
  // A byte order mark is not part of the first word.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return {std::move(text), {}};
}

namespace {

void print(const std::vector<std::string>& words, std::string& out) {
  for (const std::string& w : words) {
    out += w;
    out += '\n';
  }
}

}  // namespace

int run(std::span<const std::string> args, std::string& out, std::string& err) {
  std::optional<std::string> prefix;
  std::size_t limit = DEFAULT_LIMIT;
  std::vector<std::string> user_files;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      out += USAGE;
      out += '\n';
      return 0;
    }
    if (arg == "--limit") {
      limit = DEFAULT_LIMIT;
      if (i + 1 < args.size()) limit = parse_limit(args[++i]).value_or(DEFAULT_LIMIT);
    } else if (arg == "--user") {
      if (i + 1 < args.size()) user_files.push_back(args[++i]);
    } else if (!prefix) {
      prefix = arg;
    } else {
      err += "Tham số không rõ: " + unicode::sanitize_utf8(arg) + "\n";
      return 2;
    }
  }
  if (!prefix) {
    err += "Cần PREFIX\n";
    return 2;
  }

  if (user_files.empty()) {
    print(default_engine::ENGINE->suggest(*prefix, limit), out);
    return 0;
  }

  SuggestionEngine user(limit);
  for (const std::string& path : user_files) {
    UserFile file = read_user_file(path);
    if (file.text) {
      user.load_text(*file.text);
    } else {
      err += "mvl-suggest: bỏ qua " + unicode::sanitize_utf8(path) + ": " + file.reason + "\n";
    }
  }
  bool grown = false;
  for (const std::string& word : default_engine::ENGINE->suggest(*prefix, BUILT_IN_COMPLETIONS)) {
    grown |= user.insert_word(word);
  }
  if (grown) user.rebuild();
  print(user.suggest(*prefix, limit), out);
  return 0;
}

namespace {

// Writes all of `text`; false on failure (errno is set).
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::string out;
  std::string err;
  int status = run(args, out, err);
  write_all(STDERR_FILENO, err);
  if (!write_all(STDOUT_FILENO, out)) {
    // A reader that went away early (head -1) is not worth a message.
    if (errno != EPIPE) {
      write_all(STDERR_FILENO,
                std::string("mvl-suggest: không ghi được kết quả (") + std::strerror(errno) + ")\n");
    }
    return 1;
  }
  return status;
}

}  // namespace mvl_suggest

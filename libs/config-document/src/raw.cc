/*
 * Reads the configuration file's bytes, parses them into a JSON object with a positioned, readable
 * error, and fingerprints them with BLAKE3. read_raw chains read_optional, parse_object and
 * Fingerprint::of, and treats a missing file as an empty RawConfig. parse_object drives the
 * bounded SAX parser through ErrorRecorder, which builds the value and keeps the first failure.
 * backup_corrupt copies unusable bytes to a new timestamped file beside the configuration.
 */
#include "config_document/raw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <mvl_io/fd_write.h>
#include <mvl_io/json_bounds.h>
#include <mvl_io/regular_file.h>

#include "blake3.h"
#include "config_document/paths.h"
#include "utf8_p.h"

namespace config_document {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// The reader's description without the echo of the bytes last read, in short words
// for the common cases.
std::string describe(const std::string& what) {
  std::string text = what;
  // Drop "[json.exception...] parse error at line X, column Y: ".
  if (auto pos = text.find("parse error"); pos != std::string::npos) {
    auto colon = text.find(": ", pos);
    if (colon != std::string::npos) text = text.substr(colon + 2);
  }
  std::string context;
  const std::string_view lead = "syntax error while parsing ";
  // E.g. "syntax error while parsing object key - unexpected end of input; expected string
  // literal" keeps "object key" as context and goes on with the part after the dash, which ends as
  // "EOF while parsing an object".
  if (text.rfind(lead, 0) == 0) {
    auto dash = text.find(" - ");
    if (dash != std::string::npos) {
      context = text.substr(lead.size(), dash - lead.size());
      text = text.substr(dash + 3);
    }
  }
  if (auto last = text.find("; last read: '"); last != std::string::npos) {
    auto end = text.rfind("'; expected");
    if (end != std::string::npos && end > last) {
      // Keeps the text before the echo and resumes at the "; expected" part, so only the echoed
      // bytes are dropped.
      text = text.substr(0, last) + text.substr(end + 1);
    } else {
      text = text.substr(0, last);
    }
  }
  if (text.find("; expected end of input") != std::string::npos) return "trailing characters";
  if (text.rfind("unexpected end of input", 0) == 0) {
    if (context.rfind("object", 0) == 0) return "EOF while parsing an object";
    if (context == "array") return "EOF while parsing a list";
    return "EOF while parsing a value";
  }
  if (text.rfind("invalid string: missing closing quote", 0) == 0) return "EOF while parsing a string";
  if (text.rfind("invalid literal", 0) == 0) return "expected value";
  return text;
}

// Builds the value like the ordinary reader but records the first failure, with
// its position, instead of throwing: the reader reports a number too large for a
// double as a different exception kind than a syntax error.
class ErrorRecorder {
 public:
  // false turns off exceptions in the wrapped DOM builder, so failures arrive through parse_error
  // instead.
  explicit ErrorRecorder(nlohmann::json& out) : dom_(out, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(nlohmann::json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(nlohmann::json::number_float_t v, const std::string& s) {
    return dom_.number_float(v, s);
  }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(nlohmann::json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(std::string& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& e) {
    if (!failed) {
      failed = true;
      byte = position;
      // Only the first failure is kept, and returning false stops the parser; id 406 is worded as
      // a number out of range.
      description = e.id == 406 ? std::string("number out of range") : describe(e.what());
    }
    return false;
  }

  bool failed = false;
  std::size_t byte = 0;
  std::string description;

 private:
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
};

std::uint64_t unix_seconds() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  // Clock readings before the epoch give 0 rather than a wrapped value.
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

}  // namespace

Fingerprint Fingerprint::of(std::string_view bytes) {
  blake3_hasher hasher;
  blake3_hasher_init(&hasher);
  blake3_hasher_update(&hasher, bytes.data(), bytes.size());
  unsigned char digest[BLAKE3_OUT_LEN];
  blake3_hasher_finalize(&hasher, digest, sizeof digest);
  static constexpr char DIGITS[] = "0123456789abcdef";
  Fingerprint fp;
  fp.hex.reserve(2 * sizeof digest);
  // Two lowercase hex digits per digest byte, high half first: byte 0x3A gives "3a"; the input
  // length is kept alongside.
  for (unsigned char b : digest) {
    fp.hex += DIGITS[b >> 4];
    fp.hex += DIGITS[b & 0xF];
  }
  fp.len = bytes.size();
  return fp;
}

Result<std::optional<std::string>> read_optional(const std::string& path) {
  auto file = mvl_io::read_regular_file(path);
  if (file.ok()) return std::optional<std::string>(std::move(file.bytes));
  // A missing file is no error here: it gives an empty optional.
  if (file.error->missing()) return std::optional<std::string>();
  return Error(Error::Read{path, file.error->text(), file.error->code});
}

Result<std::string> read_text(const std::string& path) {
  auto bytes = read_optional(path);
  if (!bytes) return std::move(bytes).take_error();
  if (!bytes->has_value()) return Error::read(path, ENOENT);
  // Invalid UTF-8 becomes a read error with code 0, since no system call failed.
  if (!detail::valid_utf8(**bytes)) return Error(Error::Read{path, "không phải văn bản UTF-8 hợp lệ", 0});
  return std::move(**bytes);
}

Result<nlohmann::json> parse_object(std::string_view bytes) {
  // Only one leading byte-order mark is skipped, and reported positions count from after it.
  if (bytes.starts_with(BOM)) bytes.remove_prefix(BOM.size());
  nlohmann::json value;
  ErrorRecorder sax(value);
  std::optional<mvl_io::JsonRefusal> refusal;
  bool parsed = mvl_io::sax_parse_bounded(bytes, sax, &refusal);
  if (!parsed || sax.failed) {
    // The recorder keeps the parser's count of bytes read, one past the fault.
    std::size_t at = refusal ? refusal->offset : sax.byte == 0 ? 0 : sax.byte - 1;
    const std::string description = refusal ? refusal->description() : sax.description;
    // Clamped so that substr never runs past the input.
    if (at > bytes.size()) at = bytes.size();
    std::string_view before = bytes.substr(0, at);
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    std::size_t column = detail::count_chars(before.substr(line_start)) + 1;
    return Error(Error::Json{detail::lossy_utf8(description) + " (dòng " + std::to_string(line) + ", cột " +
                             std::to_string(column) + ")"});
  }
  // A well-formed document whose root is not an object, such as an array or a string, is refused
  // separately.
  if (!value.is_object()) return Error(Error::NotObject{});
  return value;
}

Result<RawConfig> read_raw(const std::string& path) {
  auto bytes = read_optional(path);
  if (!bytes) return std::move(bytes).take_error();
  // A missing file yields a default-constructed RawConfig rather than an error.
  if (!bytes->has_value()) return RawConfig{};
  auto object = parse_object(**bytes);
  if (!object) return std::move(object).take_error();
  RawConfig raw;
  // The fingerprint covers the bytes as read, byte-order mark included.
  raw.fingerprint = Fingerprint::of(**bytes);
  raw.object = std::move(object).value();
  raw.exists = true;
  return raw;
}

std::optional<std::string> backup_corrupt(std::string_view config_path, std::string_view bytes) {
  return backup_corrupt_at(config_path, bytes, unix_seconds());
}

std::optional<std::string> backup_corrupt_at(std::string_view config_path, std::string_view bytes,
                                             std::uint64_t seconds) {
  auto dir = parent_dir(config_path);
  // An empty path or "/" has no directory to back up into.
  if (!dir) return std::nullopt;
  const std::string stem = "config.bad." + std::to_string(seconds);
  // Exclusive creation: a name already taken, a dangling link included, is never
  // written through; the next name is tried instead.
  for (std::uint64_t n = 0; n < 100000; ++n) {
    // Names run config.bad.<seconds>.json, then config.bad.<seconds>.1.json, .2 and so on; when
    // the configuration path has no directory part, the backup goes in the current directory.
    std::string candidate =
        join_path(*dir, n == 0 ? stem + ".json" : stem + "." + std::to_string(n) + ".json");
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // Any open failure other than a taken name ends the attempt without a backup.
      return std::nullopt;
    }
    bool ok = mvl_io::write_all(fd, bytes) && ::fsync(fd) == 0;
    // close runs before ok is checked, so the descriptor is closed even when the write or fsync
    // failed.
    ok = ::close(fd) == 0 && ok;
    // A partly written backup is removed before giving up.
    if (!ok) {
      ::unlink(candidate.c_str());
      return std::nullopt;
    }
    return candidate;
  }
  // When all 100000 names are taken, the result is also nullopt.
  return std::nullopt;
}

}  // namespace config_document

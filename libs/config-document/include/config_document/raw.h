// Reading the configuration file as bytes and as a top-level JSON object that
// keeps every member, its fingerprint, and the copy set aside of a bad file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config_document/error.h"

namespace config_document {

// Identifies one content of the file: BLAKE3 of the bytes exactly as read.
struct Fingerprint {
  std::string hex;  // 64 lowercase hexadecimal digits
  std::uint64_t len = 0;

  static Fingerprint of(std::string_view bytes);
  bool operator==(const Fingerprint&) const = default;
};

// The configuration file as read. The empty value stands for a missing file.
struct RawConfig {
  std::optional<Fingerprint> fingerprint;
  nlohmann::json object = nlohmann::json::object();
  bool exists = false;
};

// The whole file; none when it does not exist, Error::Read on any other
// failure. Only a regular file of at most 64 MiB is read: a directory, a device
// or a FIFO is refused at once (Error::Read with a reason), never read or
// waited on.
Result<std::optional<std::string>> read_optional(const std::string& path);

// The whole file as UTF-8 text, as read_optional reads it; a missing file and
// text that is not UTF-8 are Error::Read too. For files the user names, such as
// an import.
Result<std::string> read_text(const std::string& path);

// The top-level object of JSON text (one UTF-8 byte-order mark is dropped), or
// Error::Json with "(dòng N, cột M)", or Error::NotObject. Only white space may
// follow the object; a NUL byte anywhere and nesting deeper than 128 levels are
// Error::Json at the byte concerned.
Result<nlohmann::json> parse_object(std::string_view bytes);

// read_optional then parse_object; a missing file gives the empty RawConfig.
Result<RawConfig> read_raw(const std::string& path);

// Copies the bytes of an unreadable configuration to "config.bad.S.json" (then
// "config.bad.S.1.json", ...) in the file's directory, S the Unix seconds. The
// copy is created exclusively, without following links, with mode 0600. Returns
// the copy's path, or none when nothing could be written.
std::optional<std::string> backup_corrupt(std::string_view config_path, std::string_view bytes);
std::optional<std::string> backup_corrupt_at(std::string_view config_path, std::string_view bytes,
                                             std::uint64_t seconds);

}  // namespace config_document

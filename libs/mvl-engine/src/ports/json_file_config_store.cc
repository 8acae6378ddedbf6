/*
 * Loads and saves a Config as JSON at one path. load falls back to the defaults when the file
 * can't be read, isn't valid UTF-8 or doesn't parse. save writes the pretty form to a temporary
 * named with the process id, then flushes, syncs and closes it and renames it over the path. It
 * removes the temporary on any failure.
 */
#include "mvl_engine/json_file_config_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "mvl_unicode/unicode.h"

namespace mvl_engine {

Config JsonFileConfigStore::load() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return Config::defaults();
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return Config::defaults();
  std::string text = buffer.str();
  if (!unicode::is_valid_utf8(text)) return Config::defaults();
  auto read = Config::from_json_text(text);
  if (!read) return Config::defaults();
  return std::move(*read);
}

void JsonFileConfigStore::save(const Config& config) const {
  std::string text = config.to_json(JsonStyle::Pretty);
  std::string temp = path_ + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  // The replacement keeps the permission bits of the file it replaces.
  struct stat existing {};
  // Keeps only the permission bits, so a mode of 0100644 gives 0644.
  if (::stat(path_.c_str(), &existing) == 0) ::fchmod(::fileno(f), existing.st_mode & 07777);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) std::remove(temp.c_str());
}

}  // namespace mvl_engine

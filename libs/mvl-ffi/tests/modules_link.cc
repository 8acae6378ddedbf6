// Built from the five relocatable modules alone, with no library of ours: types
// "Tieengs Vieejt " through the C interface into a field that applies each
// action as a front end in replace mode would.
#include <marivelle.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Removes `units` UTF-16 units before the end of `text`; false when they do
// not end on a character boundary.
bool erase_units(std::string& text, std::uint32_t units) {
  std::size_t end = text.size();
  while (units > 0 && end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::uint32_t u = static_cast<unsigned char>(text[start]) >= 0xF0 ? 2 : 1;
    if (u > units) return false;
    units -= u;
    end = start;
  }
  text.resize(end);
  return units == 0;
}

}  // namespace

int main() {
  int failures = 0;
  if (std::strcmp(mvl_version(), MVL_VERSION) != 0) {
    std::printf("mvl_version() is \"%s\", MVL_VERSION \"%s\"\n", mvl_version(), MVL_VERSION);
    ++failures;
  }

  MvlSession* session = mvl_session_new(nullptr, MVL_OUTPUT_REPLACE);
  if (session == nullptr) {
    std::printf("mvl_session_new failed\n");
    return 1;
  }
  const std::string keys = "Tieengs Vieejt ";
  std::string field;
  for (char c : keys) {
    const char key[2] = {c, '\0'};
    MvlAction a = mvl_process_key(session, key, false, false, false);
    bool pass = a.kind == MVL_ACTION_PASS;
    if (a.kind == MVL_ACTION_REPLACE) {
      if (!erase_units(field, a.delete_utf16)) {
        std::printf("key '%c': cannot delete %u units from \"%s\"\n", c, a.delete_utf16, field.c_str());
        ++failures;
      }
      field += a.text;
      pass = a.pass_key;
    } else if (a.kind != MVL_ACTION_PASS) {
      std::printf("key '%c': unexpected action kind %u in replace mode\n", c, a.kind);
      ++failures;
    }
    if (pass) field += c;
  }
  mvl_session_free(session);

  const std::string expected = "Tiếng Việt ";
  if (field != expected) {
    std::printf("typed \"%s\", got \"%s\", expected \"%s\"\n", keys.c_str(), field.c_str(), expected.c_str());
    ++failures;
  }
  if (failures == 0) std::printf("\"%s\" -> \"%s\"\n", keys.c_str(), field.c_str());
  return failures == 0 ? 0 : 1;
}

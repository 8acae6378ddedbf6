// Any bytes as the typing preview's key line (the first byte picks the output
// mode and the input method): the run keeps at most 40 trace lines, each of
// them "{key} -> {action}" in valid UTF-8 with no raw control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mvl_unicode/unicode.h"
#include "preview/preview.h"

using namespace marivelle_settings::preview;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr const char* METHODS[] = {"telex", "simple_telex", "vni", "viqr"};
  mvl_engine::Config config;
  config.input_method = METHODS[data[0] & 3];
  config.unicode_form = data[0] & 8 ? mvl_engine::UnicodeForm::NFD : mvl_engine::UnicodeForm::NFC;
  const auto mode = data[0] & 4 ? mvl_engine::OutputMode::Replace : mvl_engine::OutputMode::Preedit;
  const std::string_view keys(reinterpret_cast<const char*>(data + 1), size - 1);

  const PreviewResult result = run(config, mode, "", keys);
  if (result.trace.size() > MAX_TRACE) std::abort();
  for (const std::string& line : result.trace) {
    if (!unicode::is_valid_utf8(line) || line.find(" -> ") == std::string::npos) std::abort();
    // The key itself stands raw at the start; what follows it is quoted.
    const std::u32string action = unicode::decode_utf8(line.substr(line.find(" -> ", 1) + 4));
    for (char32_t c : action) {
      if (c < 0x20 || c == 0x7f) std::abort();
    }
  }
  if (quoted(result.output).find('\n') != std::string::npos) std::abort();
  return 0;
}

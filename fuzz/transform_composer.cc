// Keys of one word through the composer. First byte: typing convention (low
// two bits) and option bits; the rest: the keys as UTF-8. Checks that the
// composer, the whole-word transform, pop and rebuild agree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <mvl_unicode/unicode.h>

#include "mvl_core/composer.h"
#include "mvl_core/diff.h"
#include "mvl_core/transform.h"

namespace {

// A failed property aborts the process, which is how the fuzzer records it; a passing check does
// nothing.
void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mvl_core::transform;
  if (size < 1) return 0;
  // The low two bits of the first byte pick one of these four conventions, so the index is always
  // 0 to 3.
  static const mvl_core::rules::InputMethodSpec* const SPECS[] = {
      &mvl_core::rules::TELEX, &mvl_core::rules::SIMPLE_TELEX, &mvl_core::rules::VNI, &mvl_core::rules::VIQR};
  const auto& spec = *SPECS[data[0] & 3];
  TransformOptions opt;
  opt.tone_style = (data[0] & 4) ? vi_syllable::ToneStyle::Old : vi_syllable::ToneStyle::New;
  opt.spell_check = (data[0] & 8) == 0;
  opt.w_as_u = (data[0] & 16) != 0;
  opt.bracket_keys = (data[0] & 32) != 0;
  opt.quick_telex = (data[0] & 64) != 0;
  opt.allow_coda_k = (data[0] & 128) != 0;
  std::u32string keys =
      unicode::decode_utf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  // Capped at 40 keys, so the seen list and the pop loop below stay at most 40 long.
  if (keys.size() > 40) keys.resize(40);

  Composer comp(spec, opt);
  std::vector<TransformResult> seen;
  for (char32_t k : keys) {
    comp.push(k);
    // seen[i] holds the non-final result after i+1 keys, which the pop loop checks against.
    seen.push_back(comp.result(false));
  }
  for (bool final : {false, true}) {
    TransformResult r = comp.result(final);
    // Pushing key by key must give exactly what transforming the whole key string at once gives.
    check(r == transform(keys, spec, opt, final));
    check(!r.restored_raw || r.text == keys);
    check(r.literal_text.empty() || r.literal_text == r.text);
    check(static_cast<int>(r.validity) <= 2);
    if (std::optional<std::u32string> again = rebuild(r.text, spec, opt)) {
      check(transform(*again, spec, opt, false).text == r.text);
    }
    mvl_core::TextEdit e = mvl_core::diff(keys, r.text);
    check(e.erase <= keys.size());
    // The edit removes e.erase keys from the end and appends e.insert; for keys "ab", erase 2 and
    // insert "x" must yield text "x".
    check(keys.substr(0, keys.size() - e.erase) + e.insert == r.text);
  }
  // Walks i from the last key down to 0: before each pop the result must match seen[i], so pop
  // undoes push exactly.
  for (std::size_t i = keys.size(); i-- > 0;) {
    check(comp.result(false) == seen[i]);
    comp.pop();
  }
  check(comp.keys().empty());
  return 0;
}

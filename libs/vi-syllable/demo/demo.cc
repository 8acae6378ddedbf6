// Shows how words are split, judged and toned: reads words from the arguments,
// or one per line from standard input when there are none.
#include <iostream>
#include <string>
#include <string_view>

#include <mvl_unicode/unicode.h>

#include "vi_syllable/vi_syllable.h"

namespace {

using namespace vi_syllable;

std::string_view validity_name(Validity v) {
  switch (v) {
    case Validity::Valid: return "hợp lệ";
    case Validity::Incomplete: return "chưa trọn";
    case Validity::Invalid: break;
  }
  return "không hợp lệ";
}

void show(std::string_view utf8) {
  const std::u32string word = unicode::nfc(unicode::decode_utf8(utf8));
  const std::u32string_view trimmed = unicode::trim(word);
  if (trimmed.empty()) return;
  const StrippedText bare = strip_tone(trimmed);
  std::u32string lower = bare.text;
  for (char32_t& c : lower) c = unicode::to_lower_single(c);
  const Syllable s = parse(lower);
  const Validity v = check_final(lower, bare.tone, false);
  std::cout << unicode::encode_utf8(trimmed) << ": âm đầu \"" << unicode::encode_utf8(s.onset)
            << "\", nguyên âm \"" << unicode::encode_utf8(s.vowel) << "\", âm cuối \""
            << unicode::encode_utf8(s.coda) << "\", thanh " << int(bare.tone) << ", " << validity_name(v)
            << "; kiểu cũ " << unicode::encode_utf8(place_tone(trimmed, bare.tone, ToneStyle::Old))
            << ", kiểu mới " << unicode::encode_utf8(place_tone(trimmed, bare.tone, ToneStyle::New)) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) show(argv[i]);
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) show(line);
  return 0;
}

// Shows how words are split, judged and toned: reads words from the arguments,
// or one per line from standard input when there are none.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>

#include <mvl_io/checked_stdout.h>
#include <mvl_io/input_lines.h>
#include <mvl_unicode/unicode.h>

#include "vi_syllable/vi_syllable.h"

namespace {

using namespace vi_syllable;

constexpr std::string_view PROGRAM = "vi-syllable-demo";
// No word comes near it; a stream without line feeds (/dev/zero) ends here.
constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;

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
  mvl_io::CheckedStdout out;
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) show(argv[i]);
    return out.exit_status(PROGRAM, 0);
  }
  // Once the output is lost there is no one to show the rest to.
  const auto failure = mvl_io::read_lines(STDIN_FILENO, MAX_LINE_BYTES, [](std::string_view line) {
    show(line);
    return static_cast<bool>(std::cout);
  });
  if (failure) {
    std::cout.flush();  // the words shown so far come before the message
    mvl_io::report_unread_input(PROGRAM, *failure);
  }
  return out.exit_status(PROGRAM, failure ? 1 : 0);
}

/*
 * Splits a lower-case, untoned word into onset, vowel run and coda, and judges it against the
 * process-wide syllable tables. onset_length settles the onset from at most three letters,
 * parse_view takes the maximal run of vowel letters after it, and everything left is the coda.
 * check_with gives the judgement after each key: it rejects foreign letters and vowels in the
 * coda, tests the onset's spelling against the first vowel, and then looks the cluster up either
 * with its coda or as an open syllable. check_final adds the tone a stop needs at the end of a
 * word, and the text and UTF-8 overloads parse or decode first and then delegate.
 */
#include "vi_syllable/syllable.h"

#include <algorithm>
#include <array>

#include <mvl_unicode/unicode.h>

#include "syllable_p.h"
#include "vi_syllable/tables.h"

namespace vi_syllable {

namespace detail {

namespace {

// Letters that form an onset alone; q is missing because it needs u, and a first letter not listed
// gives onset length 0.
bool is_single_onset(char32_t c) {
  switch (c) {
    case U'b':
    case U'c':
    case U'd':
    case U'đ':
    case U'g':
    case U'h':
    case U'k':
    case U'l':
    case U'm':
    case U'n':
    case U'p':
    case U'r':
    case U's':
    case U't':
    case U'v':
    case U'x': return true;
    default: return false;
  }
}

}  // namespace

}  // namespace detail

namespace {

using detail::is_vowel;

// STOPS (STOPS_K) and CODAS (CODAS_K), spelled out for the per-key path.
bool is_stop(std::u32string_view coda, bool allow_coda_k) {
  // One letter c, p or t (or k when allowed), or "ch".
  switch (coda.size()) {
    case 1: return coda[0] == U'c' || coda[0] == U'p' || coda[0] == U't' || (allow_coda_k && coda[0] == U'k');
    case 2: return coda[0] == U'c' && coda[1] == U'h';
    default: return false;
  }
}

// Codas of one letter, plus "ch", "ng" and "nh"; "k" only with allow_coda_k.
bool is_coda(std::u32string_view coda, bool allow_coda_k) {
  switch (coda.size()) {
    case 1:
      switch (coda[0]) {
        case U'c':
        case U'm':
        case U'n':
        case U'p':
        case U't': return true;
        case U'k': return allow_coda_k;
        default: return false;
      }
    case 2:
      return (coda[0] == U'c' && coda[1] == U'h') ||
             (coda[0] == U'n' && (coda[1] == U'g' || coda[1] == U'h'));
    default: return false;
  }
}

// The tables, read once per process.
const SyllableTables& syllable_tables() {
  // A function-local static, initialised once, so later calls skip calling tables().
  static const SyllableTables& t = tables();
  return t;
}

bool is_front_vowel(char32_t c) { return FRONT_VOWELS.find(c) != std::u32string_view::npos; }

// k, gh and ngh come before front vowels only, c and ng never; g never
// before e or ê; qu never before u or ư.
bool onset_ok(std::u32string_view onset, char32_t f) {
  // Examples: "ke" passes, "ka" fails because k needs e, ê, i or y; "ge" fails; "qu" before u
  // fails.
  switch (onset.size()) {
    case 1:
      switch (onset[0]) {
        case U'k': return is_front_vowel(f);
        case U'c': return !is_front_vowel(f);
        case U'g': return f != U'e' && f != U'ê';
        default: return true;
      }
    case 2:
      if (onset == U"gh") return is_front_vowel(f);
      if (onset == U"ng") return !is_front_vowel(f);
      if (onset == U"qu") return f != U'u' && f != U'ư';
      return true;
    case 3: return onset == U"ngh" ? is_front_vowel(f) : true;
    default: return true;
  }
}

// Only a..z, đ and the twelve bare or marked vowels; capitals, toned letters and combining marks
// all fail, so callers must lower-case and strip tones first.
bool is_word_letter(char32_t c) { return (c >= U'a' && c <= U'z') || c == U'đ' || is_vowel(c); }

// Grave, hook above and tilde, the tones a stop coda cannot take.
bool harsh_tone(std::uint8_t tone) { return tone >= 2 && tone <= 4; }

}  // namespace

// The onsets of more than one letter are gi (before a vowel), gh, kh, ng,
// ngh, nh, ph, qu, th, tr and ch; q alone is none.
std::size_t onset_length(std::u32string_view text) {
  using detail::is_single_onset;
  if (text.empty()) return 0;
  const char32_t first = text[0];
  const char32_t second = text.size() > 1 ? text[1] : 0;
  switch (first) {
    case U'g':
      // "gi" is an onset only when a vowel follows: "gia" splits as gi + a, while "gi" alone is g
      // + i.
      if (second == U'i' && text.size() >= 3 && is_vowel(text[2])) return 2;
      return second == U'h' ? 2 : 1;
    // A q without u gives no onset, so "q" parses as an empty vowel and coda "q".
    case U'q': return second == U'u' ? 2 : 0;
    case U'n':
      // "ngh" only when the third letter is h; otherwise "ng" whatever follows.
      if (second == U'g') return text.size() >= 3 && text[2] == U'h' ? 3 : 2;
      return second == U'h' ? 2 : 1;
    case U'c':
    case U'k':
    case U'p': return second == U'h' ? 2 : 1;
    case U't': return second == U'h' || second == U'r' ? 2 : 1;
    // A vowel or a letter outside the single onsets starts the vowel run or the coda at index 0.
    default: return is_single_onset(first) ? 1 : 0;
  }
}

SyllableView parse_view(std::u32string_view text) {
  const std::size_t onset = onset_length(text);
  std::size_t end = onset;
  while (end < text.size() && is_vowel(text[end])) ++end;
  return {text.substr(0, onset), text.substr(onset, end - onset), text.substr(end)};
}

Syllable parse(std::u32string_view text) {
  const SyllableView v = parse_view(text);
  return {std::u32string(v.onset), std::u32string(v.vowel), std::u32string(v.coda), v.onset.size()};
}

Validity check_with(std::u32string_view text, std::uint8_t tone, bool allow_coda_k) {
  return check_with(text, parse_view(text), tone, allow_coda_k);
}

Validity check_with(std::u32string_view text, const SyllableView& s, std::uint8_t tone, bool allow_coda_k) {
  // Nothing typed yet can still become a syllable.
  if (text.empty()) return Validity::Incomplete;
  if (!std::all_of(text.begin(), text.end(), is_word_letter)) return Validity::Invalid;

  const SyllableTables& t = syllable_tables();

  // With no vowel the whole text must be a prefix of an onset: "ng" and "q" are Incomplete, "ngx"
  // is Invalid.
  if (s.vowel.empty()) {
    if (s.coda.empty()) return Validity::Incomplete;
    return t.onset_prefixes.contains(text) ? Validity::Incomplete : Validity::Invalid;
  }
  // A vowel after the coda began, as in "tana", can never be repaired.
  if (std::any_of(s.coda.begin(), s.coda.end(), is_vowel)) return Validity::Invalid;

  // "quy" is judged as the cluster "uy", "quyên" as "uyê". Clusters are at most
  // three letters, so a longer run need not be copied to fail every lookup.
  std::u32string_view cluster = s.vowel;
  // Example: onset "qu" with vowel "yê" gives the cluster "uyê".
  std::array<char32_t, 4> buffer{};
  if (s.onset == U"qu" && s.vowel.front() == U'y') {
    buffer[0] = U'u';
    const std::size_t n = std::min(s.vowel.size(), buffer.size() - 1);
    std::copy_n(s.vowel.begin(), n, buffer.begin() + 1);
    cluster = std::u32string_view(buffer.data(), n + 1);
  }

  // Tested with the real first vowel, not the rewritten cluster, so "qu" is checked against y.
  if (!onset_ok(s.onset, s.vowel.front())) return Validity::Invalid;

  if (!s.coda.empty()) {
    // A stop with a harsh tone cannot be repaired by more letters, so both coda branches turn it
    // into Invalid.
    const bool stop_conflict = is_stop(s.coda, allow_coda_k) && harsh_tone(tone);
    const bool ch_nh = s.coda == U"ch" || s.coda == U"nh";
    // Exact match: a real coda after a closed cluster, with "ch" and "nh" limited to their six
    // clusters.
    if (is_coda(s.coda, allow_coda_k) && t.closed_exact.contains(cluster) &&
        (!ch_nh || t.ch_nh_exact.contains(cluster)))
      return stop_conflict ? Validity::Invalid : Validity::Valid;
    // The map lists relaxed clusters, so a mark still to come keeps the word alive: "enh" is
    // Incomplete because ê can follow, and "muon" because uô can.
    const TextMap& map = allow_coda_k ? t.coda_prefix_map_k : t.coda_prefix_map;
    const TextSet* allowed = map.find(s.coda);
    if (allowed != nullptr && allowed->contains(cluster))
      return stop_conflict ? Validity::Invalid : Validity::Incomplete;
    return Validity::Invalid;
  }

  // Open syllable: "ia" is Valid, "uo" is Incomplete as a relaxed prefix of "uô", anything else is
  // Invalid.
  if (t.open_exact.contains(cluster)) return Validity::Valid;
  if (t.relaxed_prefixes.contains(cluster)) return Validity::Incomplete;
  return Validity::Invalid;
}

Validity check(std::u32string_view text, std::uint8_t tone) { return check_with(text, tone, false); }

Validity check_final(std::u32string_view text, std::uint8_t tone, bool allow_coda_k) {
  return check_final(text, parse_view(text), tone, allow_coda_k);
}

Validity check_final(std::u32string_view text, const SyllableView& parts, std::uint8_t tone,
                     bool allow_coda_k) {
  const Validity v = check_with(text, parts, tone, allow_coda_k);
  if (v != Validity::Valid) return v;
  // check_with already rejected harsh tones, so this step rejects tone 0 and values above 5: "mat"
  // is Valid per key but Invalid as a finished word.
  if (is_stop(parts.coda, allow_coda_k)) return tone == 1 || tone == 5 ? Validity::Valid : Validity::Invalid;
  return Validity::Valid;
}

bool tone_allowed_with(std::u32string_view text, std::uint8_t tone, bool allow_coda_k) {
  return tone_allowed_with(parse_view(text), tone, allow_coda_k);
}

bool tone_allowed_with(const SyllableView& parts, std::uint8_t tone, bool allow_coda_k) {
  // Only the coda matters; onset and vowel are never looked at.
  if (is_stop(parts.coda, allow_coda_k)) return !harsh_tone(tone);
  return true;
}

bool tone_allowed(std::u32string_view text, std::uint8_t tone) {
  return tone_allowed_with(text, tone, false);
}

// Decodes without normalising or lower-casing, so decomposed input carries combining marks and is
// judged Invalid.
Validity check_with(std::string_view utf8, std::uint8_t tone, bool allow_coda_k) {
  return check_with(unicode::decode_utf8(utf8), tone, allow_coda_k);
}

Validity check_final(std::string_view utf8, std::uint8_t tone, bool allow_coda_k) {
  return check_final(unicode::decode_utf8(utf8), tone, allow_coda_k);
}

}  // namespace vi_syllable

// The state of a word while it is typed and the text it shows. A WordState is
// a small fixed-size value, copied once per key; `result` turns it into the
// text to show, judged by the syllable rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vi_syllable/syllable.h>  // vi_syllable::Validity
#include <vi_syllable/tone.h>      // vi_syllable::Mark, vi_syllable::ToneStyle

namespace mvl_core::transform {

// The mark byte of a letter without a mark.
inline constexpr vi_syllable::Mark NO_MARK{4};

struct TransformOptions {
  vi_syllable::ToneStyle tone_style = vi_syllable::ToneStyle::New;
  // Marks and tones go only where the syllable check allows them, and a word
  // that cannot be Vietnamese gives back its raw keys.
  bool spell_check = true;
  // Stand-alone keys type their letter (Telex w gives ư).
  bool w_as_u = false;
  // Insert keys type their letter (Telex [ gives ơ, ] gives ư).
  bool bracket_keys = false;
  // A doubled first consonant types a two-letter onset ("cc" gives "ch").
  bool quick_telex = false;
  // The syllable checks accept k as a coda.
  bool allow_coda_k = false;
  friend bool operator==(const TransformOptions&, const TransformOptions&) = default;
};
static_assert(sizeof(TransformOptions) == 6, "six one-byte options");

struct Letter {
  char32_t base = 0;  // lower case, without mark or tone
  bool upper = false;
  bool whole = false;  // typed by a stand-alone or insert key
  // The u of a horned "uo" pair after an empty onset or c, h, k, kh, qu, th:
  // while the pair ends the word it shows as "uơ".
  bool soft_horn = false;
  vi_syllable::Mark mark = NO_MARK;

  // The key as a plain letter, lower-cased with its case kept in `upper`.
  static Letter literal(char32_t key);
  friend bool operator==(const Letter&, const Letter&) = default;
};

// A fixed-capacity list of letters; a word never outgrows it (the composer
// applies at most 24 keys, which make at most 25 letters).
class Letters {
 public:
  static constexpr std::size_t CAPACITY = 32;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Letter& operator[](std::size_t i) { return data_[i]; }
  const Letter& operator[](std::size_t i) const { return data_[i]; }
  Letter& back() { return data_[size_ - 1]; }
  const Letter& back() const { return data_[size_ - 1]; }
  const Letter* begin() const { return data_.data(); }
  const Letter* end() const { return data_.data() + size_; }
  Letter* begin() { return data_.data(); }
  Letter* end() { return data_.data() + size_; }
  // Letters past the capacity are dropped.
  void push_back(const Letter& l) {
    if (size_ < CAPACITY) data_[size_++] = l;
  }
  void clear() { size_ = 0; }
  operator std::span<const Letter>() const { return {data_.data(), size_}; }

 private:
  std::array<Letter, CAPACITY> data_{};
  std::uint8_t size_ = 0;
};

// A short set of keys without heap storage. A word cancels at most one mark
// per distinct mark key, and no method has more than five of them.
class KeySet {
 public:
  static constexpr std::size_t CAPACITY = 8;
  bool contains(char32_t k) const {
    for (std::size_t i = 0; i < size_; ++i) {
      if (keys_[i] == k) return true;
    }
    return false;
  }
  void insert(char32_t k) {
    if (!contains(k) && size_ < CAPACITY) keys_[size_++] = k;
  }
  std::size_t size() const { return size_; }
  std::span<const char32_t> keys() const { return {keys_.data(), size_}; }

 private:
  std::array<char32_t, CAPACITY> keys_{};
  std::uint8_t size_ = 0;
};

struct WordState {
  Letters letters;
  std::uint8_t tone = 0;
  std::optional<char32_t> last_key;    // lower-cased
  std::optional<char32_t> cancel_key;  // lower-cased key of the latest cancellation
  KeySet cancelled_keys;               // mark keys that now stand as plain letters
  bool cancelled = false;              // a repeated key cancelled its own effect
  bool literal = false;                // every further key is a plain letter
  bool transformed = false;            // a key set a tone, placed a mark or typed a whole letter
  bool bare_stroke = false;            // a d was stroked with no vowel beside it
  std::size_t bare_stroke_at = 0;
};

struct TransformResult {
  std::u32string text;
  // A copy of `text` when the word was turned literal (a repeated tone or
  // stand-alone key, or a doubled VNI digit); empty otherwise.
  std::u32string literal_text;
  // `text` is the keys as typed, given back because the word is not Vietnamese.
  bool restored_raw = false;
  vi_syllable::Validity validity = vi_syllable::Validity::Valid;
  friend bool operator==(const TransformResult&, const TransformResult&) = default;
};

struct DisplayLetter {
  char32_t base;
  vi_syllable::Mark mark;
  bool upper;
  friend bool operator==(const DisplayLetter&, const DisplayLetter&) = default;
};

// The letters as shown and the same composed in lower case without tone,
// worked out once per state.
struct ShownWord {
  std::array<DisplayLetter, Letters::CAPACITY> letters{};
  std::array<char32_t, Letters::CAPACITY> lower{};
  std::size_t size = 0;
  vi_syllable::SyllableView parts;  // parse_view of lower_text()
  std::u32string_view lower_text() const { return {lower.data(), size}; }

  ShownWord() = default;
  // `parts` views `lower`, so a copy splits its own text again.
  ShownWord(const ShownWord& o);
  ShownWord& operator=(const ShownWord& o);
};
void shown_word(std::span<const Letter> letters, ShownWord& out);

struct ClusterSpan {
  std::size_t onset_len;    // letters of the onset
  std::size_t cluster_end;  // index just past the vowel run
};

// The letters as shown: a horned u puts the horn on a plain o after it, and a
// word ending in a soft-horned pair shows "uơ".
std::vector<DisplayLetter> display(std::span<const Letter> letters);
// The shown letters composed in lower case without tone.
std::u32string toneless_lower(std::span<const Letter> letters);
ClusterSpan cluster_span(std::span<const Letter> letters);
vi_syllable::Validity status(std::span<const Letter> letters, std::uint8_t tone, bool allow_coda_k);

// The text of the word, judged with check_final when `final` is set (the word
// has ended) and check_with otherwise, with the raw-key restore decision.
TransformResult result(const WordState& state, std::u32string_view keys, const TransformOptions& options,
                       bool final);
// The same into `out`, whose buffers are reused.
void result_into(const WordState& state, std::u32string_view keys, const TransformOptions& options,
                 bool final, TransformResult& out);
// The same with shown_word(state.letters) already at hand.
void result_into(const WordState& state, const ShownWord& shown, std::u32string_view keys,
                 const TransformOptions& options, bool final, TransformResult& out);

}  // namespace mvl_core::transform

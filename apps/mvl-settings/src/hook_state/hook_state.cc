/*
 * Parses the keyboard hook's state record and locates the state file and the marker beside it.
 * from_json runs the bytes through a bounded event parser into one Reader, then asks that Reader
 * for its result. The Reader tracks the nesting depth, the field being read and a bitmask of the
 * fields already seen. A record is either a keyed object or a positional array, and either way it
 * must supply pid, mode, input and updated_ms exactly once.
 */
#include "hook_state/hook_state.h"

#include <mvl_io/json_bounds.h>
#include <mvl_unicode/unicode.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <string>

namespace marivelle_settings::hook_state {
namespace {

using json = nlohmann::json;

// Each known field is also its bit in seen_ and its index in KEYS, so the enum and KEYS must keep
// the same order; UNKNOWN has no bit and marks a value to skip or to refuse.
enum Field { PID = 0, MODE = 1, INPUT = 2, UPDATED = 3, UNKNOWN = 4 };

constexpr std::array<std::string_view, 4> KEYS = {"pid", "mode", "input", "updated_ms"};
// Positions must match the HookMode values, because take_name casts the found index straight to
// the enum.
constexpr std::array<std::string_view, 3> MODES = {"vietnamese", "english", "external"};
// Positions must match the InputSource values for the same reason: the found index is cast
// directly.
constexpr std::array<std::string_view, 5> SOURCES = {"en_us", "vietnamese", "japanese", "other", "unknown"};

// Linear search for an exact, case-sensitive match, giving its position or -1; "English" does not
// match "english".
template <std::size_t N>
int name_index(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A strict event reader: nlohmann's DOM would keep the last of two equal keys
// and turn integers above 64 bits into floats, so the record is read from the
// parser's events instead.
class Reader : public nlohmann::json_sax<json> {
 public:
  // A state comes back only when the top-level container closed without a failure and all four
  // field bits (0xF) are set; a record without updated_ms gives nullopt.
  std::optional<HookState> result() const {
    if (!done_ || seen_ != 0xF) return std::nullopt;
    return state_;
  }

  bool null() override { return scalar_null(); }
  bool boolean(bool) override { return skipped() ? true : fail(); }
  bool number_integer(number_integer_t v) override {
    if (skipped()) return true;
    // Numbers count only as direct members of the record; a number inside a nested mode object,
    // such as {"english": 1}, fails here.
    if (depth_ != 1) return fail();
    // "-0" reads as zero; any other negative number fails.
    return v == 0 ? take_unsigned(0, "0") : fail();
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (skipped()) return true;
    if (depth_ != 1) return fail();
    return take_unsigned(v, {});
  }
  bool number_float(number_float_t, const string_t& text) override {
    if (skipped()) return true;
    // A float is accepted only for updated_ms, and take_wide then demands plain digits, so "1.5"
    // or "1e3" still fail.
    if (depth_ != 1 || field_ != UPDATED) return fail();
    return take_wide(text);
  }
  bool string(string_t& s) override {
    if (skipped()) return true;
    if (depth_ != 1) return fail();
    return take_name(s);
  }
  bool binary(binary_t&) override { return fail(); }

  // At depth 0 an object selects keyed reading. At depth 1 only mode or input may hold an object,
  // of the form {"english": null}, whose single key becomes the name once the object closes.
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      object_ = true;
    } else if (depth_ == 1 && !skipped()) {
      if (field_ != MODE && field_ != INPUT) return fail();
      nested_ = true;
      nested_name_.clear();
      nested_keys_ = 0;
      nested_null_ = false;
    }
    ++depth_;
    return true;
  }
  // Closing the record ends the parse. Closing a nested mode or input object requires exactly one
  // key with a null value: {"external": null} gives External, while {} fails here.
  bool end_object() override {
    --depth_;
    if (depth_ == 0) return finish();
    if (depth_ == 1 && nested_) {
      nested_ = false;
      if (nested_keys_ != 1 || !nested_null_) return fail();
      return take_name(nested_name_);
    }
    // The object or array value of an unknown key has closed; in object mode nothing advances, and
    // the next key sets field_ again.
    if (depth_ == 1) return next_value();
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 1 && object_) {
      int i = name_index(KEYS, k);
      if (i < 0) {
        field_ = UNKNOWN;
        return true;
      }
      // A repeated known key fails at once. An unknown key only switches field_ so that its value
      // is skipped, and it may repeat.
      if (seen_ & (1u << i)) return fail();
      field_ = static_cast<Field>(i);
      return true;
    }
    // Each key in a nested object replaces the remembered name and clears the null flag, so an
    // object with two keys fails the count check at its end.
    if (depth_ == 2 && nested_) {
      ++nested_keys_;
      nested_name_ = k;
      nested_null_ = false;
    }
    return true;
  }
  // A top-level array is read by position, starting at pid. An array as a member value is refused
  // unless it sits under an unknown key.
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      object_ = false;
      field_ = PID;
    } else if (depth_ == 1 && !skipped()) {
      return fail();
    }
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    if (depth_ == 0) return finish();
    if (depth_ == 1) return next_value();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return fail();
  }

 private:
  // A value at depth 1 belongs to an unknown key, or lies deeper inside one.
  bool skipped() const { return depth_ >= 2 ? !nested_ : (depth_ == 1 && object_ && field_ == UNKNOWN); }
  bool fail() {
    failed_ = true;
    return false;
  }
  // Null means something only as the value inside a nested mode or input object; elsewhere it is
  // skipped under an unknown key, or it fails.
  bool scalar_null() {
    if (depth_ == 2 && nested_) {
      nested_null_ = true;
      return true;
    }
    if (skipped()) return true;
    return fail();
  }

  // Moves to the next array element, or expects the next key.
  bool next_value() {
    if (!object_) {
      // Past the fourth element every value fails.
      field_ = field_ >= UPDATED ? UNKNOWN : static_cast<Field>(field_ + 1);
    }
    return true;
  }

  // Sets the field's bit, then, in array mode, moves on to the next position.
  bool set_seen(Field f) {
    if (seen_ & (1u << f)) return fail();
    seen_ |= 1u << f;
    return next_value();
  }

  bool take_unsigned(std::uint64_t v, std::string_view) {
    if (field_ == PID) {
      // A pid must fit in 32 bits: 4294967295 is kept, 4294967296 fails.
      if (v > 0xFFFFFFFFull) return fail();
      state_.pid = static_cast<std::uint32_t>(v);
      return set_seen(PID);
    }
    if (field_ == UPDATED) {
      state_.updated_ms = v;
      return set_seen(UPDATED);
    }
    return fail();
  }

  // An integer too wide for 64 bits reaches the reader as a float with its text.
  bool take_wide(const std::string& text) {
    unsigned __int128 v = 0;
    if (text.empty()) return fail();
    for (char ch : text) {
      if (ch < '0' || ch > '9') return fail();
      unsigned __int128 d = static_cast<unsigned>(ch - '0');
      // v > (max - d) / 10 means v * 10 + d would exceed 128 bits, so the text fails instead of
      // wrapping around.
      if (v > (~static_cast<unsigned __int128>(0) - d) / 10) return fail();
      v = v * 10 + d;
    }
    // A text of several digits that starts with zero, such as "0123", is refused; a lone "0"
    // passes.
    if (text.size() > 1 && text[0] == '0') return fail();
    state_.updated_ms = v;
    return set_seen(UPDATED);
  }

  bool take_name(const std::string& name) {
    if (field_ == MODE) {
      int i = name_index(MODES, name);
      if (i < 0) return fail();
      state_.mode = static_cast<HookMode>(i);
      return set_seen(MODE);
    }
    if (field_ == INPUT) {
      int i = name_index(SOURCES, name);
      if (i < 0) return fail();
      state_.input = static_cast<InputSource>(i);
      return set_seen(INPUT);
    }
    return fail();
  }

  // Reached when the top-level container closes; done_ stays false if any earlier step failed, so
  // result() gives nullopt.
  bool finish() {
    done_ = !failed_;
    return true;
  }

  HookState state_;
  int depth_ = 0;
  bool object_ = false;
  Field field_ = UNKNOWN;
  unsigned seen_ = 0;
  bool nested_ = false;
  std::string nested_name_;
  int nested_keys_ = 0;
  bool nested_null_ = false;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace

std::optional<HookState> HookState::from_json(std::string_view bytes) {
  // The bounds also refuse a byte-order mark, which the file format has not.
  Reader reader;
  // A parse stopped by the reader or by the bounds gives no state, whatever fields were read
  // before it stopped.
  if (!mvl_io::sax_parse_bounded(bytes, reader)) return std::nullopt;
  return reader.result();
}

std::filesystem::path state_path() {
  std::filesystem::path base = ".";
  if (const char* appdata = std::getenv("APPDATA"); appdata && unicode::is_valid_utf8(appdata)) {
    base = appdata;
  }
  return base / "Marivelle" / "hook-state.json";
}

// The marker sits in the same directory as the state file with its file name replaced, i.e.
// Marivelle/show-ui.
std::filesystem::path marker_path() { return state_path().replace_filename("show-ui"); }

}  // namespace marivelle_settings::hook_state

// Helpers for the C interface tests: an owning session handle and a text
// field that applies actions as a front end in replace mode would.
#pragma once

#include <marivelle.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <mvl_unicode/unicode.h>

namespace mvl_ffi_test {

struct SessionFree {
  void operator()(MvlSession* s) const { mvl_session_free(s); }
};
using Session = std::unique_ptr<MvlSession, SessionFree>;

inline Session make_session(const char* config = nullptr, int mode = MVL_OUTPUT_REPLACE) {
  return Session(mvl_session_new(config, mode));
}

inline bool is_zero(const MvlAction& a) {
  static const unsigned char zero[sizeof(MvlAction)] = {};
  return std::memcmp(&a, zero, sizeof a) == 0;
}

inline std::string text_of(const MvlAction& a) { return a.text == nullptr ? "(null)" : a.text; }

// UTF-16 units of one UTF-8 character starting with byte b.
inline unsigned units_of_lead(unsigned char b) { return b >= 0xF0 ? 2 : 1; }

// The field's text; deletions count UTF-16 units as a host field does.
struct Field {
  std::string text;
  std::string preedit;

  // Removes `units` UTF-16 units before the caret; false when the field has
  // fewer or the count ends inside a character.
  bool erase_units(std::uint32_t units) {
    std::size_t end = text.size();
    while (units > 0) {
      if (end == 0) return false;
      std::size_t start = end - 1;
      while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
      unsigned u = units_of_lead(static_cast<unsigned char>(text[start]));
      if (u > units) return false;
      units -= u;
      end = start;
    }
    text.resize(end);
    return true;
  }

  void apply(const MvlAction& a, std::string_view key) {
    bool pass = false;
    switch (a.kind) {
      case MVL_ACTION_PASS: pass = true; break;
      case MVL_ACTION_PREEDIT: preedit = a.text; break;
      case MVL_ACTION_REPLACE:
        EXPECT_TRUE(erase_units(a.delete_utf16)) << "delete " << a.delete_utf16 << " from \"" << text << "\"";
        text += a.text;
        pass = a.pass_key;
        break;
      case MVL_ACTION_COMMIT:
        preedit.clear();
        text += a.text;
        pass = a.pass_key;
        break;
    }
    if (!pass) return;
    if (key == "Backspace") {
      erase_units(1);
    } else if (key == "Enter") {
      text += '\n';
    } else if (key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0x80) {
      text += key;
    }
  }

  MvlAction key(MvlSession* s, const std::string& name) {
    MvlAction a = mvl_process_key(s, name.c_str(), false, false, false);
    apply(a, name);
    return a;
  }

  void type(MvlSession* s, std::string_view keys) {
    for (char c : keys) key(s, std::string(1, c));
  }

  // As a front end that reports the text before the caret ahead of every
  // key; "<" is Backspace, other characters (UTF-8) are keys of their own.
  void type_reporting(MvlSession* s, std::string_view keys) {
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t n = 1;
      while (i + n < keys.size() && (static_cast<unsigned char>(keys[i + n]) & 0xC0) == 0x80) ++n;
      std::string name(keys.substr(i, n));
      i += n;
      mvl_set_surrounding_text(s, text.c_str());
      key(s, name == "<" ? "Backspace" : name);
    }
  }
};

inline std::u16string utf16(std::string_view utf8) {
  std::u16string out;
  for (char32_t c : unicode::decode_utf8(utf8)) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// A field kept in UTF-16 code units, as most toolkits keep it: a deletion
// that ends inside a surrogate pair leaves half of it behind, for all to see.
struct Utf16Field {
  std::u16string text;

  // The text as UTF-8, a lone surrogate as U+FFFD.
  std::string utf8() const {
    std::u32string chars;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else if (c >= 0xD800 && c < 0xE000) {
        c = 0xFFFD;
      }
      chars.push_back(c);
    }
    return unicode::encode_utf8(chars);
  }

  void apply(const MvlAction& a, std::string_view key) {
    bool pass = a.kind == MVL_ACTION_PASS;
    if (a.kind == MVL_ACTION_REPLACE || a.kind == MVL_ACTION_COMMIT) {
      EXPECT_LE(a.delete_utf16, text.size()) << "delete " << a.delete_utf16 << " from \"" << utf8() << "\"";
      text.resize(text.size() - std::min<std::size_t>(a.delete_utf16, text.size()));
      text += utf16(a.text);
      pass = a.pass_key;
    }
    if (!pass) return;
    if (key == "Backspace") {
      // A host deletes a whole character.
      std::size_t n = text.size() >= 2 && text.back() >= 0xDC00 && text.back() < 0xE000 ? 2 : 1;
      text.resize(text.size() - std::min(n, text.size()));
    } else if (key == "Enter") {
      text += u'\n';
    } else {
      text += utf16(key);
    }
  }

  // Types UTF-8 `keys`, each character a key of its own, "<" Backspace; when
  // `reporting`, the text before the caret goes to the session first.
  void type(MvlSession* s, std::string_view keys, bool reporting) {
    for (char32_t c : unicode::decode_utf8(keys)) {
      std::string name = c == U'<' ? "Backspace" : unicode::encode_utf8(std::u32string(1, c));
      if (reporting) mvl_set_surrounding_text(s, utf8().c_str());
      apply(mvl_process_key(s, name.c_str(), false, false, false), name);
    }
  }
};

// Parameters of a table of typing cases run in both output forms (NFD when
// the first flag is set), with and without the text before the caret
// reported (the second flag). Keys ending in "<" undo an expansion, which
// reads that text: those cases only run where the front end reports it.
template <class Case, std::size_t N>
std::vector<std::tuple<Case, bool, bool>> form_params(const Case (&cases)[N]) {
  std::vector<std::tuple<Case, bool, bool>> params;
  for (const Case& c : cases) {
    for (bool nfd : {false, true}) {
      if (!std::string_view(c.keys).ends_with('<')) params.emplace_back(c, nfd, false);
      params.emplace_back(c, nfd, true);
    }
  }
  return params;
}

// Test names for form_params: the case's name, the form and "_reporting".
struct FormParamName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_NFD" : "_NFC") +
           (std::get<2>(info.param) ? "_reporting" : "");
  }
};

}  // namespace mvl_ffi_test

// Drives one session through the C interface with a script decoded from the
// input, applying every action to a model text field as a front end would,
// and checks after each call:
//   - the kind is at most 3; kind 0 is the all-zero record;
//   - the text is NULL exactly for kind 0, and is valid UTF-8;
//   - a preedit's caret stands at the end of its text (UTF-16 length);
//   - a replacement never deletes more UTF-16 units than the field holds
//     before the caret;
//   - in replace mode the word being typed stands right before the caret;
//   - returned strings (display, JSON, charset results) are valid UTF-8.
//
// Script: byte 0 picks the output mode; then each operation is one byte
// followed by its arguments (see `run`).
#include <marivelle.h>

#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  bool done() const { return pos >= size; }
  std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
  std::string bytes(std::size_t max) {
    std::size_t n = byte() % (max + 1);
    n = std::min(n, size - std::min(pos, size));
    std::string s(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return s;
  }
};

const char* const NAMED_KEYS[] = {
    "Backspace", "Enter",  "Escape",   "Tab",      "Left",  "Right",   "Up",  "Down", "Home",
    "End",       "Delete", "PageUp",   "PageDown", "Shift", "Control", "Alt", "Meta", "Super",
    "Command",   "Option", "CapsLock", "Fn",       "F5",    "enter",   "",
};

// Letters and marks of the four typing conventions, digits, separators.
const char KEY_CHARS[] = "aaaeeooouuiydwsfrxjzAEODWSFRJcghklmnpqtvbVTNCHI123456789 0.,;!?'\"-[]{}^~`/\\(";

const char* const APP_IDS[] = {"firefox", "org.kde.Konsole", "/usr/bin/code.exe", "slow", ".exe", "chrome"};

const char* const PATCHES[] = {
    "{\"input_method\":\"vni\"}",
    "{\"input_method\":\"viqr\"}",
    "{\"input_method\":\"simple_telex\"}",
    "{\"input_method\":\"telex\"}",
    ("{\"macros\":{\"tp hcm\":\"Th\xC3\xA0nh ph\xE1\xBB\x91 H\xE1\xBB\x93 Ch\xC3\xAD Minh\","
     "\"ko\":\"kh\xC3\xB4ng\",\"vn\":\"Vi\xE1\xBB\x87t Nam \xF0\x9F\x87\xBB\xF0\x9F\x87\xB3\","
     "\"e\":\"\xF0\x9F\x98\x80\",\"a b c\":\"x\",\"hn\":\"Ha\\u0300 No\\u0323\\u0302i\","
     "\"ha noi\":\"Ha\\u0300 No\\u0302\\u0323i\",\"n\xE1\xBB\x99i \xC4\x91i\":\"X\","
     "\"e b\":\"\\u1100\\u1161\",\"\\uac00 x\":\"Y\",\"o b\":\"\xF0\x9F\x98\x80\\u0301\","
     "\"\\u0301 x\":\"Y\",\"kn\":\"\\u0000b\",\"\\u0000b x\":\"Y\"}}"),
    "{\"macro_in_off_mode\":true}",
    "{\"macro_digits\":true,\"macro_undo\":false}",
    "{\"unicode_form\":\"NFD\"}",
    "{\"unicode_form\":\"NFC\"}",
    "{\"auto_capitalize\":true,\"smart_caps\":true}",
    "{\"spell_check\":false,\"allow_coda_k\":true}",
    "{\"w_as_u\":true,\"bracket_keys\":true,\"quick_telex\":true}",
    "{\"tone_style\":\"old\"}",
    "{\"edit_previous_word\":false,\"restore_after_space\":false}",
    "{\"default_vietnamese\":false,\"excluded_apps\":[\"chrome\"]}",
    ("{\"app_profiles\":{\"slow\":{\"output_mode\":\"replace\",\"wait_ack\":true,\"backspace_delay_ms\":9,"
     "\"vietnamese\":true,\"input_method\":\"vni\"}}}"),
    "{\"macro_enabled\":false}",
    "[]",
    "{\"spell_check\":3}",
    "{}",
};

bool valid(const char* text) { return text != nullptr && unicode::is_valid_utf8(text); }

// The text field: committed text before the caret (as scalar values) and a
// preedit shown after it.
struct Field {
  std::u32string before;
  std::string preedit;

  std::size_t units() const { return unicode::utf16_length(before); }

  void erase_units(std::uint32_t n) {
    while (n > 0 && !before.empty()) {
      std::size_t u = unicode::utf16_length(before.back());
      before.pop_back();
      n = u >= n ? 0 : n - static_cast<std::uint32_t>(u);
    }
  }
};

struct Fuzz {
  MvlSession* s;
  Field field;
  bool track_surrounding = false;
  MvlAction last{};
  bool replace = false;

  // What the session shows as its word is what the field holds before the
  // caret (replace mode only: a preedit word may also be a word of the field).
  void check_word() {
    if (!replace) return;
    const char* shown = mvl_display_text(s);
    check(valid(shown), "display text");
    std::u32string word = unicode::decode_utf8(shown);
    check(field.before.size() >= word.size() &&
              field.before.compare(field.before.size() - word.size(), word.size(), word) == 0,
          "the word stands right before the caret");
  }

  // Checks an action and applies it; `key` is what reaches the field when the
  // key passes (none for events and for keys that insert nothing).
  void apply(const MvlAction& a, std::optional<std::u32string> key, bool backspace) {
    check(a.kind <= 3, "kind at most 3");
    if (a.kind == MVL_ACTION_PASS) {
      static const unsigned char zero[sizeof(MvlAction)] = {};
      check(std::memcmp(&a, zero, sizeof a) == 0, "kind 0 is the zero action");
    } else {
      check(a.text != nullptr, "text for kinds 1 to 3");
      check(valid(a.text), "action text is valid UTF-8");
    }
    bool pass = a.kind == MVL_ACTION_PASS;
    switch (a.kind) {
      case MVL_ACTION_PREEDIT:
        check(a.delete_utf16 == 0 && !a.pass_key, "preedit has no deletion");
        check(a.cursor_utf16 == unicode::utf16_length(unicode::decode_utf8(a.text)),
              "preedit caret at the end of its text");
        field.preedit = a.text;
        break;
      case MVL_ACTION_REPLACE:
        check(a.cursor_utf16 == 0, "replace has no caret");
        check(a.delete_utf16 <= field.units(), "replace deletes only what the field holds");
        field.erase_units(a.delete_utf16);
        field.before += unicode::decode_utf8(a.text);
        pass = a.pass_key;
        break;
      case MVL_ACTION_COMMIT:
        check(a.cursor_utf16 == 0 && a.delete_utf16 == 0, "commit has no deletion or caret");
        field.preedit.clear();
        field.before += unicode::decode_utf8(a.text);
        pass = a.pass_key;
        break;
      default: break;
    }
    if (pass && key) field.before += *key;
    if (pass && backspace) field.erase_units(1);
    if (a.kind != MVL_ACTION_PASS) last = a;
    check_word();
  }

  // A C string cannot carry U+0000: the host reports what follows the last one.
  void before_key() {
    if (!track_surrounding) return;
    std::size_t nul = field.before.rfind(U'\0');
    std::u32string_view reported(field.before);
    if (nul != std::u32string::npos) reported.remove_prefix(nul + 1);
    std::string text = unicode::encode_utf8(reported);
    mvl_set_surrounding_text(s, text.c_str());
  }

  void key_name(const char* name, bool ctrl, bool alt, bool meta) {
    before_key();
    MvlAction a = mvl_process_key(s, name, ctrl, alt, meta);
    std::string_view n(name);
    bool modified = ctrl || alt || meta;
    std::optional<std::u32string> typed;
    if (!modified) {
      char32_t c = 0;
      if (n == "Enter") {
        c = U'\n';
      } else if (n == "Tab") {
        c = U'\t';
      } else {
        // The library reads an ill-formed name as U+FFFD, a character key
        // that the host inserts when it passes.
        std::u32string chars = unicode::decode_utf8(unicode::sanitize_utf8(n));
        if (chars.size() == 1) c = chars[0];
      }
      if (c != 0) typed.emplace(1, c);
    }
    apply(a, typed, !modified && n == "Backspace");
  }

  void key_char(std::uint32_t c, bool ctrl, bool alt, bool meta) {
    before_key();
    MvlAction a = mvl_process_char(s, c, ctrl, alt, meta);
    if (c == 0 || !unicode::is_scalar(c)) {
      // The key is refused; a host drops U+0000 as its C strings do.
      static const unsigned char zero[sizeof(MvlAction)] = {};
      check(std::memcmp(&a, zero, sizeof a) == 0, "U+0000 or a non-scalar gives the zero action");
      return;
    }
    std::optional<std::u32string> typed;
    if (!(ctrl || alt || meta)) typed = std::u32string(1, static_cast<char32_t>(c));
    apply(a, typed, false);
  }

  void event(MvlAction a) { apply(a, std::nullopt, false); }
};

void run(Input& in) {
  int mode = in.byte() % 3;  // 0 preedit, 1 replace, 2 preedit
  MvlSession* s = mvl_session_new(nullptr, mode);
  check(s != nullptr, "default session");
  Fuzz f{s, Field{}, false, MvlAction{}, mode == 1};
  int steps = 0;
  while (!in.done() && steps++ < 400) {
    std::uint8_t op = in.byte();
    std::uint8_t arg = in.byte();
    bool ctrl = arg & 0x80 && (arg & 0x07) == 0, alt = arg & 0x40 && (arg & 0x07) == 1,
         meta = arg & 0x20 && (arg & 0x07) == 2;
    switch (op % 24) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7: {
        char name[2] = {KEY_CHARS[arg % (sizeof KEY_CHARS - 1)], 0};
        f.key_name(name, false, false, false);
        break;
      }
      case 8: f.key_name(NAMED_KEYS[arg % (sizeof NAMED_KEYS / sizeof *NAMED_KEYS)], ctrl, alt, meta); break;
      case 9: {
        char name[2] = {KEY_CHARS[arg % (sizeof KEY_CHARS - 1)], 0};
        f.key_name(name, arg & 1, arg & 2, arg & 4);
        break;
      }
      case 10: {
        std::uint32_t mid = in.byte();
        std::uint32_t low = in.byte();
        std::uint32_t c = std::uint32_t(arg) << 16 | mid << 8 | low;
        if (arg & 0x80) c = 0xFFFFFFFFu - c;
        f.key_char(c & (arg & 0x40 ? 0xFFFFFFFFu : 0x1FFFFFu), false, false, arg & 0x20 && arg & 0x10);
        break;
      }
      case 11: {
        std::string name = in.bytes(6);
        f.key_name(name.c_str(), false, false, false);
        break;
      }
      case 12: f.event(mvl_focus_changed(s, arg % 7 == 6 ? nullptr : APP_IDS[arg % 7 % 6])); break;
      case 13: f.event(mvl_set_field_kind(s, arg < 200 ? arg % 8 : 0xFFFFFF00u + arg)); break;
      case 14: {
        int m = static_cast<int>(arg % 4) - 1;
        MvlAction a = mvl_set_output_mode(s, m);
        f.replace = m == 1;
        f.event(a);
        break;
      }
      case 15: f.event(mvl_toggle_vietnamese(s)); break;
      case 16: f.event(arg & 1 ? mvl_cursor_moved(s) : mvl_flush(s)); break;
      case 17:
        mvl_reset(s);
        f.field.preedit.clear();
        break;
      case 18:
        // The host offers the text before the caret: possibly more than the
        // session has seen, never less.
        if (arg & 1) {
          f.track_surrounding = true;
          std::u32string text = unicode::decode_utf8(unicode::sanitize_utf8(in.bytes(8)));
          text.append(f.field.before);
          f.field.before = std::move(text);
        } else {
          f.track_surrounding = false;
          mvl_set_surrounding_text(s, nullptr);
        }
        break;
      case 19: {
        const char* patch = PATCHES[arg % (sizeof PATCHES / sizeof *PATCHES)];
        if (arg & 0x80) {
          MvlAction out;
          std::memset(&out, 0x5A, sizeof out);
          if (mvl_apply_config_json(s, patch, &out)) f.event(out);
        } else {
          mvl_set_config_json(s, patch);
          f.field.preedit.clear();
        }
        break;
      }
      case 20: {
        std::string words = in.bytes(12);
        if (arg & 1) {
          mvl_add_dictionary_words(s, words.c_str(), arg & 2);
        } else {
          mvl_load_dictionary(s, arg & 2 ? words.c_str() : nullptr, arg & 4 ? words.c_str() : nullptr);
        }
        break;
      }
      case 21: {
        check(valid(mvl_display_text(s)), "display text");
        check(valid(mvl_config_json(s)), "configuration JSON");
        check(valid(mvl_app_profile_json(s)), "profile JSON");
        check(mvl_profile_output_mode(s) <= 2, "profile output mode");
        break;
      }
      case 22: {
        MvlPlan plan;
        std::string before = unicode::encode_utf8(f.field.before);
        std::uint32_t units = static_cast<std::uint32_t>(f.field.units());
        bool ok = mvl_plan_action_with_fallback(s, &f.last, arg % 7, before.c_str(),
                                                arg & 8 ? before.c_str() : nullptr, units,
                                                arg & 16 ? 0 : units, arg & 32, arg % 3, &plan);
        check(ok, "plan of a returned action");
        check(plan.kind <= 4, "plan kind");
        check(plan.text == nullptr || valid(plan.text), "plan text");
        if (plan.kind == MVL_PLAN_REPLACE) check(plan.delete_utf16 <= units, "plan deletes within the field");
        break;
      }
      case 23: {
        std::string text = in.bytes(10);
        const char* name = arg & 1 ? "tcvn3" : arg & 2 ? "vni" : arg & 4 ? "viqr" : "ncr_hex";
        const char* d = mvl_charset_decode(s, name, text.c_str());
        check(d == nullptr || valid(d), "decoded text");
        const char* e = mvl_charset_encode(s, name, text.c_str());
        check(e == nullptr || valid(e), "encoded text");
        std::size_t len = 0;
        mvl_charset_encode_bytes(s, name, text.c_str(), &len);
        const char* b = mvl_charset_decode_bytes(s, name, reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size());
        check(b == nullptr || valid(b), "decoded bytes");
        break;
      }
    }
  }
  f.event(mvl_flush(s));
  mvl_session_free(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return 0;
  Input in{data, size};
  run(in);
  return 0;
}

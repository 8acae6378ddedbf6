// A simulated text field, host application and front end around the shared
// library, for the host-simulation test and its fuzz target.
//
// A session types a generated workload into a field through libmarivelle.so,
// the way a front end does: the text before the caret (as the host reports
// it) goes in before every key, and every action is applied through an edit
// plan. Beside it runs a twin engine session fed exactly the same keys,
// events and surrounding texts; its actions count deletions in characters and
// are applied to an ideal field whenever the front end carries the plan out.
// The ideal field is what the front end meant, so the real field must end
// equal to it: a difference is a character lost or doubled. A session whose
// field differs from the engine's own text on a perfect field (the Harness)
// but equals the ideal one was merely left untransformed by a refusal.
#pragma once

#include <marivelle.h>

#include <mvl_engine/config.h>
#include <mvl_engine/ime_session.h>
#include <mvl_engine/key.h>
#include <mvl_engine/testing.h>
#include <mvl_unicode/unicode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace host_sim {

// ---- the field

// UTF-8 text with a caret, a selection anchor and a preedit shown at the
// caret. Offsets are byte offsets on character boundaries.
struct Field {
  std::string text;
  std::size_t caret = 0;
  std::size_t anchor = 0;
  std::string preedit;

  static std::size_t char_start(std::string_view s, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
  }
  static unsigned units_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) >= 0xF0 ? 2 : 1;
  }
  static std::uint32_t utf16_len(std::string_view s) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
    }
    return n;
  }

  std::string before() const { return text.substr(0, caret); }
  bool has_selection() const { return caret != anchor; }

  void remove_selection() {
    if (!has_selection()) return;
    std::size_t a = std::min(caret, anchor), b = std::max(caret, anchor);
    text.erase(a, b - a);
    caret = anchor = a;
  }
  void insert(std::string_view s) {
    remove_selection();
    text.insert(caret, s);
    caret += s.size();
    anchor = caret;
  }
  // Deletes `units` UTF-16 units before the caret; false (and nothing
  // deleted) when the caret has fewer or the count ends inside a character.
  bool erase_units(std::uint32_t units) {
    if (units == 0) return true;
    std::size_t start = caret;
    while (units > 0) {
      if (start == 0) return false;
      start = char_start(text, start);
      unsigned u = units_at(text, start);
      if (u > units) return false;
      units -= u;
    }
    text.erase(start, caret - start);
    caret = anchor = start;
    return true;
  }
  // Whether deleting `units` UTF-16 units before the caret would leave half
  // of a surrogate pair behind.
  bool splits_pair(std::uint32_t units) const {
    for (std::size_t start = caret; units > 0 && start > 0;) {
      start = char_start(text, start);
      unsigned u = units_at(text, start);
      if (u > units) return true;
      units -= u;
    }
    return false;
  }
  // Deletes up to `chars` characters before the caret.
  void erase_chars(std::size_t chars) {
    if (chars == 0) return;
    std::size_t start = caret;
    for (; chars > 0 && start > 0; --chars) start = char_start(text, start);
    text.erase(start, caret - start);
    caret = anchor = start;
  }
  // What the application does with a key that reaches it.
  void key_default(std::string_view key) {
    if (key == "Backspace") {
      if (has_selection()) {
        remove_selection();
      } else {
        erase_chars(1);
      }
    } else if (key == "Enter") {
      insert("\n");
    } else if (is_char_key(key)) {
      insert(key);
    }
  }
  static bool is_char_key(std::string_view key) {
    return !key.empty() && unicode::decode_utf8(key).size() == 1;
  }
  // Moves the caret to character `at` (clamped), selecting back `select`
  // characters.
  void click(std::size_t at, std::size_t select) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < at && pos < text.size(); ++n) {
      ++pos;
      while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    }
    caret = anchor = pos;
    for (; select > 0 && anchor > 0; --select) anchor = char_start(text, anchor);
  }
  std::string shown() const { return text.substr(0, caret) + preedit + text.substr(caret); }
};

// ---- host models

struct HostModel {
  const char* name;
  bool surrounding;         // the host reports the text around the caret
  bool lags;                // ... as it stood before the last edit
  bool drops_deletions;     // deletions are silently ignored
  bool clicks;              // the user moves the caret and selects with the mouse
  bool reports_moves;       // the front end learns of those moves (mvl_cursor_moved)
  bool backspace_events;    // deletions travel as BackSpace events, handled late
  std::uint32_t slower_ms;  // BackSpace events land this much later than the plan waits
  bool checked;             // lost and doubled characters must be 0
};

inline const HostModel HOST_MODELS[] = {
    {"accurate", true, false, false, false, false, false, 0, true},
    {"no_surrounding", false, false, false, false, false, false, 0, true},
    {"lagging", true, true, false, false, false, false, 0, true},
    {"drops_deletions", false, false, true, false, false, false, 0, true},
    {"click_reported", true, false, false, true, true, false, 0, true},
    {"click_unreported", true, false, false, true, false, false, 0, true},
    {"backspace_events", true, false, false, false, false, true, 0, true},
    // Slower than its profile says: no wait protects against that. Counted,
    // not checked.
    {"backspace_slower_than_profile", true, false, false, false, false, true, 5, false},
};

// ---- workloads

enum class StepKind { Key, Toggle, Click };

struct Step {
  StepKind kind = StepKind::Key;
  std::string key;
  std::size_t at = 0;      // click: character offset
  std::size_t select = 0;  // click: characters selected
};

// What a workload's configuration holds beside its macros.
struct Settings {
  bool vni = false;
  bool nfd = false;
  bool profiles = false;
  bool macros_in_off = false;
  bool take_up_words = true;  // "edit_previous_word"
};

struct Workload {
  Settings settings;
  std::string config;  // config_json(settings)
  int mode = MVL_OUTPUT_REPLACE;
  const char* app = nullptr;
  bool vietnamese = true;
  std::string initial;
  std::vector<Step> steps;
};

#define HS_GRIN "\xF0\x9F\x98\x80"

inline const char* const TELEX_WORDS[] = {
    "vieetj", "nam",   "xin", "chaof",  "tieengs", "nguwowif", "ddi", "hocj",   "truwowngf", "ddeen",
    "thuwr",  "mootj", "laf", "khoong", "bieets",  "quyeenr",  "gif", "Vieetj", "NAM",
};
inline const char* const VNI_WORDS[] = {
    "vie6t5", "nam", "xin", "cha2o", "tie6ng1", "ngu7o7i2", "d9i", "ho5c", "tru7o7ng2", "la2",
};
inline const char* const ENGLISH_WORDS[] = {"windows", "file", "string", "free", "class", "users"};
inline const char* const MACRO_WORDS[] = {"ko", "tks", "vui", "kg", "tp hcm", "hn", "nl", "nz", "hg", "em"};
// Abbreviations with Vietnamese letters across words; the third reaches into
// the expansion of the first, the next three into expansions written
// decomposed. The rest reach with "x" into an expansion holding U+0000,
// Hangul jamo that compose, an Oriya vowel in two parts (with and without its
// consonant), or a mark on an emoji.
inline const char* const TELEX_PHRASES[] = {
    "saif gofn", "hoof chis minh", "saif gofn ddepj", "ha noi", "hn ddi", "ha noi ddi", "nl x", "n l x",
    "h g x",     "hg x",           "o d x",           "o v x",  "e m x",  "em x"};
inline const char* const VNI_PHRASES[] = {
    "sai2 go2n", "ho62 chi1 minh", "sai2 go2n d9ep5", "ha noi", "hn d9i", "ha noi d9i", "nl x", "n l x",
    "h g x",     "hg x",           "o d x",           "o v x",  "e m x",  "em x"};
// Typed right before a phrase: outside the Basic Multilingual Plane, and a
// letter there keeps the phrase from expanding.
inline const char* const ASTRAL_KEYS[] = {
    HS_GRIN,
    "\xF0\x9F\x87\xBB\xF0\x9F\x87\xB3",  // a flag
    "\xF0\x9D\x84\x9E",                  // a musical symbol
    "\xF0\x9D\x90\x80",                  // a letter
};
inline const char* const INITIAL_TEXTS[] = {
    "",
    "Xin ch\xC3\xA0o ",
    HS_GRIN " ",
    "\xF0\x9F\x87\xBB\xF0\x9F\x87\xB3 ",  // a flag
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ",  // a thumb with a skin tone
    "\xF0\x9D\x90\x80\xF0\x9D\x90\x81",   // astral letters, no space
    "vie\xCC\x82\xCC\x81t ",              // NFD before the caret
    "Vie\xCC\x82\xCC\xA3t",               // NFD, no space: a word to take up
    "ab" HS_GRIN "cd",
};
// Typed right before a phrase: characters that join the one before them.
inline const char* const JOINING_KEYS[] = {
    "\xCC\x81",      // a combining mark
    "\xE1\x85\xA1",  // a Hangul vowel jamo
    "\xE2\x80\x8D",  // ZWJ
};
inline const char* const APPS[] = {"gedit", "chromium", "konsole", "code", nullptr};
inline const char* const SEPARATORS[] = {" ", " ", " ", " ", ",", ".", "\n", "\xCC\x81"};

inline std::string config_json(const Settings& settings) {
  std::string c = "{\"input_method\":\"";
  c += settings.vni ? "vni" : "telex";
  c += "\",\"macros\":{\"ko\":\"kh\xC3\xB4ng\",\"tks\":\"\xF0\x9F\x99\x8F\xF0\x9F\x99\x8F c\xE1\xBA\xA3m "
       "\xC6\xA1n b\xE1\xBA\xA1n nhi\xE1\xBB\x81u\",\"vui\":\"" HS_GRIN HS_GRIN HS_GRIN HS_GRIN HS_GRIN
           HS_GRIN HS_GRIN HS_GRIN
       "\",\"kg\":\"kilogram\",\"tp hcm\":\"Th\xC3\xA0nh ph\xE1\xBB\x91 H\xE1\xBB\x93 Ch\xC3\xAD "
       "Minh\",\"s\xC3\xA0i g\xC3\xB2n\":\"S\xC3\xA0i G\xC3\xB2n\",\"h\xE1\xBB\x93 ch\xC3\xAD "
       "minh\":\"TP HCM\",\"g\xC3\xB2n \xC4\x91\xE1\xBA\xB9p\":\"G\xC3\xB2n \xC4\x91\xE1\xBA\xB9p "
       "qu\xC3\xA1\",\"hn\":\"Ha\\u0300 No\\u0323\\u0302i\",\"ha noi\":\"Ha\\u0300 No\\u0302\\u0323i\","
       "\"n\xE1\xBB\x99i \xC4\x91i\":\"No\\u0323\\u0302i \xC4\x91i\\u0300 " HS_GRIN
       "\","
       "\"nl\":\"\\u0000b\",\"n l\":\"\\u0000b\",\"\\u0000b x\":\"Y\",\"nz\":\"\\u0000\","
       "\"hg\":\"\\u1100\\u1161\",\"h g\":\"\\u1100\\u1161\",\"\\uac00 x\":\"Y\","
       "\"o d\":\"\\u0b15\\u0b47\\u0b3e\",\"\\u0b15\\u0b4b x\":\"Y\","
       "\"o v\":\"\\u0b47\\u0b3e\",\"\\u0b4b x\":\"Y\","
       "\"em\":\"" HS_GRIN "\\u0301\",\"e m\":\"" HS_GRIN "\\u0301\",\"\\u0301 x\":\"Y\"}";
  if (settings.nfd) c += ",\"unicode_form\":\"NFD\"";
  if (settings.profiles) c += ",\"app_profiles\":{}";
  if (settings.macros_in_off) c += ",\"macro_in_off_mode\":true";
  if (!settings.take_up_words) c += ",\"edit_previous_word\":false";
  c += "}";
  return c;
}

// A session's workload from a seed.
inline Workload make_workload(std::uint64_t seed, const HostModel& host) {
  std::mt19937_64 rng(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto chance = [&](unsigned percent) { return pick(100) < percent; };
  Workload w;
  const bool vni = chance(30);
  w.settings.vni = vni;
  w.settings.nfd = chance(15);
  w.settings.profiles = chance(80);
  w.settings.macros_in_off = chance(60);
  w.config = config_json(w.settings);
  w.mode = chance(75) ? MVL_OUTPUT_REPLACE : MVL_OUTPUT_PREEDIT;
  w.app = APPS[pick(std::size(APPS))];
  w.vietnamese = chance(85);
  w.initial = INITIAL_TEXTS[pick(std::size(INITIAL_TEXTS))];
  auto key = [&](std::string k) { w.steps.push_back(Step{StepKind::Key, std::move(k), 0, 0}); };
  auto type = [&](std::string_view s) {
    for (char32_t c : unicode::decode_utf8(s)) key(unicode::encode_utf8(std::u32string(1, c)));
  };
  std::size_t words = 3 + pick(10);
  std::size_t chars = unicode::decode_utf8(w.initial).size();
  for (std::size_t i = 0; i < words; ++i) {
    unsigned what = static_cast<unsigned>(pick(100));
    if (what < 55) {
      type(vni ? VNI_WORDS[pick(std::size(VNI_WORDS))] : TELEX_WORDS[pick(std::size(TELEX_WORDS))]);
    } else if (what < 70) {
      type(ENGLISH_WORDS[pick(std::size(ENGLISH_WORDS))]);
    } else if (what < 80) {
      type(MACRO_WORDS[pick(std::size(MACRO_WORDS))]);
    } else if (what < 85) {
      if (chance(60)) type(ASTRAL_KEYS[pick(std::size(ASTRAL_KEYS))]);
      if (chance(20)) type(JOINING_KEYS[pick(std::size(JOINING_KEYS))]);
      if (chance(20)) type(" ");
      type(vni ? VNI_PHRASES[pick(std::size(VNI_PHRASES))] : TELEX_PHRASES[pick(std::size(TELEX_PHRASES))]);
    } else if (what < 90) {
      type(HS_GRIN);
    } else {
      type("ab");
    }
    chars += 8;
    if (chance(15)) {
      for (std::size_t n = 1 + pick(3); n > 0; --n) key("Backspace");
    }
    if (chance(8)) key("Escape");
    if (chance(8)) {
      key("Enter");
    } else {
      type(SEPARATORS[pick(std::size(SEPARATORS))]);
    }
    if (chance(12)) key("Backspace");  // takes back an expansion or reopens the word
    if (chance(4)) w.steps.push_back(Step{StepKind::Toggle, {}, 0, 0});
    if (host.clicks && chance(20)) {
      w.steps.push_back(Step{StepKind::Click, {}, pick(chars + 1), chance(30) ? 1 + pick(3) : 0});
    }
  }
  return w;
}

// ---- engine side

// The twin session's surrounding text: whatever the front end last reported.
class ReportedText final : public mvl_engine::SurroundingText {
 public:
  explicit ReportedText(const std::optional<std::string>* text) : text_(text) {}
  std::optional<std::string> before_cursor(std::size_t max_chars) const override {
    if (!*text_) return std::nullopt;
    const std::string& t = **text_;
    std::size_t start = t.size();
    for (std::size_t n = 0; n < max_chars && start > 0; ++n) start = Field::char_start(t, start);
    return t.substr(start);
  }

 private:
  const std::optional<std::string>* text_;
};

inline mvl_engine::Config read_config(const std::string& json) {
  auto c = mvl_engine::Config::from_json_text(json);
  return c ? *c : mvl_engine::Config{};
}

inline mvl_engine::OutputMode engine_mode(int mode) {
  return mode == MVL_OUTPUT_REPLACE ? mvl_engine::OutputMode::Replace : mvl_engine::OutputMode::Preedit;
}

inline mvl_engine::KeyEvent key_event(std::string_view name) {
  return mvl_engine::KeyEvent{mvl_engine::Key::parse(name), false, false, false};
}

// Applies an engine action to the ideal field, counting in characters.
inline void apply_exact(Field& f, const mvl_engine::Action& a, std::string_view key) {
  using K = mvl_engine::Action::Kind;
  bool pass = false;
  switch (a.kind) {
    case K::PassThrough: pass = true; break;
    case K::Preedit: f.preedit = a.text; break;
    case K::Replace:
      f.erase_chars(a.delete_before);
      f.insert(a.text);
      pass = a.pass_key;
      break;
    case K::Commit:
      f.preedit.clear();
      f.insert(a.text);
      pass = a.pass_key;
      break;
  }
  if (pass) f.key_default(key);
}

// ---- the run

struct Outcome {
  std::size_t keys = 0;
  std::size_t refusals = 0;
  bool lost = false;           // the field differs from what the front end meant
  bool split = false;          // a deletion ended inside a surrogate pair (a fault)
  bool untransformed = false;  // it differs from the engine's own text only by refusals
  bool diverged = false;       // the library and the twin engine disagreed (a fault)
  std::string detail;
};

struct Session {
  MvlSession* s;
  explicit Session(const Workload& w) : s(mvl_session_new(w.config.c_str(), w.mode)) {}
  ~Session() { mvl_session_free(s); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// The engine's own text: the same keys on a perfect field (Harness).
inline std::string engine_text(const Workload& w) {
  mvl_engine::Harness h(engine_mode(w.mode), read_config(w.config), w.app ? w.app : "", w.initial);
  if (!w.vietnamese) h.field.apply(h.session.toggle_vietnamese());
  for (const Step& st : w.steps) {
    if (st.kind == StepKind::Toggle) {
      h.field.apply(h.session.toggle_vietnamese());
    } else if (st.kind == StepKind::Key) {
      h.key(st.key);
    }
  }
  return h.text();
}

// The accurate host with every action applied as returned, no plan. Counts
// into `host_backspaces` the Backspace keys that reached the host.
inline std::string direct_text(const Workload& w, std::size_t* host_backspaces = nullptr) {
  Session ss(w);
  MvlSession* s = ss.s;
  Field f;
  f.text = w.initial;
  f.caret = f.anchor = f.text.size();
  auto apply = [&](const MvlAction& a, std::string_view key) {
    bool pass = false;
    switch (a.kind) {
      case MVL_ACTION_PASS: pass = true; break;
      case MVL_ACTION_PREEDIT: f.preedit = a.text; break;
      case MVL_ACTION_REPLACE:
        if (!f.erase_units(a.delete_utf16)) return false;
        f.insert(a.text);
        pass = a.pass_key;
        break;
      case MVL_ACTION_COMMIT:
        f.preedit.clear();
        f.insert(a.text);
        pass = a.pass_key;
        break;
    }
    if (pass) f.key_default(key);
    if (pass && key == "Backspace" && host_backspaces != nullptr) ++*host_backspaces;
    return true;
  };
  bool ok = apply(mvl_focus_changed(s, w.app), "");
  if (!w.vietnamese) ok = apply(mvl_toggle_vietnamese(s), "") && ok;
  for (const Step& st : w.steps) {
    if (st.kind == StepKind::Toggle) {
      ok = apply(mvl_toggle_vietnamese(s), "") && ok;
    } else if (st.kind == StepKind::Key) {
      mvl_set_surrounding_text(s, f.before().c_str());
      ok = apply(mvl_process_key(s, st.key.c_str(), false, false, false), st.key) && ok;
    }
  }
  return ok ? f.shown() : "(a deletion split a character or ran past the start)";
}

// The workload's keys typed in both output forms, on the accurate host with
// the actions applied as returned; the two fields must be canonically
// equivalent. Two things part the forms by design and are left out: a word
// before the caret is taken up only when the field shows it in the output
// form, so here no word is taken up; and a Backspace that reaches the host
// deletes one character of text that one form composes and the other does
// not, so when one did, the workload is typed again without its Backspace
// keys.
struct FormTexts {
  std::string nfc, nfd;
  bool without_backspace = false;
  bool agree() const { return unicode::nfd(nfc) == unicode::nfd(nfd); }
};

inline FormTexts form_texts(const Workload& w) {
  FormTexts texts;
  Workload v = w;
  v.settings.take_up_words = false;
  auto type_in_both = [&](std::size_t* host_backspaces) {
    for (bool nfd : {false, true}) {
      v.settings.nfd = nfd;
      v.config = config_json(v.settings);
      (nfd ? texts.nfd : texts.nfc) = direct_text(v, host_backspaces);
    }
  };
  std::size_t host_backspaces = 0;
  type_in_both(&host_backspaces);
  if (host_backspaces == 0) return texts;
  std::erase_if(v.steps, [](const Step& st) { return st.kind == StepKind::Key && st.key == "Backspace"; });
  type_in_both(nullptr);
  texts.without_backspace = true;
  return texts;
}

// A front end that follows mvl_plan_action without fallback, on `host`.
class FrontEnd {
 public:
  FrontEnd(const Workload& w, const HostModel& host)
      : w_(w),
        host_(host),
        session_(w),
        twin_(mvl_engine::Ports{std::make_unique<mvl_engine::MemoryConfigStore>(read_config(w.config)),
                                std::make_unique<mvl_engine::StaticAppContext>(
                                    w.app ? std::optional<std::string>(w.app) : std::nullopt),
                                std::make_unique<ReportedText>(&reported_),
                                std::make_unique<mvl_engine::WordListDictionary>(
                                    mvl_engine::WordListDictionary::defaults())},
              engine_mode(w.mode)) {
    real_.text = ideal_.text = stale_.text = w.initial;
    real_.caret = real_.anchor = ideal_.caret = ideal_.anchor = w.initial.size();
    stale_ = real_;
  }

  Outcome run() {
    MvlSession* s = session_.s;
    if (s == nullptr) {
      out_.diverged = true;
      out_.detail = "no session";
      return out_;
    }
    event(mvl_focus_changed(s, w_.app),
          twin_.focus_changed(w_.app ? std::optional<std::string_view>(w_.app) : std::nullopt));
    if (!w_.vietnamese) event(mvl_toggle_vietnamese(s), twin_.toggle_vietnamese());
    for (const Step& st : w_.steps) {
      switch (st.kind) {
        case StepKind::Toggle: event(mvl_toggle_vietnamese(s), twin_.toggle_vietnamese()); break;
        case StepKind::Click: click(st); break;
        case StepKind::Key: key(st.key); break;
      }
      if (out_.diverged) return out_;
    }
    if (real_.shown() != ideal_.shown()) {
      out_.lost = true;
      out_.detail = "field \"" + real_.shown() + "\", meant \"" + ideal_.shown() + "\"";
    }
    return out_;
  }

  const Field& real() const { return real_; }

 private:
  // What the host reports: the text around the caret, maybe one edit old.
  const Field& view() const { return host_.lags ? stale_ : real_; }
  void edited() { stale_ = last_; }
  void before_edit() { last_ = real_; }

  void report() {
    if (host_.surrounding) {
      reported_ = view().before();
      mvl_set_surrounding_text(session_.s, reported_->c_str());
    } else {
      reported_.reset();
      mvl_set_surrounding_text(session_.s, nullptr);
    }
  }

  bool same(const MvlAction& a, const mvl_engine::Action& t) {
    using K = mvl_engine::Action::Kind;
    static const std::uint32_t kinds[] = {MVL_ACTION_PASS, MVL_ACTION_PREEDIT, MVL_ACTION_REPLACE,
                                          MVL_ACTION_COMMIT};
    bool ok = a.kind == kinds[static_cast<int>(t.kind)] &&
              (t.kind == K::PassThrough || (a.text != nullptr && t.text == a.text)) &&
              a.pass_key == t.pass_key;
    if (!ok) {
      out_.diverged = true;
      out_.detail = "library and engine disagree: " + mvl_engine::to_string(t);
    }
    return ok;
  }

  // Plans `a` against what the front end knows and carries it out on the
  // host; on a refusal the key goes through and the word is flushed.
  void apply(const MvlAction& a, const mvl_engine::Action& t, std::string_view key) {
    const Field& v = view();
    std::string surrounding = v.text;
    std::uint32_t caret = Field::utf16_len(std::string_view(v.text).substr(0, v.caret));
    std::uint32_t anchor = Field::utf16_len(std::string_view(v.text).substr(0, v.anchor));
    MvlPlan plan{};
    if (!mvl_plan_action(session_.s, &a, 0, mine_.c_str(), host_.surrounding ? surrounding.c_str() : nullptr,
                         caret, anchor, false, &plan)) {
      out_.diverged = true;
      out_.detail = "plan not made";
      return;
    }
    std::string text = plan.text ? plan.text : "";
    if (trace_) {
      std::fprintf(
          stderr, "key %-9s %s units %u -> plan %u del %u \"%s\" | mine \"%s\" | real \"%s\" ideal \"%s\"\n",
          std::string(key).c_str(), mvl_engine::to_string(t).c_str(), a.delete_utf16, plan.kind,
          plan.delete_utf16, text.c_str(), mine_.c_str(), real_.shown().c_str(), ideal_.shown().c_str());
    }
    bool pass = false;
    switch (plan.kind) {
      case MVL_PLAN_PASS: pass = true; break;
      case MVL_PLAN_PREEDIT: real_.preedit = text; break;
      case MVL_PLAN_COMMIT:
        before_edit();
        real_.preedit.clear();
        real_.insert(text);
        edited();
        mine_ += text;
        pass = plan.pass_key;
        break;
      case MVL_PLAN_REPLACE:
        before_edit();
        replace(plan, text);
        edited();
        pass = plan.pass_key;
        break;
      case MVL_PLAN_REFUSED: {
        ++out_.refusals;
        pass_key(key);
        // The key went through as typed: the engine's word is not what the
        // field shows, so it ends here.
        MvlAction f = mvl_flush(session_.s);
        mvl_engine::Action tf = twin_.flush_composition();
        if (same(f, tf)) apply(f, tf, "");
        return;
      }
    }
    apply_exact(ideal_, t, key);
    if (pass) pass_key(key, false);
  }

  void replace(const MvlPlan& plan, const std::string& text) {
    // What the front end believes it deletes.
    std::uint32_t units = plan.delete_utf16;
    if (Field::utf16_len(mine_) >= units) {
      Field m;
      m.text = mine_;
      m.caret = m.anchor = m.text.size();
      m.erase_units(units);
      mine_ = m.text;
    } else {
      mine_.clear();
    }
    mine_ += text;
    if (host_.drops_deletions) {
      real_.insert(text);
      return;
    }
    if (host_.backspace_events) {
      // delete_chars BackSpace events, handled `latency` after they are sent;
      // the insertion goes out after the plan's wait.
      std::uint32_t latency = plan.wait_ms + host_.slower_ms;
      if (plan.wait_ms >= latency) {
        real_.erase_chars(plan.delete_chars);
        real_.insert(text);
      } else {
        real_.insert(text);
        real_.erase_chars(plan.delete_chars);
      }
      return;
    }
    if (!real_.erase_units(plan.delete_utf16)) {
      out_.lost = true;
      out_.detail = "a planned deletion did not fit the field";
    }
    real_.insert(text);
  }

  // The key reaches the application; `ideal` too unless the caller has
  // already applied the engine's action there.
  void pass_key(std::string_view key, bool ideal = true) {
    if (key.empty()) return;
    before_edit();
    real_.key_default(key);
    edited();
    if (ideal) ideal_.key_default(key);
    if (key == "Backspace") {
      if (!mine_.empty()) mine_.erase(Field::char_start(mine_, mine_.size()));
    } else if (key == "Enter") {
      mine_ += '\n';
    } else if (Field::is_char_key(key)) {
      mine_ += key;
    }
  }

  // A deletion must never take half of a surrogate pair. Only checked where
  // the session can know the field: the host reports it as it stands, every
  // caret move reaches the session, and no edit gets lost on the way.
  void check_split(const MvlAction& a, std::string_view key) {
    if (a.kind != MVL_ACTION_REPLACE || host_.lags || (host_.clicks && !host_.reports_moves) ||
        !host_.checked) {
      return;
    }
    if (!ideal_.splits_pair(a.delete_utf16)) return;
    out_.split = true;
    if (out_.detail.empty()) {
      out_.detail = "key " + std::string(key) + ": deleting " + std::to_string(a.delete_utf16) +
                    " units splits a surrogate pair of \"" + ideal_.before() + "\"";
    }
  }

  void event(const MvlAction& a, const mvl_engine::Action& t) {
    check_split(a, "");
    if (same(a, t)) apply(a, t, "");
  }

  void key(const std::string& name) {
    ++out_.keys;
    report();
    MvlAction a = mvl_process_key(session_.s, name.c_str(), false, false, false);
    mvl_engine::Action t = twin_.process_key(key_event(name));
    check_split(a, name);
    if (same(a, t)) apply(a, t, name);
  }

  void click(const Step& st) {
    if (trace_) std::fprintf(stderr, "click at %zu select %zu\n", st.at, st.select);
    before_edit();
    real_.click(st.at, st.select);
    edited();
    ideal_.click(st.at, st.select);
    if (host_.reports_moves) {
      mine_.clear();
      event(mvl_cursor_moved(session_.s), twin_.cursor_moved());
    }
  }

  const Workload& w_;
  const HostModel& host_;
  Session session_;
  std::optional<std::string> reported_;
  mvl_engine::ImeSession twin_;
  Field real_, ideal_, stale_, last_;
  std::string mine_;  // what the front end knows it put before the caret
  Outcome out_;
  // MVL_HOST_SIM_TRACE set: every plan goes to standard error.
  bool trace_ = std::getenv("MVL_HOST_SIM_TRACE") != nullptr;
};

// One session on one host: the front end's outcome, classified against the
// engine's own text.
inline Outcome simulate(const Workload& w, const HostModel& host) {
  FrontEnd fe(w, host);
  Outcome o = fe.run();
  if (!o.lost && !o.diverged && fe.real().shown() != engine_text(w)) o.untransformed = true;
  return o;
}

}  // namespace host_sim

#undef HS_GRIN

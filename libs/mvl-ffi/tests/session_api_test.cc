#include <marivelle.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <mvl_unicode/unicode.h>

#include "ffi_test_support.h"
#include "session_p.h"

namespace {

using mvl_engine::Action;
using namespace mvl_ffi_test;

const std::string CHAO_EMOJI = "ch\xC3\xA0o\xF0\x9F\x98\x80";  // "chào😀"

TEST(SessionTest, NullSessionGivesZeroActions) {
  using Export = MvlAction (*)(MvlSession*);
  const Export exports[] = {
      [](MvlSession* s) { return mvl_process_key(s, "a", false, false, false); },
      [](MvlSession* s) { return mvl_process_char(s, 'a', true, true, true); },
      [](MvlSession* s) { return mvl_focus_changed(s, "firefox"); },
      [](MvlSession* s) { return mvl_set_field_kind(s, 0); },
      [](MvlSession* s) { return mvl_set_output_mode(s, 1); },
      mvl_toggle_vietnamese,
      mvl_cursor_moved,
      mvl_flush,
  };
  for (Export e : exports) EXPECT_TRUE(is_zero(e(nullptr)));
  EXPECT_FALSE(mvl_is_enabled(nullptr));
  EXPECT_EQ(mvl_display_text(nullptr), nullptr);
}

TEST(SessionTest, RejectedArgumentsLeaveTheWordAlone) {
  Session s = make_session(nullptr, MVL_OUTPUT_PREEDIT);
  mvl_process_key(s.get(), "v", false, false, false);
  EXPECT_TRUE(is_zero(mvl_process_key(s.get(), nullptr, false, false, false)));
  for (std::uint32_t c : {0u, 0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(is_zero(mvl_process_char(s.get(), c, false, false, false)));
  }
  EXPECT_STREQ(mvl_display_text(s.get()), "v");
  // The highest scalar and a private-use character are keys: they end the word.
  EXPECT_EQ(mvl_process_char(s.get(), 0xE000, false, false, false).kind, MVL_ACTION_COMMIT);
  mvl_process_key(s.get(), "a", false, false, false);
  EXPECT_EQ(mvl_process_char(s.get(), 0x10FFFF, false, false, false).kind, MVL_ACTION_COMMIT);
}

TEST(SessionTest, NewSessionRejectsBadConfiguration) {
  EXPECT_NE(make_session("{} \n\r\t "), nullptr);
  EXPECT_EQ(make_session("{} x"), nullptr);
  EXPECT_EQ(make_session(""), nullptr);
  EXPECT_EQ(make_session("{\"spell_check\":1}"), nullptr);
  EXPECT_NE(make_session("[\"vni\"]"), nullptr);
}

struct TypingCase {
  const char* name;
  const char* keys;
  const char* field;
};

const TypingCase REPLACE_TYPING[] = {
    {"viet", "vieetj ", "vi\xE1\xBB\x87t "},
    {"two_words", "tieengs vieetj", "ti\xE1\xBA\xBFng vi\xE1\xBB\x87t"},
    {"chao", "chaof", "ch\xC3\xA0o"},
    {"english_word_restored", "text ", "text "},
};

class ReplaceTypingTest : public testing::TestWithParam<TypingCase> {};

TEST_P(ReplaceTypingTest, FieldShowsTheWords) {
  Session s = make_session();
  Field f;
  f.type(s.get(), GetParam().keys);
  EXPECT_EQ(f.text, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Words, ReplaceTypingTest, testing::ValuesIn(REPLACE_TYPING),
                         [](const auto& info) { return std::string(info.param.name); });

// A typed "Đ" or "ầ" ends the word, then the next word takes it up from the
// reported text together with the word before it; once that word is deleted,
// Backspace must not bring back a word that is no longer there.
struct ReportingCase {
  const char* name;
  const char* config;
  const char* keys;
  const char* field;
};

const ReportingCase REPORTING_TYPING[] = {
    {"macro_after_deleting", "{\"macros\":{\"cb\":\"[x]\"}}",
     "ban c\xC4\x90"
     "b<<<<b ",
     "banb "},
    {"tone_after_deleting", nullptr, "ban c\xE1\xBA\xA7s<<<ooj", "banooj"},
};

class ReportingTypingTest : public testing::TestWithParam<ReportingCase> {};

TEST_P(ReportingTypingTest, FieldShowsTheWords) {
  Session s = make_session(GetParam().config);
  ASSERT_NE(s, nullptr);
  Field f;
  f.type_reporting(s.get(), GetParam().keys);
  EXPECT_EQ(f.text, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Words, ReportingTypingTest, testing::ValuesIn(REPORTING_TYPING),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionTest, OutputModeOnlyOneIsReplace) {
  for (int mode : {0, 2, -1, 1}) {
    SCOPED_TRACE(mode);
    Session s = make_session(nullptr, mode);
    MvlAction a = mvl_process_key(s.get(), "a", false, false, false);
    EXPECT_EQ(a.kind, mode == 1 ? MVL_ACTION_PASS : MVL_ACTION_PREEDIT);
    Session t = make_session(nullptr, MVL_OUTPUT_REPLACE);
    mvl_set_output_mode(t.get(), mode);
    EXPECT_EQ(mvl_process_key(t.get(), "a", false, false, false).kind, a.kind);
  }
}

TEST(SessionTest, PreeditCursorCountsUtf16Units) {
  Session s = make_session(nullptr, MVL_OUTPUT_PREEDIT);
  Field f;
  f.type(s.get(), "vieet");
  MvlAction a = f.key(s.get(), "j");
  ASSERT_EQ(a.kind, MVL_ACTION_PREEDIT);
  EXPECT_STREQ(a.text, "vi\xE1\xBB\x87t");
  EXPECT_EQ(a.cursor_utf16, 4u);
  MvlAction flush = mvl_flush(s.get());
  EXPECT_EQ(flush.kind, MVL_ACTION_COMMIT);
  EXPECT_FALSE(flush.pass_key);
  EXPECT_STREQ(flush.text, "vi\xE1\xBB\x87t");
}

TEST(SessionTest, FieldKindsFromSixAreNormalFields) {
  for (std::uint32_t kind : {6u, 255u, 0xFFFFFFFFu, 0u}) {
    SCOPED_TRACE(kind);
    Session s = make_session();
    mvl_set_field_kind(s.get(), kind);
    Field f;
    f.type(s.get(), "aa");
    EXPECT_EQ(f.text, "\xC3\xA2");  // "â"
  }
  Session off = make_session();
  mvl_set_field_kind(off.get(), 3);
  Field f;
  f.type(off.get(), "aa");
  EXPECT_EQ(f.text, "aa");
}

TEST(SessionTest, KindZeroActionLeavesEarlierTextsValid) {
  Session s = make_session(nullptr, MVL_OUTPUT_PREEDIT);
  MvlAction first = mvl_process_key(s.get(), "a", false, false, false);
  ASSERT_EQ(first.kind, MVL_ACTION_PREEDIT);
  const char* display = mvl_display_text(s.get());
  EXPECT_TRUE(is_zero(mvl_process_key(s.get(), "Shift", false, false, false)));
  EXPECT_STREQ(first.text, "a");
  mvl_reset(s.get());
  EXPECT_STREQ(first.text, "a");
  EXPECT_STREQ(display, "a");
  EXPECT_STREQ(mvl_display_text(s.get()), "");
}

// mvl_reset after a word end keeps what the session knows of the text before
// the caret; dropping a word that stands in the field forgets it.
TEST(SessionTest, ResetKeepsTheTextBeforeTheCaretUnlessAWordStandsInTheField) {
  struct Case {
    const char* before;
    bool flush;
    const char* after;
    const char* field;
  };
  const Case cases[] = {
      {"ban ", false, "<s ", "b\xC3\xA1n "},  // Backspace reopens the word
      {"kg ", false, "<", "kg "},             // ... takes back the expansion
      {"kg ", true, "<", "kilogram"},         // ... not after mvl_flush
      {"tp ", false, "hcm ", "TP HCM "},      // a macro reaches across
      {"ban x", false, "<s ", "ban s "},      // a word stood in the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "|" + c.after);
    Session s = make_session("{\"macros\":{\"kg\":\"kilogram\",\"tp hcm\":\"TP HCM\"}}");
    Field f;
    f.type_reporting(s.get(), c.before);
    mvl_reset(s.get());
    if (c.flush) f.apply(mvl_flush(s.get()), "");
    f.type_reporting(s.get(), c.after);
    EXPECT_EQ(f.text, c.field);
  }
}

TEST(SessionTest, FocusAndSurroundingReachThePorts) {
  Session s = make_session();
  auto& shared = *s->shared;
  mvl_focus_changed(s.get(), "/usr/bin/Firefox");
  EXPECT_EQ(shared.app_id, "/usr/bin/Firefox");
  mvl_focus_changed(s.get(), nullptr);
  EXPECT_EQ(shared.app_id, std::nullopt);

  mvl_ffi::SharedPorts ports(s->shared);
  mvl_set_surrounding_text(s.get(), CHAO_EMOJI.c_str());
  EXPECT_EQ(ports.before_cursor(2), "o\xF0\x9F\x98\x80");
  EXPECT_EQ(ports.before_cursor(50), CHAO_EMOJI);
  mvl_set_surrounding_text(s.get(), "a\xFF");
  EXPECT_EQ(ports.before_cursor(1), "\xEF\xBF\xBD");
  mvl_set_surrounding_text(s.get(), nullptr);
  EXPECT_EQ(ports.before_cursor(2), std::nullopt);
}

// ---- to_c and the text a deletion is measured on

mvl_ffi::Before before_of(std::u32string_view tail, std::string_view shown, bool surrounding) {
  mvl_ffi::Before before;
  before.tail.keep(tail);
  before.shown.keep(unicode::decode_utf8(shown));
  before.surrounding = surrounding;
  return before;
}

TEST(ToCTest, ReplaceMeasuresTheDeletedCharacters) {
  struct Case {
    std::u32string tail;
    std::string shown;
    std::uint32_t chars;
    std::uint32_t units;
  };
  const Case cases[] = {
      {U"", CHAO_EMOJI, 2, 3},  // "o" and U+1F600
      {U"", CHAO_EMOJI, 1, 2}, {U"", "abc", 0, 0},
      {U"", "abc", 5, 5},  // two characters beyond the known text: keys, one unit each
      {U"", "", 3, 3},         {U"tp ", "hcm", 6, 6},  // a macro across words reaches into the committed text
      {U"😀 ", "ab", 4, 5},     {U"😀", "", 1, 2},
  };
  Session s = make_session();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " / " + std::to_string(c.chars));
    mvl_ffi::Before before = before_of(c.tail, c.shown, false);
    MvlAction a = mvl_ffi::to_c(*s, Action::replace(c.chars, "x", true), before);
    EXPECT_EQ(a.kind, MVL_ACTION_REPLACE);
    EXPECT_EQ(a.delete_utf16, c.units);
    EXPECT_EQ(a.cursor_utf16, 0u);
    EXPECT_TRUE(a.pass_key);
    EXPECT_STREQ(a.text, "x");
  }
}

TEST(ToCTest, SurroundingTextOnlyWhenNothingElseIsKnown) {
  Session s = make_session();
  mvl_set_surrounding_text(s.get(), CHAO_EMOJI.c_str());
  const mvl_ffi::Before key = before_of(U"", "", true);
  const mvl_ffi::Before event = before_of(U"", "", false);
  const mvl_ffi::Before word = before_of(U"", "ab", true);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, key, 2), 3u);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, event, 2), 2u);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, word, 2), 2u);
}

TEST(ToCTest, TextsLoseNulAndPreeditCursorFollows) {
  Session s = make_session();
  const mvl_ffi::Before none;
  MvlAction p = mvl_ffi::to_c(*s, Action::preedit(std::string("a\0\xF0\x9F\x98\x80", 6), 3), none);
  EXPECT_EQ(p.kind, MVL_ACTION_PREEDIT);
  EXPECT_STREQ(p.text, "a\xF0\x9F\x98\x80");
  EXPECT_EQ(p.cursor_utf16, 3u);
  MvlAction beyond = mvl_ffi::to_c(*s, Action::preedit("vi\xE1\xBB\x87t", 9), none);
  EXPECT_EQ(beyond.cursor_utf16, 4u);
  MvlAction c = mvl_ffi::to_c(*s, Action::commit(std::string("x\0y", 3), false), none);
  EXPECT_EQ(c.kind, MVL_ACTION_COMMIT);
  EXPECT_STREQ(c.text, "xy");
  EXPECT_TRUE(is_zero(mvl_ffi::to_c(*s, Action::pass_through(), none)));
  EXPECT_STREQ(c.text, "xy");  // a pass-through stores nothing
}

TEST(ToCTest, BeforeIsTheCommittedTailAndTheWord) {
  // The tail is kept as far back as the longest macro abbreviation can reach
  // in the field, where each of its characters may stand decomposed.
  Session s = make_session("{\"macros\":{\"xy zw\":\"X\"}}");
  ASSERT_NE(s, nullptr);
  mvl_ffi::Before before;
  Field f;
  f.type(s.get(), "ab cd");
  mvl_ffi::take_before(*s, before, true);
  EXPECT_EQ(before.tail.chars(), 3u);  // "ab "
  EXPECT_EQ(before.shown.chars(), 2u);
  EXPECT_TRUE(before.surrounding);
  f.type(s.get(), " ba gh ij kl mn op qr st");
  mvl_ffi::take_before(*s, before, true);
  EXPECT_EQ(before.tail.chars(), 5 * mvl_engine::ImeSession::SHOWN_PER_CHAR);
  mvl_cursor_moved(s.get());
  mvl_ffi::take_before(*s, before, false);
  EXPECT_EQ(before.tail.chars(), 0u);
  EXPECT_EQ(before.shown.chars(), 0u);

  Session plain = make_session();
  f.type(plain.get(), "ab cd");
  mvl_ffi::take_before(*plain, before, true);
  EXPECT_EQ(before.tail.chars(), 0u);
  EXPECT_EQ(before.shown.chars(), 2u);
}

TEST(ToCTest, KeptTextCountsTheLastCharacters) {
  // Only the last two characters are copied: "a" further back counts one unit.
  mvl_ffi::KeptText kept;
  kept.keep(U"a\U0001F600b", 2);
  const std::uint64_t units[] = {0, 1, 3, 4};
  for (std::size_t n = 0; n < std::size(units); ++n) EXPECT_EQ(kept.units_of_last(n), units[n]) << n;
  // A text within the Basic Multilingual Plane is its length.
  kept.keep(std::u32string(300, U'\u1EA1'), 2);
  EXPECT_EQ(kept.chars(), 300u);
  EXPECT_EQ(kept.units_of_last(300), 300u);
}

TEST(ToCTest, BeforeKeepsTheEndOfALongWord) {
  Session s = make_session();
  Field f;
  f.type(s.get(), "x" + std::string(999, 'a'));
  mvl_ffi::Before before;
  mvl_ffi::take_before(*s, before, true);
  EXPECT_EQ(before.shown.chars(), 1000u);
  // The word's characters count one unit each.
  const std::u32string emoji(1, char32_t{0x1F600});
  before.tail.keep(emoji);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, before, 1000), 1000u);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, before, 1001), 1002u);
  EXPECT_EQ(mvl_ffi::deleted_units(*s, before, 1003), 1004u);
}

TEST(MacroTest, CrossWordMacroDeletesBothWords) {
  Session s =
      make_session("{\"macros\":{\"tp hcm\":\"Th\xC3\xA0nh ph\xE1\xBB\x91 H\xE1\xBB\x93 Ch\xC3\xAD Minh\"}}");
  ASSERT_NE(s, nullptr);
  Field f;
  f.type(s.get(), "tp hcm ");
  EXPECT_EQ(f.text, "Th\xC3\xA0nh ph\xE1\xBB\x91 H\xE1\xBB\x93 Ch\xC3\xAD Minh ");
}

TEST(MacroTest, MacroAcrossAnEmojiCountsItsTwoUnits) {
  Session s = make_session("{\"macros\":{\"\xF0\x9F\x98\x80 hcm\":\"HCM\"}}");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->tail_reach, 5u);
  Field f;
  f.text = "x ";
  f.apply(mvl_process_char(s.get(), 0x1F600, false, false, false), "\xF0\x9F\x98\x80");
  f.type(s.get(), " hcm ");
  EXPECT_EQ(f.text, "x HCM ");
  EXPECT_TRUE(mvl_set_config_json(s.get(), "{\"macros\":{}}"));
  EXPECT_EQ(s->tail_reach, 0u);
}

TEST(MacroTest, OffModeMacroDeletesTheTypedKeys) {
  Session s = make_session("{\"macros\":{\"ko\":\"kh\xC3\xB4ng\"},\"macro_in_off_mode\":true}");
  ASSERT_NE(s, nullptr);
  mvl_toggle_vietnamese(s.get());
  ASSERT_FALSE(mvl_is_enabled(s.get()));
  Field f;
  f.text = "\xF0\x9F\x98\x80 ";
  f.type(s.get(), "ko ");
  EXPECT_EQ(f.text, "\xF0\x9F\x98\x80 kh\xC3\xB4ng ");
}

// A front end that reports the field's text before every key gets deletions
// that remove exactly what the engine replaces, however far back they reach
// and whatever lies outside the Basic Multilingual Plane.
struct ReachCase {
  const char* name;
  const char* config;
  bool vietnamese;
  const char* keys;
  const char* field;
};

#define MVL_PRAY "\xF0\x9F\x99\x8F"
#define MVL_GRIN "\xF0\x9F\x98\x80"
#define MVL_GRIN8 MVL_GRIN MVL_GRIN MVL_GRIN MVL_GRIN MVL_GRIN MVL_GRIN MVL_GRIN MVL_GRIN

const ReachCase REACH[] = {
    {"undo_long_expansion",
     "{\"macros\":{\"tks\":\"" MVL_PRAY MVL_PRAY
     " c\xE1\xBA\xA3m \xC6\xA1n b\xE1\xBA\xA1n nhi\xE1\xBB\x81u\"}}",
     true, "tks <", "tks "},
    {"undo_astral_expansion", "{\"macros\":{\"vui\":\"" MVL_GRIN8 "\"}}", true, "ok vui <", "ok vui "},
    {"off_mode_after_astral_expansion",
     "{\"macros\":{\"vui\":\"" MVL_GRIN8 "\",\"kg\":\"kilogram\"},\"macro_in_off_mode\":true}", false,
     "vui kg ", MVL_GRIN8 " kilogram "},
    {"off_mode_astral_letters",
     "{\"macros\":{\"\xF0\x9D\x90\x80\xF0\x9D\x90\x81\":\"ab\",\"kg\":\"kilogram\"},\"macro_in_off_mode\":"
     "true}",
     false, "kg \xF0\x9D\x90\x80\xF0\x9D\x90\x81 ", "kilogram AB "},  // capitals: the expansion follows
};

class ReachTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ReachTest, DeletionRemovesExactlyTheReplacedText) {
  Session s = make_session(GetParam().config);
  ASSERT_NE(s, nullptr);
  if (!GetParam().vietnamese) mvl_toggle_vietnamese(s.get());
  ASSERT_EQ(mvl_is_enabled(s.get()), GetParam().vietnamese);
  Field f;
  f.type_reporting(s.get(), GetParam().keys);
  EXPECT_EQ(f.text, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Macros, ReachTest, testing::ValuesIn(REACH),
                         [](const auto& info) { return std::string(info.param.name); });

// Deletions counted on a field held in UTF-16 units, in both output forms,
// with and without the text before the caret reported: an expansion removes
// exactly the abbreviation as the field shows it, however its letters are
// decomposed and whatever stands before it, and never part of a grapheme
// cluster. Keys are UTF-8, "<" Backspace; `initial` is text the session did
// not type; `macros` replaces the common macro table.
struct FormCase {
  const char* name;
  bool vni;
  const char* initial;
  const char* keys;
  const char* nfc;
  const char* nfd;
  const char* macros = nullptr;
  bool reported_only = false;  // what the session cannot know unless the field is reported
};

const FormCase FORM_CASES[] = {
    {"emoji_before_cross_word", false, "", "😀saif gofn ", "😀Sài Gòn ", "😀Sài Gòn "},
    {"emoji_before_cross_word_vni", true, "", "😀sai2 go2n ", "😀Sài Gòn ", "😀Sài Gòn "},
    {"flag_before_cross_word", false, "", "🇻🇳aj aj ", "🇻🇳Dạ vâng ", "🇻🇳Dạ vâng "},
    {"flag_before_cross_word_vni", true, "", "🇻🇳a5 a5 ", "🇻🇳Dạ vâng ", "🇻🇳Dạ vâng "},
    {"astral_symbol_and_space", false, "", "𝄞 hoof chis minh ", "𝄞 TP HCM ", "𝄞 TP HCM "},
    {"emoji_and_space", false, "", "😀 hoof chis minh ", "😀 TP HCM ", "😀 TP HCM "},
    // The second abbreviation reaches into the first expansion, which stands
    // composed in the field whatever the output form.
    {"into_an_expansion", false, "😀", "saif gofn ddepj ", "😀Sài Gòn đẹp quá ", "😀Sài Gòn đẹp quá "},
    {"single_word", false, "", "😀ddc ", "😀được ", "😀đu\u031Bo\u031B\u0323c "},
    {"undo_cross_word", false, "", "😀saif gofn <", "😀sài gòn ", "😀sài gòn "},
    {"undo_single_word", false, "", "😀ddc <", "😀ddc ", "😀ddc "},
    // Expansions written decomposed, the second with its marks out of
    // canonical order: a later abbreviation still reaches into them.
    {"into_a_decomposed_expansion", false, "😀", "hn ddi ", "😀Hà X ", "😀Ha\u0300 X "},
    {"into_a_decomposed_phrase", false, "", "😀ha noi ddi ", "😀Ha\u0300 X ", "😀Ha\u0300 X "},
    // Text the session did not write is never part of a match.
    {"match_in_text_not_typed", false, "😀sài ", "gofn ", "😀sài gòn ", "😀sài go\u0300n "},
    // U+0000 reaches no field through a C string: an expansion is written,
    // counted and matched without it, and one that is nothing else is none.
    {"nul_in_expansion", false, "", "q kg x ", "q b x ", "q b x ", R"({"kg":"\u0000b","\u0000b x":"Y"})"},
    {"nul_only_expansion", false, "", "q kg ", "q kg ", "q kg ", R"({"kg":"\u0000"})"},
    {"undo_nul_expansion", false, "", "q kg <", "q kg ", "q kg ", R"({"kg":"\u0000b"})"},
    {"into_a_nul_expansion", false, "", "q a b c ", "q Z ", "q Z ", R"({"a b":"x\u0000y","xy c":"Z"})"},
    {"nul_only_expansion_hides_no_shorter_one", false, "", "x a b ", "x X ", "x X ",
     R"({"a b":"X","x a b":"\u0000"})"},
    // An expansion that composes (Hangul jamo, a two-part vowel sign) is
    // reached whole in either form.
    {"into_hangul_jamo", false, "", "a b x ", "Y ", "Y ", R"({"a b":"\u1100\u1161","\uac00 x":"Y"})"},
    {"into_a_two_part_vowel", false, "", "a b x ", "Y ", "Y ",
     R"({"a b":"\u0b15\u0b47\u0b3e","\u0b15\u0b4b x":"Y"})"},
    {"after_a_flag", false, "", "a b x ", "🇻🇳Y ", "🇻🇳Y ", R"({"a b":"🇻🇳🇺","🇺 x":"Y"})"},
    // A match never begins inside a cluster: a mark of an emoji, a vowel
    // sign (which goes with what the field holds before it, whatever that
    // is), half a flag, the end of an emoji ZWJ sequence, a mark typed onto
    // text the session did not write.
    {"mark_of_an_emoji", false, "", "a b x ", "😀\u0301 x ", "😀\u0301 x ",
     R"({"a b":"😀\u0301","\u0301 x":"Y"})"},
    {"lone_two_part_vowel", false, "", "a b x ", "\u0b47\u0b3e x ", "\u0b47\u0b3e x ",
     R"({"a b":"\u0b47\u0b3e","\u0b4b x":"Y"})"},
    {"vowel_sign_of_a_symbol", false, "", "a b x ", "*\u0b47\u0b3e x ", "*\u0b47\u0b3e x ",
     R"({"a b":"*\u0b47\u0b3e","\u0b4b x":"Y"})"},
    {"half_a_flag", false, "", "a b x ", "🇻🇳🇺 x ", "🇻🇳🇺 x ", R"({"a b":"🇻🇳🇺","🇳🇺 x":"Y"})"},
    {"end_of_a_zwj_sequence", false, "", "a b x ", "👩\u200d💻 x ", "👩\u200d💻 x ",
     R"({"a b":"👩\u200d💻","💻 x":"Y"})"},
    {"mark_typed_onto_the_field", false, "😀", "\u0301 x ", "😀\u0301 x ", "😀\u0301 x ", R"({"\u0301 x":"Y"})"},
    // Nor inside one that text the session did not write begins (a leading
    // jamo, a ZWJ, the first half of a flag), where the field says what that
    // text is.
    {"syllable_after_a_leading_jamo", false, "\u1100", "a b x ", "\u1100\uac00 x ", "\u1100\uac00 x ",
     R"({"a b":"\uac00","\uac00 x":"Y"})", true},
    {"emoji_after_a_zwj", false, "👩\u200d", "a b x ", "👩\u200d💻 x ", "👩\u200d💻 x ",
     R"({"a b":"💻","💻 x":"Y"})", true},
    {"second_half_of_a_flag", false, "🇻", "a b x ", "🇻🇳 x ", "🇻🇳 x ", R"({"a b":"🇳","🇳 x":"Y"})", true},
    // ... nor ends inside one: a mark typed as the separator joins the word.
    {"mark_typed_after_the_word", false, "", "a b\u0301", "a b\u0301", "a b\u0301", R"({"a b":"Y"})"},
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormDeletionTest : public testing::TestWithParam<std::tuple<FormCase, bool, bool>> {};

TEST_P(FormDeletionTest, ExpansionRemovesExactlyTheAbbreviation) {
  const auto& [c, nfd, reporting] = GetParam();
  const char* macros =
      c.macros ? c.macros
               : "{\"sài gòn\":\"Sài Gòn\",\"gòn đẹp\":\"Gòn đẹp quá\",\"ạ ạ\":\"Dạ "
                 "vâng\",\"hồ chí minh\":\"TP HCM\",\"đc\":\"được\",\"hn\":\"Ha\\u0300 No\\u0323\\u0302i\","
                 "\"ha noi\":\"Ha\\u0300 No\\u0302\\u0323i\",\"nội đi\":\"X\"}";
  std::string config = std::string("{\"app_profiles\":{},\"input_method\":\"") + (c.vni ? "vni" : "telex") +
                       "\",\"unicode_form\":\"" + (nfd ? "NFD" : "NFC") + "\",\"macros\":" + macros + "}";
  Session s = make_session(config.c_str());
  ASSERT_NE(s, nullptr);
  Utf16Field f;
  f.text = utf16(c.initial);
  f.type(s.get(), c.keys, reporting);
  EXPECT_EQ(f.text, utf16(nfd ? c.nfd : c.nfc)) << f.utf8();
}

std::vector<std::tuple<FormCase, bool, bool>> form_deletion_params() {
  auto params = form_params(FORM_CASES);
  std::erase_if(params, [](const auto& p) { return std::get<0>(p).reported_only && !std::get<2>(p); });
  return params;
}

INSTANTIATE_TEST_SUITE_P(Macros, FormDeletionTest, testing::ValuesIn(form_deletion_params()),
                         FormParamName());

// A host that keeps the expansion in another but equivalent form gets no
// undo: the deletion would be counted on text the field does not show.
TEST(MacroTest, UndoNeedsTheExpansionAsWritten) {
  Session s = make_session("{\"macros\":{\"tp hcm\":\"\U0002F800\"}}");  // canonically U+4E3D
  ASSERT_NE(s, nullptr);
  Utf16Field f;
  f.type(s.get(), "tp hcm ", true);
  ASSERT_EQ(f.text, u"\U0002F800 ");
  mvl_set_surrounding_text(s.get(), "\u4E3D ");
  EXPECT_TRUE(is_zero(mvl_process_key(s.get(), "Backspace", false, false, false)));
}

// ---- the guard

TEST(GuardTest, FailureDropsTheWordAndKeepsTheRest) {
  Session s = make_session(nullptr, MVL_OUTPUT_PREEDIT);
  mvl_set_config_json(s.get(), "{\"input_method\":\"vni\"}");
  MvlAction a = mvl_process_key(s.get(), "a", false, false, false);
  ASSERT_STREQ(mvl_display_text(s.get()), "a");
  int got = mvl_ffi::with_session(s.get(), 7, [](MvlSession&) -> int { throw std::runtime_error("boom"); });
  EXPECT_EQ(got, 7);
  EXPECT_STREQ(mvl_display_text(s.get()), "");
  EXPECT_STREQ(a.text, "a");
  EXPECT_NE(std::string(mvl_config_json(s.get())).find("\"input_method\":\"vni\""), std::string::npos);
  Field f;
  f.type(s.get(), "a1");
  EXPECT_EQ(f.preedit, "\xC3\xA1");  // "á": the session still types
}

TEST(GuardTest, NullSessionSkipsTheBody) {
  bool ran = false;
  EXPECT_EQ(mvl_ffi::with_session(nullptr, 3,
                                  [&](MvlSession&) {
                                    ran = true;
                                    return 4;
                                  }),
            3);
  EXPECT_FALSE(ran);
}

}  // namespace

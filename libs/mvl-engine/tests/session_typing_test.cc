// End-to-end typing through a Harness: keys in, field text out, in both
// output modes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "session_test_support.h"

namespace mvl_engine {
namespace {

using test::Tweak;

// Chooses which output modes a row runs in; typing_params turns this into one or two parameters.
enum class Modes { Both, ReplaceOnly, PreeditOnly };

struct TypingCase {
  const char* name;
  const char* keys;
  const char* expected;
  // By default every row runs in both modes.
  Modes modes = Modes::Both;
  // If null, config_with keeps Config::defaults().
  Tweak tweak = nullptr;
  // Passed to the Harness as the application, which is the name the app_modes, app_profiles and
  // excluded_apps rows key on.
  const char* app = "";
  // The field text before any key; the take-up rows put a word here for the first key to edit.
  const char* initial = "";
};

// Copies only the macro map, so every other setting stays at its default.
void macros(Config& c) { c.macros = test::macro_config().macros; }
void auto_cap(Config& c) { c.auto_capitalize = true; }
void smart_caps(Config& c) { c.smart_caps = true; }
void vni(Config& c) { c.input_method = "vni"; }
void nfd(Config& c) { c.unicode_form = UnicodeForm::NFD; }
// Used where a case should not fall back on editing the word before the caret. For example,
// "vieej{^c}s" gives "việs" with it, but "viế" without it, because "s" takes up "việ" again.
void no_prev(Config& c) { c.edit_previous_word = false; }
// Expansions as a user typing decomposed text saves them; the cross-word one
// has its marks out of canonical order.
void decomposed_macros(Config& c) {
  // The key "nội đi" is composed, while both expansions are decomposed; the cases below expect it
  // to match text produced by either expansion.
  c.macros = {{"hn", "Ha\u0300 No\u0323\u0302i"}, {"ha noi", "Ha\u0300 No\u0302\u0323i"}, {"nội đi", "X"}};
}

// Each row gives name, keys, expected field text, then optional modes, tweak, application and
// initial field text, in the field order of TypingCase.
const TypingCase TYPING_CASES[] = {
    // Plain Telex.
    {"telex_word", "vieejt", "việt"},
    {"telex_sentence", "tieengs Vieetj ddepj", "tiếng Việt đẹp"},
    {"telex_upper", "VIEEJT ", "VIỆT "},
    {"tone_on_vowel", "hoaf ", "hoà "},
    {"first_word_not_capitalised", "xin chaof", "xin chào"},
    // Spelling restore at the word end and while typing.
    {"restore_invalid_final", "vieet ", "vieet "},
    {"untouched_word_stays", "class ", "class "},
    {"repeated_tone_key_literal", "ass ", "as "},
    {"restore_while_typing_then_backspace", "bongsk{Backspace} ", "bóng "},
    {"english_word_stays_after_backspace", "texts{Backspace} ", "text "},
    // Backspace inside a word.
    {"backspace_keeps_word_editable", "bans{Backspace}n", "bán"},
    {"backspace_deletes_whole_word", "as{Backspace}", ""},
    {"backspace_doubled_raw_keys", "http:dd{Backspace}", "http:d"},
    {"backspace_then_retype", "vieejt{Backspace}{Backspace}ng", "ving"},
    // Whole-word macros and their case rules.
    {"macro", "kg ", "kilogram ", Modes::Both, macros},
    {"macro_all_caps", "KG ", "KILOGRAM ", Modes::Both, macros},
    {"macro_first_cap", "Kg ", "Kilogram ", Modes::Both, macros},
    {"macro_mixed_case", "kG ", "kilogram ", Modes::Both, macros},
    {"macro_enter", "kg{Enter}", "kilogram\n", Modes::Both, macros},
    {"macro_comma", "kg,", "kilogram,", Modes::Both, macros},
    {"macro_inside_word_no", "kgs ", "kgs ", Modes::Both, macros},
    {"macro_undo", "kg {Backspace}", "kg ", Modes::ReplaceOnly, macros},
    {"macro_undo_then_type", "kg {Backspace}x", "kg x", Modes::ReplaceOnly, macros},
    {"macro_no_undo_in_preedit", "kg {Backspace}", "kilogram", Modes::PreeditOnly, macros},
    {"macro_undo_off", "kg {Backspace}", "kilogram", Modes::ReplaceOnly,
     [](Config& c) {
       macros(c);
       // With macro_undo off, Backspace after an expansion deletes the space instead of bringing
       // back "kg".
       c.macro_undo = false;
     }},
    {"macro_disabled", "kg ", "kg ", Modes::Both,
     [](Config& c) {
       macros(c);
       // The macro stays in the map, but macro_enabled off stops the expansion.
       c.macro_enabled = false;
     }},
    {"macro_field_kind_4", "kg ", "kg ", Modes::Both, macros},  // kind set in the test body
    {"macro_capital_key_never_found", "Km ", "Km ", Modes::Both,
     [](Config& c) {
       // The key itself holds a capital; typed "Km" stays as typed.
       c.macros = {{"Km", "kilometre"}};
     }},
    {"macro_non_ascii", "ddc ", "được chưa ", Modes::Both,
     [](Config& c) {
       // Typed "ddc" becomes "đc" before lookup, so a key written with the converted letter
       // matches.
       c.macros = {{"đc", "được chưa"}};
     }},
    {"macro_undo_word_taken_up", "c {Backspace}", "đc ", Modes::ReplaceOnly,
     [](Config& c) {
       // With "đ" already in the field, typed "c" takes it up into "đc", which expands. The
       // Backspace then undoes the expansion back to "đc ", including the letter that was already
       // there.
       c.macros = {{"đc", "được chưa"}};
     },
     "", "đ"},
    {"macro_by_keys", "ddc ", "được chưa ", Modes::Both,
     [](Config& c) {
       // A key spelled as the raw keys also matches, giving the same expansion.
       c.macros = {{"ddc", "được chưa"}};
     }},
    {"macro_restored_word_not_looked_up", "vieet ", "vieet ", Modes::Both,
     [](Config& c) {
       // "vieet" is typed out as its raw keys at the space, and the expected "vieet " shows that
       // this typed-out form is not looked up, even though it equals the key.
       c.macros = {{"vieet", "X"}};
     }},
    // Cross-word macros (Replace mode only).
    {"phrase_macro", "tp hcm ", "Thành phố Hồ Chí Minh ", Modes::ReplaceOnly, macros},
    {"phrase_macro_caps", "TP HCM ", "THÀNH PHỐ HỒ CHÍ MINH ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_text", "xin tp hcm ", "xin Thành phố Hồ Chí Minh ", Modes::ReplaceOnly, macros},
    {"phrase_macro_glued", "xtp hcm ", "xtp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_glued_dot", "a.tp hcm ", "a.tp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_not_in_preedit", "tp hcm ", "tp hcm ", Modes::PreeditOnly, macros},
    {"phrase_macro_undo", "tp hcm {Backspace}", "tp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_enter", "tp hcm{Enter}", "Thành phố Hồ Chí Minh\n", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_enter_line", "tp xyz{Enter}hcm ", "tp xyz\nhcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_escape", "tp xyz{Escape}hcm ", "tp xyzhcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_navigation", "tp {Left}hcm ", "tp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_shortcut", "tp {^s}hcm ", "tp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_unknown_key", "tp {F5}hcm ", "tp hcm ", Modes::ReplaceOnly, macros},
    {"phrase_macro_after_backspace", "tp  {Backspace}hcm ", "tp hcm ", Modes::ReplaceOnly, macros},
    // Capitalisation.
    {"auto_cap_after_period", "xin. chaof", "xin. Chào", Modes::Both, auto_cap},
    {"auto_cap_after_question", "ai? tooi", "ai? Tôi", Modes::Both, auto_cap},
    {"auto_cap_after_ellipsis", "a\u2026 b", "a\u2026 B", Modes::Both, auto_cap},
    {"auto_cap_after_quote", "a.\" b", "a.\" B", Modes::Both, auto_cap},
    {"auto_cap_no_space", ".a", ".a", Modes::Both, auto_cap},
    {"auto_cap_comma", "a, b", "a, b", Modes::Both, auto_cap},
    {"auto_cap_line_feed_char", "a\nb", "a\nB", Modes::Both, auto_cap},
    {"auto_cap_enter", "a{Enter}b", "a\nB", Modes::Both, auto_cap},
    {"auto_cap_off", "a. b", "a. b"},
    {"auto_cap_cleared_by_arrow", "a. {Left}b", "a. b", Modes::Both, auto_cap},
    {"smart_caps_keeps_acronym", "USA ", "USA ", Modes::Both, smart_caps},
    {"no_smart_caps_transforms", "USA", "ÚA"},
    {"smart_caps_telex_pair", "DDA", "ĐA", Modes::Both, smart_caps},
    {"smart_caps_one_capital", "Vieejt", "Việt", Modes::Both, smart_caps},
    {"smart_caps_backspace", "VIEET{Backspace} ", "VIEE ", Modes::Both, smart_caps},
    {"smart_caps_backspace_tone_key", "VIEETJ{Backspace}{Backspace} ", "VIEE ", Modes::Both, smart_caps},
    {"smart_caps_backspace_pair", "DDOONGF{Backspace}{Backspace} ", "ĐỒ ", Modes::Both, smart_caps},
    {"smart_caps_word_taken_up", "S ", "VIỆTS ", Modes::Both, smart_caps, "", "VIỆT"},
    {"smart_caps_word_taken_up_backspace", "S{Backspace} ", "VIỆT ", Modes::Both, smart_caps, "", "VIỆT"},
    {"smart_caps_word_taken_up_reopened", "S {Backspace}X ", "VIỆTSX ", Modes::Both, smart_caps, "", "VIỆT"},
    {"smart_caps_word_taken_up_reopened_backspace", "S {Backspace}{Backspace}X ", "VIỆTX ", Modes::Both, smart_caps,
     "", "VIỆT"},
    {"smart_caps_word_taken_up_escape", "X{Escape}", "NGƯỜIX", Modes::Both, smart_caps, "", "NGƯỜI"},
    // Previous-word editing.
    {"take_up_word_before_caret", "s", "bán", Modes::Both, nullptr, "", "ban"},
    {"take_up_after_space_no", "s", "ban s", Modes::Both, nullptr, "", "ban "},
    {"take_up_13_letters_no", "s", "abcdefghijklms", Modes::Both, nullptr, "", "abcdefghijklm"},
    {"take_up_off", "s", "bans", Modes::Both, no_prev, "", "ban"},
    {"take_up_profile_off", "s", "bans", Modes::Both,
     [](Config& c) { c.app_profiles["term"].edit_previous_word = false; }, "term", "ban"},
    {"take_up_nfd_composed_no", "s", "bàns", Modes::Both, nfd, "", "bàn"},
    {"take_up_nfd_decomposed", "s", "ba\u0301n", Modes::Both, nfd, "", "ba\u0300n"},
    // A taken-up word that a key makes invalid keeps its text; the raw keys
    // that stand for it were never typed.
    {"take_up_made_invalid_kept", "x ", "việtx ", Modes::Both, nullptr, "", "việt"},
    {"take_up_made_invalid_two_keys", "xy", "việtxy", Modes::Both, nullptr, "", "việt"},
    {"take_up_made_invalid_doubled_backspace", "xx{Backspace} ", "việtx ", Modes::Both, nullptr, "", "việt"},
    {"take_up_made_invalid_reopened", "x {Backspace}y ", "việtxy ", Modes::Both, nullptr, "", "việt"},
    {"take_up_reopened_made_invalid", "P {Backspace}b ", "quáPb ", Modes::Both, nullptr, "", "quá"},
    {"take_up_reopened_made_invalid_enter", "n {Backspace}b{Enter}", "hoànb\n", Modes::Both, nullptr, "", "hoà"},
    {"take_up_made_invalid_enter", "b{Enter}", "cáb\n", Modes::Both, nullptr, "", "cá"},
    {"take_up_made_invalid_in_sentence", "q ", "Tôi là ngườiq ", Modes::Both, nullptr, "", "Tôi là người"},
    {"take_up_made_long", "bcdfghklmnpqrstvbcdfgh ", "ngườibcdfghklmnpqrstvbcdfgh ", Modes::Both, nullptr, "",
     "người"},
    {"take_up_long_backspaces", "bcdfghklmnpqrstvbcdf{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace} ",
     "ngườibcdfghklmnpqrs ", Modes::Both, nullptr, "", "người"},
    {"take_up_long_backspaces_to_the_word",
     "bcdfghklmnpqrstvbcdf{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}"
     "{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}"
     "{Backspace}{Backspace}{Backspace}{Backspace}s ",
     "ngườis ", Modes::Both, nullptr, "", "người"},
    {"take_up_long_doubled_backspace", "bbbbbbbbbbbbbbbbbbbbbb{Backspace} ", "ngườibbbbbbbbbbbbbbbbbbbbb ",
     Modes::Both, nullptr, "", "người"},
    {"restore_after_space", "ban {Backspace}s", "bán"},
    {"restore_after_comma", "ban,{Backspace}s", "bán"},
    {"restore_after_deleted_word", "ban x{Backspace}{Backspace}s", "bán"},
    {"restore_after_space_then_space", "ban {Backspace}s ", "bán "},
    {"no_reopen_across_word_ended_by_unknown_key", "ban x{F5}{Backspace}s", "ban s", Modes::Both, no_prev},
    {"restore_after_enter_no", "ban{Enter}{Backspace}s", "bans", Modes::Both, no_prev},
    {"restore_profile_off", "ban {Backspace}s", "bans", Modes::Both,
     [](Config& c) {
       no_prev(c);
       // With take-up off, and restore switched off only in the profile for "term", Backspace
       // after the space no longer reopens "ban", so "s" is appended.
       c.app_profiles["term"].restore_after_space = false;
     },
     "term"},
    {"restore_config_off", "ban {Backspace}s", "bans", Modes::Both,
     [](Config& c) {
       no_prev(c);
       // The same outcome as the profile row, with the global switch instead.
       c.restore_after_space = false;
     }},
    // Per-application Vietnamese/English memory.
    {"app_mode_english", "vieejt", "vieejt", Modes::Both, [](Config& c) { c.app_modes["firefox"] = false; },
     "Firefox"},
    {"excluded_app_wins", "vieejt", "vieejt", Modes::Both,
     [](Config& c) {
       c.app_modes["firefox"] = true;
       // The application is "firefox.desktop" and the excluded entry is "/usr/bin/FIREFOX". The
       // English output expects these to match, and the exclusion to override the app_modes entry
       // that asks for Vietnamese.
       c.excluded_apps = {"/usr/bin/FIREFOX"};
     },
     "firefox.desktop"},
    {"profile_vietnamese_off", "vieejt", "vieejt", Modes::Both,
     [](Config& c) { c.app_profiles["term"].vietnamese = false; }, "term"},
    {"app_mode_beats_profile", "vieejt", "việt", Modes::Both,
     [](Config& c) {
       c.app_profiles["term"].vietnamese = false;
       // Both settings name "term"; the Vietnamese output expects the remembered app mode to win
       // over the profile.
       c.app_modes["term"] = true;
     },
     "term"},
    {"default_english", "vieejt", "vieejt", Modes::Both, [](Config& c) { c.default_vietnamese = false; }},
    {"profile_input_method", "vie65t", "việt", Modes::Both,
     [](Config& c) { c.app_profiles["term"].input_method = "vni"; }, "term"},
    {"profile_spell_check_off", "vieet ", "viêt ", Modes::Both,
     [](Config& c) { c.app_profiles["term"].spell_check = false; }, "term"},
    // Off-mode macros.
    {"off_mode_macro", "kg ", "kilogram ", Modes::ReplaceOnly,
     [](Config& c) {
       macros(c);
       c.default_vietnamese = false;
       // Vietnamese is off, but macro_in_off_mode still lets whole-word macros expand in Replace
       // mode.
       c.macro_in_off_mode = true;
     }},
    {"off_mode_macro_preedit", "kg ", "kg ", Modes::PreeditOnly,
     [](Config& c) {
       macros(c);
       c.default_vietnamese = false;
       // The same settings in Preedit mode leave "kg " unexpanded.
       c.macro_in_off_mode = true;
     }},
    {"off_mode_macro_backspace", "kg{Backspace}", "kilogram", Modes::ReplaceOnly,
     [](Config& c) {
       macros(c);
       c.default_vietnamese = false;
       c.macro_in_off_mode = true;
     }},
    {"off_mode_macro_setting_off", "kg ", "kg ", Modes::ReplaceOnly,
     [](Config& c) {
       macros(c);
       // Without macro_in_off_mode, off mode never expands.
       c.default_vietnamese = false;
     }},
    {"off_mode_long_run_never_expands", "xxxxxxxxxxxxxxxxxxxxxxxkg ", "xxxxxxxxxxxxxxxxxxxxxxxkg ",
     Modes::ReplaceOnly,
     [](Config& c) {
       macros(c);
       c.macros["xxxxxxxxxxxxxxxxxxxxxxxk"] = "BAD";
       c.default_vietnamese = false;
       // The extra key is the typed run minus its final "g". Its expansion "BAD" must not appear,
       // and the expected text shows "kg" at the end of the run is not expanded either.
       c.macro_in_off_mode = true;
     }},
    // Modifier, navigation and other keys.
    {"shortcut_ends_word", "vieej{^c}s", "việs", Modes::Both, no_prev},
    {"shortcut_then_take_up_again", "vieej{^c}s", "viế"},
    {"modifier_alone_ignored", "vie{Shift}ej", "việ"},
    {"ctrl_modifier_ignored", "vie{^Control}ej", "việ"},
    {"arrow_ends_word", "vieej{Right}", "việ", Modes::Both},
    {"unknown_key_ends_word", "vieej{F5}", "việ"},
    {"escape_raw_keys", "vieejt{Escape}", "vieejt"},
    {"escape_then_type", "vieejt{Escape} a", "vieejt a"},
    {"escape_word_reopened", "vieejt {Backspace}{Escape}", "vieejt"},
    {"escape_word_reopened_after_backspace", "vieejt {Backspace}{Backspace}{Escape}", "vieej"},
    {"escape_word_taken_up", "s{Escape}", "tôis", Modes::Both, nullptr, "", "tôi"},
    {"escape_word_taken_up_in_sentence", "sj{Escape} ", "Chúng tôisj ", Modes::Both, nullptr, "", "Chúng tôi"},
    {"enter_commits", "vieejt{Enter}", "việt\n"},
    {"tab_passes", "a{Tab}", "a"},
    // Word characters and separators.
    {"precomposed_letter_separates", "aư", "aư"},
    {"raw_after_colon", "http:dd", "http:dd"},
    {"raw_after_at", "a@ddd", "a@ddd"},
    {"digits_separate_in_telex", "a1s", "a1s"},
    {"vni_word", "vie65t", "việt", Modes::Both, vni},
    {"vni_nine_alone_separates", "9", "9", Modes::Both, vni},
    {"vni_stroke", "d9i", "đi", Modes::Both, vni},
    {"vni_doubled_digit", "a11 ", "a1 ", Modes::Both, vni},
    {"macro_digits", "k9 ", "kilo chín ", Modes::Both,
     [](Config& c) {
       c.macro_digits = true;
       // macro_digits lets a key contain a digit, so "k9" is read as one word rather than ended at
       // the "9".
       c.macros = {{"k9", "kilo chín"}};
     }},
    {"bracket_key", "[", "ơ", Modes::Both, [](Config& c) { c.bracket_keys = true; }},
    {"w_as_u", "w", "ư", Modes::Both, [](Config& c) { c.w_as_u = true; }},
    {"long_word_as_typed", "aaaaaaaaaaaaaaaaaaaaaaaaaaas", "aaaaaaaaaaaaaaaaaaaaaaaaaaas"},
    // Decomposed output.
    {"nfd_word", "vieejt ", "vie\u0323\u0302t ", Modes::Both, nfd},
    {"nfd_backspace", "vieejt{Backspace}", "vie\u0323\u0302", Modes::Both, nfd},
    {"nfd_macro_undo", "ddc {Backspace}", "ddc ", Modes::ReplaceOnly,
     [](Config& c) {
       nfd(c);
       // The key is composed "đc" while the output form is NFD. The Backspace undo still restores
       // the raw "ddc ".
       c.macros = {{"đc", "được"}};
     }},
    {"nfd_phrase_macro", "tp hcm ", "Thành phố Hồ Chí Minh ", Modes::ReplaceOnly,
     [](Config& c) {
       nfd(c);
       // The expansion is expected composed, as stored, even though typed words would come out
       // decomposed.
       macros(c);
     }},
    // The second abbreviation reaches back into the first expansion, which
    // the field shows composed, as stored.
    {"nfd_phrase_macro_into_expansion", "saif gofn ddepj ", "Sài Gòn đẹp quá ", Modes::ReplaceOnly,
     [](Config& c) {
       nfd(c);
       // The second key "gòn đẹp" starts inside "Sài Gòn", which the first expansion put in the
       // field, so "Gòn" is replaced and "Sài " is kept.
       c.macros = {{"sài gòn", "Sài Gòn"}, {"gòn đẹp", "Gòn đẹp quá"}};
     }},
    // An expansion written decomposed is read composed: a later abbreviation
    // still reaches into it, whatever form the field shows it in.
    {"phrase_macro_into_decomposed_expansion", "hn ddi ", "Hà X ", Modes::ReplaceOnly, decomposed_macros},
    {"nfd_phrase_macro_into_decomposed_expansion", "hn ddi ", "Ha\u0300 X ", Modes::ReplaceOnly,
     [](Config& c) {
       nfd(c);
       decomposed_macros(c);
     }},
    {"phrase_macro_into_decomposed_phrase", "ha noi ddi ", "Ha\u0300 X ", Modes::ReplaceOnly,
     decomposed_macros},
    {"nfd_phrase_macro_into_decomposed_phrase", "ha noi ddi ", "Ha\u0300 X ", Modes::ReplaceOnly,
     [](Config& c) {
       nfd(c);
       // The decomposed "ha noi" expansion, with its marks out of order, is still reached by "nội
       // đi"; the result matches the NFC row above.
       decomposed_macros(c);
     }},
    {"nfd_take_up_and_finish", "s ", "ba\u0301n ", Modes::Both, nfd, "", "ba\u0300n"},
};

// Each parameter pairs a row with one output mode; typing_params drops the modes a row excludes.
class Typing : public testing::TestWithParam<std::tuple<TypingCase, OutputMode>> {};

TEST_P(Typing, FieldShowsExpectedText) {
  const auto& [c, mode] = GetParam();
  Harness h(mode, test::config_with(c.tweak), c.app, c.initial);
  // The field kind cannot be set through the table, so this row is matched by name. The expected
  // "kg " shows that a Restricted field gets no expansion.
  if (std::string_view(c.name) == "macro_field_kind_4") h.session.set_field_kind(FieldKind::Restricted);
  test::type(h, c.keys);
  EXPECT_EQ(h.text(), c.expected) << "keys: " << c.keys;
}

// A Both row yields two parameters and a single-mode row yields one, each in Replace-then-Preedit
// order.
std::vector<std::tuple<TypingCase, OutputMode>> typing_params() {
  std::vector<std::tuple<TypingCase, OutputMode>> params;
  for (const TypingCase& c : TYPING_CASES) {
    if (c.modes != Modes::PreeditOnly) params.emplace_back(c, OutputMode::Replace);
    if (c.modes != Modes::ReplaceOnly) params.emplace_back(c, OutputMode::Preedit);
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Session, Typing, testing::ValuesIn(typing_params()),
                         [](const testing::TestParamInfo<Typing::ParamType>& info) {
                           // Names such as "macro_undo_Replace"; a Both row appears once per mode.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  test::mode_name(std::get<1>(info.param));
                         });

// Cross-word macros over expansions the field holds as grapheme clusters, in
// both output forms: a match takes whole clusters or nothing, so both forms
// give the same field. An expansion is written without U+0000, as a front end
// receives it.
struct ClusterCase {
  const char* name;
  // Replaces the default macro map entirely. Keys and values can hold U+0000 because they are
  // built as std::string with explicit lengths.
  std::map<std::string, std::string> macros;
  const char* keys;
  const char* expected;
};

const ClusterCase CLUSTER_CASES[] = {
    {"nul_in_expansion",
     {{"kg", std::string("\0b", 2)}, {std::string("\0b x", 4), "Y"}},
     "q kg x ",
     "q b x "},
    {"nul_only_expansion", {{"kg", std::string(1, '\0')}}, "q kg ", "q kg "},
    {"hangul_jamo", {{"a b", "\u1100\u1161"}, {"\uAC00 x", "Y"}}, "a b x ", "Y "},
    {"two_part_vowel", {{"a b", "\u0B15\u0B47\u0B3E"}, {"\u0B15\u0B4B x", "Y"}}, "a b x ", "Y "},
    {"lone_two_part_vowel", {{"a b", "\u0B47\u0B3E"}, {"\u0B4B x", "Y"}}, "a b x ", "\u0B47\u0B3E x "},
    {"mark_of_an_emoji", {{"a b", "\U0001F600\u0301"}, {"\u0301 x", "Y"}}, "a b x ", "\U0001F600\u0301 x "},
    {"mark_typed_after_the_word", {{"a b", "Y"}}, "a b\u0301", "a b\u0301"},
};

// Prints the case name instead of the map contents in failure messages.
void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

// Each case runs under both output forms; the expected text is the same for NFC and NFD.
class CrossWordClusters : public testing::TestWithParam<std::tuple<ClusterCase, UnicodeForm>> {};

// Output mode is fixed to Replace, since cross-word macros apply only there.
TEST_P(CrossWordClusters, MatchTakesWholeClusters) {
  const auto& [c, form] = GetParam();
  Config config = Config::defaults();
  config.macros = c.macros;
  config.unicode_form = form;
  Harness h(OutputMode::Replace, config, "", "");
  test::type(h, c.keys);
  EXPECT_EQ(h.text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Session, CrossWordClusters,
                         testing::Combine(testing::ValuesIn(CLUSTER_CASES),
                                          testing::Values(UnicodeForm::NFC, UnicodeForm::NFD)),
                         [](const testing::TestParamInfo<CrossWordClusters::ParamType>& info) {
                           // Names end in "_NFC" or "_NFD" to tell the two forms apart.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == UnicodeForm::NFD ? "_NFD" : "_NFC");
                         });

// Words that go past the 24 transformed keys and come back below them with
// Backspace: what the field shows depends on how each Backspace left the raw
// state on the way, in both output modes and both normalisation forms. Keys
// in mvl's notation, "<" for Backspace.
struct LongWordCase {
  const char* name;
  // A std::string rather than a pointer, so a row can be built by concatenating with back().
  std::string keys;
  // Written composed; the test converts it to NFD for the NFD runs.
  const char* expected;
};

// Builds n copies of '<', the Backspace marker in these key strings.
std::string back(int n) { return std::string(static_cast<std::size_t>(n), '<'); }

// Each row types past the transformed-key limit and then backs up below it. In "kelvin_sign", the
// two U+212A keys are expected to stand in the field as "K", and the trailing "b<" types a letter
// and deletes it again.
const LongWordCase LONG_WORD_CASES[] = {
    {"doubled_keys", std::string(26, 'a') + back(4), "aaaaaaaaaaaaaaaaaaaaa"},
    {"tone_again", "tieengrehhbbllkkpqlwxjlklvpbtakhndq" + back(27) + " ", "tiẻnge "},
    {"stroke_and_tone", "ddapdekmkxlcjranbecexakccwsf" + back(23) + "s", "đáp"},
    {"cancelled_tone", "asstvvhtjpjatscfflkvdgcckllcooxt" + back(29), "á"},
    {"horn", "nguwowmodocxmjcovccnaepjccl" + back(20), "ngươm"},
    {"kelvin_sign", "bcdghklmnpqtvbcdghklmnpqtv\u212A\u212Ab<", "bcdghklmnpqtvbcdghklmnpqtvKK"},
};

// Prints only the case name.
void PrintTo(const LongWordCase& c, std::ostream* os) { *os << c.name; }

// Every case runs under all four combinations of output mode and normalisation form.
class LongWord : public testing::TestWithParam<std::tuple<LongWordCase, OutputMode, UnicodeForm>> {};

TEST_P(LongWord, BackBelowTheLimit) {
  const auto& [c, mode, form] = GetParam();
  Config config = Config::defaults();
  config.unicode_form = form;
  Harness h(mode, config, "", "");
  // The keys are decoded first, so a multi-byte character such as U+212A is one key; each '<'
  // becomes a Backspace event.
  for (char32_t ch : unicode::decode_utf8(c.keys)) {
    h.field.key(h.session, ch == U'<' ? KeyEvent::parse("Backspace") : KeyEvent::character(ch));
    const FakeTextField& f = h.field.field();
    // As in LetterSeparator, the word on display must sit at the end of committed text in Replace
    // mode, or be the whole preedit in Preedit mode, after every key.
    if (mode == OutputMode::Replace) {
      ASSERT_TRUE(f.committed.ends_with(h.session.display()));
    } else {
      ASSERT_EQ(f.preedit, h.session.display());
    }
  }
  std::u32string expected = unicode::decode_utf8(c.expected);
  // One composed literal serves both forms: it is decomposed here for NFD runs before comparing.
  if (form == UnicodeForm::NFD) expected = unicode::nfd(expected);
  EXPECT_EQ(h.text(), unicode::encode_utf8(expected));
}

// The six rows times two modes times two forms give 24 tests.
INSTANTIATE_TEST_SUITE_P(Session, LongWord,
                         testing::Combine(testing::ValuesIn(LONG_WORD_CASES),
                                          testing::Values(OutputMode::Replace, OutputMode::Preedit),
                                          testing::Values(UnicodeForm::NFC, UnicodeForm::NFD)),
                         [](const testing::TestParamInfo<LongWord::ParamType>& info) {
                           // Names such as "horn_Preedit_NFD".
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  test::mode_name(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) == UnicodeForm::NFD ? "_NFD" : "_NFC");
                         });

}  // namespace
}  // namespace mvl_engine

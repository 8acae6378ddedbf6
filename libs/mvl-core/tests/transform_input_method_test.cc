/*
 * Checks the lookup methods of InputMethodSpec for the four conventions. These are tone key to
 * tone number and back, the key for a letter and mark, whether a key is an extra-word key or a
 * function key, the letter typed by a stand-alone or insert key, the marks a key can place, and
 * lookup of a method by name. Lookups are exact: in Telex 's' is tone 1 but 'S' is no tone, and
 * 'w' stands for ư but 'W' does not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "mvl_core/input_method.h"

namespace {

using mvl_core::rules::InputMethodSpec;
using mvl_core::rules::MarkedLetter;
using vi_syllable::Mark;
namespace rules = mvl_core::rules;

TEST(InputMethodTest, ToneLookupsAreExact) {
  // The cases show Telex 's' as 1, VIQR '`' as 2, VNI '3' as 3, and Telex 'j' and VIQR '.' as 5.
  // Tone 0 has no key in any method.
  EXPECT_EQ(rules::TELEX.tone_of(U's'), 1);
  EXPECT_EQ(rules::TELEX.tone_of(U'S'), std::nullopt);
  EXPECT_EQ(rules::TELEX.tone_key(5), U'j');
  EXPECT_EQ(rules::VNI.tone_of(U'3'), 3);
  EXPECT_EQ(rules::VIQR.tone_of(U'`'), 2);
  EXPECT_EQ(rules::VIQR.tone_key(5), U'.');
  for (const InputMethodSpec* spec : {&rules::TELEX, &rules::SIMPLE_TELEX, &rules::VNI, &rules::VIQR}) {
    SCOPED_TRACE(spec->name);
    EXPECT_EQ(spec->tone_key(0), std::nullopt);
  }
}

struct MarkKeyCase {
  const InputMethodSpec* spec;
  char32_t letter;
  Mark mark;
  // nullopt when the method has no key for that letter and mark, such as Telex u with a
  // circumflex.
  std::optional<char32_t> key;
};

const MarkKeyCase MARK_KEY_CASES[] = {
    {&rules::TELEX, U'a', Mark::Circumflex, U'a'},  {&rules::TELEX, U'e', Mark::Circumflex, U'e'},
    {&rules::TELEX, U'o', Mark::Circumflex, U'o'},  {&rules::TELEX, U'u', Mark::Horn, U'w'},
    {&rules::TELEX, U'o', Mark::Horn, U'w'},        {&rules::TELEX, U'a', Mark::Breve, U'w'},
    {&rules::TELEX, U'd', Mark::Stroke, U'd'},      {&rules::TELEX, U'u', Mark::Circumflex, std::nullopt},
    {&rules::SIMPLE_TELEX, U'o', Mark::Horn, U'w'}, {&rules::VNI, U'o', Mark::Circumflex, U'6'},
    {&rules::VNI, U'u', Mark::Horn, U'7'},          {&rules::VNI, U'a', Mark::Breve, U'8'},
    {&rules::VNI, U'd', Mark::Stroke, U'9'},        {&rules::VIQR, U'e', Mark::Circumflex, U'^'},
    {&rules::VIQR, U'a', Mark::Breve, U'('},        {&rules::VIQR, U'o', Mark::Horn, U'+'},
    {&rules::VIQR, U'd', Mark::Stroke, U'd'},
};

TEST(InputMethodTest, MarkKey) {
  for (const MarkKeyCase& c : MARK_KEY_CASES) {
    SCOPED_TRACE(testing::Message() << c.spec->name << " " << static_cast<unsigned>(c.letter) << " "
                                    << static_cast<int>(c.mark));
    EXPECT_EQ(c.spec->mark_key(c.letter, c.mark), c.key);
  }
}

struct KeyClassCase {
  const InputMethodSpec* spec;
  std::u32string_view keys;
  // Also used by FUNCTION_KEY_CASES, where it holds the expected is_function_key result.
  bool extra_word;  // expected extra_word_key for every key listed
};

// In VNI every digit is an extra-word key and letters are not. VIQR's mark keys and '0' count, but
// d and D do not, although they are function keys below.
const KeyClassCase EXTRA_WORD_CASES[] = {
    {&rules::TELEX, U"swzWSa[]", false}, {&rules::VNI, U"0123456789", true}, {&rules::VNI, U"aw", false},
    {&rules::VIQR, U"'`?~.^(+0", true},  {&rules::VIQR, U"dD", false},
};

TEST(InputMethodTest, ExtraWordKey) {
  for (const KeyClassCase& c : EXTRA_WORD_CASES) {
    for (char32_t k : c.keys) {
      SCOPED_TRACE(testing::Message() << c.spec->name << " key " << static_cast<unsigned>(k));
      EXPECT_EQ(c.spec->extra_word_key(k), c.extra_word);
    }
  }
}

// Telex function keys include upper-case S, W and Z as well as the tone keys, the doubling
// letters, w and the brackets. Simple Telex leaves out the brackets.
const KeyClassCase FUNCTION_KEY_CASES[] = {
    {&rules::TELEX, U"sfrxjzaeowdSWZ[]", true}, {&rules::TELEX, U"bcgh1'", false},
    {&rules::SIMPLE_TELEX, U"swW", true},       {&rules::SIMPLE_TELEX, U"[]", false},
    {&rules::VNI, U"0123456789", true},         {&rules::VNI, U"adw", false},
    {&rules::VIQR, U"'`?~.^(+0dD", true},       {&rules::VIQR, U"aw[", false},
};

TEST(InputMethodTest, FunctionKey) {
  for (const KeyClassCase& c : FUNCTION_KEY_CASES) {
    for (char32_t k : c.keys) {
      SCOPED_TRACE(testing::Message() << c.spec->name << " key " << static_cast<unsigned>(k));
      EXPECT_EQ(c.spec->is_function_key(k), c.extra_word);
    }
  }
}

TEST(InputMethodTest, LetterKeys) {
  // Only Telex maps a lone 'w' to u with a horn, and only lower-case 'w'. Only Telex has the '['
  // and ']' insert keys.
  EXPECT_EQ(rules::TELEX.standalone_for(U'w'), (MarkedLetter{U'u', Mark::Horn}));
  EXPECT_EQ(rules::TELEX.standalone_for(U'W'), std::nullopt);
  EXPECT_EQ(rules::SIMPLE_TELEX.standalone_for(U'w'), std::nullopt);
  EXPECT_EQ(rules::TELEX.insert_for(U'['), (MarkedLetter{U'o', Mark::Horn}));
  EXPECT_EQ(rules::TELEX.insert_for(U']'), (MarkedLetter{U'u', Mark::Horn}));
  for (const InputMethodSpec* spec : {&rules::SIMPLE_TELEX, &rules::VNI, &rules::VIQR}) {
    SCOPED_TRACE(spec->name);
    EXPECT_EQ(spec->insert_for(U'['), std::nullopt);
    EXPECT_EQ(spec->insert_for(U']'), std::nullopt);
  }
}

TEST(InputMethodTest, MarksFor) {
  // Telex 'w' has three possible marks in order: the first has both set, the second does not, and
  // the last is a breve. VNI '7' has two.
  auto w = rules::TELEX.marks_for(U'w');
  ASSERT_TRUE(w);
  ASSERT_EQ(w->size(), 3u);
  EXPECT_TRUE((*w)[0].both);
  EXPECT_FALSE((*w)[1].both);
  EXPECT_EQ((*w)[2].mark, Mark::Breve);
  EXPECT_EQ(rules::TELEX.marks_for(U's'), std::nullopt);
  EXPECT_EQ(rules::TELEX.marks_for(U'W'), std::nullopt);
  ASSERT_TRUE(rules::VNI.marks_for(U'7'));
  EXPECT_EQ(rules::VNI.marks_for(U'7')->size(), 2u);
}

// Names match exactly and in lower case. "VNI" and "" both fall back to TELEX, so an unknown name
// still returns a method.
TEST(InputMethodTest, MethodByName) {
  EXPECT_EQ(&rules::method_by_name("vni"), &rules::VNI);
  EXPECT_EQ(&rules::method_by_name("viqr"), &rules::VIQR);
  EXPECT_EQ(&rules::method_by_name("simple_telex"), &rules::SIMPLE_TELEX);
  EXPECT_EQ(&rules::method_by_name("telex"), &rules::TELEX);
  EXPECT_EQ(&rules::method_by_name("VNI"), &rules::TELEX);
  EXPECT_EQ(&rules::method_by_name(""), &rules::TELEX);
  EXPECT_EQ(rules::VIQR.name, "viqr");
  EXPECT_EQ(rules::SIMPLE_TELEX.name, "simple_telex");
}

}  // namespace

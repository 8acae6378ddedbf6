/*
 * Checks the table that describes each Config option: its key, label, group and choices.
 * fields_in, find_config_field and config_field must all return entries of CONFIG_FIELDS. A
 * field's typed member pointer is only given for its own type. Each choice must round-trip through
 * set_choice, choice_value and the written JSON, and a value that is not among the choices must
 * change nothing.
 */
#include <mvl_engine/config_fields.h>

#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mvl_engine {
namespace {

// What each group puts back to its defaults; the window's reset buttons and
// the document's group reset rely on exactly these.
struct GroupCase {
  OptionGroup group;
  std::vector<FieldId> fields;
};

// Order matters: the vectors are compared as a whole, so each group must yield its fields in
// exactly this order.
const GroupCase GROUP_CASES[] = {
    {OptionGroup::Typing,
     {FieldId::InputMethod, FieldId::ToneStyle, FieldId::SpellCheck, FieldId::WAsU, FieldId::BracketKeys,
      FieldId::QuickTelex, FieldId::AllowCodaK}},
    {OptionGroup::Macro,
     {FieldId::MacroEnabled, FieldId::MacroDigits, FieldId::MacroUndo, FieldId::MacroInOffMode}},
    {OptionGroup::Apps, {FieldId::ExcludedApps, FieldId::AppProfiles}},
    {OptionGroup::Output,
     {FieldId::AutoCapitalize, FieldId::DefaultVietnamese, FieldId::EditPreviousWord,
      FieldId::RestoreAfterSpace, FieldId::SmartCaps, FieldId::UnicodeForm}},
};

TEST(ConfigFields, GroupsHoldTheirOptions) {
  for (const GroupCase& c : GROUP_CASES) {
    SCOPED_TRACE(static_cast<int>(c.group));
    std::vector<FieldId> found;
    for (const ConfigField& field : fields_in(c.group)) found.push_back(field.id);
    EXPECT_EQ(found, c.fields);
  }
}

TEST(ConfigFields, KeysAndLabels) {
  for (const ConfigField& field : CONFIG_FIELDS) {
    SCOPED_TRACE(field.key);
    // The lookup must return the table entry itself, compared by address, not a copy.
    EXPECT_EQ(find_config_field(field.key), &field);
    EXPECT_FALSE(field.label.empty());
  }
  EXPECT_EQ(find_config_field("nope"), nullptr);
  // as<T>() gives the member pointer only when the field really holds a T; InputMethod is not a
  // bool, so it gives nullptr.
  EXPECT_EQ(config_field(FieldId::SmartCaps).as<bool>(), &Config::smart_caps);
  EXPECT_EQ(config_field(FieldId::InputMethod).as<bool>(), nullptr);
}

// Every choice of the three choice fields can be set and read back; the
// engine's reader accepts the same text.
TEST(ConfigFields, ChoicesRoundTrip) {
  for (FieldId id : {FieldId::InputMethod, FieldId::ToneStyle, FieldId::UnicodeForm}) {
    const ConfigField& field = config_field(id);
    SCOPED_TRACE(field.key);
    ASSERT_FALSE(field.choices.empty());
    for (const FieldChoice& choice : field.choices) {
      Config config;
      ASSERT_TRUE(set_choice(field, config, choice.value));
      EXPECT_EQ(choice_value(field, config), choice.value);
      nlohmann::json written = config.to_json();
      // The written key is field.key, and the value is the choice text as it is.
      EXPECT_EQ(written[std::string(field.key)], std::string(choice.value));
    }
  }
}

TEST(ConfigFields, UnknownChoiceChangesNothing) {
  Config config;
  config.input_method = "hand-written";
  const ConfigField& method = config_field(FieldId::InputMethod);
  // A value that is not among the choices is still read back raw.
  EXPECT_EQ(choice_value(method, config), "hand-written");
  // set_choice returns false and leaves config alone for a value not among the field's choices,
  // for a choice that belongs to another field, and for a field that has no choices. choice_value
  // of such a field is empty.
  EXPECT_FALSE(set_choice(method, config, "VNI"));
  EXPECT_FALSE(set_choice(config_field(FieldId::ToneStyle), config, "telex"));
  EXPECT_FALSE(set_choice(config_field(FieldId::SpellCheck), config, "true"));
  EXPECT_EQ(choice_value(config_field(FieldId::SpellCheck), config), "");
  Config expected;
  expected.input_method = "hand-written";
  EXPECT_EQ(config, expected);
}

}  // namespace
}  // namespace mvl_engine

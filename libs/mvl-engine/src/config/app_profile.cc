/*
 * Reads application profiles from JSON text or from a parsed JSON value, and writes one profile in
 * two forms. Both readers go through the shared record readers. Text is parsed into a document and
 * read through TextNode, a value is read through ValueNode, and any fault comes back as a message
 * with a JSON pointer. The value form builds an nlohmann::json object, whose members end up sorted
 * by key. The text form streams members through JsonWriter in the order of read_profile's field
 * indexes. Absent optional members become null in both forms, and the optional readers read null
 * back as absent.
 */
#include <mvl_engine/app_profile.h>

#include <nlohmann/json.hpp>

#include "config/app_profile_read.h"
#include "config/json_text.h"

namespace mvl_engine {
namespace {

template <class T>
nlohmann::json optional_value(const std::optional<T>& v) {
  if (!v) return nullptr;
  return nlohmann::json(*v);
}

template <class E>
nlohmann::json optional_name(const std::optional<E>& v) {
  if (!v) return nullptr;
  return nlohmann::json(std::string(json_name(*v)));
}

nlohmann::json optional_text(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  // Strings are made well-formed UTF-8 before they go into the value, as Config's value form does
  // with its text.
  return nlohmann::json(json_detail::well_formed(*v));
}

}  // namespace

JsonResult<AppProfileMap> AppProfile::from_json(std::string_view text) {
  std::string syntax_error;
  auto doc = json_detail::parse_text(text, &syntax_error);
  // A syntax error carries no pointer, so the result's path is empty.
  if (!doc) return JsonResult<AppProfileMap>::failure(std::move(syntax_error));
  AppProfileMap map;
  json_detail::Fault err;
  // Node 0 is the document's root. Text keeps repeated keys, so a profile that names a field twice
  // fails, and a repeated application id keeps its later profile.
  if (!json_detail::read_profile_map(json_detail::TextNode(*doc, 0), map, err)) {
    return JsonResult<AppProfileMap>::failure(std::move(err.message), err.pointer());
  }
  return JsonResult<AppProfileMap>::success(std::move(map));
}

JsonResult<AppProfile> AppProfile::from_json_value(const nlohmann::json& value) {
  AppProfile p;
  json_detail::Fault err;
  if (!json_detail::read_profile(json_detail::ValueNode(value), p, err)) {
    return JsonResult<AppProfile>::failure(std::move(err.message), err.pointer());
  }
  return JsonResult<AppProfile>::success(std::move(p));
}

nlohmann::json AppProfile::to_json() const {
  // Insertion order does not matter here: the object sorts its members, so backspace_delay_ms
  // comes first in the result.
  nlohmann::json j = nlohmann::json::object();
  j["output_mode"] = optional_name(output_mode);
  j["backspace_delay_ms"] = backspace_delay_ms;
  j["delay_per_char_ms"] = delay_per_char_ms;
  j["wait_ack"] = wait_ack;
  j["edit_previous_word"] = optional_value(edit_previous_word);
  j["restore_after_space"] = optional_value(restore_after_space);
  j["vietnamese"] = optional_value(vietnamese);
  j["input_method"] = optional_text(input_method);
  j["tone_style"] = optional_name(tone_style);
  j["spell_check"] = optional_value(spell_check);
  j["charset"] = optional_text(charset);
  return j;
}

std::string AppProfile::to_json(JsonStyle style) const {
  json_detail::JsonWriter w(style);
  json_detail::write_profile(w, *this);
  return w.take();
}

namespace json_detail {
namespace {

void write_optional(JsonWriter& w, const std::optional<bool>& v) {
  if (v) {
    w.boolean(*v);
  } else {
    w.null();
  }
}

void write_optional(JsonWriter& w, const std::optional<std::string>& v) {
  if (v) {
    w.string(*v);
  } else {
    w.null();
  }
}

template <class E>
void write_optional_name(JsonWriter& w, const std::optional<E>& v) {
  if (v) {
    w.string(json_name(*v));
  } else {
    w.null();
  }
}

}  // namespace

// Members are written in the order of read_profile's field indexes, from 0 for output_mode through
// 10 for charset. The three members that are not optional are always written as values, never as
// null.
void write_profile(JsonWriter& w, const AppProfile& p) {
  w.begin_object();
  w.key("output_mode");
  write_optional_name(w, p.output_mode);
  w.key("backspace_delay_ms");
  w.unsigned_integer(p.backspace_delay_ms);
  w.key("delay_per_char_ms");
  w.unsigned_integer(p.delay_per_char_ms);
  w.key("wait_ack");
  w.boolean(p.wait_ack);
  w.key("edit_previous_word");
  write_optional(w, p.edit_previous_word);
  w.key("restore_after_space");
  write_optional(w, p.restore_after_space);
  w.key("vietnamese");
  write_optional(w, p.vietnamese);
  w.key("input_method");
  write_optional(w, p.input_method);
  w.key("tone_style");
  write_optional_name(w, p.tone_style);
  w.key("spell_check");
  write_optional(w, p.spell_check);
  w.key("charset");
  write_optional(w, p.charset);
  w.end_object();
}

}  // namespace json_detail
}  // namespace mvl_engine

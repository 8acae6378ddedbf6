// Readers of one profile and of a map of profiles, for both kinds of node.
#pragma once

#include <mvl_engine/app_profile.h>

#include "config/json_read.h"
#include "config/json_writer.h"

namespace mvl_engine::json_detail {

template <class Node>
bool read_profile(const Node& n, AppProfile& out, Fault& err) {
  AppProfile p;
  auto field = [&p](std::size_t index, const Node& v, Fault& e) -> bool {
    switch (index) {
      case 0: return read_optional_enum(v, OUTPUT_MODE_NAMES, p.output_mode, e);
      case 1: return read_u32(v, p.backspace_delay_ms, e);
      case 2: return read_u32(v, p.delay_per_char_ms, e);
      case 3: return read_bool(v, p.wait_ack, e);
      case 4: return read_optional_bool(v, p.edit_previous_word, e);
      case 5: return read_optional_bool(v, p.restore_after_space, e);
      case 6: return read_optional_bool(v, p.vietnamese, e);
      case 7: return read_optional_string(v, p.input_method, e);
      case 8: return read_optional_enum(v, TONE_STYLE_NAMES, p.tone_style, e);
      case 9: return read_optional_bool(v, p.spell_check, e);
      case 10: return read_optional_string(v, p.charset, e);
    }
    return true;
  };
  if (!read_record(n, AppProfile::KEYS, "AppProfile", field, err)) return false;
  out = std::move(p);
  return true;
}

// Each member's key is an application id, kept as written; a repeated id keeps
// its later profile.
template <class Node>
bool read_profile_map(const Node& n, AppProfileMap& out, Fault& err) {
  return read_map(n, out, err, [](const Node& v, AppProfile& p, Fault& e) { return read_profile(v, p, e); });
}

void write_profile(JsonWriter& w, const AppProfile& p);

}  // namespace mvl_engine::json_detail

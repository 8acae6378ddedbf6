// Configuration and profile JSON, profile getters and the session's word lists.
#include <marivelle.h>

#include <mvl_engine/app_profile.h>
#include <mvl_engine/config.h>

#include <string>
#include <utility>

#include "session_p.h"

using mvl_ffi::with_session;

namespace {

// JSON text for the shared JSON buffer; the empty text when it cannot be made.
template <class Write>
const char* store_json(MvlSession& s, Write&& write) {
  // An exception from `write` and any text holding U+0000 both end as the empty string, so callers
  // always get a readable pointer. That pointer lives in `json_text` and stays valid only until
  // the next JSON getter on this session.
  std::string text;
  try {
    text = write();
  } catch (...) { text.clear(); }
  if (text.find('\0') != std::string::npos) text.clear();
  s.json_text = std::move(text);
  return s.json_text.c_str();
}

// When `apply` is set, the snapshot is taken before `reload_config`, because the reload can change
// the word shown. The returned action's deletion must be measured on what stood in the field
// before the call.
bool patch_config(MvlSession* session, const char* json, MvlAction* out, bool apply) noexcept {
  if (json == nullptr) return false;
  return with_session(session, false, [&](MvlSession& s) {
    if (apply) mvl_ffi::take_before(s, s.before, false);
    // A rejected patch gives no config, and false returns with the shared configuration left as it
    // was.
    std::optional<mvl_engine::Config> next = s.shared->config.apply_json_patch(mvl_ffi::read_text(json));
    if (!next) return false;
    s.shared->config = std::move(*next);
    mvl_engine::Action action = s.session.reload_config();
    // New macros can change how far a deletion reaches into committed text, so `tail_reach` is
    // recomputed before `to_c` measures anything.
    mvl_ffi::update_tail_reach(s);
    // `mvl_set_config_json` drops the reload's action, and `out` is written only on success.
    if (apply && out != nullptr) *out = mvl_ffi::to_c(s, action, s.before);
    return true;
  });
}

}  // namespace

const char* mvl_config_json(MvlSession* session) noexcept {
  return with_session<const char*>(session, nullptr, [](MvlSession& s) {
    return store_json(s, [&] { return s.session.config().to_json(mvl_engine::JsonStyle::Compact); });
  });
}

bool mvl_set_config_json(MvlSession* session, const char* json) noexcept {
  return patch_config(session, json, nullptr, false);
}

bool mvl_apply_config_json(MvlSession* session, const char* json, MvlAction* out) noexcept {
  return patch_config(session, json, out, true);
}

// Counts only engine saves through `SharedPorts::save`; assigning a patched configuration here
// does not raise it.
uint64_t mvl_config_version(MvlSession* session) noexcept {
  return session == nullptr ? 0 : session->shared->config_version;
}

const char* mvl_app_profile_json(MvlSession* session) noexcept {
  return with_session<const char*>(session, nullptr, [](MvlSession& s) {
    return store_json(s, [&] { return s.session.profile().to_json(mvl_engine::JsonStyle::Compact); });
  });
}

uint32_t mvl_profile_backspace_delay_ms(MvlSession* session) noexcept {
  return session == nullptr ? 0 : session->session.profile().backspace_delay_ms;
}

uint32_t mvl_profile_delay_per_char_ms(MvlSession* session) noexcept {
  return session == nullptr ? 0 : session->session.profile().delay_per_char_ms;
}

uint32_t mvl_profile_output_mode(MvlSession* session) noexcept {
  if (session == nullptr) return MVL_PROFILE_OUTPUT_NONE;
  const auto& mode = session->session.profile().output_mode;
  // Gives `MVL_PROFILE_OUTPUT_NONE` when the profile leaves the mode unset.
  if (!mode) return MVL_PROFILE_OUTPUT_NONE;
  return *mode == mvl_engine::OutputMode::Replace ? MVL_PROFILE_OUTPUT_REPLACE : MVL_PROFILE_OUTPUT_PREEDIT;
}

bool mvl_profile_wait_ack(MvlSession* session) noexcept {
  return session != nullptr && session->session.profile().wait_ack;
}

void mvl_add_dictionary_words(MvlSession* session, const char* words, bool vietnamese) noexcept {
  if (words == nullptr) return;
  mvl_ffi::with_session_void(session, [&](MvlSession& s) {
    std::string text = mvl_ffi::read_text(words);
    // `own_dictionary` copies the default lists first if they are still shared, so other sessions
    // keep the old words. The added words are lower-cased.
    mvl_ffi::WordLists& lists = s.shared->own_dictionary();
    mvl_ffi::add_words(vietnamese ? lists.vietnamese : lists.english, text);
  });
}

void mvl_load_dictionary(MvlSession* session, const char* english_words,
                         const char* vietnamese_words) noexcept {
  // A NULL list keeps that list as it is, and a non-NULL list replaces it outright.
  if (english_words == nullptr && vietnamese_words == nullptr) return;
  mvl_ffi::with_session_void(session, [&](MvlSession& s) {
    mvl_ffi::WordSet english, vietnamese;
    // Both lists are built in local sets before `own_dictionary` is touched. A failure while
    // reading therefore leaves the session's dictionary unchanged.
    if (english_words != nullptr) mvl_ffi::add_words(english, mvl_ffi::read_text(english_words));
    if (vietnamese_words != nullptr) mvl_ffi::add_words(vietnamese, mvl_ffi::read_text(vietnamese_words));
    mvl_ffi::WordLists& lists = s.shared->own_dictionary();
    if (english_words != nullptr) lists.english = std::move(english);
    if (vietnamese_words != nullptr) lists.vietnamese = std::move(vietnamese);
  });
}

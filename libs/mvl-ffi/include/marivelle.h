/*
 * marivelle.h — the C interface of libmarivelle (soname libmarivelle.so.0).
 *
 * A Vietnamese input method engine for front ends of input-method frameworks.
 * A front end creates one session per input context, feeds it every key and
 * applies the MvlAction that each call returns.
 *
 * Calling order (libs/mvl-ffi/examples/minimal_front_end.c shows all of it):
 *
 *  1. mvl_session_new once per input context; mvl_focus_changed whenever an
 *     application gains focus, then mvl_set_field_kind for its field.
 *  2. For each key: mvl_set_surrounding_text with the text before the caret
 *     (NULL when the host cannot tell), mvl_process_key or mvl_process_char,
 *     then apply the action, through mvl_plan_action, before the next call.
 *  3. When a plan is refused: let the key through as typed, then call
 *     mvl_flush (not mvl_reset) and apply the action it returns.
 *  4. mvl_cursor_moved when the caret moves by other means; mvl_flush when
 *     the word must end; mvl_session_free at the end.
 *
 * Apply every action returned, including those of the event calls: the
 * session assumes that what it asked for stands in the field.
 *
 * Conventions shared by every function:
 *
 *  - Text arguments are NUL-terminated UTF-8. Ill-formed byte sequences are
 *    replaced by U+FFFD, never rejected. Where an argument is marked optional,
 *    NULL means "none".
 *  - Text results are NUL-terminated UTF-8 owned by the library. The caller
 *    never frees them. A string returned for a session lives in one of that
 *    session's buffers and stays valid until the next call that refills the
 *    same buffer, or until mvl_session_free. Each declaration below names its
 *    buffer. A call that returns an action of kind 0 (MVL_ACTION_PASS) refills
 *    no buffer. mvl_charset_list and mvl_version return static text that lives
 *    as long as the process.
 *  - Counts and positions in MvlAction and MvlPlan are UTF-16 code units
 *    (a character from U+10000 up counts two).
 *  - NULL session or NULL required argument: the call does nothing and gives
 *    its neutral result (the zero action, 0, false or NULL).
 *  - No call ever lets a failure escape. A failure inside a session call
 *    drops the word being typed (configuration, focus and buffers stay) and
 *    gives the neutral result; the session stays usable.
 *  - Threads: a session (and every pointer it returned) belongs to one thread
 *    at a time; the library takes no locks. Different sessions may be used on
 *    different threads at once. Functions that take no session
 *    (mvl_charset_list, the offset functions, mvl_is_word_codepoint,
 *    mvl_version) may be called from any thread.
 */
#ifndef MARIVELLE_H
#define MARIVELLE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define MVL_API __attribute__((visibility("default")))
#else
#define MVL_API
#endif

#ifdef __cplusplus
#define MVL_NOEXCEPT noexcept
#define MVL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#define MVL_ALIGNOF(type) alignof(type)
extern "C" {
#else
#define MVL_NOEXCEPT
#define MVL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#define MVL_ALIGNOF(type) _Alignof(type)
#endif

/* Opaque session handle: made by mvl_session_new, destroyed by mvl_session_free. */
typedef struct MvlSession MvlSession;

/* MvlAction.kind */
#define MVL_ACTION_PASS 0u    /* the library did nothing: after a key, the key goes on as usual */
#define MVL_ACTION_PREEDIT 1u /* show text as the preedit, caret at cursor_utf16 */
#define MVL_ACTION_REPLACE 2u /* delete delete_utf16 units before the caret, insert text */
#define MVL_ACTION_COMMIT 3u  /* end the preedit by inserting text */

/*
 * What a key or event asks the front end to do. 24 bytes, returned by value.
 * The zero action (every byte 0) is kind MVL_ACTION_PASS with a NULL text.
 * For kinds 1 to 3, text points into the session's action buffer: use or copy
 * it before the next call on the same session that returns an action of
 * kind 1 to 3 (or before mvl_session_free).
 */
typedef struct MvlAction {
  uint32_t kind;         /* MVL_ACTION_* */
  uint32_t delete_utf16; /* replace: UTF-16 units to delete just before the caret; else 0 */
  uint32_t cursor_utf16; /* preedit: caret inside text, UTF-16 units from its start; else 0 */
  bool pass_key;         /* replace, commit: send the key itself after the edit; else false */
  uint8_t reserved[3];   /* 0 in the zero action */
  const char* text;      /* preedit, replace (insertion), commit text; NULL for kind 0 */
} MvlAction;

/* MvlPlan.kind — numbered differently from MvlAction.kind: here 2 is commit, 3 replace. */
#define MVL_PLAN_PASS 0u
#define MVL_PLAN_PREEDIT 1u
#define MVL_PLAN_COMMIT 2u
#define MVL_PLAN_REPLACE 3u
#define MVL_PLAN_REFUSED 4u /* the replacement cannot be done safely; do nothing */

/*
 * An action turned into a concrete edit of the field (mvl_plan_action).
 * 32 bytes; the caller provides it, the library fills it (padding untouched).
 * text points into the session's plan buffer, valid until the next plan call
 * on the same session that has text, or mvl_session_free.
 */
typedef struct MvlPlan {
  uint8_t kind;          /* MVL_PLAN_* */
  uint32_t delete_utf16; /* UTF-16 units to delete before the caret */
  uint32_t delete_chars; /* the same deletion in characters */
  uint32_t cursor_utf16; /* preedit caret, UTF-16 units */
  uint32_t wait_ms;      /* wait between deleting and inserting */
  bool pass_key;         /* send the key itself after the edit */
  const char* text;      /* preedit, commit or insert text; NULL when there is none
                            (pass, refused, an empty preedit, a bare deletion) */
} MvlPlan;

MVL_STATIC_ASSERT(sizeof(bool) == 1, "bool is one byte");
MVL_STATIC_ASSERT(sizeof(MvlAction) == 24, "MvlAction is 24 bytes");
MVL_STATIC_ASSERT(MVL_ALIGNOF(MvlAction) == 8, "MvlAction is 8-aligned");
MVL_STATIC_ASSERT(offsetof(MvlAction, kind) == 0, "MvlAction.kind");
MVL_STATIC_ASSERT(offsetof(MvlAction, delete_utf16) == 4, "MvlAction.delete_utf16");
MVL_STATIC_ASSERT(offsetof(MvlAction, cursor_utf16) == 8, "MvlAction.cursor_utf16");
MVL_STATIC_ASSERT(offsetof(MvlAction, pass_key) == 12, "MvlAction.pass_key");
MVL_STATIC_ASSERT(offsetof(MvlAction, text) == 16, "MvlAction.text");
MVL_STATIC_ASSERT(sizeof(MvlPlan) == 32, "MvlPlan is 32 bytes");
MVL_STATIC_ASSERT(MVL_ALIGNOF(MvlPlan) == 8, "MvlPlan is 8-aligned");
MVL_STATIC_ASSERT(offsetof(MvlPlan, kind) == 0, "MvlPlan.kind");
MVL_STATIC_ASSERT(offsetof(MvlPlan, delete_utf16) == 4, "MvlPlan.delete_utf16");
MVL_STATIC_ASSERT(offsetof(MvlPlan, delete_chars) == 8, "MvlPlan.delete_chars");
MVL_STATIC_ASSERT(offsetof(MvlPlan, cursor_utf16) == 12, "MvlPlan.cursor_utf16");
MVL_STATIC_ASSERT(offsetof(MvlPlan, wait_ms) == 16, "MvlPlan.wait_ms");
MVL_STATIC_ASSERT(offsetof(MvlPlan, pass_key) == 20, "MvlPlan.pass_key");
MVL_STATIC_ASSERT(offsetof(MvlPlan, text) == 24, "MvlPlan.text");

/* Output modes of mvl_session_new and mvl_set_output_mode: 1 replace, any other value preedit. */
#define MVL_OUTPUT_PREEDIT 0
#define MVL_OUTPUT_REPLACE 1

/* ---- Sessions, keys and events ------------------------------------------ */

/*
 * Creates a session. config_json (optional) is the configuration as JSON text:
 * one object (or array in key order) with only white space after it; NULL
 * gives the defaults. mode: MVL_OUTPUT_REPLACE (1), anything else preedit.
 * Returns NULL when config_json is not a valid configuration. The caller owns
 * the session and releases it with mvl_session_free.
 * A config_json without "app_profiles" has no application profiles at all:
 * the built-in ones (and their waits for browsers) are gone. Give
 * "app_profiles": {} to keep them, or an object to add to and override them.
 */
MVL_API MvlSession* mvl_session_new(const char* config_json, int mode) MVL_NOEXCEPT;

/* Destroys the session and every buffer it owns; every pointer it returned
 * becomes invalid. NULL does nothing. */
MVL_API void mvl_session_free(MvlSession* session) MVL_NOEXCEPT;

/*
 * One key. key_name is a single character ("a", "A", "ư") or one of the named
 * keys "Backspace", "Enter", "Escape", "Tab", "Left", "Right", "Up", "Down",
 * "Home", "End", "Delete", "PageUp", "PageDown", or a modifier ("Shift",
 * "Control", "Alt", "Meta", "Super", "Command", "Option", "CapsLock", "Fn");
 * matched exactly, case included; any other name ends the word and passes.
 * A replace deletion counts the UTF-16 units of exactly the text the engine
 * removes, measured on what the session wrote itself: the word shown before
 * the key, the words committed since the caret last moved, the expansion
 * Backspace takes back, the letters typed with Vietnamese off. Only when it
 * wrote nothing there is it measured on the text given to
 * mvl_set_surrounding_text.
 * NULL key_name: the zero action, the session is not touched.
 * Returned text: in the session's action buffer.
 */
MVL_API MvlAction mvl_process_key(MvlSession* session, const char* key_name, bool ctrl, bool alt,
                                  bool meta) MVL_NOEXCEPT;

/* As mvl_process_key with the character key of code_point. A value above
 * 0x10FFFF or in 0xD800..0xDFFF gives the zero action and changes nothing, and
 * so does 0: no text crosses this interface with U+0000 in it, so the session
 * would believe in a character the field never got. */
MVL_API MvlAction mvl_process_char(MvlSession* session, uint32_t code_point, bool ctrl, bool alt,
                                   bool meta) MVL_NOEXCEPT;

/* An application gained focus. app_id (optional) is a window class, desktop
 * file name, executable path or reverse-DNS id; NULL means unknown. Ends the
 * word in progress (the action commits a preedit) and applies the
 * application's profile and remembered Vietnamese/English state. */
MVL_API MvlAction mvl_focus_changed(MvlSession* session, const char* app_id) MVL_NOEXCEPT;

/* Kind of the focused field, 0..5: 1, 2 and 3 turn input off for the field;
 * 4 keeps typing on but expands no macro and makes no letter from the
 * w-as-ư, bracket or quick Telex keys; 0 and 5 type normally; 6 and above
 * are taken as 0. Ends the word in progress. */
MVL_API MvlAction mvl_set_field_kind(MvlSession* session, uint32_t field_kind) MVL_NOEXCEPT;

/* MVL_OUTPUT_REPLACE (1) or preedit (any other value). Ends the word in progress. */
MVL_API MvlAction mvl_set_output_mode(MvlSession* session, int mode) MVL_NOEXCEPT;

/* Switches Vietnamese input on or off. When the focused application has an
 * id, the new state is remembered in the configuration and
 * mvl_config_version goes up (save mvl_config_json then). */
MVL_API MvlAction mvl_toggle_vietnamese(MvlSession* session) MVL_NOEXCEPT;

/* The caret moved by other means (mouse, host shortcut): ends the word. */
MVL_API MvlAction mvl_cursor_moved(MvlSession* session) MVL_NOEXCEPT;

/* Ends the word in progress now (a preedit is committed). */
MVL_API MvlAction mvl_flush(MvlSession* session) MVL_NOEXCEPT;

/* Drops the word in progress without any action; a preedit the front end
 * still shows is the front end's to clear. A word that stands in the field
 * (replace mode, or a word of the field being edited) stays there, and the
 * session then forgets the text before it too: Backspace reopens no earlier
 * word and takes back no expansion. With no word in progress, or one shown
 * only as a preedit, the session keeps the text before the caret as it knew
 * it: Backspace can still reopen the last word ended by a separator or take
 * back the last expansion, and a macro can still reach across into earlier
 * words (mvl_flush forgets all that). No buffer changes.
 * Not the call after a refused plan: there mvl_flush ends the word and gives
 * the action (a preedit commit) that keeps the field and session in step. */
MVL_API void mvl_reset(MvlSession* session) MVL_NOEXCEPT;

/* The text before the caret, when the host offers it (optional; NULL clears
 * it). Give it before the key it concerns. The library keeps a copy. With it,
 * a macro reaching across words also leaves alone a character that begins in
 * text the session did not write (the rest of a flag, of an emoji sequence,
 * of a Hangul syllable); without it, only marks and dependent jamo at the
 * start of the session's text are known to belong to what stands before. */
MVL_API void mvl_set_surrounding_text(MvlSession* session, const char* text) MVL_NOEXCEPT;

/* Whether Vietnamese input is on. */
MVL_API bool mvl_is_enabled(MvlSession* session) MVL_NOEXCEPT;

/* The word being typed as shown (empty when none). Returned text: in the
 * session's display buffer, valid until the next mvl_display_text. */
MVL_API const char* mvl_display_text(MvlSession* session) MVL_NOEXCEPT;

/* ---- Configuration, profiles and dictionaries --------------------------- */

/* The configuration in force as compact JSON text (22 keys). Returned text: in
 * the session's JSON buffer, which mvl_app_profile_json shares: each call
 * invalidates the other's pointer. */
MVL_API const char* mvl_config_json(MvlSession* session) MVL_NOEXCEPT;

/* Replaces the configuration keys present in json (a JSON object; each key
 * replaced whole). Ends the word in progress and drops the resulting action
 * (a preedit still shown must be cleared or committed by the front end; see
 * mvl_apply_config_json). Returns false, changing nothing, when json is NULL,
 * not an object, or gives an invalid configuration. Never changes
 * mvl_config_version. Profiles and the on/off state follow at the next
 * mvl_focus_changed. */
MVL_API bool mvl_set_config_json(MvlSession* session, const char* json) MVL_NOEXCEPT;

/* As mvl_set_config_json, and writes the action that ends the word to *out
 * when out is not NULL (its text in the session's action buffer). On false,
 * *out is not written. */
MVL_API bool mvl_apply_config_json(MvlSession* session, const char* json, MvlAction* out) MVL_NOEXCEPT;

/* Number of times the engine itself saved its configuration (only on
 * mvl_toggle_vietnamese with a focused application). Starts at 0. */
MVL_API uint64_t mvl_config_version(MvlSession* session) MVL_NOEXCEPT;

/* The focused application's profile as compact JSON text (11 keys, absent
 * values null). Returned text: in the JSON buffer shared with mvl_config_json. */
MVL_API const char* mvl_app_profile_json(MvlSession* session) MVL_NOEXCEPT;

/* Delays of the focused application's profile, in milliseconds. */
MVL_API uint32_t mvl_profile_backspace_delay_ms(MvlSession* session) MVL_NOEXCEPT;
MVL_API uint32_t mvl_profile_delay_per_char_ms(MvlSession* session) MVL_NOEXCEPT;

/*
 * The output mode the focused application's profile asks for:
 *   0 none set, 1 preedit, 2 replace.
 * NOTE: numbered differently from the mode argument of mvl_session_new and
 * mvl_set_output_mode (1 replace, other values preedit). The session does not
 * apply it by itself; a front end that honours it converts and calls
 * mvl_set_output_mode (profile 2 -> MVL_OUTPUT_REPLACE, 1 -> MVL_OUTPUT_PREEDIT).
 */
#define MVL_PROFILE_OUTPUT_NONE 0u
#define MVL_PROFILE_OUTPUT_PREEDIT 1u
#define MVL_PROFILE_OUTPUT_REPLACE 2u
MVL_API uint32_t mvl_profile_output_mode(MvlSession* session) MVL_NOEXCEPT;

/* "wait_ack" of the focused application's profile. */
MVL_API bool mvl_profile_wait_ack(MvlSession* session) MVL_NOEXCEPT;

/* Adds the words of `words` (split at Unicode white space, lower-cased) to
 * the session's Vietnamese word set when vietnamese is true, else to its
 * English set. Other sessions are not affected. NULL words does nothing. */
MVL_API void mvl_add_dictionary_words(MvlSession* session, const char* words, bool vietnamese) MVL_NOEXCEPT;

/* Replaces the session's English set by the words of english_words and its
 * Vietnamese set by those of vietnamese_words; a NULL text (optional) leaves
 * that set as it is, an empty text empties it. */
MVL_API void mvl_load_dictionary(MvlSession* session, const char* english_words,
                                 const char* vietnamese_words) MVL_NOEXCEPT;

/* ---- Character sets ----------------------------------------------------- */

/* The 16 charsets, one line each: key, TAB, display name, LF. Static text,
 * the same pointer on every call; never NULL. */
MVL_API const char* mvl_charset_list(void) MVL_NOEXCEPT;

/* Unicode (NFC) text from text in the charset's text form. charset is a key,
 * alias or display name; an unknown name means unicode. Returned text: in the
 * session's charset buffer (shared with mvl_charset_decode_bytes and
 * mvl_charset_encode). NULL for a NULL argument; the buffer is then kept. */
MVL_API const char* mvl_charset_decode(MvlSession* session, const char* charset,
                                       const char* text) MVL_NOEXCEPT;

/* Unicode (NFC) text from len bytes of a legacy encoding (each byte one
 * character). Returned text: in the charset buffer. NULL for a NULL
 * argument (also with len 0), and NULL when the bytes hold a 0 byte, which a
 * NUL-terminated result cannot carry. */
MVL_API const char* mvl_charset_decode_bytes(MvlSession* session, const char* charset, const uint8_t* bytes,
                                             size_t len) MVL_NOEXCEPT;

/* text in the charset's text form (legacy encodings one character per byte,
 * as UTF-8). Returned text: in the charset buffer. */
MVL_API const char* mvl_charset_encode(MvlSession* session, const char* charset,
                                       const char* text) MVL_NOEXCEPT;

/* The bytes of text in an 8-bit charset; the count goes to *out_len when
 * out_len is not NULL. Returns NULL (leaving *out_len and the previous result
 * alone) when the charset has no byte form or a character has no byte. An
 * empty result is a non-NULL pointer with 0 bytes. Returned bytes: in the
 * session's byte buffer, valid until the next successful call of this
 * function on the session. */
MVL_API const uint8_t* mvl_charset_encode_bytes(MvlSession* session, const char* charset, const char* text,
                                                size_t* out_len) MVL_NOEXCEPT;

/* ---- Edit plans, text offsets, version ---------------------------------- */

/*
 * Turns an action into an edit verified against the field. field_kind as in
 * mvl_set_field_kind. before_text (optional): the text before the caret as
 * the front end knows it. surrounding_text (optional): the field's text as the
 * host reports it, with caret and anchor (other end of the selection) in
 * UTF-16 units within it. trusted: before_text really ends at the caret.
 * The wait comes from the focused application's profile.
 * Returns false, writing nothing, for a NULL session, action or plan, or an
 * action kind above 3. A refused replacement is true with MVL_PLAN_REFUSED.
 * plan->text: in the session's plan buffer.
 *
 * Give as before_text only what the front end knows it put before the caret
 * (or NULL): the host's text is then checked against it, and a caret moved
 * behind the front end's back, a selection, a letter after the caret or a
 * stale surrounding text makes the plan refused rather than delete the wrong
 * characters. On MVL_PLAN_REFUSED let the key through as typed and call
 * mvl_flush; the keys of that word stay as typed, nothing is lost.
 *
 * plan->wait_ms: wait this long after sending the deletion before sending
 * the insertion, so that an application which takes deletions (as BackSpace
 * events, say) later than text gets them in order. It comes from the focused
 * application's profile (3 ms unless the profile sets "wait_ack") and
 * protects only against an application no slower than its profile says;
 * deletions that arrive later still, or that the application drops, lose or
 * double characters.
 */
MVL_API bool mvl_plan_action(MvlSession* session, const MvlAction* action, uint32_t field_kind,
                             const char* before_text, const char* surrounding_text, uint32_t caret,
                             uint32_t anchor, bool trusted, MvlPlan* plan) MVL_NOEXCEPT;

/* Fallback modes of mvl_plan_action_with_fallback: when a replacement is
 * refused, nothing is selected and no word character follows the caret,
 * plan it again as trusted. A trusted plan deletes without checking the
 * field, so modes 1 and 2 trade safety for transformation: a stale or
 * missing surrounding text gets through and the wrong characters go.
 * MVL_FALLBACK_NEVER is the safe choice. */
#define MVL_FALLBACK_NEVER 0u
#define MVL_FALLBACK_WITH_SURROUNDING 1u /* only when surrounding_text is given */
#define MVL_FALLBACK_ALWAYS 2u

/* As mvl_plan_action with a fallback mode; a mode above 2 gives false. */
MVL_API bool mvl_plan_action_with_fallback(MvlSession* session, const MvlAction* action, uint32_t field_kind,
                                           const char* before_text, const char* surrounding_text,
                                           uint32_t caret, uint32_t anchor, bool trusted,
                                           uint32_t fallback_mode, MvlPlan* plan) MVL_NOEXCEPT;

/* Offsets in text (ill-formed UTF-8 read as U+FFFD, 3 bytes each).
 * MVL_NO_OFFSET for NULL text, an offset past the end, or a UTF-16 offset
 * inside a surrogate pair. The end of the text is a valid offset. */
#define MVL_NO_OFFSET 0xFFFFFFFFu
MVL_API uint32_t mvl_char_to_byte_offset(const char* text, uint32_t char_index) MVL_NOEXCEPT;
MVL_API uint32_t mvl_char_to_utf16_offset(const char* text, uint32_t char_index) MVL_NOEXCEPT;
MVL_API uint32_t mvl_utf16_to_byte_offset(const char* text, uint32_t utf16_offset) MVL_NOEXCEPT;

/* Whether the code point belongs to a word (ASCII letters, digits, "_",
 * U+00C0..U+024F, U+0300..U+036F, U+1E00..U+1EFF). */
MVL_API bool mvl_is_word_codepoint(uint32_t code_point) MVL_NOEXCEPT;

/* The library's version, "0.1.2": MVL_VERSION is the text this header was
 * written for, mvl_version() the text of the library loaded at run time.
 * Static text, the same pointer on every call. */
#define MVL_VERSION "0.1.2"
MVL_API const char* mvl_version(void) MVL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* MARIVELLE_H */

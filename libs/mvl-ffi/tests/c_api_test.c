/* The C interface as a C front end sees it: built as C11 against marivelle.h
 * and linked to libmarivelle.so. */
#include <marivelle.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts failed checks instead of stopping at the first, so one run reports every failure and main
   can set the exit status. */
static int failures = 0;

/* The do/while(0) wrapper makes CHECK act as one statement after an unbraced if. */
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* Compares every byte, padding included, of the record as the library wrote
 * it (a copy need not carry the padding). */
static int is_zero_record(const MvlAction* a) {
  /* Static storage zero-fills the array, so it is a full all-zero record to compare against. */
  static const unsigned char zero[sizeof(MvlAction)];
  return memcmp(a, zero, sizeof *a) == 0;
}

/* Stores the returned record in a local so its bytes, padding included, can be compared with
   memcmp. */
#define IS_ZERO_ACTION(call)       \
  do {                             \
    MvlAction zero_ = call;        \
    CHECK(is_zero_record(&zero_)); \
  } while (0)

/* A text field as a front end keeps it: committed text and a preedit. */
typedef struct Field {
  /* Both buffers must hold NUL-terminated text, because append and strlen read them as C strings;
     callers zero the Field first. */
  char text[512];
  char preedit[128];
} Field;

/* UTF-16 units of the UTF-8 character that ends at `end`; its start. */
static size_t last_char(const char* text, size_t end, unsigned* units) {
  /* Steps back over continuation bytes (top bits 10) to reach the lead byte. end must be above 0. */
  size_t start = end - 1;
  while (start > 0 && ((unsigned char)text[start] & 0xC0) == 0x80) --start;
  *units = ((unsigned char)text[start] >= 0xF0) ? 2 : 1;
  return start;
}

static void append(char* dst, size_t cap, const char* s) {
  size_t n = strlen(dst), m = strlen(s);
  /* The strict n + m < cap leaves room for the NUL. Text that would not fit is dropped whole
     rather than cut. */
  if (n + m < cap) memcpy(dst + n, s, m + 1);
}

/* Applies an action the way a front end would, then the key if it passes. */
static void apply(Field* f, MvlAction a, const char* key) {
  int key_passes = 0;
  switch (a.kind) {
    case MVL_ACTION_PASS: key_passes = 1; break;
    case MVL_ACTION_PREEDIT:
      CHECK(a.text != NULL);
      snprintf(f->preedit, sizeof f->preedit, "%s", a.text ? a.text : "");
      break;
    case MVL_ACTION_REPLACE: {
      size_t end = strlen(f->text);
      /* delete_utf16 counts UTF-16 units, so whole characters are removed from the end until that
         many units are gone. Deleting 1 unit after a four-byte character would fail the units
         check. */
      unsigned left = a.delete_utf16;
      while (left > 0 && end > 0) {
        unsigned units;
        end = last_char(f->text, end, &units);
        CHECK(units <= left);
        left -= units;
      }
      /* A leftover count means the action asked to delete more than the field holds. */
      CHECK(left == 0);
      f->text[end] = '\0';
      append(f->text, sizeof f->text, a.text);
      key_passes = a.pass_key;
      break;
    }
    case MVL_ACTION_COMMIT:
      f->preedit[0] = '\0';
      append(f->text, sizeof f->text, a.text);
      key_passes = a.pass_key;
      break;
    default: CHECK(!"unknown action kind");
  }
  /* Only one-character key names are typed into the text. "Backspace" removes the last whole
     character, and other names such as "Shift" change nothing. */
  if (key_passes && key && strlen(key) == 1)
    append(f->text, sizeof f->text, key);
  else if (key_passes && key && strcmp(key, "Backspace") == 0 && strlen(f->text) > 0) {
    unsigned units;
    f->text[last_char(f->text, strlen(f->text), &units)] = '\0';
  }
}

static void type(MvlSession* s, Field* f, const char* keys) {
  /* The second byte stays 0, so key is always a one-character C string. */
  char key[2] = {0, 0};
  for (const char* p = keys; *p; ++p) {
    key[0] = *p;
    apply(f, mvl_process_key(s, key, false, false, false), key);
  }
}

static void test_layout(void) {
  /* These sizes and offsets are the record layout a C front end compiles against. If one changes,
     a program built on the old header reads the wrong fields. */
  CHECK(sizeof(MvlAction) == 24);
  CHECK(offsetof(MvlAction, text) == 16);
  CHECK(sizeof(MvlPlan) == 32);
  CHECK(offsetof(MvlPlan, pass_key) == 20);
  CHECK(offsetof(MvlPlan, text) == 24);
}

static void test_null_arguments(void) {
  MvlAction out;
  MvlPlan plan;
  MvlAction pass;
  size_t len = 7;
  memset(&pass, 0, sizeof pass);
  /* The fill bytes let later checks show that a refused call wrote nothing to out or plan. */
  memset(&out, 0xAB, sizeof out);
  memset(&plan, 0xCD, sizeof plan);

  mvl_session_free(NULL);
  IS_ZERO_ACTION(mvl_process_key(NULL, "a", false, false, false));
  IS_ZERO_ACTION(mvl_process_char(NULL, 'a', false, false, false));
  IS_ZERO_ACTION(mvl_focus_changed(NULL, "x"));
  IS_ZERO_ACTION(mvl_set_field_kind(NULL, 0));
  IS_ZERO_ACTION(mvl_set_output_mode(NULL, 1));
  IS_ZERO_ACTION(mvl_toggle_vietnamese(NULL));
  IS_ZERO_ACTION(mvl_cursor_moved(NULL));
  IS_ZERO_ACTION(mvl_flush(NULL));
  mvl_reset(NULL);
  mvl_set_surrounding_text(NULL, "x");
  CHECK(!mvl_is_enabled(NULL));
  CHECK(mvl_display_text(NULL) == NULL);
  CHECK(mvl_config_json(NULL) == NULL);
  CHECK(!mvl_set_config_json(NULL, "{}"));
  CHECK(!mvl_apply_config_json(NULL, "{}", &out));
  CHECK(((unsigned char*)&out)[0] == 0xAB);
  CHECK(mvl_config_version(NULL) == 0);
  CHECK(mvl_app_profile_json(NULL) == NULL);
  CHECK(mvl_profile_backspace_delay_ms(NULL) == 0);
  CHECK(mvl_profile_delay_per_char_ms(NULL) == 0);
  CHECK(mvl_profile_output_mode(NULL) == 0);
  CHECK(!mvl_profile_wait_ack(NULL));
  mvl_add_dictionary_words(NULL, "a", false);
  mvl_load_dictionary(NULL, "a", "b");
  CHECK(mvl_charset_decode(NULL, "vni", "a") == NULL);
  CHECK(mvl_charset_decode_bytes(NULL, "vni", (const uint8_t*)"a", 1) == NULL);
  CHECK(mvl_charset_encode(NULL, "vni", "a") == NULL);
  CHECK(mvl_charset_encode_bytes(NULL, "tcvn3", "a", &len) == NULL);
  /* len keeps its preset 7, so a refused byte encoding leaves the length alone. */
  CHECK(len == 7);
  CHECK(!mvl_plan_action(NULL, &pass, 0, "", NULL, 0, 0, false, &plan));
  CHECK(!mvl_plan_action_with_fallback(NULL, &pass, 0, "", NULL, 0, 0, false, 2, &plan));
  CHECK(((unsigned char*)&plan)[0] == 0xCD);
  CHECK(mvl_char_to_byte_offset(NULL, 0) == MVL_NO_OFFSET);
  CHECK(mvl_char_to_utf16_offset(NULL, 0) == MVL_NO_OFFSET);
  CHECK(mvl_utf16_to_byte_offset(NULL, 0) == MVL_NO_OFFSET);

  {
    MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
    CHECK(s != NULL);
    IS_ZERO_ACTION(mvl_process_key(s, NULL, false, false, false));
    /* 0xD800 is a surrogate and 0x110000 is above the last code point. Neither is a Unicode scalar
       value, so both yield the zero action. */
    IS_ZERO_ACTION(mvl_process_char(s, 0xD800, false, false, false));
    IS_ZERO_ACTION(mvl_process_char(s, 0x110000, false, false, false));
    CHECK(!mvl_set_config_json(s, NULL));
    CHECK(mvl_charset_decode(s, NULL, "a") == NULL);
    CHECK(mvl_charset_decode(s, "vni", NULL) == NULL);
    CHECK(mvl_charset_decode_bytes(s, "vni", NULL, 0) == NULL);
    CHECK(mvl_charset_encode_bytes(s, "tcvn3", NULL, NULL) == NULL);
    CHECK(!mvl_plan_action(s, NULL, 0, "", NULL, 0, 0, false, &plan));
    CHECK(!mvl_plan_action(s, &pass, 0, "", NULL, 0, 0, false, NULL));
    mvl_session_free(s);
  }
}

static void test_typing_replace_mode(void) {
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
  Field f;
  memset(&f, 0, sizeof f);
  CHECK(s != NULL);
  CHECK(mvl_is_enabled(s));
  /* In replace mode each key's action edits f.text directly, so the finished word ends up in the
     committed text and the preedit stays empty. */
  type(s, &f, "vieetj ");
  CHECK(strcmp(f.text, "vi\xE1\xBB\x87t ") == 0); /* "việt " */
  type(s, &f, "nam");
  /* The display text holds only the unfinished word, while f.text already ends in "nam". The
     Backspace that follows therefore leaves "việt na". */
  CHECK(strcmp(mvl_display_text(s), "nam") == 0);
  apply(&f, mvl_process_key(s, "Backspace", false, false, false), "Backspace");
  CHECK(strcmp(f.text, "vi\xE1\xBB\x87t na") == 0);
  mvl_session_free(s);
}

static void test_typing_preedit_mode(void) {
  MvlSession* s = mvl_session_new("{}", MVL_OUTPUT_PREEDIT);
  Field f;
  MvlAction a;
  memset(&f, 0, sizeof f);
  CHECK(s != NULL);
  type(s, &f, "tieengs");
  CHECK(strcmp(f.preedit, "ti\xE1\xBA\xBFng") == 0); /* "tiếng" */
  /* In preedit mode the word stays out of f.text until flush hands it back as a COMMIT. apply then
     clears the preedit and appends the word. */
  a = mvl_flush(s);
  CHECK(a.kind == MVL_ACTION_COMMIT);
  apply(&f, a, NULL);
  CHECK(strcmp(f.text, "ti\xE1\xBA\xBFng") == 0);
  mvl_session_free(s);
}

static void test_buffer_lifetime(void) {
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_PREEDIT);
  MvlAction first, pass;
  first = mvl_process_key(s, "a", false, false, false);
  CHECK(first.kind == MVL_ACTION_PREEDIT);
  CHECK(first.text != NULL && strcmp(first.text, "a") == 0);
  /* "Shift" yields the all-zero pass record. first.text must still read "a" afterwards, so a
     kind-0 result does not overwrite the session's text buffer. */
  pass = mvl_process_key(s, "Shift", false, false, false);
  IS_ZERO_ACTION(pass);
  CHECK(strcmp(first.text, "a") == 0); /* still valid after a kind-0 action */
  mvl_session_free(s);
}

static void test_configuration(void) {
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_PREEDIT);
  const char* json = mvl_config_json(s);
  MvlSession* copy;
  MvlAction out;
  CHECK(json != NULL && strstr(json, "\"input_method\":\"telex\"") != NULL);
  /* The JSON the session prints is accepted back as a configuration for a new session. */
  copy = mvl_session_new(json, MVL_OUTPUT_PREEDIT);
  CHECK(copy != NULL);
  mvl_session_free(copy);
  /* Trailing text after the object rejects the whole configuration, and the session constructor
     returns NULL. */
  CHECK(mvl_session_new("{} x", 0) == NULL);
  CHECK(mvl_set_config_json(s, "{\"input_method\":\"vni\"}"));
  CHECK(!mvl_set_config_json(s, "[]"));
  /* Leaves "a" pending in the preedit. Applying a configuration then returns that word as a COMMIT
     in out, written over the 0xEE fill. */
  mvl_process_key(s, "a", false, false, false);
  memset(&out, 0xEE, sizeof out);
  CHECK(mvl_apply_config_json(s, "{}", &out));
  CHECK(out.kind == MVL_ACTION_COMMIT && strcmp(out.text, "a") == 0);
  /* The version stays 0 until a toggle happens while an application is focused. That toggle saves
     "editor":false, raises the version to 1 and disables Vietnamese input. */
  CHECK(mvl_config_version(s) == 0);
  mvl_focus_changed(s, "org.example.Editor");
  mvl_toggle_vietnamese(s);
  CHECK(mvl_config_version(s) == 1);
  CHECK(!mvl_is_enabled(s));
  CHECK(strstr(mvl_config_json(s), "\"editor\":false") != NULL);
  /* The focused application has no profile, so output_mode is null. */
  CHECK(strstr(mvl_app_profile_json(s), "\"output_mode\":null") != NULL);
  mvl_add_dictionary_words(s, "Foo\tBAR", false);
  /* An empty English list with a null Vietnamese list keeps the Vietnamese words. */
  mvl_load_dictionary(s, "", NULL);
  mvl_session_free(s);
}

static void test_charsets(void) {
  MvlSession* s = mvl_session_new(NULL, 0);
  const char* list = mvl_charset_list();
  size_t len = 99;
  const uint8_t* bytes;
  static const uint8_t tcvn[] = {0x58, 0x69, 0x6E, 0x20, 0x63, 0x68, 0xB5, 0x6F};
  static const uint8_t with_nul[] = {0x41, 0x00, 0x42};
  /* Every call returns the same pointer, so the list can be kept. */
  CHECK(list == mvl_charset_list());
  CHECK(strncmp(list, "unicode\tUnicode (NFC)\n", 22) == 0);
  CHECK(strlen(list) == 356);
  CHECK(strcmp(mvl_charset_encode(s, "VNI", "Vi\xE1\xBB\x87t"), "Vie\xC3\xA4t") == 0);
  CHECK(strcmp(mvl_charset_decode(s, "vni_windows", "Vie\xC3\xA4t"), "Vi\xE1\xBB\x87t") == 0);
  bytes = mvl_charset_encode_bytes(s, "tcvn3", "Xin ch\xC3\xA0o", &len);
  CHECK(bytes != NULL && len == 8 && memcmp(bytes, tcvn, 8) == 0);
  /* cp1258 gives no byte result. The call returns NULL, and both len and the earlier bytes keep
     the tcvn3 result. */
  CHECK(mvl_charset_encode_bytes(s, "cp1258", "Xin ch\xC3\xA0o", &len) == NULL);
  CHECK(len == 8 && memcmp(bytes, tcvn, 8) == 0);
  CHECK(strcmp(mvl_charset_decode_bytes(s, "tcvn3",
                                        (const uint8_t*)"\xB5"
                                                        "A",
                                        2),
               "\xC3\xA0"
               "A") == 0);
  /* An embedded zero byte in the input makes the decode return NULL. */
  CHECK(mvl_charset_decode_bytes(s, "tcvn3", with_nul, 3) == NULL);
  mvl_session_free(s);
}

static void test_plans_and_offsets(void) {
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
  MvlAction a;
  MvlPlan plan;
  memset(&a, 0, sizeof a);
  /* An all-zero action is a pass. It plans as MVL_PLAN_PASS with no text, even with a NULL
     surrounding text. */
  CHECK(mvl_plan_action(s, &a, 0, NULL, NULL, 0, 0, false, &plan));
  CHECK(plan.kind == MVL_PLAN_PASS && plan.text == NULL);
  a.kind = MVL_ACTION_REPLACE;
  a.delete_utf16 = 1;
  a.text = "\xE1\xBA\xBF"; /* "ế" */
  /* The plain planner refuses this replace. The fallback variant, given 2, turns it into a REPLACE
     that removes one UTF-16 unit and one character before inserting the new text. */
  CHECK(mvl_plan_action(s, &a, 0, "vi\xC3\xAA", NULL, 0, 0, false, &plan));
  CHECK(plan.kind == MVL_PLAN_REFUSED && plan.text == NULL);
  CHECK(mvl_plan_action_with_fallback(s, &a, 0, "vi\xC3\xAA", NULL, 0, 0, false, 2, &plan));
  CHECK(plan.kind == MVL_PLAN_REPLACE && plan.delete_utf16 == 1 && plan.delete_chars == 1);
  CHECK(plan.text != NULL && strcmp(plan.text, "\xE1\xBA\xBF") == 0);
  /* With an empty surrounding text and fallback 3, the plan call returns false. */
  CHECK(!mvl_plan_action_with_fallback(s, &a, 0, "", NULL, 0, 0, false, 3, &plan));

  /* v, i and ệ take 1, 1 and 3 bytes, so character 3 starts at byte 5. There is no character 5 in
     a four-character string. */
  CHECK(mvl_char_to_byte_offset("vi\xE1\xBB\x87t", 3) == 5);
  CHECK(mvl_char_to_byte_offset("vi\xE1\xBB\x87t", 5) == MVL_NO_OFFSET);
  /* The four-byte character takes two UTF-16 units, so character 2 ('b') starts at unit 3. */
  CHECK(mvl_char_to_utf16_offset("a\xF0\x9F\x98\x80"
                                 "b",
                                 2) == 3);
  /* UTF-16 offset 2 falls between the two halves of the surrogate pair, so no byte offset matches
     it. */
  CHECK(mvl_utf16_to_byte_offset("a\xF0\x9F\x98\x80"
                                 "b",
                                 2) == MVL_NO_OFFSET);
  /* The result 4 is 1 for 'a' plus 3, the UTF-8 length of U+FFFD. Offsets count the bad byte as
     its replacement character, not as one byte. */
  CHECK(mvl_char_to_byte_offset("a\xFF"
                                "b",
                                2) == 4);
  CHECK(mvl_is_word_codepoint(0x1EBF) && !mvl_is_word_codepoint(0xD800));
  /* The same pointer comes back on each call, and its text matches MVL_VERSION. */
  CHECK(strcmp(mvl_version(), "0.1.2") == 0 && mvl_version() == mvl_version());
  CHECK(strcmp(mvl_version(), MVL_VERSION) == 0);
  mvl_session_free(s);
}

int main(void) {
  test_layout();
  test_null_arguments();
  test_typing_replace_mode();
  test_typing_preedit_mode();
  test_buffer_lifetime();
  test_configuration();
  test_charsets();
  test_plans_and_offsets();
  /* Any failed check makes the program exit with EXIT_FAILURE after printing how many failed. */
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return EXIT_FAILURE;
  }
  printf("C interface: all checks passed\n");
  return EXIT_SUCCESS;
}

/* A complete, minimal front end: one input context typing into a text field
 * held in memory, with the calling order a real front end follows.
 *
 *   build: cc -std=c11 minimal_front_end.c $(pkg-config --cflags --libs marivelle) -o minimal_front_end
 *          (once libmarivelle is installed: README, "Using libmarivelle from C")
 *   run:   ./minimal_front_end [keys...]   (default: v i e e t j space N a m space)
 *          a key "click" stands for the user clicking into the field
 *
 * Prints the field's text at the end. When an application gains focus, the
 * front end reports it (mvl_focus_changed) and the kind of its field
 * (mvl_set_field_kind). Each key goes through the same steps a front end
 * takes for a key event of its framework:
 *   1. report the text before the caret (mvl_set_surrounding_text);
 *   2. mvl_process_key;
 *   3. mvl_plan_action against what the host reports, fallback never;
 *   4. carry the plan out: wait wait_ms between deleting and inserting;
 *   5. on a refused plan let the key through and call mvl_flush (not
 *      mvl_reset), then carry out the plan of the flush's action.
 * A caret moved by other means (a click) is reported with mvl_cursor_moved. */
#define _POSIX_C_SOURCE 200809L
#include <marivelle.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* ---- the host: a field with the caret at its end ------------------------- */

enum { FIELD_MAX = 4096 };

typedef struct Field {
  char text[FIELD_MAX]; /* UTF-8, caret at the end */
  char preedit[FIELD_MAX];
} Field;

static void field_insert(Field* f, const char* s) {
  size_t used = strlen(f->text), n = strlen(s);
  if (used + n >= FIELD_MAX) n = FIELD_MAX - 1 - used;
  memcpy(f->text + used, s, n);
  f->text[used + n] = '\0';
}

/* Deletes `units` UTF-16 units before the caret (a character from U+10000 up
 * is two). Returns 0 when the field holds fewer or the count would split a
 * character; the field is then left alone. */
static int field_delete_utf16(Field* f, unsigned units) {
  size_t end = strlen(f->text);
  while (units > 0) {
    if (end == 0) return 0;
    size_t start = end - 1;
    while (start > 0 && ((unsigned char)f->text[start] & 0xC0) == 0x80) --start;
    unsigned u = (unsigned char)f->text[start] >= 0xF0 ? 2 : 1;
    if (u > units) return 0;
    units -= u;
    end = start;
  }
  f->text[end] = '\0';
  return 1;
}

/* The host's own handling of a key that reaches it. */
static void field_key(Field* f, const char* key) {
  if (strcmp(key, "Backspace") == 0) {
    size_t end = strlen(f->text);
    if (end == 0) return;
    size_t start = end - 1;
    while (start > 0 && ((unsigned char)f->text[start] & 0xC0) == 0x80) --start;
    f->text[start] = '\0';
  } else if (strcmp(key, "Enter") == 0) {
    field_insert(f, "\n");
  } else if (strcmp(key, "space") == 0) {
    field_insert(f, " ");
  } else if (strlen(key) <= 4) {
    field_insert(f, key); /* a character key */
  }
}

static void wait_ms(unsigned ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

/* ---- the front end -------------------------------------------------------- */

/* Carries out one plan. Returns 1 when the key has been dealt with (consumed
 * or sent on), 0 when the plan was refused. */
static int carry_out(Field* f, const MvlPlan* p, const char* key) {
  /* A plan without text (an empty preedit, a bare deletion) has NULL. */
  const char* text = p->text != NULL ? p->text : "";
  int send_key = 0;
  switch (p->kind) {
    case MVL_PLAN_PASS: send_key = 1; break;
    case MVL_PLAN_PREEDIT: snprintf(f->preedit, sizeof f->preedit, "%s", text); break;
    case MVL_PLAN_COMMIT:
      f->preedit[0] = '\0';
      field_insert(f, text);
      send_key = p->pass_key;
      break;
    case MVL_PLAN_REPLACE:
      if (!field_delete_utf16(f, p->delete_utf16)) return 0;
      wait_ms(p->wait_ms); /* let the application take the deletion first */
      field_insert(f, text);
      send_key = p->pass_key;
      break;
    case MVL_PLAN_REFUSED: return 0;
  }
  if (send_key && key != NULL) field_key(f, key);
  return 1;
}

/* UTF-16 units of UTF-8 text. */
static uint32_t utf16_length(const char* text) {
  uint32_t units = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
    if ((*p & 0xC0) != 0x80) units += *p >= 0xF0 ? 2 : 1;
  return units;
}

/* Plans an action against what the host reports; a real front end asks its
 * framework for the surrounding text, caret and selection here. This host
 * knows them exactly, with the caret at the end and nothing selected. As the
 * text before the caret it passes nothing it has not seen in the field. */
static int plan_and_apply(MvlSession* s, Field* f, const MvlAction* a, const char* key) {
  MvlPlan plan;
  uint32_t caret = utf16_length(f->text);
  if (!mvl_plan_action(s, a, 0, NULL, f->text, caret, caret, false, &plan)) return 0;
  return carry_out(f, &plan, key);
}

static void front_end_key(MvlSession* s, Field* f, const char* key) {
  if (strcmp(key, "click") == 0) {
    /* The caret moved without a key the session saw (here it stays at the
     * end): the session ends the word and forgets the text before it. */
    MvlAction moved = mvl_cursor_moved(s);
    plan_and_apply(s, f, &moved, NULL);
    return;
  }
  /* The engine's key names: a character is itself. */
  const char* name = strcmp(key, "space") == 0 ? " " : key;
  mvl_set_surrounding_text(s, f->text);
  MvlAction a = mvl_process_key(s, name, false, false, false);
  if (plan_and_apply(s, f, &a, key)) return;
  /* Refused: the field is not what the engine thinks. Let the key through as
   * typed and end the word, so that the engine starts afresh from what the
   * field really holds. */
  field_key(f, key);
  MvlAction flushed = mvl_flush(s);
  plan_and_apply(s, f, &flushed, NULL);
}

int main(int argc, char** argv) {
  static const char* const default_keys[] = {"v", "i", "e", "e", "t", "j", "space", "N", "a", "m", "space"};
  const char* const* keys = default_keys;
  int count = (int)(sizeof default_keys / sizeof default_keys[0]);
  if (argc > 1) {
    keys = (const char* const*)(argv + 1);
    count = argc - 1;
  }

  /* Once per input context. NULL: the default configuration, which holds the
   * built-in application profiles. */
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
  if (s == NULL) return 1;
  static Field field;

  /* When an application gains focus: the application, then its field (0, a
   * plain text field), then each key. */
  MvlAction focus = mvl_focus_changed(s, "org.gnome.TextEditor");
  plan_and_apply(s, &field, &focus, NULL);
  MvlAction kind = mvl_set_field_kind(s, 0);
  plan_and_apply(s, &field, &kind, NULL);
  for (int i = 0; i < count; ++i) front_end_key(s, &field, keys[i]);

  /* The input context goes away: end the word, then free the session. */
  MvlAction last = mvl_flush(s);
  plan_and_apply(s, &field, &last, NULL);
  mvl_session_free(s);

  /* A full disk or a closed pipe must not pass for success. */
  if (printf("%s%s\n", field.text, field.preedit) < 0 || fflush(stdout) != 0) {
    fprintf(stderr, "minimal_front_end: không ghi được kết quả (%s)\n", strerror(errno));
    return 1;
  }
  return 0;
}

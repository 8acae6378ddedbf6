/* The same Telex keys through the m17n library's vi-telex input method: the
 * peer of compare-keys.
 *   m17n-telex KEYFILE [OUT]
 * Every key goes through minput_filter and, when not consumed, minput_lookup;
 * a key that neither takes (the space) is inserted as it is, as a front end
 * does. The text is typed once to warm up, then again measured; OUT, when
 * given, receives the text the measured pass committed.
 * Prints  keys=N ns=T allocs=A bytes=B chars=C  for the measured pass. */
#include <m17n.h>
#include <string.h>

#include "../count_alloc.h"
#include "../drivers.h"

static MSymbol KEYS[128];

/* Types every key; returns the number of characters committed. */
static long type_all(MInputContext* ic, const char* keys, size_t len, MText* produced, FILE* out) {
  long chars = 0;
  for (size_t i = 0; i < len; ++i) {
    int c = (unsigned char)keys[i] & 0x7F;
    MSymbol key = KEYS[c];
    int pass = !minput_filter(ic, key, NULL) && minput_lookup(ic, key, NULL, produced) < 0;
    int n = mtext_len(produced);
    if (n > 0) {
      chars += n;
      if (out != NULL) mconv_encode_stream(msymbol("utf-8"), produced, out);
      mtext_del(produced, 0, n);
    }
    if (pass) {
      ++chars;
      if (out != NULL) fputc(c, out);
    }
  }
  return chars;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: m17n-telex KEYFILE [OUT]\n");
    return 2;
  }
  size_t len;
  char* keys = read_file(argv[1], &len);
  FILE* out = NULL;
  if (argc == 3 && (out = fopen(argv[2], "wb")) == NULL) {
    perror(argv[2]);
    return 1;
  }
  M17N_INIT();
  for (int c = 0; c < 128; ++c) {
    char name[2] = {(char)c, 0};
    KEYS[c] = msymbol(name);
  }
  MInputMethod* im = minput_open_im(msymbol("vi"), msymbol("telex"), NULL);
  if (im == NULL) {
    fprintf(stderr, "m17n: no vi-telex input method\n");
    return 1;
  }
  MInputContext* ic = minput_create_ic(im, NULL);
  MText* produced = mtext();
  type_all(ic, keys, len, produced, NULL);

  AllocCount before = alloc_count();
  uint64_t start = now_ns();
  measure_begin();
  long chars = type_all(ic, keys, len, produced, out);
  measure_end();
  uint64_t ns = now_ns() - start;
  AllocCount after = alloc_count();
  printf("keys=%zu ns=%llu allocs=%llu bytes=%llu chars=%ld\n", len, (unsigned long long)ns,
         (unsigned long long)(after.calls - before.calls), (unsigned long long)(after.bytes - before.bytes),
         chars);
  if (out != NULL && fclose(out) != 0) {
    fprintf(stderr, "m17n-telex: cannot write %s: %s\n", argv[2], strerror(errno));
    return 1;
  }
  m17n_object_unref(produced);
  minput_destroy_ic(ic);
  minput_close_im(im);
  M17N_FINI();
  free(keys);
  return finish_output("m17n-telex", 0);
}

/* Charset conversions through the C interface, TCVN3.
 *   compare-charset encode TEXTFILE N   mvl_charset_encode_bytes N times
 *   compare-charset decode BYTEFILE N   mvl_charset_decode_bytes N times
 *   compare-charset first               the first charset call of the process
 *   compare-charset make-bytes TEXTFILE OUT   writes the TCVN3 bytes of the text
 * One conversion warms up before the N measured ones (not for "first").
 * Prints  bytes=IN ns=T allocs=A alloc_bytes=B  for the measured calls. */
#include <marivelle.h>
#include <string.h>

#include "count_alloc.h"
#include "drivers.h"

static const char* const CHARSET = "tcvn3";

static int report(size_t in_bytes, uint64_t ns, AllocCount before, AllocCount after) {
  printf("bytes=%zu ns=%llu allocs=%llu alloc_bytes=%llu\n", in_bytes, (unsigned long long)ns,
         (unsigned long long)(after.calls - before.calls), (unsigned long long)(after.bytes - before.bytes));
  return 0;
}

static int first_call(MvlSession* s) {
  static const char TEXT[] = "Xin ch\xC3\xA0o";
  size_t out_len = 0;
  AllocCount before = alloc_count();
  uint64_t start = now_ns();
  measure_begin();
  const uint8_t* out = mvl_charset_encode_bytes(s, CHARSET, TEXT, &out_len);
  measure_end();
  uint64_t ns = now_ns() - start;
  if (out == NULL || out_len != 8) return 1;
  return report(strlen(TEXT), ns, before, alloc_count());
}

static int repeat(MvlSession* s, int encode, const char* in, size_t len, long n) {
  size_t out_len = 0;
  const void* out = encode ? (const void*)mvl_charset_encode_bytes(s, CHARSET, in, &out_len)
                           : (const void*)mvl_charset_decode_bytes(s, CHARSET, (const uint8_t*)in, len);
  if (out == NULL) {
    fprintf(stderr, "conversion failed\n");
    return 1;
  }
  AllocCount before = alloc_count();
  uint64_t start = now_ns();
  measure_begin();
  for (long i = 0; i < n; ++i) {
    if (encode) {
      out = mvl_charset_encode_bytes(s, CHARSET, in, &out_len);
    } else {
      out = mvl_charset_decode_bytes(s, CHARSET, (const uint8_t*)in, len);
    }
  }
  measure_end();
  uint64_t ns = now_ns() - start;
  if (out == NULL) return 1;
  return report(len * (size_t)n, ns, before, alloc_count());
}

int main(int argc, char** argv) {
  MvlSession* s = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
  if (s == NULL) return 1;
  int rc = 2;
  if (argc == 2 && strcmp(argv[1], "first") == 0) {
    rc = first_call(s);
  } else if (argc == 4 && (strcmp(argv[1], "encode") == 0 || strcmp(argv[1], "decode") == 0)) {
    size_t len;
    char* in = read_file(argv[2], &len);
    rc = repeat(s, argv[1][0] == 'e', in, len, atol(argv[3]));
    free(in);
  } else if (argc == 4 && strcmp(argv[1], "make-bytes") == 0) {
    size_t len, out_len = 0;
    char* in = read_file(argv[2], &len);
    const uint8_t* out = mvl_charset_encode_bytes(s, CHARSET, in, &out_len);
    FILE* f = fopen(argv[3], "wb");
    rc = out != NULL && f != NULL && fwrite(out, 1, out_len, f) == out_len ? 0 : 1;
    if (f != NULL && fclose(f) != 0) rc = 1;
    if (rc != 0) fprintf(stderr, "compare-charset: cannot write %s: %s\n", argv[3], strerror(errno));
    free(in);
  } else {
    fprintf(stderr, "usage: compare-charset encode|decode FILE N | first | make-bytes TEXTFILE OUT\n");
  }
  mvl_session_free(s);
  return finish_output("compare-charset", rc);
}

/* The C library's iconv on the same work as compare-charset.
 *   iconv-conv FROM TO FILE N   converts the file N times (after one warm-up)
 *   iconv-conv first            iconv_open and one conversion of "Xin chào"
 * Prints  bytes=IN ns=T allocs=A alloc_bytes=B  like compare-charset. */
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include "../count_alloc.h"
#include "../drivers.h"

/* Returns -1 when iconv reports any error and 0 otherwise, dropping iconv's count of irreversible
   conversions; an output buffer that fills up before the input ends also counts as an error. */
static int convert(iconv_t cd, const char* in, size_t len, char* out, size_t cap) {
  /* The all-NULL call puts the descriptor back in its initial shift state, so each repeated
     conversion starts the same way. */
  iconv(cd, NULL, NULL, NULL, NULL);
  char* src = (char*)in;
  size_t src_left = len;
  char* dst = out;
  size_t dst_left = cap;
  return iconv(cd, &src, &src_left, &dst, &dst_left) == (size_t)-1 ? -1 : 0;
}

/* Prints differences of two readings, so allocations made before `before` (reading the file,
   opening the descriptor in the N mode) are left out; returns 0 as the status for finish_output. */
static int report(size_t in_bytes, uint64_t ns, AllocCount before, AllocCount after) {
  printf("bytes=%zu ns=%llu allocs=%llu alloc_bytes=%llu\n", in_bytes, (unsigned long long)ns,
         (unsigned long long)(after.calls - before.calls), (unsigned long long)(after.bytes - before.bytes));
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "first") == 0) {
    static const char TEXT[] = "Xin ch\xC3\xA0o";
    char out[64];
    AllocCount before = alloc_count();
    uint64_t start = now_ns();
    measure_begin();
    /* Here iconv_open falls inside the timed and counted stretch, so its set-up cost is part of
       the first call. */
    iconv_t cd = iconv_open("TCVN5712-1", "UTF-8");
    int rc = cd == (iconv_t)-1 ? -1 : convert(cd, TEXT, strlen(TEXT), out, sizeof out);
    measure_end();
    uint64_t ns = now_ns() - start;
    /* A failed open or conversion exits 1 without printing figures. */
    if (rc != 0) return 1;
    return finish_output("iconv-conv", report(strlen(TEXT), ns, before, alloc_count()));
  }
  if (argc != 5) {
    fprintf(stderr, "usage: iconv-conv FROM TO FILE N | first\n");
    return 2;
  }
  size_t len;
  char* in = read_file(argv[3], &len);
  /* A count that is not a number gives 0 passes and a report of 0 bytes. */
  long n = atol(argv[4]);
  /* Output room is four times the input plus 16, so a 1,000-byte file gets 4,016 bytes. */
  size_t cap = len * 4 + 16;
  char* out = (char*)malloc(cap);
  iconv_t cd = iconv_open(argv[2], argv[1]);
  /* This untimed conversion warms up the descriptor and confirms the file converts before anything
     is measured. */
  if (cd == (iconv_t)-1 || out == NULL || convert(cd, in, len, out, cap) != 0) {
    fprintf(stderr, "iconv %s -> %s: %s\n", argv[1], argv[2], strerror(errno));
    return 1;
  }
  AllocCount before = alloc_count();
  uint64_t start = now_ns();
  measure_begin();
  int rc = 0;
  /* Stops at the first failing pass, which then makes the program exit 1. */
  for (long i = 0; i < n && rc == 0; ++i) rc = convert(cd, in, len, out, cap);
  measure_end();
  uint64_t ns = now_ns() - start;
  if (rc != 0) return 1;
  /* The bytes reported are the whole input of all passes: len times n. */
  report(len * (size_t)n, ns, before, alloc_count());
  iconv_close(cd);
  free(out);
  free(in);
  return finish_output("iconv-conv", 0);
}

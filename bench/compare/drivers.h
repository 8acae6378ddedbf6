/* What the measuring drivers share: reading a whole file, a monotonic clock,
 * the callgrind switch around the measured work (compare.sh runs the drivers
 * under callgrind with --instr-atstart=no, so only the work between
 * measure_begin and measure_end is counted; natively the calls do nothing),
 * and the check that the printed figures reached their reader. */
#ifndef MVL_BENCH_DRIVERS_H
#define MVL_BENCH_DRIVERS_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <valgrind/callgrind.h>

/* The file's bytes with a NUL after them; exits the program when unreadable. */
static inline char* read_file(const char* path, size_t* len) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) {
    perror(path);
    exit(1);
  }
  size_t cap = 1 << 16, n = 0;
  char* buf = (char*)malloc(cap + 1);
  size_t got;
  while (buf != NULL && (got = fread(buf + n, 1, cap - n, f)) > 0) {
    n += got;
    if (n == cap) buf = (char*)realloc(buf, (cap *= 2) + 1);
  }
  if (ferror(f)) { /* a directory opens, and fails only here */
    perror(path);
    exit(1);
  }
  fclose(f);
  if (buf == NULL) exit(1);
  buf[n] = '\0';
  *len = n;
  return buf;
}

static inline uint64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

/* The status to exit with once the figures are printed: 1, with a message on
 * standard error, when standard output did not take them (a full disk). */
static inline int finish_output(const char* program, int status) {
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "%s: không ghi được kết quả (%s)\n", program, strerror(errno));
    return 1;
  }
  return status == 0 && ferror(stderr) ? 1 : status;
}

static inline void measure_begin(void) { CALLGRIND_START_INSTRUMENTATION; }
static inline void measure_end(void) { CALLGRIND_STOP_INSTRUMENTATION; }

#endif

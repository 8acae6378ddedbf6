/* Counts the heap allocations of the whole process, the shared library's
 * included: malloc, calloc and realloc are replaced here and forward to the C
 * library's own entry points. Link count_alloc.c into a driver to use it. */
#ifndef MVL_BENCH_COUNT_ALLOC_H
#define MVL_BENCH_COUNT_ALLOC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  uint64_t calls; /* malloc, calloc and realloc calls */
  uint64_t bytes; /* bytes asked for by those calls */
} AllocCount;

/* The counts so far; subtract two readings to count a stretch of work. */
AllocCount alloc_count(void);

#ifdef __cplusplus
}
#endif

#endif

/* See count_alloc.h. The program is single-threaded where it counts; the
 * counters are atomic so that threads of a peer library cannot tear them. */
#include "count_alloc.h"

#include <stddef.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* ptr, size_t size);
extern void __libc_free(void* ptr);

static uint64_t g_calls;
static uint64_t g_bytes;

static void note(size_t size) {
  __atomic_add_fetch(&g_calls, 1, __ATOMIC_RELAXED);
  __atomic_add_fetch(&g_bytes, size, __ATOMIC_RELAXED);
}

void* malloc(size_t size) {
  note(size);
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  note(count * size);
  return __libc_calloc(count, size);
}

void* realloc(void* ptr, size_t size) {
  note(size);
  return __libc_realloc(ptr, size);
}

void free(void* ptr) { __libc_free(ptr); }

AllocCount alloc_count(void) {
  AllocCount c = {__atomic_load_n(&g_calls, __ATOMIC_RELAXED), __atomic_load_n(&g_bytes, __ATOMIC_RELAXED)};
  return c;
}

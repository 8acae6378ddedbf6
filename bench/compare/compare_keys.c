/* Types a text of Telex keys through mvl_process_key, one call per key (a
 * space ends each word), replace mode, default configuration.
 *   compare-keys KEYFILE
 * The text is typed once to warm up, then again measured. Prints
 *   keys=N ns=T allocs=A bytes=B
 * for the measured pass. */
#include <marivelle.h>

#include "count_alloc.h"
#include "drivers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: compare-keys KEYFILE\n");
    return 2;
  }
  size_t len;
  char* keys = read_file(argv[1], &len);
  MvlSession* session = mvl_session_new(NULL, MVL_OUTPUT_REPLACE);
  if (session == NULL) return 1;
  char name[2] = {0, 0};
  uint64_t units = 0;
  for (size_t i = 0; i < len; ++i) {
    name[0] = keys[i];
    units += mvl_process_key(session, name, false, false, false).delete_utf16;
  }
  AllocCount before = alloc_count();
  uint64_t start = now_ns();
  measure_begin();
  for (size_t i = 0; i < len; ++i) {
    name[0] = keys[i];
    units += mvl_process_key(session, name, false, false, false).delete_utf16;
  }
  measure_end();
  uint64_t ns = now_ns() - start;
  AllocCount after = alloc_count();
  printf("keys=%zu ns=%llu allocs=%llu bytes=%llu units=%llu\n", len, (unsigned long long)ns,
         (unsigned long long)(after.calls - before.calls), (unsigned long long)(after.bytes - before.bytes),
         (unsigned long long)units);
  mvl_session_free(session);
  free(keys);
  return finish_output("compare-keys", 0);
}

/* Runs a command N times, standard output to /dev/null, and prints
 *   runs=N median_us=M min_us=L minflt=F
 * the median and least wall time of one run and the median count of minor
 * page faults (from wait4). Exits 1 when a run fails.
 *   run-stat N COMMAND [ARG...] */
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "drivers.h"

extern char** environ;

static int by_value(const void* a, const void* b) {
  uint64_t x = *(const uint64_t*)a, y = *(const uint64_t*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run-stat N COMMAND [ARG...]\n");
    return 2;
  }
  int n = atoi(argv[1]);
  if (n < 1) n = 1;
  uint64_t* wall = calloc((size_t)n, sizeof *wall);
  uint64_t* faults = calloc((size_t)n, sizeof *faults);
  if (wall == NULL || faults == NULL) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (int i = 0; i < n; ++i) {
    pid_t pid;
    uint64_t start = now_ns();
    if (posix_spawnp(&pid, argv[2], &actions, NULL, argv + 2, environ) != 0) {
      perror(argv[2]);
      return 1;
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return 1;
    wall[i] = now_ns() - start;
    faults[i] = (uint64_t)usage.ru_minflt;
  }
  qsort(wall, (size_t)n, sizeof *wall, by_value);
  qsort(faults, (size_t)n, sizeof *faults, by_value);
  printf("runs=%d median_us=%.1f min_us=%.1f minflt=%llu\n", n, (double)wall[n / 2] / 1e3,
         (double)wall[0] / 1e3, (unsigned long long)faults[n / 2]);
  return finish_output("run-stat", 0);
}

// The main of the Google Benchmark programs: the library's own, except that
// results which never reached their reader (a full disk, /dev/full) fail the
// run with a message, as in every program here.
#include <benchmark/benchmark.h>
#include <mvl_io/checked_stdout.h>

#include <string_view>

int main(int argc, char** argv) {
  mvl_io::CheckedStdout out;
  std::string_view program = argv[0];
  program.remove_prefix(program.rfind('/') + 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return out.exit_status(program, 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return out.exit_status(program, 0);
}

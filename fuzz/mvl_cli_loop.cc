// The mvl interactive loop on arbitrary standard input, with options chosen by
// the first byte. Besides crashes it checks that everything printed is valid
// UTF-8, that only input that is not UTF-8 fails (with one line of error),
// and that the quoted form of any bytes holds no raw control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "cli_text.h"
#include "mvl_unicode/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // In preedit mode every key hands over the whole word typed so far: keep
  // such runs to a length a run can afford.
  if (flags & 0x02) rest = rest.substr(0, 8192);

  std::string q = mvl::quoted(rest);
  for (unsigned char b : q) {
    if (b < 0x20 || b == 0x7f) std::abort();
  }

  std::vector<std::string_view> args;
  // A trace prints the whole field after every key: only for short inputs,
  // or a long line would print gigabytes.
  if ((flags & 0x01) && size <= 4096) args.push_back("--trace");
  if (flags & 0x02) args.insert(args.end(), {"--mode", "preedit"});
  if (flags & 0x04) args.push_back("--nfd");
  if (flags & 0x08) args.push_back("--no-spell");
  if (flags & 0x10) args.insert(args.end(), {"--method", "vni"});
  if (flags & 0x20) args.insert(args.end(), {"--tone", "old"});
  if (flags & 0x40) args.push_back("--macro-digits");
  if (flags & 0x80) args.insert(args.end(), {"--macro", "a=ă"});
  std::istringstream in{std::string(rest)};
  std::ostringstream out, err;
  const int code = mvl::run(args, in, out, err);
  if (!unicode::is_valid_utf8(out.str())) std::abort();
  // Only a line that is not UTF-8 fails, with one line that names it.
  const std::string& e = err.str();
  if (code == 0 ? !e.empty()
                : code != 1 || unicode::is_valid_utf8(rest) || !e.starts_with("mvl: ") ||
                      e.find('\n') != e.size() - 1 || !unicode::is_valid_utf8(e)) {
    std::abort();
  }
  return 0;
}

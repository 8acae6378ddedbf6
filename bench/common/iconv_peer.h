// The C library's iconv as a benchmark peer: the whole input converted in one
// call into an output buffer prepared beforehand.
#pragma once

#include <iconv.h>

#include <string>

namespace bench_iconv {

class Peer {
 public:
  Peer(const char* from, const char* to, std::string input)
      : cd_(iconv_open(to, from)), input_(std::move(input)), output_(input_.size() * 4 + 16, '\0') {}
  ~Peer() {
    if (ok()) iconv_close(cd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Whether iconv knows the two encodings.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One conversion of the whole input; false when iconv refuses it.
  bool convert() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = input_.data();
    std::size_t src_left = input_.size();
    char* dst = output_.data();
    std::size_t dst_left = output_.size();
    return iconv(cd_, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
  }

 private:
  iconv_t cd_;
  std::string input_;
  std::string output_;
};

}  // namespace bench_iconv

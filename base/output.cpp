#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exits.h"

namespace {

[[noreturn]] void output_failed(int error) {
  exit_with(exit_failure, std::string("cannot write standard output: ") + std::strerror(error));
}

} // namespace

void write_out(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) output_failed(errno);
}

void flush_out() {
  if (std::fflush(stdout) != 0) output_failed(errno);
}

// Checked writes to standard output: a failed write ends the run with status 1.
#include "output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "exits.h"

namespace {

[[noreturn]] void output_failed(int error) {
  // A reader that went away (| head) ends the run quietly, as it ends the standard tools: by the
  // signal the write would have raised, held off until now so that no thread dies mid-record.
  if (error == EPIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  exit_with(exit_failure, std::string("cannot write standard output: ") + std::strerror(error));
}

} // namespace

void write_out(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) output_failed(errno);
}

void flush_out() {
  if (std::fflush(stdout) != 0) output_failed(errno);
}

void hold_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void guard_standard_streams() {
  bool output_closed = false;
  // open() takes the lowest free number, so going up from 0 fills exactly the closed ones.
  for (int fd = 0; fd <= 2; fd++) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::_Exit(exit_failure);
    output_closed |= fd == 1;
  }
  if (output_closed) exit_with(exit_failure, "standard output is closed");
}

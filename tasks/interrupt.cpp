// The message of a checkpointed run stopped by a signal, written from the signal handler.
#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exits.h"

namespace {

// Made before the handlers are installed and never changed after: the handler only reads them.
std::string before_count, after_count;
std::atomic<std::uint64_t> saved{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void say_and_stop(int signal) {
  char digits[24];
  int at = sizeof digits;
  std::uint64_t value = saved.load(std::memory_order_relaxed);
  do digits[--at] = static_cast<char>('0' + value % 10), value /= 10;
  while (value && at > 0);
  // Only async-signal-safe calls from here on: write, signal, raise.
  ssize_t ignored = write(STDERR_FILENO, before_count.data(), before_count.size());
  ignored = write(STDERR_FILENO, digits + at, sizeof digits - static_cast<std::size_t>(at));
  ignored = write(STDERR_FILENO, after_count.data(), after_count.size());
  (void)ignored;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// " > FILE" for the regular file standard output goes to (" >> FILE" where it is appended to
// and `part` is not set), or "" where it goes elsewhere: to a terminal, a pipe, or the file
// standard error goes to too, which a resumed run would write over, the message included.
std::string output_redirection(bool part) {
  struct stat out, err, named;
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return "";
  if (::fstat(STDERR_FILENO, &err) == 0 && err.st_dev == out.st_dev && err.st_ino == out.st_ino)
    return "";
  char path[4096];
  const ssize_t size = ::readlink("/proc/self/fd/1", path, sizeof path - 1);
  if (size <= 0) return "";
  path[size] = '\0';
  // A file removed or renamed since has no name that leads back to it.
  if (::stat(path, &named) != 0 || named.st_dev != out.st_dev || named.st_ino != out.st_ino)
    return "";
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  const bool appended = flags >= 0 && (flags & O_APPEND) && !part;
  return std::string(appended ? " >> " : " > ") + shell_word(path);
}

} // namespace

std::string shell_word(const std::string& word) {
  const bool plain =
      !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_-+=./,:%@") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void announce_interrupts(const std::string& checkpoint, const std::string& command,
                         std::uint64_t total, bool part) {
  // On a terminal a progress line may be open: the message takes a line of its own.
  before_count = std::string(isatty(STDERR_FILENO) ? "\r\033[K" : "") + program_name +
                 ": stopped; the checkpoint " + checkpoint + " holds ";
  after_count = " of " + std::to_string(total) + " tasks; resume with: " + command +
                output_redirection(part) + "\n";
  std::signal(SIGINT, say_and_stop);
  std::signal(SIGTERM, say_and_stop);
}

void note_saved(std::uint64_t count) {
  saved.store(count, std::memory_order_relaxed);
}

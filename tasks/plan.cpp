// Plans: written whole and renamed into place, read back line by line, refused when foreign.
#include "plan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "exits.h"

namespace {

// Writes `text` to a new file at `path`: under a name of this process's own, synced, then renamed
// into place, so that no reader ever sees half a plan.
void write_whole(const std::string& path, const std::string& text) {
  // The process number in the name keeps processes that make the same plan at once out of each
  // other's temporary file.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  // A write may take only part of the text, so the loop goes on from `done`; a write of 0 bytes
  // counts as a failure.
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    written = w > 0;
    if (written) done += static_cast<std::size_t>(w);
  }
  // Synced before the rename, so that a crash cannot leave the final name on data that never
  // reached the disk.
  written = written && ::fsync(fd) == 0;
  // Saved before close, which may change errno; a failed rename sets its own, read below.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return;
  const int failed = written ? errno : error;
  ::unlink(temporary.c_str());
  exit_with(exit_failure, "cannot write the plan " + path + ": " + std::strerror(failed));
}

// Takes over `fd` and closes it.
std::vector<search_task> read_plan_file(const std::string& path, int fd, const part_header& run) {
  file_lines read = read_lines(fd);
  ::close(fd);
  if (!read.problem.empty())
    exit_with(exit_failure, "cannot read the plan " + path + ": " + read.problem);
  std::optional<std::string> first = read.lines.empty() ? std::nullopt : unsealed(read.lines[0]);
  std::optional<part_header> header = first ? parse_header(*first) : std::nullopt;
  // An empty file or a broken first seal gives no header; a part result's header parses but is not
  // marked as a plan.
  if (!header || !header->plan)
    exit_with(exit_usage, "the plan " + path + " is not a plan of these programs");
  if (!same_run(*header, run))
    exit_with(exit_usage, "the plan " + path +
                              " belongs to another run (program, build, n or options differ): it "
                              "holds \"" +
                              *first + "\"");
  std::vector<search_task> tasks;
  const std::size_t bad = read_plan(read.lines, 1, header->tasks, run.n, tasks);
  // For 486 tasks the file has 488 lines: the header, the tasks at indexes 1 to 486, and "end
  // 486".
  std::optional<std::string> end = read.lines.size() == header->tasks + 2 && read.complete
                                       ? unsealed(read.lines.back())
                                       : std::nullopt;
  // When all 486 tasks read, `bad` is 489, past the line count; otherwise it is an index from 0,
  // so the message adds one.
  if (bad <= read.lines.size() || !end || *end != "end " + std::to_string(header->tasks))
    exit_with(exit_usage, "the plan " + path + " is damaged or cut off" +
                              (bad <= read.lines.size() ? " at line " + std::to_string(bad + 1)
                                                        : std::string()) +
                              ": remove it, and the next run lists the tasks again");
  return tasks;
}

} // namespace

std::string plan_lines(const std::vector<search_task>& tasks) {
  std::string text;
  for (const search_task& t : tasks) text += sealed(plan_line(t));
  return text;
}

std::size_t read_plan(const std::vector<std::string>& lines, std::size_t first, std::size_t count,
                      int n, std::vector<search_task>& tasks) {
  tasks.assign(count, search_task{});
  for (std::size_t i = 0; i < count; i++) {
    const std::size_t at = first + i;
    if (at >= lines.size()) return at;
    std::optional<std::string> text = unsealed(lines[at]);
    if (!text || !parse_plan_line(*text, n, tasks[i])) return at;
  }
  // Not lines.size(), which already means that the line just after the last one is missing.
  return lines.size() + 1;
}

// Taken by value, so that the fields that may differ can be cleared before the texts are compared.
bool same_run(part_header a, part_header b) {
  a.tasks = b.tasks = 0;
  a.part = b.part = std::nullopt;
  a.plan = b.plan = false;
  return header_text(a) == header_text(b);
}

std::vector<search_task> planned_tasks(const std::string& path, const part_header& header,
                                       const std::function<std::vector<search_task>()>& list) {
  std::string problem;
  const int fd = open_regular(path, problem);
  // A plan that is read leaves `list` uncalled, so whatever `list` would fill in besides its
  // result stays untouched.
  if (fd >= 0) return read_plan_file(path, fd, header);
  // Only ENOENT leads on to listing; another error ends the run before anything is written to
  // `path`.
  if (errno != ENOENT) exit_with(exit_usage, "cannot read the plan " + path + ": " + problem);
  std::vector<search_task> tasks = list();
  part_header made = header;
  // The plan covers the whole run, so the caller's task count and part give way to the full count
  // and no part.
  made.tasks = tasks.size();
  made.part = std::nullopt;
  made.plan = true;
  write_whole(path, sealed(header_text(made)) + plan_lines(tasks) +
                        sealed("end " + std::to_string(tasks.size())));
  return tasks;
}

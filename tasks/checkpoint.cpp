// The checkpoint file: opened, checked against the run, repaired on request, appended to.
#include "checkpoint.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "exits.h"
#include "plan.h"

namespace {

[[noreturn]] void file_failed(const std::string& what, int error) {
  exit_with(exit_failure, what + ": " + std::strerror(error));
}

// Writes all of `text` at the descriptor's end (it is opened for appending).
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Opens the file the path names, creating it when absent; `created` tells which. Nothing but a
// regular file (or nothing) is accepted, checked before opening so that no device or pipe is
// ever opened.
int open_or_create(const std::string& path, bool& created) {
  created = false;
  for (;;) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode))
        exit_with(exit_usage, "the checkpoint " + path + " is not a regular file" +
                                  (S_ISDIR(info.st_mode) ? " (it is a directory)" : ""));
      int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
      if (fd >= 0) return fd;
      if (errno != ENOENT) file_failed("cannot open the checkpoint " + path, errno);
    } else if (errno != ENOENT) {
      file_failed("cannot open the checkpoint " + path, errno);
    }
    // Absent: create it, unless another run just did. O_EXCL does not follow a symlink, so a
    // symlink to nothing creates its target without it.
    struct stat link;
    const bool dangling = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | (dangling ? 0 : O_EXCL) | O_CLOEXEC,
                    0644);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) file_failed("cannot create the checkpoint " + path, errno);
  }
}

// Starts the file afresh with its opening (header and plan), in one write and one sync; a file
// this run created is removed if that fails.
void write_opening(const checkpoint_file& file, const std::string& opening, bool created) {
  if (::ftruncate(file.fd, 0) == 0 && write_all(file.fd, opening) && ::fsync(file.fd) == 0) return;
  int error = errno;
  // Leave the path as it was found: absent, or empty.
  if (created) {
    // Through a dangling symlink the file made is the link's target, not the link.
    char* made = ::realpath(file.path.c_str(), nullptr);
    ::unlink(made ? made : file.path.c_str());
    std::free(made);
  } else
    (void)::ftruncate(file.fd, 0);
  file_failed("cannot write the checkpoint " + file.path, error);
}

// Writes the kept lines over the file's start and cuts it after them; a crash in between leaves
// lines that fail their seals or repeat a task, which the next run drops as damaged.
void rewrite(const checkpoint_file& file, const std::vector<std::string>& kept) {
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  // Positioned writes need the descriptor without O_APPEND, which would put them at the end.
  int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_APPEND) != 0)
    file_failed("cannot repair the checkpoint " + file.path, errno);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::pwrite(file.fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) file_failed("cannot repair the checkpoint " + file.path, errno);
    done += static_cast<std::size_t>(w);
  }
  if (::ftruncate(file.fd, static_cast<off_t>(text.size())) != 0 || ::fsync(file.fd) != 0 ||
      ::fcntl(file.fd, F_SETFL, flags) != 0)
    file_failed("cannot repair the checkpoint " + file.path, errno);
}

} // namespace

void append_lines(const checkpoint_file& file, const std::string& lines) {
  if (file.fd < 0) return;
  if (!write_all(file.fd, lines)) file_failed("cannot write the checkpoint " + file.path, errno);
  if (::fsync(file.fd) != 0) file_failed("cannot sync the checkpoint " + file.path, errno);
}

namespace {

// Checks the open checkpoint on its descriptor (the path may have changed since it was looked
// at): a regular file, locked for this run alone, and not the file of standard output or error,
// which would take the report or the progress lines between its records.
void claim(const checkpoint_file& file) {
  const std::string& path = file.path;
  struct stat info, out;
  if (::fstat(file.fd, &info) != 0) file_failed("cannot open the checkpoint " + path, errno);
  if (!S_ISREG(info.st_mode))
    exit_with(exit_usage, "the checkpoint " + path + " is not a regular file");
  if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      exit_with(exit_usage, "the checkpoint " + path +
                                " is in use by another run; wait for it to end, or give this "
                                "run a checkpoint of its own");
    file_failed("cannot lock the checkpoint " + path, errno);
  }
  for (auto [fd, name] : {std::pair{STDOUT_FILENO, "output"}, std::pair{STDERR_FILENO, "error"}})
    if (::fstat(fd, &out) == 0 && out.st_dev == info.st_dev && out.st_ino == info.st_ino)
      exit_with(exit_usage, "the checkpoint " + path + " is the file standard " + name +
                                " goes to; give the checkpoint a file of its own");
}

// The header and the start of the header line of the run, for `tasks` tasks.
std::string header_for(const checkpoint_run& run, std::size_t tasks) {
  part_header header = run.header;
  header.tasks = tasks;
  return header_text(header);
}

// One line without its end is a new checkpoint whose header a crash cut off only if it is the
// start of this run's header (whatever its task count); anything else is some other file, left
// as it is.
void check_cut_header(const std::string& path, const checkpoint_run& run, const std::string& line) {
  const std::string header = header_for(run, 0);
  const std::string identity = header.substr(0, header.rfind(" tasks=") + 7);
  const std::size_t common = std::min(line.size(), identity.size());
  if (line.compare(0, common, identity, 0, common) == 0) return;
  const std::string format = header.substr(0, header.find(" program="));
  if (line.compare(0, format.size(), format) == 0)
    exit_with(exit_usage, "the checkpoint " + path +
                              " holds the start of the header of another run (program, n, "
                              "options or build differ), cut off: start a new checkpoint");
  exit_with(exit_usage, "the checkpoint " + path + " is not a checkpoint of these programs");
}

// The task count of the checkpoint's header, refused unless it is this run's.
std::size_t check_header(const std::string& path, const checkpoint_run& run,
                         const std::string& line) {
  std::optional<std::string> first = unsealed(line);
  if (earlier_format(line))
    exit_with(exit_usage, "the checkpoint " + path +
                              " was written by release 1.8.0 or earlier, in a format this release "
                              "does not read: start a new checkpoint (or finish it with that "
                              "release)");
  std::optional<part_header> header = first ? parse_header(*first) : std::nullopt;
  if (!header || header->plan)
    exit_with(exit_usage, "the checkpoint " + path + " is not a checkpoint of these programs");
  if (*first != header_for(run, header->tasks))
    exit_with(exit_usage, "the checkpoint " + path +
                              " belongs to another run (program, n, options or build "
                              "differ): it holds \"" +
                              *first + "\"");
  return header->tasks;
}

// A task line that reads back.
struct record {
  std::size_t line; // index in the file's lines
  std::uint64_t index;
  task_result result;
};

// The task lines from lines[first] on that read back; the numbers of those that do not go to
// `damaged`, but for a last line, which a crash cut off while it was written.
std::vector<record> read_records(const file_lines& read, std::size_t first, bool all, int n,
                                 std::size_t tasks, std::vector<std::size_t>& damaged) {
  std::vector<record> records;
  for (std::size_t i = first; i < read.lines.size(); i++) {
    std::optional<std::string> text = unsealed(read.lines[i]);
    std::uint64_t index = 0;
    task_result r;
    const bool last = i + 1 == read.lines.size();
    if (!text || (last && !read.complete) || !parse_task_line(*text, all, n, index, r) ||
        index >= tasks) {
      if (last) break;
      damaged.push_back(i + 1);
      continue;
    }
    records.push_back({i, index, std::move(r)});
  }
  return records;
}

// The tasks to keep: a task recorded twice alike keeps its first line, one recorded with
// different contents none (which count is right is unknown, so the task runs again: its lines
// go to `damaged`). Returns the lines to keep, after the opening.
std::vector<std::string> keep_records(const file_lines& read, std::vector<record>& records,
                                      std::vector<std::optional<task_result>>& results,
                                      std::vector<std::size_t>& damaged) {
  constexpr std::size_t unseen = 0, conflicting = SIZE_MAX; // else the line that records it
  std::vector<std::size_t> first_line(results.size(), unseen);
  for (const record& rec : records) {
    std::size_t& at = first_line[rec.index];
    if (at == unseen)
      at = rec.line;
    else if (at != conflicting && read.lines[at] != read.lines[rec.line])
      at = conflicting;
  }
  std::vector<std::string> kept;
  for (record& rec : records) {
    const std::size_t at = first_line[rec.index];
    if (at == rec.line) {
      results[rec.index] = std::move(rec.result);
      kept.push_back(read.lines[rec.line]);
    } else if (at == conflicting) {
      damaged.push_back(rec.line + 1);
    } // else a line that repeats the one kept (as a rewrite cut off leaves them): dropped
  }
  return kept;
}

void refuse_damage(const std::string& path, std::vector<std::size_t> damaged) {
  std::sort(damaged.begin(), damaged.end());
  const std::size_t more = damaged.size() - 1;
  exit_with(exit_usage,
            "the checkpoint " + path + " is damaged at line " + std::to_string(damaged[0]) +
                (more > 0
                     ? " (and " + std::to_string(more) + " more line" + (more > 1 ? "s" : "") + ")"
                     : "") +
                "; run again with --checkpoint-repair to drop the damaged lines "
                "(their tasks are run again), or start a new checkpoint");
}

} // namespace

namespace {

// A new checkpoint: the run's tasks listed, the header and the plan written.
opened_checkpoint start_afresh(opened_checkpoint opened, const checkpoint_run& run, bool created) {
  opened.tasks = run.list_tasks();
  opened.listed = true;
  opened.results.assign(opened.tasks.size(), std::nullopt);
  write_opening(opened.file,
                sealed(header_for(run, opened.tasks.size())) + plan_lines(opened.tasks), created);
  return opened;
}

// The checkpoint's plan: lines 2 to tasks + 1. Returns where the task lines begin, or 0 where
// the opening was cut off before any task line was written (the checkpoint is then new).
std::size_t read_opening(const std::string& path, const file_lines& read, std::size_t tasks,
                         const checkpoint_run& run, opened_checkpoint& opened,
                         std::vector<std::string>& plan) {
  const std::size_t bad = read_plan(read.lines, 1, tasks, run.header.n, opened.tasks);
  if (bad > read.lines.size()) {
    plan.assign(read.lines.begin() + 1, read.lines.begin() + 1 + static_cast<long>(tasks));
    return tasks + 1;
  }
  // The opening is written in one write and synced before any task line: a plan that ends the
  // file, cut off, is one whose writing a crash ended.
  if (bad + 1 >= read.lines.size() && (bad == read.lines.size() || !read.complete)) return 0;
  if (!run.repair)
    exit_with(exit_usage, "the checkpoint " + path + " has a damaged plan at line " +
                              std::to_string(bad + 1) +
                              "; run again with --checkpoint-repair to list the tasks again, or "
                              "start a new checkpoint");
  opened.tasks = run.list_tasks();
  opened.listed = true;
  const std::string lines = plan_lines(opened.tasks);
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
    plan.push_back(lines.substr(at, end - at));
  return tasks + 1;
}

} // namespace

opened_checkpoint open_checkpoint(const std::string& path, const checkpoint_run& run) {
  opened_checkpoint opened;
  checkpoint_file& file = opened.file;
  file.path = path;
  bool created = false;
  file.fd = open_or_create(path, created);
  claim(file);
  file_lines read = read_lines(file.fd);
  if (!read.problem.empty())
    exit_with(exit_failure, "cannot read the checkpoint " + path + ": " + read.problem);
  const bool cut_header = read.lines.size() == 1 && !read.complete;
  if (cut_header) check_cut_header(path, run, read.lines[0]);
  // Empty, or this run's header cut off while it was written: a new checkpoint.
  if (read.lines.empty() || cut_header) return start_afresh(std::move(opened), run, created);
  const std::size_t tasks = check_header(path, run, read.lines[0]);
  std::vector<std::string> plan;
  const std::size_t first = read_opening(path, read, tasks, run, opened, plan);
  if (first == 0) return start_afresh(std::move(opened), run, created);
  opened.results.assign(opened.tasks.size(), std::nullopt);
  std::vector<std::size_t> damaged; // line numbers
  std::vector<record> records =
      read_records(read, first, run.all, run.header.n, opened.results.size(), damaged);
  std::vector<std::string> kept = keep_records(read, records, opened.results, damaged);
  if (!damaged.empty() && !run.repair) refuse_damage(path, damaged);
  if (kept.size() + first < read.lines.size() || opened.listed) {
    kept.insert(kept.begin(), plan.begin(), plan.end());
    kept.insert(kept.begin(), read.lines[0]);
    rewrite(file, kept);
  }
  return opened;
}

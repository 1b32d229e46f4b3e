// The checkpoint of a run: its header and plan, then task lines (see part_file.h and plan.h), to
// which every finished task is appended and synced, so that a run started again with it goes on
// where the last one stopped, without listing its tasks again. The file is held under an exclusive
// lock for the run's life, and it is only ever written in place: whatever the path names (a
// symlink, a file on another file system) stays what it is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "part_file.h"

struct checkpoint_file {
  int fd = -1; // -1: the run keeps no checkpoint
  std::string path;
};

// The run a checkpoint belongs to: its header (the task count aside), what lists its tasks where
// the checkpoint holds none yet, and how its task lines read.
struct checkpoint_run {
  part_header header;
  std::function<std::vector<search_task>()> list_tasks;
  bool all = false;    // task lines carry the listed classes
  bool repair = false; // --checkpoint-repair
};

// What an opened checkpoint gives the run: the file, the run's tasks (from the plan the
// checkpoint holds after its header, or listed now and written there), and the results of the
// tasks it records.
struct opened_checkpoint {
  checkpoint_file file;
  std::vector<search_task> tasks;
  std::vector<std::optional<task_result>> results;
  bool listed = false; // the tasks were listed by this run
};

// Opens the checkpoint at `path`: a new one (absent, empty, or cut off while its opening was
// written) gets the header and the plan; an old one gives its plan and the tasks recorded. A
// record cut off by a crash is dropped. Refused with status 2 and left as it is: a path that is
// not a regular file, the same file as standard output or standard error, a checkpoint another
// run holds, any other file (one unfinished line that does not start the header included), a
// file of another run or of release 1.8.0 or earlier, and one damaged (its plan, or a line
// before its last) unless `repair` (then the damaged lines are dropped and their tasks run again;
// a damaged plan is listed again). A task recorded twice with different contents is damage at
// every line of it, the last line too. Any error opening, reading or writing it is status 1.
opened_checkpoint open_checkpoint(const std::string& path, const checkpoint_run& run);

// Appends sealed lines and syncs them to disk; nothing when the run keeps no checkpoint.
void append_lines(const checkpoint_file& file, const std::string& lines);

// The checkpoint of a run: a file of task lines (see part_file.h) to which every finished task is
// appended and synced, so that a run started again with it goes on where the last one stopped.
// The file is held under an exclusive lock for the run's life, and it is only ever written in
// place: whatever the path names (a symlink, a file on another file system) stays what it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "part_file.h"

struct checkpoint_file {
  int fd = -1; // -1: the run keeps no checkpoint
  std::string path;
};

// Opens the checkpoint at `path`, creating it with the header when it does not exist or is
// empty, or takes the tasks recorded in it into `results` (one entry per task of the run). A
// record cut off by a crash is dropped, and so is a header cut off by one: a file of one line
// without its newline that starts this run's header. Refused with status 2 and left as it is: a
// path that is not a regular file, the same file as standard output or standard error, a
// checkpoint another run holds, any other file (one unfinished line that does not start the
// header included), a file of another run, and one damaged before its last line unless `repair`
// (then the damaged lines are dropped and their tasks run again). A task recorded twice with
// different contents is damage at every line of it, the last line too. Any error opening,
// reading or writing it is status 1.
checkpoint_file open_checkpoint(const std::string& path, const std::string& header, bool all, int n,
                                bool repair, std::vector<std::optional<task_result>>& results);

// Appends sealed lines and syncs them to disk; nothing when the run keeps no checkpoint.
void append_lines(const checkpoint_file& file, const std::string& lines);

// The checkpoint of a run: a file of task lines (see part_file.h) to which every finished task is
// appended and synced, so that a run started again with it goes on where the last one stopped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "part_file.h"

struct checkpoint_file {
  int fd = -1; // -1: the run keeps no checkpoint
};

// Opens the checkpoint at `path`, creating it with the header, or takes the tasks recorded in it
// into `results` (one entry per task of the run). A record cut off by a crash is dropped; a file
// of another run, or one damaged elsewhere, refuses the run with status 2.
checkpoint_file open_checkpoint(const std::string& path, const std::string& header, bool all, int n,
                                std::vector<std::optional<task_result>>& results);

// Appends a sealed line and syncs it to disk; nothing when the run keeps no checkpoint.
void append_line(const checkpoint_file& file, const std::string& line);

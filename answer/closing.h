// Where a run's fixed lines go, and how a run without a winner to report ends: its --top list,
// the classes tied beyond it, then the closing line (or the --json document).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "best.h"
#include "run_options.h"
#include "run_state.h"

// Writes the first or the closing line: on standard output, or on standard error with
// --quiet-header.
void write_fixed_line(const std::string& line, const run_options& options);

// What ends a run without a winner to report: with --top its best classes, then the closing
// line with the run's count.
// `tied`: the classes tied with the last listed that the list leaves out, said on standard error.
int finish_listing(const run_state& run, const std::vector<graph_class>& best,
                   std::size_t tied = 0);

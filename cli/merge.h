// Joining the part results of a search cut into parts into what the whole run writes.
#pragma once

#include "options.h"

struct program_description;

// Joins the part results named in the options and writes what the whole run writes; returns
// the process status. Part results that do not belong together are refused with status 2.
int merge_parts(const program_description& program, const run_options& options);

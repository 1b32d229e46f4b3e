// The run driver of the three programs: options, n, the search as the options ask, the output.
#pragma once

#include "tasks.h"

// Runs the program: `generate_all` is the program's search from the seeding call, `kind` its
// search cut into tasks. Returns the process status.
int run_program(int argc, char** argv, const search_kind& kind, bool plain, void (*generate_all)());

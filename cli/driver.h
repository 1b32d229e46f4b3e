// The run driver of every program: options, n, the search as the options ask, the output.
#pragma once

struct program_description;

// Runs the program; returns the process status.
int run_program(int argc, char** argv, const program_description& program);

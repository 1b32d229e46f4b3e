// How a run ends when it cannot go on: one message on standard error and a named status.
#pragma once

#include <string>

// The process statuses of every program.
enum exit_status : int {
  exit_ok = 0,      // the search ended or a graph was reported; --help, --version
  exit_failure = 1, // an internal failure, or output or a file that could not be written
  exit_usage = 2,   // a bad command line or n, or files that do not belong to the run
};

// The program's name, for messages on standard error.
extern const char* program_name;

// Writes "program: what" as one line on standard error and ends the run with `status`.
// Standard output is flushed first; other threads may still be searching, so the process ends
// at once, without running destructors.
[[noreturn]] void exit_with(exit_status status, const std::string& what);

// The same with a line of fixed text, written as it stands.
[[noreturn]] void exit_with_text(exit_status status, const char* text);

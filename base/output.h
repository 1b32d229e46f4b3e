// Standard output of a run: whole strings, every write checked.
#pragma once

#include <string>

// Writes text to standard output; a failed write ends the run with a message and status 1, or,
// when the reader has gone away, quietly by SIGPIPE.
void write_out(const std::string& text);

// Flushes standard output, with the same check.
void flush_out();

// Makes a closed pipe and a file-size limit (ulimit -f) show as failed writes (EPIPE, EFBIG)
// instead of signals that end the process at once: a failed write ends the run at a point of the
// program's choosing, with a line that says why, not in the middle of another thread's work.
void hold_write_signals();

// Makes sure descriptors 0-2 are open before the run opens any file, so that no file of the run
// can take one of their numbers: a closed standard input or standard error is opened on
// /dev/null; a closed standard output ends the run with status 1, since nothing it writes could
// arrive.
void guard_standard_streams();

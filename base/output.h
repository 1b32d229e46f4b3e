// Standard output of a run: whole strings, every write checked.
#pragma once

#include <string>

// Writes text to standard output; a failed write ends the run with a message and status 1.
void write_out(const std::string& text);

// Flushes standard output, with the same check.
void flush_out();

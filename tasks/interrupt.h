// A run that keeps a checkpoint and is stopped by SIGINT or SIGTERM says on standard error how
// many tasks the checkpoint holds and the command that resumes it, then ends as the signal ends
// it (status 130 or 143 from a shell). The checkpoint itself needs nothing: every line in it is
// synced when written.
#pragma once

#include <cstdint>
#include <string>

// Installs the handlers: `checkpoint` the file, `command` the run's command line, `total` the
// tasks of this process. Where standard output goes to a file of its own, the command writes
// there again: afresh for a part result (`part`), which must start with its header, otherwise
// as it was opened (appended to, or written afresh).
void announce_interrupts(const std::string& checkpoint, const std::string& command,
                         std::uint64_t total, bool part);

// A word as a shell takes it back: as it stands when it is made of letters, digits and a few
// plain marks, otherwise in single quotes.
std::string shell_word(const std::string& word);

// The tasks the checkpoint holds now (the writing thread tells after each batch).
void note_saved(std::uint64_t saved);

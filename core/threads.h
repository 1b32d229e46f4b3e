// Threads of a run: how many it may use, and starting workers where the system may refuse some (an
// address-space or process limit leaves the run with the threads that could start, said on
// standard error, instead of an abort).
#pragma once

#include <functional>
#include <thread>
#include <vector>

struct run_options;

// Starts up to `wanted` threads, the i-th running body(i), into `threads`. One the system cannot
// create ends the starting: the run goes on with those started, and says so once on standard
// error when it asked for more than one. Returns how many started; when none could, the caller
// does the work on its own thread.
int start_threads(std::vector<std::thread>& threads, int wanted,
                  const std::function<void(int)>& body);

// The cores this process may run on (a job scheduler may grant fewer than the machine has): what
// -j 0 uses.
int usable_cores();

// The threads -j asks for: 1 without it, every usable core for 0.
int threads_asked(const run_options& options);

// Worker threads started as far as the system allows.
#include "threads.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sched.h>
#include <string>
#include <system_error>

#include "exits.h"
#include "run_options.h"

int start_threads(std::vector<std::thread>& threads, int wanted,
                  const std::function<void(int)>& body) {
  threads.reserve(static_cast<std::size_t>(wanted));
  for (int i = 0; i < wanted; i++) {
    try {
      threads.emplace_back(body, i);
    } catch (const std::exception& e) {
      // std::system_error, or std::bad_alloc under an address-space limit: either way the
      // threads started run on, and nothing may unwind past them. A run of one thread needs no
      // thread but the one it has.
      if (wanted > 1) {
        const std::string line =
            std::string(program_name) + ": started " + std::to_string(threads.size()) + " of " +
            std::to_string(wanted) + " threads (the system refused more: " + e.what() +
            (threads.empty() ? "); going on in one\n" : "); going on with them\n");
        std::fputs(line.c_str(), stderr);
      }
      break;
    }
  }
  return static_cast<int>(threads.size());
}

int usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

int threads_asked(const run_options& options) {
  const int threads = options.threads.value_or(1);
  return threads == 0 ? usable_cores() : threads;
}

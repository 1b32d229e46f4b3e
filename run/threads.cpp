// Worker threads started as far as the system allows.
#include "threads.h"

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "exits.h"

int start_threads(std::vector<std::thread>& threads, int wanted,
                  const std::function<void(int)>& body) {
  threads.reserve(static_cast<std::size_t>(wanted));
  for (int i = 0; i < wanted; i++) {
    try {
      threads.emplace_back(body, i);
    } catch (const std::exception& e) {
      // std::system_error, or std::bad_alloc under an address-space limit: either way the
      // threads started run on, and nothing may unwind past them.
      if (threads.empty())
        exit_with(exit_failure, std::string("cannot start a thread: ") + e.what() +
                                    " (a memory or process limit; try a smaller -j)");
      const std::string line = std::string(program_name) + ": started " +
                               std::to_string(threads.size()) + " of " + std::to_string(wanted) +
                               " threads (the system refused more: " + e.what() +
                               "); going on with them\n";
      std::fputs(line.c_str(), stderr);
      break;
    }
  }
  return static_cast<int>(threads.size());
}

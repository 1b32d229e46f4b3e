// How much memory the process may use: physical memory, its control group's limit and the room
// its address-space limit leaves.
#include "memory.h"

#include <algorithm>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The limit in a limit file: a number of bytes; "max" or a missing file is none.
std::optional<std::size_t> limit_in(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 19)
    return std::nullopt;
  return static_cast<std::size_t>(std::stoull(text));
}

// The smallest limit in `file` of the group at `path` under `root` and of its ancestors.
std::optional<std::size_t> smallest_up(const std::string& root, std::string path,
                                       const std::string& file) {
  std::optional<std::size_t> smallest;
  for (;;) {
    if (std::optional<std::size_t> here = limit_in(root + path + "/" + file))
      smallest = smallest ? std::min(*smallest, *here) : *here;
    if (path.empty() || path == "/") break;
    path = path.substr(0, path.rfind('/'));
  }
  return smallest;
}

std::size_t physical_memory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return std::size_t{4} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
}

// The address space the process has mapped: code, libraries, heap, stacks (the first field of
// /proc/self/statm, in pages).
std::size_t mapped_bytes() {
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0;
  long page = sysconf(_SC_PAGE_SIZE);
  if (!(in >> pages) || page <= 0) return 0;
  return pages * static_cast<std::size_t>(page);
}

// The stack a new thread gets (glibc takes it from the stack limit, `ulimit -s`: 8 MiB
// usually), with its guard page.
std::size_t thread_stack_bytes() {
  std::size_t stack = std::size_t{8} << 20, guard = 4096;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) == 0) {
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
  }
  return stack + guard;
}

} // namespace

std::optional<std::size_t> cgroup_memory_limit(const std::string& proc_self_cgroup,
                                               const std::string& cgroup_root) {
  std::optional<std::size_t> smallest;
  auto take = [&](std::optional<std::size_t> limit) {
    if (limit) smallest = smallest ? std::min(*smallest, *limit) : *limit;
  };
  std::istringstream lines(proc_self_cgroup);
  for (std::string line; std::getline(lines, line);) {
    // "ID:CONTROLLERS:PATH"; v2 has ID 0 and no controllers.
    std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (path == "/") path.clear();
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      take(smallest_up(cgroup_root, path, "memory.max"));
      take(smallest_up(cgroup_root + "/unified", path, "memory.max"));
    }
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');)
      if (name == "memory")
        take(smallest_up(cgroup_root + "/memory", path, "memory.limit_in_bytes"));
  }
  return smallest;
}

std::size_t address_space_room(std::size_t limit, std::size_t mapped, int threads,
                               std::size_t stack) {
  const std::size_t kept = mapped + static_cast<std::size_t>(std::max(threads, 0)) * stack;
  return limit > kept + address_space_margin ? limit - kept - address_space_margin : 0;
}

std::optional<std::size_t> address_space_left(int threads) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // glibc gives each thread a malloc arena of its own (64 MiB of address space) only where it
  // can map one, and lets it share another where it cannot, so arenas are not kept back here:
  // where they crowd the table, the table's growth fails and counts as its budget reached.
  return address_space_room(static_cast<std::size_t>(limit.rlim_cur), mapped_bytes(), threads,
                            thread_stack_bytes());
}

std::size_t memory_limit(int threads) {
  std::size_t physical = physical_memory();
  std::ifstream in("/proc/self/cgroup");
  std::stringstream text;
  text << in.rdbuf();
  std::optional<std::size_t> limit = cgroup_memory_limit(text.str(), "/sys/fs/cgroup");
  std::size_t usable = limit ? std::min(physical, *limit) : physical;
  if (std::optional<std::size_t> room = address_space_left(threads))
    usable = std::min(usable, *room);
  return usable;
}

std::string size_argument(std::size_t bytes) {
  if (bytes < (std::size_t{1} << 20)) return std::to_string(bytes >> 10) + "K";
  return std::to_string(bytes >> 20) + "M";
}

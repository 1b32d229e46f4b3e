// How much memory the process may really use: the machine's, or less when its control group
// (a batch scheduler's job, a container) or its address-space limit (`ulimit -v`) sets a limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Physical memory, bounded by the memory limit of the process's control group and of the groups
// above it, if any is set, and by what its address-space limit leaves (address_space_left) when
// `threads` more threads are to start.
std::size_t memory_limit(int threads = 0);

// The smallest memory limit set for the control group that `proc_self_cgroup` (the text of
// /proc/self/cgroup) names, or for a group above it, read from the hierarchy mounted at
// `cgroup_root` (/sys/fs/cgroup): memory.max of cgroup v2, memory.limit_in_bytes of v1. Nothing
// when no limit is set there.
std::optional<std::size_t> cgroup_memory_limit(const std::string& proc_self_cgroup,
                                               const std::string& cgroup_root);

// Address space kept for the rest of the process beyond its threads' stacks: what plainsearch
// maps besides its table once the budget is set (the main thread's stack, a thread's own
// storage, the runner's tasks, nauty's work space, output) came to 0.2 MiB without threads and
// 1.7 to 2.2 MiB with them (plainsearch 12 and 13, -j 1 and 2, --top 100: the smallest
// `ulimit -v` that runs, less what was mapped at the start and the stack); twice that.
constexpr std::size_t address_space_margin = std::size_t{4} << 20;

// What an address-space limit of `limit` bytes leaves for data when `mapped` bytes are mapped
// already and `threads` more threads are to start, each with a stack of `stack` bytes; less
// address_space_margin. Zero when nothing is left.
std::size_t address_space_room(std::size_t limit, std::size_t mapped, int threads,
                               std::size_t stack);

// address_space_room under the process's own limit (RLIMIT_AS), with what it maps now
// (/proc/self/statm) and the stack size its threads get; nothing when it has no such limit.
std::optional<std::size_t> address_space_left(int threads);

// The largest size that --memory reads as at most `bytes`, in whole K below 1 MiB and in whole M
// from there ("512K", "40M", "0K"), to name in a message.
std::string size_argument(std::size_t bytes);

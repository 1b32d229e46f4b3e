// How much memory the process may really use: the machine's, or less when its control group
// (a batch scheduler's job, a container) sets a limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Physical memory, bounded by the memory limit of the process's control group and of the groups
// above it, if any is set.
std::size_t memory_limit();

// The smallest memory limit set for the control group that `proc_self_cgroup` (the text of
// /proc/self/cgroup) names, or for a group above it, read from the hierarchy mounted at
// `cgroup_root` (/sys/fs/cgroup): memory.max of cgroup v2, memory.limit_in_bytes of v1. Nothing
// when no limit is set there.
std::optional<std::size_t> cgroup_memory_limit(const std::string& proc_self_cgroup,
                                               const std::string& cgroup_root);

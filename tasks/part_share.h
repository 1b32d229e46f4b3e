// Which part of a run cut into M parts (--part I/M) runs each task. Every process of the run and
// the merge of its parts compute it from the same tasks, so that it needs no file of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "contract.h"

// The part of each task: the tasks by their weights (the walks' estimates of their sizes),
// largest first, each to the part that holds the least weight so far, then the fewest tasks,
// then the lowest number. Tasks of equal weight (the ear searches', which carry none) thus go
// round in turn, task t to part t mod M. 1 <= parts.
std::vector<int> part_of_tasks(const std::vector<search_task>& tasks, int parts);

// The tasks of part `part` of `parts`, in task order.
std::vector<std::uint64_t> tasks_of_part(const std::vector<search_task>& tasks, int part,
                                         int parts);

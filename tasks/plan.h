// A run's plan: the tasks its listing made, written once and read instead of listing them again.
// Listing the tasks of a large run takes seconds to minutes, and they depend only on the program,
// the build, n and the search options, which the plan's header names; so every part of a cluster
// run, the merge of the parts and a resumed checkpoint can take them from a plan.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "contract.h"
#include "part_file.h"

// The task lines of a plan, each sealed with its newline.
std::string plan_lines(const std::vector<search_task>& tasks);

// Reads `count` task lines of a plan from lines[first] on, into `tasks`; returns the index of the
// first line that does not read (or is missing), or lines.size() + 1 when all read.
std::size_t read_plan(const std::vector<std::string>& lines, std::size_t first, std::size_t count,
                      int n, std::vector<search_task>& tasks);

// Whether two headers name the same run: the same program, build, n and search options, whatever
// their task counts, parts and kinds.
bool same_run(part_header a, part_header b);

// The tasks of the plan at `path`, which must belong to the run `header` names (its task count
// aside): refused in one line (status 2) when it belongs to another run or is damaged. Where no
// file is there yet, the tasks `list` makes, written to `path` first: whole, under a temporary
// name renamed into place, so that parts that make it at once leave one plan, the same.
std::vector<search_task> planned_tasks(const std::string& path, const part_header& header,
                                       const std::function<std::vector<search_task>()>& list);

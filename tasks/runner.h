// Running a search as numbered tasks: on several threads, as one part of a cluster run, with a
// checkpoint. Every way gives the output of the plain run.
#pragma once

#include <cstddef>
#include <vector>

#include "balance.h"
#include "contract.h"
#include "part_file.h"
#include "run_options.h"
#include "run_state.h"

struct program_description;

// Runs the search on the run's n as its options say (threads, part, checkpoint, progress) and
// writes its output; returns the process status.
int run_tasks(const program_description& program, const search_settings& settings, run_state& run);

// What the search of a run is told, as the options (their threshold resolved) say: n, the rule,
// whether it lists, and for allsearch whether it cuts and against what.
search_settings settings_of(const program_description& program, const run_options& options, int n);

// What the walk that made the task list counted on its way, which no task counts.
search_counts listed_counts(const std::vector<search_task>& tasks);

// The run's task list: the graphs at the smallest depth below the start cycles that gives about a
// thousand tasks, or for an engine that splits, tasks of even size. It depends only on the
// engine, n and the search options; `threads` only share the work of listing them.
// `splits`, when given, gets the graphs that listing them split (see run_split); `reach`, how far
// a listing that splits got. `weigh_every_task` walks every task for its weight, as the tasks
// that share a run out into parts are listed (weighs_parts).
std::vector<search_task> task_list(const search_engine& engine, const search_settings& settings,
                                   int threads = 1, split_graphs* splits = nullptr,
                                   listing_reach* reach = nullptr, bool weigh_every_task = false);

// Whether a run's tasks may share it out into parts, by their weights: with --part, and in a
// plan, which parts read. The merge of parts lists them so too.
bool weighs_parts(const run_options& options);

// The header of the run's part results and checkpoint.
part_header header_of(const program_description& program, const run_state& run, std::size_t tasks);

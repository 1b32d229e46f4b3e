// The whole search in one thread, and the cut of a search into tasks.
#include "contract.h"

#include "packing.h"

constinit thread_local task_signal* current_task_signal = nullptr;

search_counts search_whole(const search_engine& engine, const search_settings& settings) {
  if (engine.prepare) engine.prepare(settings);
  // The engine's own tasks at depth 0: one for each start cycle it grows from.
  search_counts counts;
  for (const search_task& task : engine.tasks(settings, 0, ~std::size_t{0})) {
    counts += engine.run(settings, task, 0);
  }
  return counts;
}

void value_completed(const search_settings& settings, const mask* rows) {
  const u128 pp = pack_value(rows, settings.n);
  if (rule_now(settings).wins(pp)) settings.on_find(pp, rows);
}

std::vector<search_task> cut_search(const search_engine& engine, const search_settings& settings,
                                    std::size_t wanted, std::size_t most) {
  // Deeper splits give more, smaller tasks; stop where there are enough, where a level adds none
  // (every task a completed graph), or where the next level would give more than `most`.
  std::vector<search_task> tasks = engine.tasks(settings, 0, most);
  for (int depth = 1; tasks.size() < wanted && depth < settings.n; depth++) {
    std::vector<search_task> deeper;
    try {
      deeper = engine.tasks(settings, depth, tasks.size() < 100 ? ~std::size_t{0} : most);
    } catch (const too_many_tasks&) {
      break;
    }
    if (deeper.size() <= tasks.size()) break;
    tasks = std::move(deeper);
  }
  return tasks;
}

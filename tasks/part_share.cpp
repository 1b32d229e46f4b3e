// Parts of even estimated size: handing allsearch's tasks round in turn left the largest part of
// 64 at 1.4 times the mean at n = 28 and 30; the largest first, each to the emptiest part, at 1.2
// and 1.34 (from every task's count of whole runs).
#include "part_share.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <queue>
#include <tuple>

std::vector<int> part_of_tasks(const std::vector<search_task>& tasks, int parts) {
  std::vector<std::size_t> order(tasks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&tasks](std::size_t a, std::size_t b) {
    return tasks[a].weight > tasks[b].weight;
  });
  // The emptiest part on top: least weight, then fewest tasks, then the lowest number.
  using load = std::tuple<double, std::size_t, int>;
  std::priority_queue<load, std::vector<load>, std::greater<load>> emptiest;
  for (int p = 0; p < parts; p++) emptiest.emplace(0.0, 0, p);
  std::vector<int> part(tasks.size());
  for (std::size_t t : order) {
    auto [weight, count, p] = emptiest.top();
    emptiest.pop();
    part[t] = p;
    emptiest.emplace(weight + std::max(0.0, tasks[t].weight), count + 1, p);
  }
  return part;
}

std::vector<std::uint64_t> tasks_of_part(const std::vector<search_task>& tasks, int part,
                                         int parts) {
  const std::vector<int> of = part_of_tasks(tasks, parts);
  std::vector<std::uint64_t> mine;
  for (std::size_t t = 0; t < of.size(); t++)
    if (of[t] == part) mine.push_back(t);
  return mine;
}

// Tasks of even size, by Knuth's estimator of the size of a tree ("Estimating the efficiency of
// backtrack programs", Math. Comp. 29, 1975): a walk from a graph down to a leaf, choosing one
// child at random at each step, multiplies the children counts met on the way, and the sum over
// the steps of that product times what the step counts is an unbiased estimate of the count of
// the whole subtree. Choosing children by the engine's guess of their size (importance sampling,
// the walk's weight divided by the chance of its choice) keeps it unbiased and narrows its spread
// where the guesses are good.
#include "balance.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <queue>
#include <random>

namespace {

// A seed for the walks of a task, from its graph's path: the same task draws the same walks in
// every process, whatever its number in the list.
std::uint64_t seed_of(const search_task& task, int walk) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint64_t x) { h = (h ^ x) * 1099511628211ULL; };
  mix(static_cast<std::uint64_t>(task.cycle));
  for (const ear_step& e : task.ears)
    mix(static_cast<std::uint64_t>(e.s) << 16 | static_cast<std::uint64_t>(e.j) << 8 |
        static_cast<std::uint64_t>(e.k));
  mix(static_cast<std::uint64_t>(walk) + 0x9e3779b97f4a7c15ULL);
  return h;
}

int vertices_of(const search_task& task) {
  int vertices = task.cycle;
  for (const ear_step& e : task.ears) vertices += e.s;
  return vertices;
}

// What one graph counts itself: the tasks below it carry it, and `after` holds the rest.
double own_graphs(const std::vector<search_task>& below, const search_counts& after) {
  double graphs = static_cast<double>(after.graphs);
  for (const search_task& t : below) graphs += static_cast<double>(t.before.graphs);
  return graphs;
}

void add(search_counts& to, const search_counts& from) {
  to.graphs += from.graphs;
  to.cut += from.cut;
}

} // namespace

task_size estimate_size(const search_engine& engine, const search_settings& settings,
                        const search_task& task, int walks, double& expanded, int first) {
  task_size size;
  for (int w = first; w < first + walks; w++) {
    std::mt19937_64 random(seed_of(task, w));
    search_task at = task;
    double weight = 1;
    for (;;) {
      search_counts after;
      std::vector<search_task> below = engine.split(settings, at, after);
      expanded++;
      size.graphs += weight * own_graphs(below, after);
      size.nodes += weight;
      // Completed graphs among them only wait to be handed on: they were valued here.
      std::vector<search_task> growing;
      for (search_task& t : below)
        if (vertices_of(t) < settings.n) growing.push_back(std::move(t));
      if (growing.empty()) break;
      double guesses = 0;
      for (const search_task& t : growing) guesses += t.weight;
      std::size_t chosen = 0;
      if (guesses > 0) {
        double draw = std::uniform_real_distribution<double>(0, guesses)(random);
        while (chosen + 1 < growing.size() && draw >= growing[chosen].weight)
          draw -= growing[chosen++].weight;
        weight *= guesses / growing[chosen].weight;
      } else {
        chosen = std::uniform_int_distribution<std::size_t>(0, growing.size() - 1)(random);
        weight *= static_cast<double>(growing.size());
      }
      at = std::move(growing[chosen]);
    }
  }
  size.graphs /= walks;
  size.nodes /= walks;
  return size;
}

std::vector<search_task> balanced(const search_engine& engine, const search_settings& settings,
                                  std::vector<search_task> tasks, const balance_limits& limits) {
  struct entry {
    search_task task;
    task_size size;
    int walks; // 0: shared out from its parent's estimate by the engine's guesses
  };
  std::list<entry> list;
  task_size total;
  double expanded = 0;
  for (search_task& t : tasks) {
    const task_size size = estimate_size(engine, settings, t, limits.walks, expanded, 0);
    total.graphs += size.graphs;
    total.nodes += size.nodes;
    list.push_back(entry{std::move(t), size, limits.walks});
  }
  // The larger share of the run, by graphs or by work; the order of the splits by the shares of
  // the first estimate, which the splits change little.
  auto share = [&total](const entry& e) {
    return std::max(total.graphs > 0 ? e.size.graphs / total.graphs : 0.0,
                    total.nodes > 0 ? e.size.nodes / total.nodes : 0.0);
  };
  const task_size first = total;
  auto first_share = [&first](const entry& e) {
    return std::max(first.graphs > 0 ? e.size.graphs / first.graphs : 0.0,
                    first.nodes > 0 ? e.size.nodes / first.nodes : 0.0);
  };
  using place = std::list<entry>::iterator;
  // A shared-out estimate may be off by a few times, one of few walks less: it is walked (more)
  // well before it could pass.
  auto doubt = [&limits](const entry& e) {
    return e.walks == 0 ? 4.0 : e.walks < limits.most_walks ? 2.0 : 1.0;
  };
  auto key = [&](const entry& e) { return first_share(e) * doubt(e); };
  auto lighter = [&](place a, place b) { return key(*a) < key(*b); };
  std::priority_queue<place, std::vector<place>, decltype(lighter)> heaviest(lighter);
  for (place p = list.begin(); p != list.end(); ++p) heaviest.push(p);
  while (!heaviest.empty()) {
    const place p = heaviest.top();
    heaviest.pop();
    // The work spent here and the tasks themselves each cost a little of the run.
    if (share(*p) * doubt(*p) <= limits.share || list.size() >= limits.most_tasks(total.nodes) ||
        expanded >= std::min(limits.spend * total.nodes, limits.most_spent))
      break;
    // A task that may be large is walked, and walked more where the walks leave it in doubt,
    // before it is split.
    if (p->walks == 0 || (share(*p) <= limits.share && p->walks < limits.most_walks)) {
      const int more = p->walks == 0 ? limits.walks : limits.most_walks - p->walks;
      const task_size added = estimate_size(engine, settings, p->task, more, expanded, p->walks);
      total.graphs -= p->size.graphs;
      total.nodes -= p->size.nodes;
      const double before = p->walks, all = p->walks + more;
      p->size.graphs = (p->size.graphs * before + added.graphs * more) / all;
      p->size.nodes = (p->size.nodes * before + added.nodes * more) / all;
      p->walks += more;
      total.graphs += p->size.graphs;
      total.nodes += p->size.nodes;
      heaviest.push(p);
      continue;
    }
    search_counts after;
    std::vector<search_task> below = engine.split(settings, p->task, after);
    expanded++;
    if (std::none_of(below.begin(), below.end(),
                     [&](const search_task& t) { return vertices_of(t) < settings.n; }))
      continue;
    // What the task carried goes with its first part; what its graph counted after its last task
    // below, with the task after it.
    add(below.front().before, p->task.before);
    const place next = std::next(p);
    add(next != list.end() ? next->task.before : below.back().before, after);
    // The task's estimate, less what its own graph counted, shared out by the guesses.
    double guesses = 0;
    for (const search_task& t : below) guesses += t.weight;
    const double own = own_graphs(below, after) - static_cast<double>(p->task.before.graphs);
    const task_size rest{std::max(0.0, p->size.graphs - own), std::max(0.0, p->size.nodes - 1)};
    for (search_task& t : below) {
      const double part =
          guesses > 0 ? t.weight / guesses : 1.0 / static_cast<double>(below.size());
      const task_size size{rest.graphs * part, rest.nodes * part};
      heaviest.push(list.insert(p, entry{std::move(t), size, 0}));
    }
    total.graphs -= p->size.graphs - rest.graphs;
    total.nodes -= p->size.nodes - rest.nodes;
    list.erase(p);
  }
  std::vector<search_task> out;
  out.reserve(list.size());
  for (entry& e : list) out.push_back(std::move(e.task));
  return out;
}

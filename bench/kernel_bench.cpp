// Micro-benchmarks of the search kernels on fixed graphs: a cycle grown by a few ears, as the
// searches build them, with 10, 20 and 30 vertices; and the family generators' whole runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "balls.h"
#include "bound.h"
#include "distances.h"
#include "minimal_family.h"
#include "minimality.h"
#include "packing.h"
#include "paths.h"
#include "pp2p.h"
#include "workspace.h"

namespace {

// A cycle on two thirds of the vertices, the rest as ears of two or three vertices spread over it.
std::vector<mask> grown_cycle(int vertices) {
  std::vector<mask> rows(vertices, 0);
  auto join = [&](int u, int v) { rows[u] |= bit(v), rows[v] |= bit(u); };
  int c = vertices * 2 / 3;
  for (int v = 0; v < c; v++) join(v, (v + 1) % c);
  for (int next = c, j = 0; next < vertices; j += 3) {
    int s = std::min(vertices - next, 2 + j % 2);
    for (int t = 0; t + 1 < s; t++) join(next + t, next + t + 1);
    join(j % c, next);
    join((j + c / 2) % c, next + s - 1);
    next += s;
  }
  return rows;
}

void load(const std::vector<mask>& rows) {
  n = static_cast<int>(rows.size());
  adjmatrix = rows;
}

vvi lists_of(const std::vector<mask>& rows) {
  vvi lists(rows.size());
  for (std::size_t u = 0; u < rows.size(); u++)
    for (mask nb = rows[u]; nb; nb &= nb - 1) lists[u].push_back(lowest(nb));
  return lists;
}

void BM_pack_value(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(pack_value(rows.data(), int(rows.size())));
}

void BM_pack_marginals(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  u128 marginal[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(pack_marginals(rows.data(), int(rows.size()), marginal));
}

void BM_pack_pairs(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  u128 marginal[64];
  std::vector<std::uint64_t> both(rows.size() * rows.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(pack_pairs(rows.data(), int(rows.size()), marginal, both.data()));
}

void BM_count_pp(benchmark::State& state) {
  vvi lists = lists_of(grown_cycle(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(count_pp(lists));
}

void BM_layers_all_sources(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  int m = static_cast<int>(rows.size());
  mask layer[64];
  for (auto _ : state)
    for (int src = 0; src < m; src++)
      benchmark::DoNotOptimize(layers_up_to(rows.data(), low_bits(m), src, m, low_bits(m), layer));
}

// The balls of every vertex, as plainsearch fills its table, out to the reach of a cycle on two
// thirds of the vertices.
void BM_fill_balls_all_sources(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  int m = static_cast<int>(rows.size());
  auto balls = std::make_unique<distance_balls>();
  balls->reach = m * 2 / 3 - 1;
  for (auto _ : state) {
    for (int src = 0; src < m; src++)
      fill_balls(*balls, rows.data(), low_bits(m), src, low_bits(m));
    benchmark::DoNotOptimize(balls->top[m - 1]);
  }
}

void BM_compute_mindists(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  load(rows);
  int m = static_cast<int>(rows.size());
  vvi dists(m, vi(m));
  for (auto _ : state) {
    compute_mindists(dists, m, 1023456789);
    benchmark::DoNotOptimize(dists[0][1]);
  }
}

void BM_capped_longest_all_pairs(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  int m = static_cast<int>(rows.size());
  int cap = m * 2 / 3 - 1;
  for (auto _ : state)
    for (int g = 1; g < m; g++)
      for (int s = 0; s < g; s++)
        benchmark::DoNotOptimize(capped_longest_path(rows.data(), m, s, g, cap));
}

void BM_compute_maxdists(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  load(rows);
  int m = static_cast<int>(rows.size());
  vvi table(m, vi(m, -1));
  for (auto _ : state) {
    compute_maxdists(table);
    benchmark::DoNotOptimize(table[0][1]);
  }
}

void BM_minimallyconnected(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  load(rows);
  for (auto _ : state) benchmark::DoNotOptimize(minimallyconnected(n));
}

void BM_value_level(benchmark::State& state) {
  auto rows = grown_cycle(static_cast<int>(state.range(0)));
  int m = static_cast<int>(rows.size());
  ear_bounds bounds;
  const win_rule every_graph{0, false};
  for (auto _ : state)
    benchmark::DoNotOptimize(value_level(rows.data(), m - 1, 1, every_graph, bounds));
}

// A whole family on n vertices, every graph valued, task by task; the rate counts graphs.
void family_run(benchmark::State& state, const search_engine& engine) {
  search_settings settings;
  settings.n = static_cast<int>(state.range(0));
  settings.rule = win_rule{1LL << 62, false};
  settings.on_find = [](u128, const mask*) {};
  const std::vector<search_task> tasks = engine.tasks(settings, 0, 64);
  u128 graphs = 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < tasks.size(); i++) graphs += engine.run(settings, tasks[i], i).graphs;
  state.counters["graphs"] =
      benchmark::Counter(static_cast<double>(graphs), benchmark::Counter::kIsRate);
}

void BM_minimal_bridgeless(benchmark::State& state) {
  family_run(state, minimal_bridgeless_engine);
}

void BM_minimal_blocks(benchmark::State& state) {
  family_run(state, minimal_block_engine);
}

} // namespace

BENCHMARK(BM_pack_value)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_pack_marginals)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_pack_pairs)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_count_pp)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_layers_all_sources)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_fill_balls_all_sources)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_compute_mindists)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_capped_longest_all_pairs)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_compute_maxdists)->Arg(10)->Arg(14)->Arg(20)->Arg(30);
BENCHMARK(BM_minimallyconnected)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_value_level)->Arg(10)->Arg(20)->Arg(30);
BENCHMARK(BM_minimal_bridgeless)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minimal_blocks)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

// The unordered ear search of plainsearch.
//
// How it works. The straightforward search tries every admissible ear at every level, in both
// orientations and in every order, so it reaches each graph many times: at n = 14 it evaluates
// about 1.6 * 10^15 completed graphs. This engine gives the same count and the same first winning
// graph with far less work:
//
// - Reuse of subtree counts. What the search does below a partial graph depends only on the
//   graph's isomorphism class and the start cycle's length: the admissible ears, their children
//   and the completed graphs below them are the same up to renumbering. So the number of completed
//   graphs below a class is searched once (nauty canonical forms as keys, subtree_table.h) and
//   added for every later graph of that class. This is exact because a counted subtree held no
//   winning graph (or the run would have ended there); with --all, where the run goes on past
//   winners, a count is reused only where the winners below it are already listed (order_matters).
// - Counting without laying: at the last level the allowed ears are counted by popcounts of
//   breadth-first balls, both orientations at once, unless their graphs may win. A graph with two
//   or three vertices left keeps the balls of all its vertices (near_end_table), and a child that
//   leaves one vertex and cannot win is counted from them and its ear alone, without being laid
//   (count_last_level): its ear adds only the paths along it. Both orientations of an open ear
//   give the same child, so it is counted once and doubled.
// - Mirrored ears: the open ears from j to k and from k to j make the same graph (the ear's
//   vertices in reverse order), so where neither may win the subtree below one is counted twice
//   and the other is not looked up.
// - The bound on pp values (bound.h): below a graph whose bound cannot beat the threshold, the
//   completed graphs are only counted, never valued.
// - Threads share the table: a class another thread is searching is put off, then searched
//   alongside it, so that two threads split its subtree instead of searching it twice.
//
// The counts pass 2^64 from n = 17 on, so they are 128-bit.
#include "plain.h"

#include <algorithm>
#include <vector>

#include "balls.h"
#include "bound.h"
#include "canon.h"
#include "open_ears.h"
#include "packing.h"
#include "paths.h"
#include "subtree_table.h"

namespace {

subtree_table table;

// Breadth-first balls around every vertex of a graph with two or three vertices left, up to the
// farthest distance an open ear may span (reach = maxcycle - 1): a child with one vertex left
// counts its last ears from these and its own ear alone (count_last_level). Every vertex is filled
// at once, and the distances are kept too, as count_last_level reads two for nearly every vertex.
struct near_end_table {
  distance_balls balls;
  std::uint8_t dist[64][64]; // min(distance, reach + 1)
};

void fill_table(near_end_table& t, const mask* adj, int next, int reach) {
  const mask placed = low_bits(next);
  t.balls.reach = reach;
  for (int x = 0; x < next; x++) {
    fill_balls(t.balls, adj, placed, x, placed);
    const mask* ball = t.balls.ball[x];
    std::fill(t.dist[x], t.dist[x] + next, static_cast<std::uint8_t>(reach + 1));
    for (int r = t.balls.top[x]; r >= 0; r--)
      for (mask f = ball[r]; f; f &= f - 1) t.dist[x][lowest(f)] = static_cast<std::uint8_t>(r);
  }
}

// The distance from x to v, or reach + 1 when it is larger than reach: distance_or_far, read from
// the table.
int distance_or_far(const near_end_table& t, int x, int v) {
  return t.dist[x][v];
}

// The completed graphs below the child that an ear of s <= 2 vertices from j0 to k0 (equal for a
// closed ear) makes of the graph 0..next-1 when it leaves one vertex to place and cannot win:
// twice the non-adjacent pairs within reach, as its level would count them. Between old vertices
// the ear adds only the paths along it, d'(j, k) = min(d(j, k), d(j, j0) + s + 1 + d(k0, k), the
// same with j0 and k0 swapped); a new vertex reaches the old ones through the ear's ends.
u128 count_last_level(const near_end_table& t, const mask* adj, int next, int s, int j0, int k0) {
  const distance_balls& balls = t.balls;
  const int reach = balls.reach;
  int pairs = 0;
  for (int j = 1; j < next; j++) {
    mask ks = low_bits(j) & ~adj[j];
    if (!ks) continue;
    mask near = ball_around(balls, j, reach);
    near |= ball_around_or_none(balls, k0, reach - s - 1 - distance_or_far(t, j, j0));
    near |= ball_around_or_none(balls, j0, reach - s - 1 - distance_or_far(t, j, k0));
    pairs += std::popcount(ks & near);
  }
  // The new vertices: next (joined to j0) and next + s - 1 (joined to k0), joined to each other
  // when s = 2.
  const mask from_j0 = ball_around(balls, j0, reach - 1) | ball_around(balls, k0, reach - s);
  const mask from_k0 = ball_around(balls, k0, reach - 1) | ball_around(balls, j0, reach - s);
  if (s == 1) {
    pairs += std::popcount(from_j0 & ~bit(j0) & ~bit(k0));
  } else {
    pairs += std::popcount(from_j0 & ~bit(j0));
    pairs += std::popcount(from_k0 & ~bit(k0));
  }
  return 2 * static_cast<u128>(pairs);
}

struct search_state {
  int n;
  const search_settings* settings;
  mask adj[64];
  u128 count;
  task_signal* signal;        // the runner's, for this thread; null outside a run of tasks
  subtree_table* table;       // null when subtrees are not reused
  std::uint64_t task;         // the number of the task searched, stamped on stored counts
  std::uint64_t reuse_limit;  // counts stored by tasks numbered above it are not reused
  task_collector* tasks;      // set while the search is cut into tasks
  near_end_table near_end[2]; // for the graphs on the current path with two and three left
};

bool grow(search_state& st, int next, int maxcycle, bool live, bool defer = false);

void value_completed(search_state& st, bool live) {
  st.count++;
  if (live) ::value_completed(*st.settings, st.adj);
}

// Lays the ear, then values the completed graph or grows the partial one, and takes it away.
// While tasks are collected, a completed graph or a graph at the split depth becomes a task.
// Returns false when the graph's class was being searched by another thread and the caller puts
// it off: nothing was counted, and the caller comes back to it later.
bool child(search_state& st, int next, int maxcycle, int s, int j, int k, bool live,
           bool defer = false) {
  if (st.tasks && take_task(*st.tasks, next + s == st.n, ear_step_of(s, j, k))) return true;
  bool counted = true;
  lay_ear_rows(st.adj, next, s, j, k, true);
  if (next + s == st.n) {
    value_completed(st, live);
  } else {
    if (st.tasks) st.tasks->path.ears.push_back(ear_step_of(s, j, k));
    counted = grow(st, next + s, maxcycle, live, defer);
    if (st.tasks) st.tasks->path.ears.pop_back();
  }
  lay_ear_rows(st.adj, next, s, j, k, false);
  return counted;
}

// A level's claim on its class in the table, given up if a find or a stop ends its search.
struct claim_guard {
  subtree_table* table = nullptr;
  int m, maxcycle;
  const mask* canonical;
  ~claim_guard() {
    if (table) release_claim(*table, m, maxcycle, canonical);
  }
};

// What the table says of a level's class: search it, it is counted, or it is put off.
enum class class_answer { search, counted, put_off };

// Looks the class of the graph on 0..next-1 up (its canonical rows go to `canonical`): adds its
// count where the table has it, and claims it where it is free.
class_answer look_up_class(search_state& st, int next, int maxcycle, bool live, bool defer,
                           mask* canonical, claim_guard& claim) {
  canonical_rows(st.adj, next, canonical);
  u128 below;
  // Another thread may be searching this class. A graph that may lead to a winning one is
  // searched here too, in this task's order. Any other is only counted, so its count may come
  // in any order: the first time it is put off until the level's other ears are done, the
  // second time this thread searches it alongside the other one, putting off the ears the
  // other has claimed, so that the two share its subtree; the smallest graphs are waited for.
  switch (find_or_claim(*st.table, next, maxcycle, canonical, st.task, st.reuse_limit,
                        !live && !defer && st.n - next <= 2, below)) {
  case table_answer::counted:
    st.count += below;
    return class_answer::counted;
  case table_answer::busy:
    return !live && defer ? class_answer::put_off : class_answer::search;
  case table_answer::claimed:
    claim = claim_guard{st.table, next, maxcycle, canonical};
    return class_answer::search;
  case table_answer::free:
    break;
  }
  return class_answer::search;
}

// The table of a level with two or three vertices left, filled for its graph, or none (more or
// fewer left, or tasks being collected). With it, a child with one left that cannot win is
// counted from the table.
near_end_table* filled_near_end(search_state& st, int next, int maxcycle) {
  const int left = st.n - next;
  if ((left != 2 && left != 3) || st.tasks) return nullptr;
  near_end_table* t = &st.near_end[left - 2];
  fill_table(*t, st.adj, next, maxcycle - 1);
  return t;
}

// An ear put off because another thread was searching its graph's class.
struct put_off_ear {
  int s, j, k;
  bool twice; // counted for its mirror too
};

// One inner level as its ears are decided (see grow): the graph on 0..next-1 and the bounds of
// its children.
struct level {
  search_state& st;
  int n, next, maxcycle, left;
  bool live;
  const ear_bounds& bounds;
  near_end_table* table;
  // The ears put off (search_put_off). The list lies apart from the level: growing it takes its
  // address, which would keep every field of the level in memory.
  std::vector<put_off_ear>& later;

  level(search_state& st, int next, int maxcycle, bool live, const ear_bounds& bounds,
        std::vector<put_off_ear>& later)
      : st(st), n(st.n), next(next), maxcycle(maxcycle), left(n - next), live(live), bounds(bounds),
        table(filled_near_end(st, next, maxcycle)), later(later) {}

  // The ear of s vertices from j to k (j == k: closed), and what lies below it.
  void try_ear(int s, int j, int k) {
    bool child_live = live && ear_may_win(bounds, s, j, k);
    if (next + s == n && !child_live)
      st.count++;
    else if (table && next + s == n - 1 && !child_live) {
      // Both orientations of an open ear make the same graph: counted once, twice.
      if (j > k)
        st.count += 2 * count_last_level(*table, st.adj, next, s, j, k);
      else if (j == k)
        st.count += count_last_level(*table, st.adj, next, s, j, k);
    } else if (child_live || j == k || st.tasks) {
      if (!child(st, next, maxcycle, s, j, k, child_live, !child_live))
        later.push_back(put_off_ear{s, j, k, false});
    } else if (j > k) {
      // The open ear from k to j makes the same graph with the ear's vertices in reverse order:
      // its count, twice, without looking its class up again.
      const u128 before_ear = st.count;
      if (child(st, next, maxcycle, s, j, k, false, true))
        st.count += st.count - before_ear;
      else
        later.push_back(put_off_ear{s, j, k, true});
    }
  }

  // The closed ears, by size, then by vertex; a size that completes the graph and cannot win is
  // counted at once.
  [[gnu::always_inline]] void try_closed_ears() {
    if (left <= 1) return;
    for (int s = 2; s <= std::min(maxcycle, left); s++) {
      if (next + s == n && !(live && bounds.live_size[s])) {
        st.count += static_cast<u128>(next);
        continue;
      }
      for (int j = 0; j < next; j++) try_ear(s, j, j);
    }
  }

  // The pairs that may take open ears: ordered pairs of distinct, non-adjacent vertices at
  // distance d with d + 1 <= maxcycle, listed in (j, k) order with their distances, or counted
  // at once where they are the last ears and cannot win. Returns how many are listed.
  [[gnu::always_inline]] int list_open_pairs(open_pair* cands) {
    int ncands = 0;
    const bool count_only = left == 1 && !live;
    const mask placed = low_bits(next);
    mask layer[64];
    for (int j = 0; j < next; j++) {
      // Counting needs each pair once: distances are symmetric and both orientations count.
      mask ks = (count_only ? low_bits(j) : placed & ~bit(j)) & ~st.adj[j];
      if (!ks) continue;
      if (table) {
        ks &= ball_around(table->balls, j, table->balls.reach);
      } else {
        int layers = layers_up_to(st.adj, placed, j, maxcycle - 1, ks, layer);
        ks &= ball_of(layer, layers);
      }
      if (count_only) {
        st.count += 2 * static_cast<u128>(std::popcount(ks));
        continue;
      }
      for (; ks; ks &= ks - 1) {
        int k = lowest(ks);
        int entry = table ? distance_or_far(*table, j, k) : layer_of(layer, k);
        put_open_pair(cands[ncands++], j, k, entry);
      }
    }
    return ncands;
  }

  // The ears put off, now that the level's other ears are done.
  void search_put_off() {
    for (put_off_ear e : later) {
      const u128 before_ear = st.count;
      child(st, next, maxcycle, e.s, e.j, e.k, false);
      if (e.twice) st.count += st.count - before_ear;
    }
  }
};

// One inner level on the connected graph 0..next-1. A level that is not live cannot lead to a
// winning graph, so its completed graphs are only counted. Returns false when the graph's class
// was being searched by another thread and `defer` asks to put it off (nothing counted).
bool grow(search_state& st, int next, int maxcycle, bool live, bool defer) {
  const int left = st.n - next;
  poll_task(st.signal, st.count);
  mask canonical[64];
  // With one vertex left a level counts its completed graphs faster than it finds its class.
  const bool keyed = st.table && left >= 2;
  const u128 before = st.count;
  claim_guard claim{};
  if (keyed) {
    const class_answer answer = look_up_class(st, next, maxcycle, live, defer, canonical, claim);
    if (answer != class_answer::search) return answer == class_answer::counted;
  }
  ear_bounds bounds;
  if (st.tasks)
    open_bounds(left, bounds); // collecting tasks counts nothing: every ear is taken
  else if (live)
    live = value_level(st.adj, next, left, rule_now(*st.settings), bounds);
  std::vector<put_off_ear> later;
  level lv(st, next, maxcycle, live, bounds, later);
  lv.try_closed_ears();
  open_pair cands[64 * 63];
  const int ncands = lv.list_open_pairs(cands);
  // An open ear fits where entry + s <= maxcycle.
  try_open_ears(cands, ncands, left, maxcycle, [&](int s, int j, int k) { lv.try_ear(s, j, k); });
  lv.search_put_off();
  if (keyed) {
    store_count(*st.table, next, maxcycle, canonical, st.task, st.count - before);
    claim.table = nullptr;
  }
  return true;
}

thread_local search_state state;

search_state& fresh_state(const search_settings& settings) {
  search_state& st = state;
  start_state(st, settings);
  st.count = 0;
  st.table = nullptr;
  st.task = 0;
  st.reuse_limit = 0;
  return st;
}

void prepare(const search_settings& settings) {
  // Tasks stamp their counts only where a later task's count may not be reused.
  reset_table(table, settings.reuse ? settings.table_bytes : 0, settings.order_matters,
              settings.on_table_full);
}

std::vector<search_task> tasks_of(const search_settings& settings, int depth, std::size_t limit) {
  return collect_tasks(settings.n, depth, limit, [&](int c, task_collector& collector) {
    search_state& st = fresh_state(settings);
    st.tasks = &collector;
    lay_cycle_rows(st.adj, c);
    grow(st, c, c, true);
  });
}

search_counts run_task(const search_settings& settings, const search_task& task,
                       std::uint64_t index) {
  search_state& st = fresh_state(settings);
  if (settings.reuse) {
    st.table = &table;
    st.task = index;
    st.reuse_limit = settings.order_matters ? index : ~std::uint64_t{0};
  }
  const int next = lay_task_rows(st.adj, task);
  if (next == settings.n)
    value_completed(st, true);
  else
    grow(st, next, task.cycle, true);
  return {st.count, 0};
}

} // namespace

const search_engine plain_engine{tasks_of, run_task, prepare};

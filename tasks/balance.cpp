// Tasks of even size, by Knuth's estimator of the size of a tree ("Estimating the efficiency of
// backtrack programs", Math. Comp. 29, 1975): a walk from a graph down to a leaf, choosing one
// child at random at each step, multiplies the children counts met on the way, and the sum over
// the steps of that product times what the step counts is an unbiased estimate of the count of
// the whole subtree. Choosing children by the engine's guess of their size (importance sampling,
// the walk's weight divided by the chance of its choice) keeps it unbiased and narrows its spread
// where the guesses are good.
#include "balance.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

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

// The graph a task counts itself when it runs: a completed graph that the walk handed on
// uncounted (a search that cuts counts it on the way, in what the task carries).
double counted_by_itself(const search_task& task, int n) {
  return vertices_of(task) == n && task.before.graphs == 0 ? 1 : 0;
}

// What the graphs one ear below a graph count, less what their subtrees count: what the tasks
// below it carry, `after`, and the completed graphs among them.
double own_graphs(const std::vector<search_task>& below, const search_counts& after, int n) {
  double graphs = static_cast<double>(after.graphs);
  for (const search_task& t : below)
    graphs += static_cast<double>(t.before.graphs) + counted_by_itself(t, n);
  return graphs;
}

// A graph's key among the splits: its start cycle and ears.
std::string path_key(const search_task& task) {
  std::string key(1, static_cast<char>(task.cycle));
  for (const ear_step& e : task.ears) key.append({e.s, e.j, e.k});
  return key;
}

// Where a walk finds its graphs split: those of the rounds before (read only while a round
// runs), and its own.
struct walk_memo {
  const split_graphs& shared;
  split_graphs own;
  std::atomic<std::uint64_t>* splitting = nullptr; // the listing's count as it goes, or null
};

// What splitting the graph of `task` gives, split once for the whole listing: a task's walks all
// begin at its graph, the likelier children are walked again and again, and a task that is split
// was walked.
const split_graph& expand(const search_engine& engine, const search_settings& settings,
                          const search_task& task, walk_memo& memo) {
  std::string key = path_key(task);
  if (auto known = memo.shared.known.find(key); known != memo.shared.known.end())
    return known->second;
  auto [at, fresh] = memo.own.known.try_emplace(std::move(key));
  if (fresh) {
    at->second.below = engine.split(settings, task, at->second.after);
    memo.own.made++;
    if (memo.splitting) memo.splitting->fetch_add(1, std::memory_order_relaxed);
  }
  return at->second;
}

// A child for a walk to go on to, and the chance it had. Half the chance follows the engine's
// guesses and half their cubes: the guesses underrate the subtrees whose bound stands highest
// above the rule (those holding the graphs nearest to winning grow most, one of them 25 times
// its guess at n = 28), and the cubes lean towards them, while every child keeps at least half
// of its chance by the guesses (defensive importance sampling; dividing by the chance taken keeps
// the walk unbiased). Uniform where the engine guesses nothing.
std::pair<std::size_t, double> choose_child(const std::vector<const search_task*>& growing,
                                            std::mt19937_64& random) {
  double guesses = 0, top = 0;
  for (const search_task* t : growing) guesses += t->weight, top = std::max(top, t->weight);
  if (!(guesses > 0) || !std::isfinite(guesses)) {
    const auto chosen = std::uniform_int_distribution<std::size_t>(0, growing.size() - 1)(random);
    return {chosen, 1.0 / static_cast<double>(growing.size())};
  }
  // Cubes of the guesses against the largest, which cannot overflow.
  auto cube = [top](const search_task* t) { return std::pow(t->weight / top, 3); };
  double cubes = 0;
  for (const search_task* t : growing) cubes += cube(t);
  auto chance = [&](const search_task* t) {
    return 0.5 * t->weight / guesses + 0.5 * cube(t) / cubes;
  };
  double draw = std::uniform_real_distribution<double>(0, 1)(random);
  std::size_t chosen = 0;
  while (chosen + 1 < growing.size() && draw >= chance(growing[chosen]))
    draw -= chance(growing[chosen++]);
  // Rounding may leave the draw past the last child of any chance.
  while (chosen > 0 && !(chance(growing[chosen]) > 0)) chosen--;
  return {chosen, chance(growing[chosen])};
}

// The size of the subtree of `task` as `walks` random walks down it estimate (walks first,
// first + 1, ...), each choosing among the children of every graph it reaches (choose_child);
// walk w of a task draws the same every time.
task_size estimate_size(const search_engine& engine, const search_settings& settings,
                        const search_task& task, int walks, walk_memo& memo, int first) {
  task_size size;
  for (int w = first; w < first + walks; w++) {
    std::mt19937_64 random(seed_of(task, w));
    const search_task* at = &task;
    double weight = 1;
    for (;;) {
      const split_graph& here = expand(engine, settings, *at, memo);
      size.graphs += weight * own_graphs(here.below, here.after, settings.n);
      size.nodes += weight;
      // Completed graphs among them were counted here.
      std::vector<const search_task*> growing;
      for (const search_task& t : here.below)
        if (vertices_of(t) < settings.n) growing.push_back(&t);
      if (growing.empty()) break;
      const auto [chosen, chance] = choose_child(growing, random);
      weight /= chance;
      at = growing[chosen];
    }
  }
  size.graphs /= walks;
  size.nodes /= walks;
  return size;
}

// A task in the making, with its estimated size.
struct entry {
  search_task task;
  task_size size;
  int walks; // 0: shared out from its parent's estimate by the engine's guesses
};
using place = std::list<entry>::iterator;

// Walks of one task in a round: walks first, first + 1, ..., first + more - 1.
struct walk_job {
  place at;
  int first, more;
  task_size size{};
  split_graphs found{};
};

// At most this many tasks are walked in one round (after the first, which walks every task of
// the coarse cut): a constant, so that the tasks do not depend on the number of threads.
constexpr std::size_t round_size = 32;

struct balance_state;

// Orders the tasks to split by their shares of the first estimate, which the splits change little,
// times the doubt in them.
struct lighter_task {
  const balance_state* st;
  bool operator()(place a, place b) const;
};

// What the listing keeps while it balances: the tasks in visiting order, the run's estimated size
// now and at the first estimate, the graphs split so far, the walks of the round, and the tasks by
// weight.
struct balance_state {
  const search_engine& engine;
  const search_settings& settings;
  const balance_limits& limits;
  listing_reach* reach;
  std::list<entry> list{};
  task_size total{}, first{};
  split_graphs memo{};
  std::vector<walk_job> jobs{};
  std::priority_queue<place, std::vector<place>, lighter_task> heaviest{lighter_task{this}};
  // The last round (walks_for_the_rest) keeps no splits: they would triple the listing's memory
  // (130 MB to 520 MB at n = 30), for graphs that the run grows again in a few seconds.
  bool last_round = false;
};

// Where the walks count the graphs they split as they go (--estimate reads it), or null.
std::atomic<std::uint64_t>* splitting_of(balance_state& st) {
  return st.reach ? &st.reach->splitting : nullptr;
}

// The larger share of the run, by graphs or by work, against `of`.
double share_of(const entry& e, const task_size& of) {
  return std::max(of.graphs > 0 ? e.size.graphs / of.graphs : 0.0,
                  of.nodes > 0 ? e.size.nodes / of.nodes : 0.0);
}

// A shared-out estimate may be off by a few times, one of few walks less: it is walked (more)
// well before it could pass.
double doubt(const balance_state& st, const entry& e) {
  return e.walks == 0 ? 4.0 : e.walks < st.limits.most_walks ? 2.0 : 1.0;
}

bool lighter_task::operator()(place a, place b) const {
  return share_of(*a, st->first) * doubt(*st, *a) < share_of(*b, st->first) * doubt(*st, *b);
}

// What a walk or a split split joins the memo.
void keep_splits(balance_state& st, split_graphs& found) {
  st.memo.made += found.made;
  st.memo.known.merge(found.known);
}

void add_to_total(balance_state& st, const task_size& size, double sign) {
  st.total.graphs += sign * size.graphs;
  st.total.nodes += sign * size.nodes;
}

// A walked task's estimate takes in its new walks.
void take_walks(balance_state& st, walk_job& job) {
  entry& e = *job.at;
  add_to_total(st, e.size, -1);
  const double before = e.walks, all = e.walks + job.more;
  e.size.graphs = (e.size.graphs * before + job.size.graphs * job.more) / all;
  e.size.nodes = (e.size.nodes * before + job.size.nodes * job.more) / all;
  e.walks += job.more;
  add_to_total(st, e.size, 1);
  keep_splits(st, job.found);
}

// The task's estimate, less what its own graph counted, shared out by the guesses among the
// graphs below it still to grow; a completed one counts what it counts itself.
std::vector<task_size> shared_out(const entry& e, const std::vector<search_task>& below,
                                  const search_counts& after, int n) {
  const double own = own_graphs(below, after, n);
  const task_size rest{std::max(0.0, e.size.graphs - own), std::max(0.0, e.size.nodes - 1)};
  double guesses = 0, growing = 0;
  for (const search_task& t : below)
    if (vertices_of(t) < n) guesses += t.weight, growing++;
  std::vector<task_size> sizes;
  for (const search_task& t : below) {
    const double part = vertices_of(t) == n ? 0 : guesses > 0 ? t.weight / guesses : 1.0 / growing;
    sizes.push_back({rest.graphs * part + counted_by_itself(t, n), rest.nodes * part});
  }
  return sizes;
}

// The task at p replaced by the tasks one ear below it.
void split_at(balance_state& st, place p) {
  const int n = st.settings.n;
  walk_memo here{st.memo, {}, splitting_of(st)};
  const split_graph& parts = expand(st.engine, st.settings, p->task, here);
  std::vector<search_task> below = parts.below;
  const search_counts after = parts.after;
  keep_splits(st, here.own);
  if (std::none_of(below.begin(), below.end(),
                   [n](const search_task& t) { return vertices_of(t) < n; }))
    return;
  const std::vector<task_size> sizes = shared_out(*p, below, after, n);
  // What the task carried goes with its first part; what its graph counted after its last task
  // below, with the task after it.
  below.front().before += p->task.before;
  const place next = std::next(p);
  (next != st.list.end() ? next->task.before : below.back().before) += after;
  add_to_total(st, p->size, -1);
  for (std::size_t i = 0; i < below.size(); i++) {
    add_to_total(st, sizes[i], 1);
    st.heaviest.push(st.list.insert(p, entry{std::move(below[i]), sizes[i], 0}));
  }
  st.list.erase(p);
}

// Whether the task at p is walked (more) before it may be split: a task that may be large, more
// where the walks leave it in doubt or where it is a start cycle or one ear below one (its walks
// are long, and what its split shares out by the guesses is never walked if they were too low).
bool needs_walks(const balance_state& st, const entry& e) {
  return e.walks == 0 || ((share_of(e, st.total) <= st.limits.share || e.task.ears.size() <= 1) &&
                          e.walks < st.limits.most_walks);
}

// Between rounds: the walks of the round taken in (in order), then the heaviest tasks split or
// chosen for the next round's walks. False when the tasks are even enough.
bool plan_round(balance_state& st) {
  const bool opening = st.first.nodes == 0 && st.first.graphs == 0;
  for (walk_job& job : st.jobs) take_walks(st, job);
  if (opening) st.first = st.total;
  if (st.reach) {
    st.reach->total = st.total;
    st.reach->made = st.memo.made;
    st.reach->goal = st.limits.most_split(st.total.nodes);
  }
  for (walk_job& job : st.jobs) st.heaviest.push(job.at);
  st.jobs.clear();
  while (!st.heaviest.empty() && st.jobs.size() < round_size) {
    const place p = st.heaviest.top();
    // The tasks themselves each cost a little of the run.
    if (share_of(*p, st.total) * doubt(st, *p) <= st.limits.share ||
        st.list.size() >= st.limits.most_tasks(st.total.nodes))
      break;
    st.heaviest.pop();
    // Once the walks have spent their share of the run, a task that still needs them stays as
    // it is, and those known to be large are still split (what they split was kept).
    if (!needs_walks(st, *p))
      split_at(st, p);
    else if (st.memo.made < st.limits.budget(st.total.nodes))
      st.jobs.push_back(
          walk_job{p, p->walks, p->walks == 0 ? st.limits.walks : st.limits.most_walks - p->walks});
  }
  return !st.jobs.empty();
}

// The tasks that no walk reached, those split from others once the walks had spent their
// budget, chosen for one more round of walks. Their estimates are their parents' shared out by
// the guesses, which at n = 30 put three times the graphs of the median such task in it, and
// far fewer than it holds in those the guesses underrate; sharing parts out by them left the
// largest of 64 parts 1.34 times the mean, by their walks 1.17 times. True if there are any.
bool walks_for_the_rest(balance_state& st) {
  for (place p = st.list.begin(); p != st.list.end(); ++p)
    if (p->walks == 0) st.jobs.push_back(walk_job{p, 0, st.limits.walks});
  st.last_round = true;
  if (st.reach)
    st.reach->goal = st.memo.made + st.limits.walks * static_cast<double>(st.jobs.size());
  return !st.jobs.empty();
}

// The last round's walks taken in; no round follows.
bool take_round(balance_state& st) {
  for (walk_job& job : st.jobs) take_walks(st, job);
  st.jobs.clear();
  return false;
}

// What the threads of the rounds share: the next job to take, whether another round follows,
// and the first failure.
struct round_sync {
  std::atomic<std::size_t> next{0};
  bool more = true;
  std::exception_ptr failed;
  std::mutex failing;
};

// The walks of the round's jobs that this thread takes.
void walk_jobs(balance_state& st, round_sync& sync) {
  for (std::size_t i = sync.next++; i < st.jobs.size(); i = sync.next++) {
    walk_job& job = st.jobs[i];
    walk_memo found{st.memo, {}, splitting_of(st)};
    try {
      job.size = estimate_size(st.engine, st.settings, job.at->task, job.more, found, job.first);
    } catch (...) {
      std::lock_guard<std::mutex> hold(sync.failing);
      if (!sync.failed) sync.failed = std::current_exception();
    }
    if (!st.last_round) job.found = std::move(found.own);
  }
}

// Each round's walks spread over the threads; `next_round`, which plans the next round and says
// whether there is one, is run by one of them while the others wait, so that it sees the same
// whatever the number of threads.
void walk_in_rounds(balance_state& st, int threads, bool (*next_round)(balance_state&)) {
  round_sync rs;
  auto between = [&st, &rs, next_round]() noexcept {
    if (!rs.failed) {
      try {
        rs.more = next_round(st);
      } catch (...) {
        rs.failed = std::current_exception();
      }
    }
    if (rs.failed) rs.more = false;
    rs.next = 0;
  };
  std::optional<std::barrier<decltype(between)>> sync;
  auto work = [&] {
    do {
      walk_jobs(st, rs);
      sync->arrive_and_wait();
    } while (rs.more);
  };
  // A thread the system refuses leaves its share of the walks to the others.
  std::vector<std::thread> helpers;
  threads = std::max(1, std::min(threads, static_cast<int>(st.jobs.size())));
  std::atomic<bool> ready{false};
  // The helpers answer the caller's signal too: a listing called off (--estimate's time is up)
  // stops on every thread.
  task_signal* const caller = current_task_signal;
  for (int t = 1; t < threads; t++) {
    try {
      helpers.emplace_back([&] {
        current_task_signal = caller;
        ready.wait(false);
        work();
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  sync.emplace(static_cast<std::ptrdiff_t>(helpers.size() + 1), between);
  ready = true;
  ready.notify_all();
  work();
  for (std::thread& t : helpers) t.join();
  if (rs.failed) std::rethrow_exception(rs.failed);
}

} // namespace

std::vector<search_task> balanced(const search_engine& engine, const search_settings& settings,
                                  std::vector<search_task> tasks, const balance_limits& limits,
                                  int threads, split_graphs* splits, listing_reach* reach) {
  balance_state st{engine, settings, limits, reach};
  if (reach) reach->goal = limits.most_split(std::numeric_limits<double>::infinity());
  for (search_task& t : tasks) {
    st.list.push_back(entry{std::move(t), {}, 0});
    st.jobs.push_back(walk_job{std::prev(st.list.end()), 0, limits.walks});
  }
  walk_in_rounds(st, threads, plan_round);
  if (limits.walk_every_task && walks_for_the_rest(st)) walk_in_rounds(st, threads, take_round);
  if (splits) *splits = std::move(st.memo);
  std::vector<search_task> out;
  out.reserve(st.list.size());
  for (entry& e : st.list) {
    out.push_back(std::move(e.task));
    // Whole, as a plan writes it: the parts are shared out by it alike from a plan or a listing.
    out.back().weight = std::round(std::max(0.0, e.size.graphs));
  }
  return out;
}

namespace {

// A piece of a task run in pieces, counted: the progress line shows it with the task's count.
const search_counts& shown(const search_counts& piece) {
  if (task_signal* signal = current_task_signal) {
    const u128 graphs = piece.graphs;
    signal->counted.store(0, std::memory_order_relaxed);
    signal->earlier.fetch_add(graphs >> 64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(graphs),
                              std::memory_order_relaxed);
  }
  return piece;
}

} // namespace

search_counts run_split(const search_engine& engine, const search_settings& settings,
                        const search_task& task, std::uint64_t index, const split_graphs& splits) {
  const auto known = splits.known.find(path_key(task));
  // A graph split with no task below it was searched whole there, unless it counted nothing: a
  // graph the engine does not split (a completed one, or one it keeps whole) is grown as the
  // engine grows it.
  if (known == splits.known.end()) return shown(engine.run(settings, task, index));
  search_counts counts = shown(known->second.after);
  if (known->second.below.empty())
    return counts == search_counts{} ? shown(engine.run(settings, task, index)) : counts;
  for (const search_task& below : known->second.below) {
    counts += shown(below.before);
    counts += run_split(engine, settings, below, index, splits);
  }
  return counts;
}

// --estimate and the first estimate of --progress: counts sampled from small tasks.
#include "estimate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/time.h>
#include <system_error>
#include <thread>

namespace {

// A sampled task's winners change nothing here: the estimate only counts.
void ignore_find(u128, const mask*) {}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Seconds on the clock the researcher waits by.
double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The signal the interval timer calls off, where no thread keeps the time; read by the handler,
// so lock-free.
std::atomic<task_signal*> timed_signal{nullptr};
static_assert(std::atomic<task_signal*>::is_always_lock_free);

void ring_timer(int) {
  if (task_signal* signal = timed_signal.load()) signal->stop.store(true);
}

struct alarm_clock;
void stop_alarm(alarm_clock& a);

// Calls off the task this thread is running when a time is up: a sampled task can take far longer
// than the whole budget at large n, and the budget is a promise. The task's count so far is then
// in the signal. A thread of its own keeps the time; where the system starts none (a process
// limit), an interval timer's SIGALRM does, on the one thread the estimate then runs in.
struct alarm_clock {
  task_signal signal;
  task_signal* outer = current_task_signal;
  std::mutex lock;
  std::condition_variable changed;
  double ring_at = 0; // seconds_now() when the running task is called off; 0: not set
  bool done = false;
  std::thread ringer;
  bool by_timer = false; // no thread: the interval timer rings
  struct sigaction before_timer {};
  // Memory refused under a limit unwinds past the alarm: its thread is stopped first, as a
  // running thread left behind would abort the process.
  ~alarm_clock() { stop_alarm(*this); }
};

void start_alarm(alarm_clock& a) {
  current_task_signal = &a.signal;
  try {
    a.ringer = std::thread([&a] {
      std::unique_lock<std::mutex> hold(a.lock);
      while (!a.done) {
        if (a.ring_at <= 0) {
          a.changed.wait(hold);
        } else if (seconds_now() >= a.ring_at) {
          a.signal.stop = true;
          a.ring_at = 0;
        } else {
          const auto left = std::chrono::duration<double>(a.ring_at - seconds_now());
          a.changed.wait_for(hold, left);
        }
      }
    });
  } catch (const std::system_error&) {
    struct sigaction ring {};
    ring.sa_handler = ring_timer;
    ring.sa_flags = SA_RESTART;
    sigemptyset(&ring.sa_mask);
    timed_signal = &a.signal;
    a.by_timer = sigaction(SIGALRM, &ring, &a.before_timer) == 0;
  }
}

// Arms the interval timer to ring `seconds` from now; 0 disarms it.
void arm_timer(double seconds) {
  itimerval when{};
  if (seconds > 0) {
    // At least a microsecond: a zero time would disarm it instead.
    const auto micro = std::max<long long>(1, std::llround(seconds * 1e6));
    when.it_value.tv_sec = static_cast<time_t>(micro / 1000000);
    when.it_value.tv_usec = static_cast<suseconds_t>(micro % 1000000);
  }
  setitimer(ITIMER_REAL, &when, nullptr);
}

// The time at which the running task is called off, and a fresh start for the next.
void set_alarm(alarm_clock& a, double at) {
  std::lock_guard<std::mutex> hold(a.lock);
  // The timer's last ring, if due, is taken on the way out of setitimer, before the fresh start.
  if (a.by_timer) arm_timer(0);
  a.ring_at = at;
  a.signal.stop = false;
  a.changed.notify_one();
  if (a.by_timer) arm_timer(std::max(at - seconds_now(), 1e-6));
}

void stop_alarm(alarm_clock& a) {
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.done = true;
    a.changed.notify_one();
  }
  if (a.ringer.joinable()) a.ringer.join();
  if (a.by_timer) {
    // A ring already due is taken on the way out of setitimer, before the old action is back.
    arm_timer(0);
    sigaction(SIGALRM, &a.before_timer, nullptr);
    timed_signal = nullptr;
    a.by_timer = false;
  }
  current_task_signal = a.outer;
}

// A sampled task's count, or what it counted before the time was up.
struct sampled_count {
  double graphs = 0;
  bool cut_short = false;
};

sampled_count run_sample(alarm_clock& a, const search_engine& engine,
                         const search_settings& counting, const search_task& task,
                         std::uint64_t index) {
  a.signal.counted = 0;
  try {
    return {static_cast<double>(engine.run(counting, task, index).graphs), false};
  } catch (const search_stopped&) {
    return {static_cast<double>(a.signal.counted.load()), true};
  }
}

std::vector<std::size_t> shuffled(std::size_t size, std::mt19937_64& random) {
  std::vector<std::size_t> order(size);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

struct sums {
  double sum = 0, squares = 0;
  void add(double x) { sum += x, squares += x * x; }
};

// The relative standard error of the mean of `size` values, drawn from `cut`.
double relative_error(const sums& s, std::size_t size, std::size_t cut) {
  const double sum = s.sum, squares = s.squares;
  if (size >= cut) return 0;
  // An empty sample measured nothing, not an exact zero.
  if (size < 2) return unknown_error;
  if (sum <= 0) return 0;
  const double k = static_cast<double>(size);
  const double mean = sum / k;
  const double variance = std::max(0.0, (squares - k * mean * mean) / (k - 1));
  // Drawn without replacement: the error vanishes as the sample reaches the whole cut.
  const double finite = 1 - k / static_cast<double>(cut);
  return std::sqrt(variance / k * std::max(0.0, finite)) / mean;
}

// Whether `small`, a task of a deeper cut, lies below `task`.
bool lies_below(const search_task& task, const search_task& small) {
  return task.cycle == small.cycle && task.ears.size() <= small.ears.size() &&
         std::equal(task.ears.begin(), task.ears.end(), small.ears.begin());
}

search_settings counting_settings(const search_settings& settings) {
  search_settings counting = settings;
  counting.on_find = ignore_find;
  counting.floor = nullptr;
  return counting;
}

// How a count is sampled: from a cut about `finer` times finer than the run's (at most `most`
// small tasks), at least `least` of them, then on until the error is small, `budget` seconds
// have passed, or the sample has taken `share` of the time that all the small tasks would take
// at its pace; whatever happens, a task still running `budget` seconds in is called off there.
struct sampling_plan {
  std::size_t finer, most, least;
  double budget, share;
};

// The count below the run's tasks marked in `wanted`: small tasks of a deep cut that lie below
// them, drawn at random as `plan` says, the time counted from `started`.
count_estimate count_below(alarm_clock& alarm, const search_engine& engine,
                           const search_settings& counting,
                           const std::vector<search_task>& run_tasks,
                           const std::vector<bool>& wanted, const sampling_plan& plan,
                           double started, std::mt19937_64& random) {
  // The cut takes a share of the time too: at large n a single level is slow to list. When it
  // is not listed in a quarter of the time, the run's own tasks are sampled instead; so are
  // tasks split to even sizes, smaller than a cut at one depth makes them.
  set_alarm(alarm, started + plan.budget / 4);
  std::vector<search_task> cut = run_tasks;
  if (!engine.split) {
    try {
      cut = cut_search(engine, counting, plan.finer * run_tasks.size(), plan.most);
    } catch (const search_stopped&) {
      cut = run_tasks;
    }
  }
  const std::vector<std::size_t> owner = tasks_above(run_tasks, cut);
  std::vector<std::size_t> drawn_from, above;
  for (std::size_t i = 0; i < cut.size(); i++)
    if (wanted[owner[i]]) drawn_from.push_back(i), above.push_back(owner[i]);
  count_estimate c;
  c.cut = drawn_from.size();
  // What the listing of the cut counted on its way is known exactly (search_task::before).
  double listed = 0;
  for (std::size_t i : drawn_from) listed += static_cast<double>(cut[i].before.graphs);
  std::vector<double> sampled_below(run_tasks.size(), 0.0);
  sums counts;
  const double sampling = seconds_now();
  set_alarm(alarm, started + plan.budget);
  for (std::size_t at : shuffled(drawn_from.size(), random)) {
    const double now = seconds_now();
    const double projected = (now - sampling) * static_cast<double>(c.cut) /
                             static_cast<double>(std::max<std::size_t>(c.sampled, 1));
    if (now - started >= plan.budget ||
        (c.sampled >= plan.least && (now - sampling >= plan.share * projected ||
                                     relative_error(counts, c.sampled, c.cut) < 0.05)))
      break;
    const std::size_t index = drawn_from[at];
    const sampled_count count = run_sample(alarm, engine, counting, cut[index], index);
    // A task called off when the time is up is left out: what it reached would make the
    // estimate err low, and leaving one task out of a random sample leaves it random.
    if (count.cut_short) {
      c.cut_short = true;
      break;
    }
    counts.add(count.graphs);
    sampled_below[above[at]] += count.graphs;
    c.sampled++;
  }
  const double scale =
      c.sampled > 0 ? static_cast<double>(c.cut) / static_cast<double>(c.sampled) : 0.0;
  c.graphs = listed + counts.sum * scale;
  // The error of the sampled part, as a share of the whole.
  c.error = relative_error(counts, c.sampled, c.cut);
  if (std::isfinite(c.error) && c.graphs > 0) c.error *= counts.sum * scale / c.graphs;
  c.per_task.resize(run_tasks.size());
  for (std::size_t i = 0; i < run_tasks.size(); i++) c.per_task[i] = sampled_below[i] * scale;
  return c;
}

// A fixed draw: the same estimate every time.
constexpr std::uint64_t seed = 0x6561727365617263;

} // namespace

std::vector<std::size_t> tasks_above(const std::vector<search_task>& run_tasks,
                                     const std::vector<search_task>& cut) {
  // Both cuts list their tasks in the order the search visits them, so one pass finds the run's
  // task above each small one.
  std::vector<std::size_t> above;
  std::size_t t = 0;
  for (const search_task& small : cut) {
    while (t < run_tasks.size() && !lies_below(run_tasks[t], small)) t++;
    if (t == run_tasks.size()) throw std::logic_error("a small task lies below no task of the run");
    above.push_back(t);
  }
  return above;
}

namespace {

// The run's own tasks timed, drawn at random: each one's completed graphs and CPU time.
struct timed_tasks {
  std::vector<double> graphs, seconds;
  bool cut_short = false; // the last one drawn was called off, and is left out
  double all_graphs() const { return std::accumulate(graphs.begin(), graphs.end(), 0.0); }
  double all_seconds() const { return std::accumulate(seconds.begin(), seconds.end(), 0.0); }
};

// Times the run's tasks until the budget is spent (or, where the count was sampled apart, until
// thirty are timed and half the time is spent). Each task's time is CPU time, as the estimate is
// of a run on one thread, whatever else the machine runs meanwhile.
timed_tasks time_tasks(alarm_clock& alarm, const search_engine& engine,
                       const search_settings& counting, const std::vector<search_task>& run_tasks,
                       double started, double budget, bool even, std::mt19937_64& random) {
  timed_tasks timed;
  const double timing = seconds_now();
  set_alarm(alarm, started + budget);
  for (std::size_t index : shuffled(run_tasks.size(), random)) {
    const double now = seconds_now();
    if (now - started >= budget ||
        (!even && timed.graphs.size() >= 30 && now - timing >= budget / 2))
      break;
    const double before = cpu_seconds();
    const sampled_count count = run_sample(alarm, engine, counting, run_tasks[index], index);
    // A task called off is left out, as in the count.
    timed.cut_short = count.cut_short;
    if (timed.cut_short) break;
    timed.graphs.push_back(count.graphs);
    timed.seconds.push_back(cpu_seconds() - before);
  }
  return timed;
}

// `graphs` and what the walk that listed the tasks counted on its way.
double with_listed(double graphs, const std::vector<search_task>& run_tasks) {
  for (const search_task& t : run_tasks) graphs += static_cast<double>(t.before.graphs);
  return graphs;
}

// The count from tasks of even size: the listing's own counts are known; the tasks' are the
// sample's, scaled to all of them.
void count_from_timed(estimate& e, const timed_tasks& timed,
                      const std::vector<search_task>& run_tasks) {
  sums counts;
  for (double g : timed.graphs) counts.add(g);
  const double scaled = timed.graphs.empty()
                            ? 0.0
                            : timed.all_graphs() * static_cast<double>(run_tasks.size()) /
                                  static_cast<double>(timed.graphs.size());
  e.cut = run_tasks.size();
  e.sampled = timed.graphs.size();
  e.graphs = with_listed(0, run_tasks) + scaled;
  e.graphs_error = relative_error(counts, timed.graphs.size(), run_tasks.size());
  if (std::isfinite(e.graphs_error) && e.graphs > 0) e.graphs_error *= scaled / e.graphs;
}

// The time from the tasks timed, for a search that keeps counts between tasks (`reuses`) or not.
void time_from_timed(estimate& e, const timed_tasks& timed,
                     const std::vector<search_task>& run_tasks, bool reuses) {
  const std::vector<double>& graphs = timed.graphs;
  const std::vector<double>& seconds = timed.seconds;
  const double all_graphs = timed.all_graphs(), all_seconds = timed.all_seconds();
  const double k = static_cast<double>(graphs.size());
  if (graphs.empty() || all_graphs <= 0) {
    // Not one graph counted in the time: no rate to multiply by.
    e.seconds = 0;
    e.seconds_error = unknown_error;
  } else if (reuses) {
    // With reused counts the time follows the classes met, not the graphs counted: the mean
    // time of the tasks timed, times the tasks. Each timed task reuses only what the tasks
    // timed before it stored, where in the run it reuses what every earlier task stored, so this
    // errs high; a task called off errs the other way.
    e.seconds = all_seconds / k * static_cast<double>(run_tasks.size());
    sums times;
    for (double t : seconds) times.add(t);
    e.seconds_error = relative_error(times, graphs.size(), run_tasks.size());
  } else {
    // A task called off still gives its time per graph so far.
    const double rate = all_seconds / all_graphs;
    e.seconds = e.graphs * rate;
    // The ratio's error from the spread of each task's time about the rate.
    double rate_error = 0;
    if (graphs.size() > 1 && all_seconds > 0 && graphs.size() < run_tasks.size()) {
      double squares = 0;
      for (std::size_t i = 0; i < graphs.size(); i++)
        squares += (seconds[i] - rate * graphs[i]) * (seconds[i] - rate * graphs[i]);
      rate_error = std::sqrt(squares / (k - 1) / k) / (all_seconds / k);
    }
    e.seconds_error = std::sqrt(e.graphs_error * e.graphs_error + rate_error * rate_error);
  }
}

// A listing called off after `spent` seconds: the time it needs, from the graphs it split against
// those it splits in all; and its walks' estimate of the count, once they have walked every task
// of the coarse cut (Knuth's estimator, unbiased but of unknown spread: a few walks a task).
void from_reach(estimate& e, const listing_reach& reach, double spent) {
  const double split = static_cast<double>(reach.splitting.load());
  if (split > 0) e.listing_needs = spent * std::max(1.0, reach.goal / split);
  if (reach.made <= 0) return;
  e.graphs = reach.total.graphs;
  e.from_walks = true;
}

} // namespace

estimate estimate_run(const search_engine& engine, const search_settings& settings,
                      const std::function<std::vector<search_task>()>& list_tasks, double budget,
                      const listing_reach* reach) {
  const double started = seconds_now();
  const search_settings counting = counting_settings(settings);
  if (engine.prepare) engine.prepare(counting);
  std::mt19937_64 random(seed);
  alarm_clock alarm;
  start_alarm(alarm);
  estimate e;

  // The run's tasks, within a quarter of the time: where even they take longer to list, what the
  // listing's walks found is the estimate.
  set_alarm(alarm, started + budget / 4);
  std::vector<search_task> run_tasks;
  try {
    run_tasks = list_tasks();
  } catch (const search_stopped&) {
    stop_alarm(alarm);
    e.cut_short = true;
    e.seconds_error = e.graphs_error = unknown_error;
    e.spent = seconds_now() - started;
    if (reach) from_reach(e, *reach, e.spent);
    return e;
  }
  e.tasks = run_tasks.size();

  // The count: small tasks of a deep cut drawn at random, enough that the spread of their sizes
  // is seen, then on until the error is small or half the time is spent. Tasks split to even
  // sizes are counted as they are timed, below, all the time long.
  const bool even = engine.split != nullptr;
  if (!even) {
    const count_estimate c =
        count_below(alarm, engine, counting, run_tasks, std::vector<bool>(run_tasks.size(), true),
                    {50, 1000000, 500, budget / 2, 1.0}, started, random);
    e.cut = c.cut;
    e.sampled = c.sampled;
    e.graphs = c.graphs;
    e.graphs_error = c.error;
    e.cut_short = c.cut_short;
  }

  // The time: a small task costs more per graph than the run does (laying its path again is a
  // larger share of it), so the time per graph is measured on the run's own tasks, drawn at
  // random, and the count is multiplied by it. A search that keeps counts between tasks
  // (plainsearch's table) starts the timing afresh.
  if (engine.prepare) engine.prepare(counting);
  const timed_tasks timed =
      time_tasks(alarm, engine, counting, run_tasks, started, budget, even, random);
  stop_alarm(alarm);
  if (even) count_from_timed(e, timed, run_tasks);
  if (timed.graphs.size() == run_tasks.size() && !timed.cut_short) {
    // Every task was run: the count is no longer an estimate.
    e.graphs = with_listed(timed.all_graphs(), run_tasks);
    e.graphs_error = 0;
    e.cut_short = false;
  }
  time_from_timed(e, timed, run_tasks, engine.prepare != nullptr);
  e.cut_short = e.cut_short || timed.cut_short;
  e.timed = timed.graphs.size();
  e.spent = seconds_now() - started;
  return e;
}

count_estimate walked_below(const std::vector<search_task>& run_tasks,
                            const std::vector<bool>& wanted) {
  count_estimate c;
  c.error = unknown_error;
  c.per_task.assign(run_tasks.size(), 0.0);
  for (std::size_t t = 0; t < run_tasks.size(); t++)
    if (wanted[t]) {
      c.per_task[t] = run_tasks[t].weight;
      c.graphs += static_cast<double>(run_tasks[t].before.graphs) + run_tasks[t].weight;
      c.cut++;
    }
  return c;
}

count_estimate graphs_below(const search_engine& engine, const search_settings& settings,
                            const std::vector<search_task>& run_tasks,
                            const std::vector<bool>& wanted, double budget) {
  const double started = seconds_now();
  const search_settings counting = counting_settings(settings);
  if (engine.prepare) engine.prepare(counting);
  std::mt19937_64 random(seed);
  alarm_clock alarm;
  start_alarm(alarm);
  count_estimate c = count_below(alarm, engine, counting, run_tasks, wanted,
                                 {10, 100000, 30, budget, 0.05}, started, random);
  stop_alarm(alarm);
  return c;
}

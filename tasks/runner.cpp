// Running a search as numbered tasks.
//
// How the threads work together. The calling thread cuts the search into about a thousand tasks
// and starts the workers (-j). Each worker takes the next task of this process in task order from
// one shared position, runs it with a winner collector of its own, and hands the result to the
// calling thread, which from then on is the one writer: it alone appends to the checkpoint,
// writes the part result, prints the listed winners in task order and the progress line. A task
// whose winner ends the search calls off the running tasks after it (their task_signal's stop
// flag, which the engines poll at every level) and no worker starts a later one. With --top the
// K-th best value of the finished tasks is a floor that every running task reads. --progress
// reads the finished tasks' counts and the running ones' counts so far (task_signal::counted).
#include "runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <numeric>
#include <set>
#include <thread>

#include "balance.h"
#include "best.h"
#include "checkpoint.h"
#include "closing.h"
#include "decimal.h"
#include "estimate.h"
#include "exits.h"
#include "forms.h"
#include "graph6.h"
#include "interrupt.h"
#include "json_answer.h"
#include "lines.h"
#include "output.h"
#include "part_share.h"
#include "plan.h"
#include "program.h"
#include "progress.h"
#include "results.h"
#include "supergraphs.h"
#include "threads.h"
#include "version.h"
#include "winners.h"

namespace {

// Enough tasks that the largest is a small share of the run, few enough that handing them out
// costs little: with about a thousand, -j 1 runs within about 3 % of the plain search.
constexpr int task_target = 1000;

// The coarse cut that balanced tasks start from: its walks are long, and a start cycle's too
// long and too uneven to tell much.
constexpr int coarse_target = 100;

// Seconds of CPU time --progress spends at most on its first estimate of the run's size (past
// thirty small tasks; it stops sooner at a standard error of 5 % or a twentieth of the run).
constexpr double progress_estimate_budget = 1;

// The writing thread wakes for a batch of this many finished tasks, a find, or after this long
// (which also paces the progress line).
constexpr std::size_t wake_batch = 64;
constexpr auto batch_wait = std::chrono::milliseconds(50);

// What the workers and the writing thread share about one worker; each on a cache line of its
// own, since its worker writes the count often.
struct alignas(64) worker_state {
  task_signal signal;
  std::atomic<std::uint64_t> current{no_task};
};

// What the workers and the writing thread share.
struct shared_run {
  const search_engine& engine;
  const search_settings& settings;
  const run_options& options;
  int n;
  bool supergraphs; // --top ranks the supergraphs of winners too
  const std::vector<search_task>& tasks;
  const split_graphs& splits;             // what listing the tasks split: not grown again
  const std::vector<std::uint64_t>& mine; // the tasks this process runs, in order
  const std::vector<std::optional<task_result>>& recorded;
  std::atomic<std::size_t> next_position{0};
  std::atomic<std::uint64_t> cancel_beyond{no_task}; // the first task with a find
  // With --top: the K-th best value among the classes of the tasks finished so far.
  std::atomic<long long> finished_floor{-1};
  std::mutex lock{};
  std::condition_variable changed{};
  std::deque<std::pair<std::uint64_t, task_result>> finished{};
  int running = 0;
  bool failed = false;   // a task failed
  std::string failure{}; // the first that failed, and why
  bool too_many = false; // --all with supergraphs found more than it may list
};

// Runs task t with a collector of its own: its count and what it keeps of its winners. Throws
// search_stopped when the task is called off.
task_result run_one(shared_run& run, std::uint64_t t) {
  winner_collector winners = collector_for(run.options, run.n, run.supergraphs);
  search_settings settings = run.settings;
  settings.on_find = [&winners](u128 pp, const mask* rows) { collect(winners, pp, rows); };
  // A graph below the best classes of this task, of the tasks finished, or of the cycle and its
  // supergraphs cannot be listed.
  const long long cycle_floor = run.settings.cut_floor;
  if (winners.best.keep)
    settings.floor = [&winners, &run, cycle_floor] {
      return std::max(
          {floor_of(winners), run.finished_floor.load(std::memory_order_relaxed), cycle_floor});
    };
  winners.outside_floor = [&run, cycle_floor] {
    return std::max(run.finished_floor.load(std::memory_order_relaxed), cycle_floor);
  };
  task_result r;
  try {
    const search_counts counts = run_split(run.engine, settings, run.tasks[t], t, run.splits);
    r.count = counts.graphs;
    r.cut = counts.cut;
    finish_collecting(winners);
  } catch (const search_stopped&) {
    if (!winners.first) throw;
    r.found = true;
    r.pp = winners.first->first;
    r.rows = std::move(winners.first->second);
    return r;
  }
  r.winners = winners.best.keep ? std::move(winners.best.met) : std::move(winners.listed);
  return r;
}

// Records why the run cannot go on, and calls off every task. Where even the message finds no
// memory, the flag alone tells.
void record_failure(shared_run& run, std::uint64_t t, const char* why) noexcept {
  std::lock_guard<std::mutex> hold(run.lock);
  run.failed = true;
  try {
    // Between tasks (the one thread that also writes, where no worker could start) no task failed.
    if (run.failure.empty())
      run.failure =
          (t == no_task ? "cannot go on: " : "task " + std::to_string(t) + " failed: ") + why;
  } catch (const std::exception&) {
  }
  run.cancel_beyond = 0;
}

// The worker's loop: takes the next task in order, runs it, and hands its result to the writing
// thread.
void work_through(shared_run& run, worker_state& self,
                  const std::function<void(bool wake)>& after_task) {
  for (;;) {
    std::size_t position = run.next_position.fetch_add(1);
    if (position >= run.mine.size()) break;
    std::uint64_t t = run.mine[position];
    if (run.recorded[t]) continue; // recorded in the checkpoint
    self.current = t;
    if (t > run.cancel_beyond.load()) break; // tasks come in order: the rest are called off too
    self.signal.stop = false;
    std::optional<task_result> r;
    try {
      r = run_one(run, t);
    } catch (const search_stopped&) {
      // Called off: a find in an earlier task ends the search.
    }
    self.current = no_task;
    bool wake = false;
    {
      std::lock_guard<std::mutex> hold(run.lock);
      if (r) {
        // The writing thread takes the finished tasks in batches: waking it for each of many
        // short tasks cost a tenth of the run's time on two cores. A find cannot wait.
        const bool found = r->found;
        run.finished.emplace_back(t, std::move(*r));
        wake = found || run.finished.size() >= wake_batch;
        if (wake) run.changed.notify_one();
      }
      self.signal.counted = 0; // the count is the finished task's now
      self.signal.earlier = 0;
    }
    if (after_task) after_task(wake);
  }
}

// A worker. A task that fails (memory refused, a file error) ends the run, never the process
// from inside a thread. `after_task`, when given, runs after each task, told whether the writing
// thread would be woken now.
void work(shared_run& run, worker_state& self,
          const std::function<void(bool wake)>& after_task = nullptr) {
  current_task_signal = &self.signal;
  try {
    work_through(run, self, after_task);
  } catch (const too_many_listed&) {
    std::lock_guard<std::mutex> hold(run.lock);
    run.too_many = true;
    run.cancel_beyond = 0;
  } catch (const std::bad_alloc&) {
    record_failure(run, self.current.load(), "out of memory");
  } catch (const std::exception& e) {
    record_failure(run, self.current.load(), e.what());
  }
  self.current = no_task;
  std::lock_guard<std::mutex> hold(run.lock);
  run.running--;
  run.changed.notify_one();
}

// A find in task t calls off the tasks after it that are running.
void call_off_after(std::uint64_t t, std::vector<worker_state>& workers) {
  for (worker_state& w : workers)
    if (w.current.load() != no_task && w.current.load() > t) w.signal.stop = true;
}

// The start cycle of the first task not done, for the progress line.
int cycle_in_progress(const std::vector<search_task>& tasks, const std::vector<std::uint64_t>& mine,
                      const std::vector<std::optional<task_result>>& results) {
  for (std::uint64_t t : mine)
    if (!results[t]) return tasks[t].cycle;
  return 0;
}

// The tasks this process runs: all of them, or those of its part.
std::vector<std::uint64_t> tasks_of_this_process(const std::vector<search_task>& tasks,
                                                 const run_options& options) {
  if (options.part) return tasks_of_part(tasks, options.part->first, options.part->second);
  std::vector<std::uint64_t> mine(tasks.size());
  std::iota(mine.begin(), mine.end(), std::uint64_t{0});
  return mine;
}

// A part result opens with its header and the task lines a checkpoint brought; returns how many.
std::size_t write_part_opening(const std::string& header, const std::vector<std::uint64_t>& mine,
                               const std::vector<std::optional<task_result>>& results, bool all,
                               int n) {
  std::size_t written = 0;
  std::string text = sealed(header);
  for (std::uint64_t t : mine)
    if (results[t]) text += sealed(task_line(t, *results[t], all, n)), written++;
  write_out(text);
  flush_out();
  return written;
}

// What the writing thread keeps while the run goes on.
struct writer_state {
  u128 graphs = 0;                    // completed graphs of the finished tasks, recorded ones too
  std::size_t done = 0;               // tasks of this process finished
  std::size_t written = 0;            // task lines of the part result
  std::set<std::vector<mask>> listed; // with --all of supergraphs: the classes the tasks listed
  best_list best;                     // with --top: the best classes of the finished tasks
  winner_printer printer;
  // --progress: an estimate of what was left when the run began, in which each finished task's
  // count then takes the place of its share.
  count_estimate expected;
  double expected_now = 0;
};

// --progress: estimates what is left to count, then starts the clock.
void start_progress(const search_engine& engine, const search_settings& settings,
                    const std::vector<search_task>& tasks, const std::vector<std::uint64_t>& mine,
                    const std::vector<std::optional<task_result>>& results, writer_state& w) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<bool> left(tasks.size(), false);
  for (std::uint64_t t : mine) left[t] = !results[t];
  if (w.done < mine.size()) {
    // The estimate takes up to a second: the first line says so at once.
    progress_open(w.graphs, cycle_in_progress(tasks, mine, results), w.done, mine.size());
    // Balanced tasks carry their walks' estimates, listed now or read from a plan.
    if (engine.split) {
      w.expected = walked_below(tasks, left);
    } else {
      w.expected = graphs_below(engine, settings, tasks, left, progress_estimate_budget);
      if (engine.prepare) engine.prepare(settings);
    }
  }
  w.expected_now = w.expected.graphs;
  progress_start(w.graphs, w.expected.graphs, w.expected.error,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Takes in a batch of finished tasks: the checkpoint and part result get their lines, the floor
// of --top rises, and a find calls off the later tasks. The checkpoint takes the batch's lines in
// one write and one sync: a sync per task cost milliseconds each, twenty times the run at n = 15,
// and every task is still saved before anything of it is written.
void record_batch(std::deque<std::pair<std::uint64_t, task_result>>& batch, shared_run& run,
                  std::vector<worker_state>& workers, checkpoint_file& checkpoint,
                  std::vector<std::optional<task_result>>& results, writer_state& w) {
  const bool all = lists_classes(run.options);
  std::string lines;
  for (auto& [t, r] : batch) {
    if (run.options.top) {
      for (const graph_class& c : r.winners) offer_class(w.best, c.first, c.second);
      run.finished_floor.store(floor_of(w.best), std::memory_order_relaxed);
    }
    lines += sealed(task_line(t, r, all, run.n));
    if (lists_supergraphs(run.options, run.supergraphs) &&
        classes_listed(w.listed, r.winners) > most_listed_supergraphs) {
      std::lock_guard<std::mutex> hold(run.lock);
      run.too_many = true;
      run.cancel_beyond = 0;
    }
    w.graphs += r.count;
    w.done++;
    if (!w.expected.per_task.empty())
      w.expected_now += static_cast<double>(r.count) - w.expected.per_task[t];
    if (!all && r.found && t < run.cancel_beyond.load()) {
      run.cancel_beyond = t;
      call_off_after(t, workers);
    }
    results[t] = std::move(r);
  }
  if (lines.empty()) return;
  append_lines(checkpoint, lines);
  if (run.options.part) {
    w.written += batch.size();
    write_out(lines);
    flush_out();
  }
}

// The writing thread's loop: waits for finished tasks (or a progress tick), records them, prints
// the listed winners in task order and the progress line, until every worker has stopped.
// Takes in what finished since the last call: records it, prints the listed winners in task order
// and the progress line. Returns whether every worker had stopped.
bool write_finished(shared_run& run, std::vector<worker_state>& workers,
                    checkpoint_file& checkpoint, std::vector<std::optional<task_result>>& results,
                    writer_state& w, const list_style& style) {
  const run_options& options = run.options;
  std::unique_lock<std::mutex> hold(run.lock);
  std::deque<std::pair<std::uint64_t, task_result>> batch;
  batch.swap(run.finished);
  const bool stopped = run.running == 0;
  // A failed task ends the run: the others are called off.
  if (run.failed || run.too_many)
    for (worker_state& worker : workers) worker.signal.stop = true;
  // Read with the batch: a task's graphs are either in it or in its worker's count.
  u128 running = 0;
  for (const worker_state& worker : workers)
    running += worker.signal.counted.load(std::memory_order_relaxed) +
               worker.signal.earlier.load(std::memory_order_relaxed);
  hold.unlock();
  record_batch(batch, run, workers, checkpoint, results, w);
  note_saved(w.done);
  // A listing of supergraphs waits for the end: it may yet prove too long to hold.
  if (options.all && !options.part && !lists_supergraphs(options, run.supergraphs))
    print_winners(w.printer, results, run.n, style);
  if (options.progress)
    progress_update(w.graphs + running, w.expected_now,
                    cycle_in_progress(run.tasks, run.mine, results), w.done, run.mine.size());
  return stopped;
}

// The writing thread's loop: waits for finished tasks (or a progress tick) and takes them in,
// until every worker has stopped.
void write_until_done(shared_run& run, std::vector<worker_state>& workers,
                      checkpoint_file& checkpoint, std::vector<std::optional<task_result>>& results,
                      writer_state& w, const list_style& style) {
  do {
    std::unique_lock<std::mutex> hold(run.lock);
    run.changed.wait_for(hold, batch_wait,
                         [&] { return !run.finished.empty() || run.running == 0; });
  } while (!write_finished(run, workers, checkpoint, results, w, style));
}

} // namespace

search_settings settings_of(const program_description& program, const run_options& options, int n) {
  search_settings settings;
  settings.n = n;
  settings.rule = win_rule{options.threshold.value_or(-1), options.ties};
  settings.order_matters = lists_classes(options);
  settings.exhaustive = options.exhaustive;
  // A list of the K best over every bridgeless graph ends at least as high as the K-th best of
  // the cycle and its supergraphs: the search cuts below it (unless exhaustive), and no task
  // ranks the supergraphs of a graph below it.
  if (program.top_over_supergraphs && options.top)
    settings.cut_floor = cycle_family_floor(n, options.top, settings.rule, filter_of(options));
  return settings;
}

std::vector<search_task> task_list(const search_engine& engine, const search_settings& settings,
                                   int threads, split_graphs* splits, listing_reach* reach,
                                   bool weigh_every_task) {
  // An engine that can split its tasks starts from a coarse cut and splits the largest tasks
  // until none holds much of the run.
  if (engine.split)
    return balanced(engine, settings,
                    cut_search(engine, settings, coarse_target, 2 * coarse_target),
                    balance_limits{.walk_every_task = weigh_every_task}, threads, splits, reach);
  // Beyond twice the target, handing the tasks out would cost more than it balances.
  return cut_search(engine, settings, task_target, 2 * task_target);
}

bool weighs_parts(const run_options& options) {
  return options.part || !options.plan.empty();
}

search_counts listed_counts(const std::vector<search_task>& tasks) {
  search_counts listed;
  for (const search_task& t : tasks) listed += t.before;
  return listed;
}

part_header header_of(const program_description& program, const run_state& run, std::size_t tasks) {
  return part_header{program.name, release_version, build_commit,    run.n,
                     run.key,      tasks,           run.options.part};
}

namespace {

// A part beyond the task count would hold no task: refused before anything is written. A search
// without tasks (the smallest n) still has its one part, so parts reproduce its run.
void check_part_count(const program_description& program, const run_state& run, std::size_t tasks) {
  const std::optional<std::pair<int, int>>& part = run.options.part;
  if (!part || static_cast<std::size_t>(part->second) <= std::max<std::size_t>(tasks, 1)) return;
  const std::string named = std::string(program.name) + " n = " + std::to_string(run.n);
  exit_with(exit_usage, tasks == 0 ? "--part I/M: " + named + " has no tasks: M can only be 1"
                                   : "--part I/M: M can be at most the run's task count, " +
                                         std::to_string(tasks) + " for " + named + " (see --help)");
}

// The run's tasks and what its checkpoint records of them: from the checkpoint's plan, from
// --plan, or listed now (then `splits` gets what the listing split). With a checkpoint, only now
// that it is checked is anything written (without one, the first line came before the tasks were
// listed).
struct task_source {
  std::vector<search_task> tasks;
  std::vector<std::optional<task_result>> results;
  checkpoint_file checkpoint;
};
task_source tasks_of_run(const program_description& program, const search_settings& settings,
                         run_state& run, split_graphs& splits) {
  const run_options& options = run.options;
  const search_engine& engine = engine_of(program, options);
  auto list = [&] {
    const auto listed = [&] {
      return task_list(engine, settings, threads_asked(options), &splits, nullptr,
                       weighs_parts(options));
    };
    std::vector<search_task> tasks =
        options.plan.empty() ? listed()
                             : planned_tasks(options.plan, header_of(program, run, 0), listed);
    check_part_count(program, run, tasks.size());
    return tasks;
  };
  task_source source;
  if (options.checkpoint.empty()) {
    source.tasks = list();
    source.results.assign(source.tasks.size(), std::nullopt);
    return source;
  }
  opened_checkpoint opened = open_checkpoint(
      options.checkpoint, checkpoint_run{header_of(program, run, 0), list, lists_classes(options),
                                         options.checkpoint_repair});
  if (!opened.listed) check_part_count(program, run, opened.tasks.size());
  source = {std::move(opened.tasks), std::move(opened.results), opened.file};
  if (!options.part) {
    write_fixed_line(first_line(run.cyclepp), options);
    flush_out();
  }
  return source;
}

// The workers on their threads while this one writes, until every worker has stopped.
void run_workers(shared_run& shared, checkpoint_file& checkpoint,
                 std::vector<std::optional<task_result>>& results, writer_state& w, int asked,
                 const list_style& style) {
  // More threads than tasks left would only wait.
  const int count = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(asked), std::max<std::size_t>(1, shared.mine.size() - w.done)));
  std::vector<worker_state> workers(static_cast<std::size_t>(count));
  shared.running = count;
  std::vector<std::thread> threads;
  const int started = start_threads(
      threads, count, [&](int i) { work(shared, workers[static_cast<std::size_t>(i)]); });
  if (started < count) {
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.running -= count - started;
  }
  if (started == 0) {
    // No thread could start (a memory or process limit): this one runs the tasks, and takes
    // them in as the writing thread would, in batches.
    shared.running = 1;
    auto last = std::chrono::steady_clock::now();
    work(shared, workers[0], [&](bool wake) {
      if (!wake && std::chrono::steady_clock::now() - last < batch_wait) return;
      write_finished(shared, workers, checkpoint, results, w, style);
      last = std::chrono::steady_clock::now();
    });
    write_finished(shared, workers, checkpoint, results, w, style);
  } else {
    try {
      write_until_done(shared, workers, checkpoint, results, w, style);
    } catch (...) {
      // The writer cannot go on (a write failed, memory refused): the workers stop before the
      // error ends the run.
      shared.cancel_beyond = 0;
      for (worker_state& worker : workers) worker.signal.stop = true;
      for (std::thread& t : threads) t.join();
      throw;
    }
  }
  for (std::thread& t : threads) t.join();
  if (shared.failed)
    exit_with(exit_failure,
              shared.failure.empty() ? "a task failed: out of memory" : shared.failure);
  if (shared.too_many) exit_with(exit_usage, too_many_listed_text());
}

// What a run of tasks ends with: a part's closing line, the report of the first find, or the
// lists and the count.
int finish_tasks(const program_description& program, const search_settings& settings,
                 run_state& run, std::vector<std::optional<task_result>>& results, writer_state& w,
                 std::uint64_t first_found) {
  const run_options& options = run.options;
  if (options.part) {
    write_out(sealed("end " + std::to_string(w.written)));
    flush_out();
    return exit_ok;
  }
  if (first_found != no_task) {
    const task_result& first = *results[first_found];
    write_graph_report(first.pp, first.rows.data(), run.n, report_form(options));
    return exit_ok;
  }
  if (lists_supergraphs(options, program.top_over_supergraphs)) {
    grow_listed(results, run.n, settings.rule, filter_of(options));
    print_listed(results, run, style_of(options, static_cast<u128>(run.cyclepp)), &w.printer);
  }
  return finish_with_counts(run, results);
}

} // namespace

int run_tasks(const program_description& program, const search_settings& settings, run_state& run) {
  const run_options& options = run.options;
  const search_engine& engine = engine_of(program, options);
  // Task lines carry the listed classes with --all and --top alike.
  const bool all = lists_classes(options);
  if (engine.prepare) engine.prepare(settings);
  const int asked = threads_asked(options);
  split_graphs splits;
  task_source source = tasks_of_run(program, settings, run, splits);
  const std::vector<search_task>& tasks = source.tasks;
  std::vector<std::optional<task_result>>& results = source.results;
  checkpoint_file& checkpoint = source.checkpoint;
  run.listed = listed_counts(tasks);
  const std::string header = header_text(header_of(program, run, tasks.size()));

  const std::vector<std::uint64_t> mine = tasks_of_this_process(tasks, options);
  shared_run shared{engine, settings, options, run.n,  program.top_over_supergraphs,
                    tasks,  splits,   mine,    results};
  for (std::uint64_t t : mine)
    if (!all && results[t] && results[t]->found) {
      shared.cancel_beyond = t;
      break;
    }
  writer_state w;
  w.best.keep = options.top;
  if (options.part) w.written = write_part_opening(header, mine, results, all, run.n);
  w.graphs = run.listed.graphs; // counted when the tasks were listed
  for (std::uint64_t t : mine)
    if (results[t]) w.graphs += results[t]->count, w.done++;
  // Before the first estimate of --progress, which a signal may interrupt too.
  if (!options.checkpoint.empty()) {
    note_saved(w.done);
    announce_interrupts(options.checkpoint, run.command, mine.size(), options.part.has_value());
  }
  if (options.progress) start_progress(engine, settings, tasks, mine, results, w);

  run_workers(shared, checkpoint, results, w, asked,
              style_of(options, static_cast<u128>(run.cyclepp)));
  const std::uint64_t first_found = all ? no_task : shared.cancel_beyond.load();
  if (options.progress) progress_finish(w.graphs, first_found != no_task);
  return finish_tasks(program, settings, run, results, w, first_found);
}

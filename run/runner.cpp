#include "runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sched.h>
#include <thread>

#include "best.h"
#include "canon.h"
#include "checkpoint.h"
#include "estimate.h"
#include "exits.h"
#include "graph6.h"
#include "json_answer.h"
#include "output.h"
#include "program.h"
#include "progress.h"
#include "version.h"
#include "workspace.h"

namespace {

// Enough tasks that the largest is a small share of the run, few enough that handing them out
// costs little: with about a thousand, -j 1 runs within about 3 % of the plain search.
constexpr int task_target = 1000;

// Seconds of CPU time --progress spends at most on its first estimate of the run's size (past
// thirty small tasks; it stops sooner at a standard error of 5 % or a twentieth of the run).
constexpr double progress_estimate_budget = 1;

// What a task keeps of the winning graphs: with --all each class once in the order first met,
// with --top its best classes, otherwise the first winning graph, which ends the task. Handed the
// task's result through the worker thread.
thread_local task_result* current_result = nullptr;
thread_local best_list task_best;
bool listing_all = false;
std::size_t listing_top = 0;
// With --top: the K-th best value among the classes of the tasks finished so far.
std::atomic<long long> finished_floor{-1};

void record_find(u128 pp, const mask* rows) {
  task_result& r = *current_result;
  if (listing_top) {
    offer(task_best, pp, rows, n);
    return;
  }
  if (listing_all) {
    std::vector<mask> canonical(static_cast<std::size_t>(n));
    canonical_rows(rows, n, canonical.data());
    for (const auto& w : r.winners)
      if (w.second == canonical) return;
    r.winners.emplace_back(pp, std::move(canonical));
    return;
  }
  r.found = true;
  r.pp = pp;
  r.rows.assign(rows, rows + n);
  throw search_stopped{};
}

// A graph below the best classes of this task, or of the tasks finished, cannot be listed.
long long task_floor() {
  return std::max(floor_of(task_best), finished_floor.load(std::memory_order_relaxed));
}

// What the workers and the writing thread share; each on a cache line of its own, since its
// worker writes the count often.
struct alignas(64) worker_state {
  task_signal signal;
  std::atomic<std::uint64_t> current{no_task};
};

struct shared_run {
  const search_engine& engine;
  const search_settings& settings;
  const std::vector<search_task>& tasks;
  const std::vector<std::uint64_t>& mine; // the tasks this process runs, in order
  const std::vector<std::optional<task_result>>& recorded;
  std::atomic<std::size_t> next_position{0};
  std::atomic<std::uint64_t> cancel_beyond{no_task}; // the first task with a find
  std::mutex lock{};
  std::condition_variable changed{};
  std::deque<std::pair<std::uint64_t, task_result>> finished{};
  int running = 0;
};

// A worker: takes the next task in order, runs it, and hands its result to the writing thread.
void work(shared_run& run, worker_state& self) {
  current_task_signal = &self.signal;
  for (;;) {
    std::size_t position = run.next_position.fetch_add(1);
    if (position >= run.mine.size()) break;
    std::uint64_t t = run.mine[position];
    if (run.recorded[t]) continue; // recorded in the checkpoint
    self.current = t;
    if (t > run.cancel_beyond.load()) break; // tasks come in order: the rest are called off too
    self.signal.stop = false;
    task_result r;
    current_result = &r;
    task_best = best_list{listing_top, {}};
    try {
      r.count = run.engine.run(run.settings, run.tasks[t], t);
      if (listing_top) r.winners = std::move(task_best.met);
    } catch (const search_stopped&) {
      if (!r.found) {
        self.current = no_task;
        std::lock_guard<std::mutex> hold(run.lock);
        self.signal.counted = 0;
        continue; // called off: a find in an earlier task ends the search
      }
    } catch (const std::exception& e) {
      exit_with(exit_failure, std::string("task ") + std::to_string(t) + " failed: " + e.what());
    }
    self.current = no_task;
    std::lock_guard<std::mutex> hold(run.lock);
    run.finished.emplace_back(t, std::move(r));
    self.signal.counted = 0; // the count is the finished task's now
    run.changed.notify_one();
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

} // namespace

std::vector<search_task> task_list(const search_engine& engine, const search_settings& settings) {
  // Beyond twice the target, handing the tasks out would cost more than it balances.
  return cut_search(engine, settings, task_target, 2 * task_target);
}

part_header header_of(const program_description& program, const run_options& options,
                      std::size_t tasks) {
  return part_header{program.name, release_version, build_commit, n, search_key(program, options),
                     tasks,        options.part};
}

void print_winners(winner_printer& printer, const std::vector<std::optional<task_result>>& results,
                   const list_style& style) {
  std::string text;
  while (printer.printed < results.size() && results[printer.printed]) {
    for (const auto& [pp, rows] : results[printer.printed]->winners) {
      std::string g6 = graph6_of(rows.data(), n);
      if (printer.seen.insert(g6).second) list_class(text, pp, rows.data(), n, style);
    }
    printer.printed++;
  }
  if (!text.empty()) {
    write_out(text);
    flush_out();
  }
}

void write_fixed_line(const std::string& line, const run_options& options) {
  if (options.json) return; // the document holds what the lines say
  if (options.quiet_header)
    std::fputs(line.c_str(), stderr);
  else
    write_out(line);
}

int finish_listing(const std::vector<graph_class>& best, const run_options& options) {
  std::string text;
  const list_style style = style_of(options, static_cast<u128>(cyclepp));
  for (const graph_class& c : best) list_class(text, c.first, c.second.data(), n, style);
  write_out(text);
  if (options.json)
    json_write_done(grafov);
  else
    write_fixed_line(closing_line(), options);
  flush_out();
  return exit_ok;
}

int finish_with_counts(const std::vector<std::optional<task_result>>& results,
                       const run_options& options) {
  grafov = 0;
  for (const auto& r : results) grafov += r->count;
  std::vector<graph_class> best;
  if (options.top) {
    std::vector<const std::vector<graph_class>*> lists;
    for (const auto& r : results) lists.push_back(&r->winners);
    best = join_best(lists, options.top);
  }
  return finish_listing(best, options);
}

int run_tasks(const program_description& program, const search_settings& settings,
              const run_options& options) {
  const search_engine& engine = *program.engine;
  // Task lines carry the listed classes with --all and --top alike.
  const bool all = lists_classes(options);
  const bool part = options.part.has_value();
  listing_all = options.all;
  listing_top = options.top;
  finished_floor = -1;
  if (engine.prepare) engine.prepare(settings);
  const std::vector<search_task> tasks = task_list(engine, settings);
  std::vector<std::optional<task_result>> results(tasks.size());
  const std::string header = header_text(header_of(program, options, tasks.size()));

  checkpoint_file checkpoint;
  if (!options.checkpoint.empty())
    checkpoint =
        open_checkpoint(options.checkpoint, header, all, n, options.checkpoint_repair, results);
  // Only now, with the checkpoint checked, is anything written.
  if (!part) write_fixed_line(first_line(), options);

  std::vector<std::uint64_t> mine;
  for (std::uint64_t t = 0; t < tasks.size(); t++)
    if (!part || static_cast<int>(t % static_cast<std::uint64_t>(options.part->second)) ==
                     options.part->first)
      mine.push_back(t);

  search_settings recording = settings;
  recording.on_find = record_find;
  if (listing_top) recording.floor = task_floor;
  best_list finished{options.top, {}}; // the best classes of the finished tasks
  shared_run run{engine, recording, tasks, mine, results};
  for (std::uint64_t t : mine)
    if (!all && results[t] && results[t]->found) {
      run.cancel_beyond = t;
      break;
    }

  std::size_t written = 0; // task lines of the part result
  if (part) {
    std::string text = sealed(header);
    for (std::uint64_t t : mine)
      if (results[t]) text += sealed(task_line(t, *results[t], all, n)), written++;
    write_out(text);
    flush_out();
  }

  u128 graphs = 0;
  std::size_t done = 0;
  std::vector<bool> left(tasks.size(), false);
  for (std::uint64_t t : mine) {
    if (results[t])
      graphs += results[t]->count, done++;
    else
      left[t] = true;
  }
  // The share done and the time left come from an estimate of what is left, made first, in
  // which each finished task's count then takes the place of its share.
  count_estimate expected;
  double expected_now = 0;
  if (options.progress) {
    const auto started = std::chrono::steady_clock::now();
    if (done < mine.size()) {
      expected = graphs_below(engine, settings, tasks, left, progress_estimate_budget);
      if (engine.prepare) engine.prepare(settings);
    }
    expected_now = expected.graphs;
    progress_start(
        graphs, expected.graphs, expected.error,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  int count = options.threads.value_or(1);
  if (count == 0) count = usable_cores();
  std::vector<worker_state> workers(static_cast<std::size_t>(count));
  run.running = count;
  std::vector<std::thread> threads;
  for (worker_state& w : workers) threads.emplace_back(work, std::ref(run), std::ref(w));

  // This thread writes: the checkpoint, the part result, the listed winners, the progress.
  winner_printer printer;
  std::unique_lock<std::mutex> hold(run.lock);
  for (;;) {
    run.changed.wait_for(hold, std::chrono::milliseconds(options.progress ? 200 : 1000),
                         [&] { return !run.finished.empty() || run.running == 0; });
    std::deque<std::pair<std::uint64_t, task_result>> batch;
    batch.swap(run.finished);
    bool stopped = run.running == 0;
    // Read with the batch: a task's graphs are either in it or in its worker's count.
    u128 running = 0;
    for (const worker_state& w : workers)
      running += w.signal.counted.load(std::memory_order_relaxed);
    hold.unlock();
    std::string records;
    for (auto& [t, r] : batch) {
      if (listing_top) {
        for (const graph_class& c : r.winners) offer_class(finished, c.first, c.second);
        finished_floor.store(floor_of(finished), std::memory_order_relaxed);
      }
      std::string line = sealed(task_line(t, r, all, n));
      append_line(checkpoint, line);
      if (part) records += line, written++;
      graphs += r.count;
      done++;
      if (!expected.per_task.empty())
        expected_now += static_cast<double>(r.count) - expected.per_task[t];
      if (!all && r.found && t < run.cancel_beyond.load()) {
        run.cancel_beyond = t;
        call_off_after(t, workers);
      }
      results[t] = std::move(r);
    }
    if (!records.empty()) {
      write_out(records);
      flush_out();
    }
    if (options.all && !part)
      print_winners(printer, results, style_of(options, static_cast<u128>(cyclepp)));
    if (options.progress)
      progress_update(graphs + running, expected_now, cycle_in_progress(tasks, mine, results), done,
                      mine.size());
    if (stopped) break;
    hold.lock();
  }
  for (std::thread& t : threads) t.join();
  if (options.progress) progress_finish(graphs, !all && run.cancel_beyond.load() != no_task);

  if (part) {
    write_out(sealed("end " + std::to_string(written)));
    flush_out();
    return exit_ok;
  }
  if (!all && run.cancel_beyond.load() != no_task) {
    const task_result& first = *results[run.cancel_beyond.load()];
    write_graph_report(first.pp, first.rows.data(), n, report_form(options));
    return exit_ok;
  }
  return finish_with_counts(results, options);
}

int usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

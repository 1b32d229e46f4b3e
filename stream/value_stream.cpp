// The stream is cut into batches of whole lines as it is read. Each batch is valued on its own
// (its reports, its totals, its best graphs) by whichever thread takes it, and the batches are
// written strictly in input order, so the output does not depend on the number of threads. A bad
// line ends its batch: the lines before it are written, then the run ends with the message.
#include "value_stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "bridges.h"
#include "components.h"
#include "decimal.h"
#include "describe.h"
#include "exits.h"
#include "forms.h"
#include "output.h"
#include "packing.h"
#include "threads.h"

namespace {

// About ten thousand lines of a small graph: enough work per batch that handing batches out
// costs little, small enough that a few in flight keep every thread busy.
constexpr std::size_t batch_bytes = std::size_t{1} << 17;
// A longer line is no graph of at most 64 vertices in any form nauty writes.
constexpr std::size_t longest_line = std::size_t{1} << 20;
// A pipe that brings nothing for this long has stalled: the whole lines read so far are valued
// and written before the read waits on, so that what a run was given reaches its output even if
// the run is then stopped.
constexpr int stall_milliseconds = 10;
// Graphs up to this size are walked as they stand: at most 2^16 packings, well under a
// millisecond, while looking for components would add a twentieth to the time of the small
// graphs a generator streams. Larger ones are valued from their components (components.h).
constexpr int walked_outright = 16;

const std::array<u128, 65>& cycle_values() {
  static const std::array<u128, 65> table = [] {
    std::array<u128, 65> t{};
    for (int c = 3; c <= 64; c++) t[c] = cycle_pp(c);
    return t;
  }();
  return table;
}

void append_share(std::string& out, u128 pp, int vertices) {
  if (vertices < 3) {
    out += '-';
    return;
  }
  append_share_of(out, pp, cycle_values()[vertices]);
}

// One of the best graphs: by pp value, then input order.
struct candidate {
  u128 pp;
  std::uint64_t batch; // sequence number of its batch
  std::uint64_t line;  // line within the batch
  std::string text;    // the graph as read

  bool before(const candidate& other) const {
    if (pp != other.pp) return pp > other.pp;
    return batch != other.batch ? batch < other.batch : line < other.line;
  }
};

// The best `keep` of a list of candidates offered in input order, kept short by pruning to the
// best `keep` whenever it grows to twice that.
struct best_list {
  std::size_t keep = 0;
  std::vector<candidate> list;
  bool full = false; // pruned to `keep` at least once: the bar below holds
  u128 bar = 0;      // the least pp value among the best `keep` at the last pruning

  void prune() {
    std::sort(list.begin(), list.end(),
              [](const candidate& a, const candidate& b) { return a.before(b); });
    if (keep > 0 && list.size() >= keep) {
      list.resize(keep);
      full = true;
      bar = list.back().pp;
    }
  }
  // Whether a graph of this pp value, later than every one offered, may still be among the best:
  // the `keep` graphs at the bar or above all come before it.
  bool may_enter(u128 pp) const { return !full || pp > bar; }
  void add(candidate c) {
    list.push_back(std::move(c));
    if (list.size() >= 2 * keep) prune();
  }
};

struct input {
  std::string name; // for messages
  int fd = -1;      // open while it is read
};

struct batch {
  std::uint64_t sequence = 0;
  const input* from = nullptr;
  std::string text;         // whole lines, each with its newline, then the tail if any
  std::string tail_problem; // the last line, after the final newline, is bad: why
  bool fatal = false;       // the tail is a read error: it ends the run even with skip_bad
  bool stalled = false;     // the input has nothing more for now: write it without waiting
  // What valuing gives.
  std::uint64_t lines = 0; // lines of text, the bad tail included
  std::string out;
  stream_totals totals;
  best_list best;
  bool failed = false; // a bad line at index `lines - 1` ended the batch, for this reason:
  std::string problem;
  std::string failure; // why its thread could not value it (memory refused), or ""
  bool done = false;
};

void merge_best(stream_totals& into, const stream_totals& from) {
  if (from.any && (!into.any || from.best_pp > into.best_pp)) {
    into.any = true;
    into.best_pp = from.best_pp;
    into.best_vertices = from.best_vertices;
    into.best_graph = from.best_graph;
  }
}

void value_batch(batch& b, const stream_settings& settings) {
  if (settings.top) b.best.keep = *settings.top;
  if (!settings.top) b.out.reserve(3 * b.text.size());
  stream_totals& t = b.totals;
  graph_line graph;
  auto bad = [&](const std::string& problem, bool fatal) {
    b.lines++;
    if (settings.skip_bad && !fatal) {
      t.bad++;
      return true;
    }
    b.failed = true;
    b.problem = problem;
    return false;
  };
  std::string_view all = b.text;
  std::size_t at = 0;
  for (std::size_t end; (end = all.find('\n', at)) != std::string_view::npos; at = end + 1) {
    std::string_view line = all.substr(at, end - at);
    if (!read_graph_line(line, graph)) {
      if (!bad(graph.problem, false)) return;
      continue;
    }
    std::uint64_t index = b.lines++;
    t.read++;
    if (settings.bridgeless && !bridgeless(graph.rows, graph.vertices)) {
      t.skipped++;
      continue;
    }
    u128 pp = graph.vertices <= walked_outright ? pack_value(graph.rows, graph.vertices)
                                                : value_by_components(graph.rows, graph.vertices);
    t.valued++;
    std::string_view text = line.substr(graph.start);
    if (!t.any || pp > t.best_pp) {
      t.any = true;
      t.best_pp = pp;
      t.best_vertices = graph.vertices;
      t.best_graph = text;
    }
    if (settings.beats_cycle && !beats_cycle(pp, graph.vertices, settings.ties)) continue;
    t.shown++;
    if (!settings.top)
      append_report(b.out, graph, text, pp, settings);
    else if (b.best.may_enter(pp))
      b.best.add(candidate{pp, b.sequence, index, std::string(text)});
  }
  if (!b.tail_problem.empty()) bad(b.tail_problem, b.fatal);
}

// Whether a read of fd would return at once, or does within the stall time.
bool input_ready(int fd) {
  pollfd wait{fd, POLLIN, 0};
  return ::poll(&wait, 1, stall_milliseconds) != 0; // an error too: the read tells
}

// Reads one input into batches of whole lines.
struct reader {
  const input* from;
  bool interactive;        // a terminal: each line is valued as soon as it is typed
  bool may_stall;          // not a regular file: a pipe, a terminal, a device
  std::string carry;       // the start of a line not yet ended
  bool discarding = false; // inside an over-long line already reported
  bool ended = false;

  // The next batch, or null at the end of the input.
  std::unique_ptr<batch> next() {
    if (ended) return nullptr;
    auto b = std::make_unique<batch>();
    b->from = from;
    // Room for a whole batch and one more read, so the text is never moved as it grows.
    b->text.reserve(2 * batch_bytes + carry.size());
    b->text = carry;
    carry.clear();
    std::size_t scanned = 0; // no newline before this point of text
    for (;;) {
      std::size_t newline = b->text.rfind('\n');
      if (b->text.size() >= batch_bytes && newline != std::string::npos) {
        carry.assign(b->text, newline + 1);
        b->text.resize(newline + 1);
        return b;
      }
      std::size_t line_start = newline == std::string::npos ? 0 : newline + 1;
      if (b->text.size() - line_start > longest_line) {
        b->text.resize(line_start);
        b->tail_problem = "a line longer than " + std::to_string(longest_line) + " bytes";
        discarding = true;
        return b;
      }
      if (may_stall && newline != std::string::npos && !discarding && !input_ready(from->fd)) {
        carry.assign(b->text, newline + 1);
        b->text.resize(newline + 1);
        b->stalled = true;
        return b;
      }
      scanned = b->text.size();
      std::size_t old = b->text.size();
      b->text.resize(old + batch_bytes);
      ssize_t got;
      do got = ::read(from->fd, b->text.data() + old, batch_bytes);
      while (got < 0 && errno == EINTR);
      if (got < 0) {
        b->text.resize(line_start);
        b->tail_problem = std::string("cannot read: ") + std::strerror(errno);
        b->fatal = true;
        ended = true;
        return b;
      }
      b->text.resize(old + static_cast<std::size_t>(got));
      if (interactive && got > 0 && !discarding) {
        std::size_t last = b->text.rfind('\n');
        if (last != std::string::npos) {
          carry.assign(b->text, last + 1);
          b->text.resize(last + 1);
          b->stalled = true;
          return b;
        }
      }
      if (discarding) {
        std::size_t newline_at = b->text.find('\n', scanned);
        if (newline_at == std::string::npos) {
          b->text.resize(scanned);
        } else {
          b->text.erase(scanned, newline_at + 1 - scanned);
          discarding = false;
        }
      }
      if (got == 0) {
        ended = true;
        if (!b->text.empty() && b->text.back() != '\n')
          b->tail_problem = "no newline at the end of the input (is it cut short?)";
        if (b->text.empty() && b->tail_problem.empty()) return nullptr;
        return b;
      }
    }
  }
};

// What the writer keeps across batches: the totals, the best graphs, line numbers.
struct writer {
  const stream_settings& settings;
  stream_totals totals;
  best_list best;
  const input* current = nullptr;
  std::uint64_t lines_before = 0; // lines of the current input in earlier batches

  void take(batch& b) {
    if (!b.failure.empty()) exit_with(exit_failure, b.failure);
    // Each batch is flushed, so that a run stopped by a signal has written every line it wrote.
    if (!b.out.empty()) {
      write_out(b.out);
      flush_out();
    }
    if (b.from != current) current = b.from, lines_before = 0;
    if (b.failed)
      exit_with(exit_usage, "line " + std::to_string(lines_before + b.lines) + " of " +
                                b.from->name + ": " + b.problem);
    lines_before += b.lines;
    totals.read += b.totals.read;
    totals.bad += b.totals.bad;
    totals.skipped += b.totals.skipped;
    totals.valued += b.totals.valued;
    totals.shown += b.totals.shown;
    merge_best(totals, b.totals);
    // Offered best first, every candidate comes after those offered before it in the order of
    // the best, as may_enter needs: the earlier batches' in input order, this batch's by rank.
    b.best.prune();
    for (candidate& c : b.best.list)
      if (best.may_enter(c.pp)) best.add(std::move(c));
  }
};

// The inputs, each named file checked to be there and readable, so that a wrong name ends the
// run before any output; each is opened only when its turn comes (open_input), so that a run
// over more files than it may hold open goes through.
std::vector<input> name_inputs(const std::vector<std::string>& names) {
  std::vector<input> inputs;
  if (names.empty()) inputs.push_back({"standard input", 0});
  for (const std::string& name : names) {
    if (name == "-") {
      inputs.push_back({"standard input", 0});
      continue;
    }
    if (::access(name.c_str(), R_OK) != 0)
      exit_with(exit_usage, "cannot open " + name + ": " + std::strerror(errno));
    inputs.push_back({name, -1});
  }
  return inputs;
}

// Opens the input if it is a file; false when it cannot be (it went since it was checked, or
// too many files are open), with errno saying why.
bool open_input(input& in) {
  if (in.fd != 0) in.fd = ::open(in.name.c_str(), O_RDONLY | O_CLOEXEC);
  return in.fd >= 0;
}

[[noreturn]] void cannot_open(const input& in, int error) {
  exit_with(exit_usage, "cannot open " + in.name + ": " + std::strerror(error));
}

void close_input(input& in) {
  if (in.fd > 0) ::close(in.fd);
}

reader reader_of(const input& in) {
  struct stat info;
  const bool regular = ::fstat(in.fd, &info) == 0 && S_ISREG(info.st_mode);
  return reader{&in, isatty(in.fd) == 1, !regular, {}, false, false};
}

} // namespace

std::string share_of_cycle(u128 pp, int vertices) {
  std::string text;
  append_share(text, pp, vertices);
  if (text.back() == '%') text.pop_back();
  return text;
}

bool beats_cycle(u128 pp, int vertices, bool ties) {
  if (vertices < 3) return false;
  u128 cycle = cycle_values()[vertices];
  return ties ? pp >= cycle : pp > cycle;
}

void append_report(std::string& out, const graph_line& graph, std::string_view text, u128 pp,
                   const stream_settings& settings) {
  char buffer[48];
  out += to_decimal(pp, buffer);
  out += ' ';
  append_share(out, pp, graph.vertices);
  out += ' ';
  out += text;
  if (settings.counts) {
    std::uint64_t counts[65];
    int largest = graph.vertices <= walked_outright
                      ? pack_counts(graph.rows, graph.vertices, counts)
                      : counts_by_components(graph.rows, graph.vertices, counts);
    for (int k = 0; k <= largest; k++) {
      out += ' ';
      out += to_decimal(counts[k], buffer);
    }
  }
  const std::string shape =
      settings.describe ? describe_graph(graph.rows, graph.vertices).text : std::string();
  if (settings.describe) out.append("  ").append(shape);
  out += '\n';
  if (settings.form == value_form::dot) out += dot_text(graph.rows, graph.vertices, shape);
}

namespace {

// Values the inputs in order on the calling thread.
void value_in_order(std::vector<input>& inputs, const stream_settings& settings, writer& out) {
  std::uint64_t sequence = 0;
  for (input& in : inputs) {
    if (!open_input(in)) cannot_open(in, errno);
    reader r = reader_of(in);
    while (std::unique_ptr<batch> b = r.next()) {
      b->sequence = sequence++;
      value_batch(*b, settings);
      out.take(*b);
    }
    close_input(in);
  }
}

// Batches on their way through the valuing threads: the calling thread reads them and writes
// them in input order; whichever thread is free values the next.
struct batch_pool {
  std::mutex lock;
  std::condition_variable work_ready, batch_done;
  std::deque<batch*> waiting;                // batches no thread has taken yet
  std::deque<std::unique_ptr<batch>> flight; // every batch not yet written, in order
  bool closing = false;
  std::size_t most_in_flight = 0;
  std::string failure; // why a valuing thread could not go on, or ""
};

// Why a thread cannot go on, as the run then says it.
std::string failure_of(const std::exception& e) {
  return dynamic_cast<const std::bad_alloc*>(&e) ? "cannot go on: out of memory"
                                                 : std::string("cannot go on: ") + e.what();
}

// A valuing thread: takes the next batch waiting until the pool closes.
void value_waiting(batch_pool& pool, const stream_settings& settings) {
  for (;;) {
    batch* b = nullptr;
    {
      std::unique_lock<std::mutex> hold(pool.lock);
      pool.work_ready.wait(hold, [&] { return pool.closing || !pool.waiting.empty(); });
      if (pool.waiting.empty()) return;
      b = pool.waiting.front();
      pool.waiting.pop_front();
    }
    std::string failure;
    try {
      value_batch(*b, settings);
    } catch (const std::exception& e) {
      // Memory refused: the writing thread ends the run after the batches before this one.
      failure = failure_of(e);
    }
    {
      std::lock_guard<std::mutex> hold(pool.lock);
      b->done = true;
      b->failure = std::move(failure);
    }
    pool.batch_done.notify_all();
  }
}

// Writes the oldest batch once it is valued.
void write_oldest(batch_pool& pool, writer& out) {
  std::unique_ptr<batch> oldest;
  {
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.batch_done.wait(hold, [&] { return pool.flight.front()->done; });
    oldest = std::move(pool.flight.front());
    pool.flight.pop_front();
  }
  out.take(*oldest);
}

void write_all(batch_pool& pool, writer& out) {
  while (!pool.flight.empty()) write_oldest(pool, out);
}

// Hands a batch read to the valuing threads, then writes what is ready without waiting, and
// waits only when too much is in flight or the input has nothing more for now.
void hand_on(batch_pool& pool, std::unique_ptr<batch> b, writer& out) {
  const bool stalled = b->stalled;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.waiting.push_back(b.get());
    pool.flight.push_back(std::move(b));
  }
  pool.work_ready.notify_one();
  for (;;) {
    bool ready = false;
    {
      std::lock_guard<std::mutex> hold(pool.lock);
      ready = !pool.flight.empty() &&
              (pool.flight.front()->done || pool.flight.size() >= pool.most_in_flight);
    }
    if (!ready) break;
    write_oldest(pool, out);
  }
  // Nothing more to read for now: write everything read so far as soon as it is valued.
  if (stalled) write_all(pool, out);
}

// Reads the inputs into batches for the valuing threads and writes them in input order.
void read_and_write(std::vector<input>& inputs, batch_pool& pool, writer& out) {
  std::uint64_t sequence = 0;
  for (input& in : inputs) {
    if (!open_input(in)) {
      const int error = errno;
      write_all(pool, out); // the inputs before it, in full
      cannot_open(in, error);
    }
    reader r = reader_of(in);
    while (std::unique_ptr<batch> b = r.next()) {
      b->sequence = sequence++;
      hand_on(pool, std::move(b), out);
    }
    close_input(in);
  }
  write_all(pool, out);
}

// Values the inputs on `threads` threads, writing in input order; on this thread alone when the
// system starts none.
void value_on_threads(std::vector<input>& inputs, const stream_settings& settings, writer& out,
                      int threads) {
  batch_pool pool;
  pool.most_in_flight = 4 * static_cast<std::size_t>(threads);
  std::vector<std::thread> workers;
  if (start_threads(workers, threads, [&](int) { value_waiting(pool, settings); }) == 0)
    return value_in_order(inputs, settings, out);
  try {
    read_and_write(inputs, pool, out);
  } catch (const std::exception& e) {
    // The valuing threads are still running: the run ends here, after whole batches.
    exit_with(exit_failure, failure_of(e));
  }
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.closing = true;
  }
  pool.work_ready.notify_all();
  for (std::thread& w : workers) w.join();
}

// --top: the best graphs of the whole stream, best first.
void write_best(writer& out, const stream_settings& settings) {
  out.best.prune();
  std::string text;
  graph_line graph;
  for (const candidate& c : out.best.list) {
    read_graph_line(c.text, graph);
    append_report(text, graph, c.text, c.pp, settings);
  }
  write_out(text);
}

} // namespace

stream_totals value_stream(const std::vector<std::string>& names, const stream_settings& settings) {
  std::vector<input> inputs = name_inputs(names);
  writer out{settings, {}, {}};
  if (settings.top) out.best.keep = *settings.top;
  const int threads = settings.threads == 0 ? usable_cores() : std::max(1, settings.threads);
  if (threads == 1)
    value_in_order(inputs, settings, out);
  else
    value_on_threads(inputs, settings, out, threads);
  if (settings.top) write_best(out, settings);
  flush_out();
  return out.totals;
}

std::string stream_summary(const stream_totals& t, const stream_settings& settings,
                           double seconds) {
  std::string text =
      "read " + std::to_string(t.read) + " graphs, valued " + std::to_string(t.valued);
  if (settings.bridgeless)
    text += ", skipped " + std::to_string(t.skipped) + " with a bridge or not connected";
  if (settings.beats_cycle)
    text += ", " + std::to_string(t.shown) + (settings.ties ? " at least" : " beat") + " the cycle";
  if (settings.skip_bad) text += ", skipped " + std::to_string(t.bad) + " bad lines";
  if (t.any) {
    text += "; best pp " + decimal(t.best_pp);
    if (t.best_vertices >= 3)
      text += " (" + share_of_cycle(t.best_pp, t.best_vertices) + "% of the " +
              std::to_string(t.best_vertices) + "-cycle's)";
    text += " by " + t.best_graph;
  }
  char rate[64];
  if (seconds > 0)
    std::snprintf(rate, sizeof rate, "; %.3f s, %.0f graphs/s", seconds,
                  static_cast<double>(t.read) / seconds);
  else
    std::snprintf(rate, sizeof rate, "; %.3f s", seconds);
  return text + rate;
}

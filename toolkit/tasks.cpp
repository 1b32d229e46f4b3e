#include "tasks.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sched.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "canon.h"
#include "evaluate.h"
#include "output.h"
#include "progress.h"
#include "workspace.h"

thread_local const std::atomic<bool>* stop_signal = nullptr;

namespace {

constexpr const char* format_name = "earsearch-tasks";
constexpr int format_version = 1;
constexpr std::uint64_t no_task = ~std::uint64_t{0};
// Enough tasks that the largest is a small share of the run, few enough that handing them out
// costs little: with about a thousand, -j 1 runs within about 3 % of the plain search.
constexpr int task_target = 1000;

// Lines of task files end with " #" and a 64-bit FNV-1a hash of the text before it, so that a
// damaged or cut-off line is recognised.
std::uint64_t line_hash(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

std::string sealed(const std::string& text) {
  char hash[24];
  std::snprintf(hash, sizeof hash, " #%016llx\n", static_cast<unsigned long long>(line_hash(text)));
  return text + hash;
}

// The text of a sealed line (given without its newline), if the seal holds.
std::optional<std::string> unsealed(const std::string& line) {
  if (line.size() < 18 || line.compare(line.size() - 18, 2, " #") != 0) return std::nullopt;
  std::string text = line.substr(0, line.size() - 18);
  char hash[24];
  std::snprintf(hash, sizeof hash, " #%016llx", static_cast<unsigned long long>(line_hash(text)));
  if (line.compare(line.size() - 18, 18, hash) != 0) return std::nullopt;
  return text;
}

std::string decimal(u128 value) {
  char digits[48];
  return to_decimal(value, digits);
}

std::optional<u128> parse_decimal(const std::string& text) {
  if (text.empty() || text.size() > 39) return std::nullopt;
  u128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// The first line of checkpoints and part results: what was searched, and how it was cut.
std::string header_text(const search_kind& kind, const run_options& options, std::size_t tasks,
                        bool with_part) {
  std::string text = std::string(format_name) + " " + std::to_string(format_version) +
                     " program=" + kind.name + " version=" + EARSEARCH_VERSION +
                     " n=" + std::to_string(n) + " ties=" + (ties ? "1" : "0") +
                     " threshold=" + std::to_string(threshold) +
                     " all=" + (options.all ? "1" : "0") + " tasks=" + std::to_string(tasks);
  if (with_part && options.part)
    text +=
        " part=" + std::to_string(options.part->first) + "/" + std::to_string(options.part->second);
  return text;
}

// The winning graphs with --all and the first winning graph otherwise: handed the task's result
// through the worker thread.
thread_local task_result* current_result = nullptr;
bool listing_all = false;

void record_find(u128 pp, const mask* rows) {
  task_result& r = *current_result;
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

// Prints the winners of a run's tasks in task order, each class once, as tasks finish.
struct winner_printer {
  std::set<std::string> seen;
  std::size_t printed = 0; // tasks printed so far, a prefix

  void advance(const std::vector<std::optional<task_result>>& results) {
    std::string text;
    while (printed < results.size() && results[printed]) {
      for (const auto& [pp, rows] : results[printed]->winners) {
        std::string g6 = graph6_of(rows.data(), n);
        if (seen.insert(g6).second) text += winner_line(pp, g6);
      }
      printed++;
    }
    if (!text.empty()) {
      write_out(text);
      flush_out();
    }
  }
};

std::vector<mask> rows_of_graph6(const std::string& text, bool& ok);

// One finished task as a line of a checkpoint or part result, and back.
std::string task_line(std::uint64_t index, const task_result& result, bool all);
bool parse_task_line(const std::string& line, bool all, std::uint64_t& index, task_result& result);

// The checkpoint: every finished task appended as one line and synced to disk.
struct checkpoint_file {
  int fd = -1;

  void append(const std::string& line) {
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
      ssize_t w = ::write(fd, line.data() + done, line.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) fail(std::string("cannot write the checkpoint: ") + std::strerror(errno));
      done += static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0) fail(std::string("cannot sync the checkpoint: ") + std::strerror(errno));
  }
};

[[noreturn]] void refuse(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_name, what.c_str());
  std::exit(2);
}

// Reads the lines of a file; `complete` tells whether it ends with a newline.
std::vector<std::string> read_lines(const std::string& path, bool& complete, bool& readable) {
  std::ifstream in(path, std::ios::binary);
  readable = static_cast<bool>(in);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  complete = all.empty() || all.back() == '\n';
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Opens the checkpoint, creating it with the header, or takes the tasks recorded in it. A
// record cut off by a crash is dropped; anything else that does not fit refuses the run.
checkpoint_file open_checkpoint(const std::string& path, const std::string& header, bool all,
                                std::vector<std::optional<task_result>>& results) {
  bool complete = true, readable = false;
  std::vector<std::string> lines = read_lines(path, complete, readable);
  checkpoint_file file;
  if (!readable || lines.empty()) {
    // A new checkpoint: the header is written to a temporary file that is then renamed.
    std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("cannot create the checkpoint " + path + ": " + std::strerror(errno));
    file.fd = fd;
    file.append(sealed(header));
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
      fail("cannot create the checkpoint " + path + ": " + std::strerror(errno));
    // The rename itself must reach the disk too.
    std::string folder =
        path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) ::fsync(dir), ::close(dir);
  } else {
    std::optional<std::string> first = unsealed(lines[0]);
    if (!first || first->rfind(format_name, 0) != 0)
      refuse("the checkpoint " + path + " is not a checkpoint of this program");
    if (*first != header)
      refuse("the checkpoint " + path + " belongs to another run (program, n, options or task " +
             "split differ): it holds \"" + *first + "\"");
    std::size_t good = 1;
    std::size_t keep = lines[0].size() + 1;
    for (std::size_t i = 1; i < lines.size(); i++) {
      std::optional<std::string> text = unsealed(lines[i]);
      std::uint64_t index = 0;
      task_result r;
      bool last = i + 1 == lines.size();
      if (!text || (last && !complete) || !parse_task_line(*text, all, index, r) ||
          index >= results.size() || results[index]) {
        if (last) break; // cut off while it was written
        refuse("the checkpoint " + path + " is damaged at line " + std::to_string(i + 1));
      }
      results[index] = std::move(r);
      good++;
      keep += lines[i].size() + 1;
    }
    if (good < lines.size() && ::truncate(path.c_str(), static_cast<off_t>(keep)) != 0)
      fail("cannot repair the checkpoint " + path + ": " + std::strerror(errno));
  }
  file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  if (file.fd < 0) fail("cannot open the checkpoint " + path + ": " + std::strerror(errno));
  return file;
}

void report_found(const task_result& r, report_format form) {
  write_graph_report(r.pp, r.rows.data(), n, form);
}

std::vector<mask> rows_of_graph6(const std::string& text, bool& ok) {
  // graph6: N(n) as one character n + 63 for n <= 62, then the upper triangle column by column,
  // six bits to a character, each plus 63.
  ok = false;
  if (text.empty() || text[0] < 63 || text[0] > 63 + 62) return {};
  int vertices = text[0] - 63;
  std::size_t bits = static_cast<std::size_t>(vertices) * (vertices - 1) / 2;
  if (text.size() != 1 + (bits + 5) / 6) return {};
  std::vector<mask> rows(vertices, 0);
  std::size_t at = 0;
  for (int j = 1; j < vertices; j++)
    for (int i = 0; i < j; i++, at++) {
      int c = text[1 + at / 6] - 63;
      if (c < 0 || c > 63) return {};
      if ((c >> (5 - at % 6)) & 1) rows[i] |= bit(j), rows[j] |= bit(i);
    }
  ok = true;
  return rows;
}

// The cores this process may run on (a job scheduler may grant fewer than the machine has).
int usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

std::string task_line(std::uint64_t index, const task_result& r, bool all) {
  std::ostringstream text;
  text << "t " << index << ' ' << decimal(r.count);
  if (all) {
    text << " a " << r.winners.size();
    for (const auto& [pp, rows] : r.winners)
      text << ' ' << decimal(pp) << ' ' << graph6_of(rows.data(), n);
  } else if (r.found) {
    text << " f " << decimal(r.pp) << ' ' << graph6_of(r.rows.data(), n);
  } else {
    text << " -";
  }
  return text.str();
}

bool parse_task_line(const std::string& line, bool all, std::uint64_t& index, task_result& r) {
  std::istringstream in(line);
  std::string tag, number, count, kind;
  if (!(in >> tag >> number >> count >> kind) || tag != "t") return false;
  std::optional<u128> i = parse_decimal(number), c = parse_decimal(count);
  if (!i || !c || *i >= no_task) return false;
  index = static_cast<std::uint64_t>(*i);
  r = task_result{};
  r.count = *c;
  std::string extra;
  if (all) {
    std::string k;
    std::optional<u128> size;
    if (kind != "a" || !(in >> k) || !(size = parse_decimal(k)) || *size > (u128{1} << 32))
      return false;
    for (u128 w = 0; w < *size; w++) {
      std::string pp, g6;
      std::optional<u128> value;
      bool ok = false;
      if (!(in >> pp >> g6) || !(value = parse_decimal(pp))) return false;
      std::vector<mask> rows = rows_of_graph6(g6, ok);
      if (!ok || static_cast<int>(rows.size()) != n) return false;
      r.winners.emplace_back(*value, std::move(rows));
    }
  } else if (kind == "f") {
    std::string pp;
    std::optional<u128> value;
    bool ok = false;
    std::string g6;
    if (!(in >> pp >> g6) || !(value = parse_decimal(pp))) return false;
    r.rows = rows_of_graph6(g6, ok);
    if (!ok || static_cast<int>(r.rows.size()) != n) return false;
    r.found = true;
    r.pp = *value;
  } else if (kind != "-") {
    return false;
  }
  return !(in >> extra);
}

// The task list: the graphs at the smallest depth below the start cycles that gives at least
// `wanted` tasks. It depends only on the program and n.
std::vector<search_task> split_search(const search_kind& kind, int wanted) {
  // Deeper splits give more, smaller tasks; stop where there are enough to balance, where a
  // level adds none (every task a completed graph), or where the next level would give so many
  // that handing them out would cost more than it balances.
  const std::size_t most = 2 * static_cast<std::size_t>(wanted);
  std::vector<search_task> tasks = kind.tasks(0, most);
  for (int depth = 1; tasks.size() < static_cast<std::size_t>(wanted) && depth < n; depth++) {
    std::vector<search_task> deeper;
    try {
      deeper = kind.tasks(depth, tasks.size() < 100 ? ~std::size_t{0} : most);
    } catch (const too_many_tasks&) {
      break;
    }
    if (deeper.size() <= tasks.size()) break;
    tasks = std::move(deeper);
  }
  return tasks;
}

} // namespace

int run_tasks(const search_kind& kind, const run_options& options) {
  const bool all = options.all;
  const bool part = options.part.has_value();
  listing_all = all;
  if (kind.prepare) kind.prepare();
  std::vector<search_task> tasks = split_search(kind, task_target);
  std::vector<std::optional<task_result>> results(tasks.size());
  const std::string header = header_text(kind, options, tasks.size(), true);

  checkpoint_file checkpoint;
  if (!options.checkpoint.empty())
    checkpoint = open_checkpoint(options.checkpoint, header, all, results);

  // The tasks this process runs, in order, and the first recorded find.
  std::vector<std::uint64_t> mine;
  for (std::uint64_t t = 0; t < tasks.size(); t++)
    if (!part || static_cast<int>(t % static_cast<std::uint64_t>(options.part->second)) ==
                     options.part->first)
      mine.push_back(t);
  std::atomic<std::uint64_t> cancel_beyond{no_task};
  for (std::uint64_t t : mine)
    if (!all && results[t] && results[t]->found) {
      cancel_beyond = t;
      break;
    }

  std::size_t written = 0; // task lines of the part result
  if (part) {
    std::string text = sealed(header);
    for (std::uint64_t t : mine)
      if (results[t]) text += sealed(task_line(t, *results[t], all)), written++;
    write_out(text);
    flush_out();
  }

  int workers = options.threads.value_or(1);
  if (workers == 0) workers = usable_cores();
  struct worker_state {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> current{no_task};
  };
  std::vector<worker_state> states(static_cast<std::size_t>(workers));
  std::atomic<std::size_t> next_position{0};
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<std::uint64_t, task_result>> finished;
  int running = workers;

  on_find = record_find;
  auto work = [&](worker_state& self) {
    stop_signal = &self.stop;
    for (;;) {
      std::size_t position = next_position.fetch_add(1);
      if (position >= mine.size()) break;
      std::uint64_t t = mine[position];
      if (results[t]) continue; // recorded in the checkpoint
      self.current = t;
      if (t > cancel_beyond.load()) break; // tasks come in order: the rest are called off too
      self.stop = false;
      task_result r;
      current_result = &r;
      try {
        r.count = kind.run(tasks[t], t);
      } catch (const search_stopped&) {
        if (!r.found) {
          self.current = no_task;
          continue; // called off: a find in an earlier task ends the search
        }
      }
      self.current = no_task;
      std::lock_guard<std::mutex> hold(lock);
      finished.emplace_back(t, std::move(r));
      changed.notify_one();
    }
    self.current = no_task;
    std::lock_guard<std::mutex> hold(lock);
    running--;
    changed.notify_one();
  };
  std::vector<std::thread> threads;
  for (worker_state& s : states) threads.emplace_back(work, std::ref(s));

  if (options.progress) progress_start();
  winner_printer printer;
  u128 graphs = 0;
  std::size_t done = 0;
  for (std::uint64_t t : mine)
    if (results[t]) graphs += results[t]->count, done++;
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    changed.wait_for(hold, std::chrono::milliseconds(options.progress ? 200 : 1000),
                     [&] { return !finished.empty() || running == 0; });
    std::deque<std::pair<std::uint64_t, task_result>> batch;
    batch.swap(finished);
    bool stopped = running == 0;
    hold.unlock();
    std::string records;
    for (auto& [t, r] : batch) {
      std::string line = sealed(task_line(t, r, all));
      checkpoint.append(line);
      if (part) records += line, written++;
      graphs += r.count;
      done++;
      if (!all && r.found && t < cancel_beyond.load()) {
        cancel_beyond = t;
        for (worker_state& s : states)
          if (s.current.load() != no_task && s.current.load() > t) s.stop = true;
      }
      results[t] = std::move(r);
    }
    if (!records.empty()) {
      write_out(records);
      flush_out();
    }
    if (all && !part) printer.advance(results);
    if (options.progress) {
      int cycle = 0;
      for (std::uint64_t t : mine)
        if (!results[t]) {
          cycle = tasks[t].cycle;
          break;
        }
      progress_update(graphs, cycle, done, mine.size());
    }
    if (stopped) break;
    hold.lock();
  }
  for (std::thread& t : threads) t.join();
  on_find = report_and_exit;
  if (options.progress) progress_finish(graphs);

  if (part) {
    write_out(sealed("end " + std::to_string(written)));
    flush_out();
    return 0;
  }
  if (!all && cancel_beyond.load() != no_task) {
    report_found(*results[cancel_beyond.load()], options.format);
    return 0;
  }
  grafov = 0;
  for (const auto& r : results) grafov += r->count;
  return finish_run();
}

int merge_parts(const search_kind& kind, const run_options& options) {
  struct part_file {
    std::string header; // without the part
    int index = -1, of = -1;
    std::map<std::uint64_t, task_result> records;
  };
  std::vector<part_file> parts;
  std::string common;
  for (const std::string& path : options.merge) {
    bool complete = true, readable = false;
    std::vector<std::string> lines = read_lines(path, complete, readable);
    if (!readable) refuse("cannot read the part result " + path);
    auto damaged = [&](const std::string& why) {
      refuse("the part result " + path + " is damaged or incomplete: " + why);
    };
    if (lines.empty() || !complete) damaged("it does not end with a complete line");
    std::optional<std::string> head = unsealed(lines[0]);
    std::size_t at = head ? head->find(" part=") : std::string::npos;
    if (!head || head->rfind(std::string(format_name) + " ", 0) != 0 || at == std::string::npos)
      refuse(path + " is not a part result (written by --part)");
    part_file p;
    p.header = head->substr(0, at);
    char slash = 0;
    std::istringstream where(head->substr(at + 6));
    if (!(where >> p.index >> slash >> p.of) || slash != '/' || p.of < 1 || p.index < 0 ||
        p.index >= p.of)
      damaged("its header names no part");
    std::optional<std::string> end = unsealed(lines.back());
    if (lines.size() < 2 || !end || end->rfind("end ", 0) != 0 ||
        end->substr(4) != std::to_string(lines.size() - 2))
      damaged("its closing line is missing or does not match");
    if (common.empty()) common = p.header;
    if (p.header != common)
      refuse("the part results do not belong together: " + path + " holds \"" + p.header +
             "\", another holds \"" + common + "\"");
    // The graphs in the task lines have the header's n vertices.
    std::size_t n_at = p.header.find(" n=");
    n = n_at == std::string::npos ? 0 : std::atoi(p.header.c_str() + n_at + 3);
    if (n < min_vertices || n > max_vertices) damaged("its header names no n");
    bool all = p.header.find(" all=1") != std::string::npos;
    for (std::size_t i = 1; i + 1 < lines.size(); i++) {
      std::optional<std::string> text = unsealed(lines[i]);
      std::uint64_t t = 0;
      task_result r;
      if (!text || !parse_task_line(*text, all, t, r))
        damaged("line " + std::to_string(i + 1) + " does not read");
      if (static_cast<int>(t % static_cast<std::uint64_t>(p.of)) != p.index ||
          !p.records.emplace(t, std::move(r)).second)
        damaged("line " + std::to_string(i + 1) + " holds a task of another part or twice");
    }
    parts.push_back(std::move(p));
  }

  // The header names program, n, options and the task count.
  std::istringstream fields(common);
  std::string word, program;
  int vertices = 0;
  std::size_t count = 0;
  bool all = false;
  fields >> word >> word;
  while (fields >> word) {
    std::size_t eq = word.find('=');
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "program") program = value;
    if (key == "n") vertices = std::stoi(value);
    if (key == "tasks") count = std::stoull(value);
    if (key == "all") all = value == "1";
  }
  if (program != kind.name)
    refuse("the part results were written by " + program + ", not by " + kind.name);
  if (vertices < min_vertices || vertices > max_vertices) refuse("the part results name no n");
  const int of = parts[0].of;
  std::vector<bool> present(static_cast<std::size_t>(of), false);
  for (const part_file& p : parts) {
    if (p.of != of) refuse("the part results were cut into different numbers of parts");
    if (present[static_cast<std::size_t>(p.index)])
      refuse("part " + std::to_string(p.index) + "/" + std::to_string(of) + " is given twice");
    present[static_cast<std::size_t>(p.index)] = true;
  }
  std::string missing;
  for (int i = 0; i < of; i++)
    if (!present[static_cast<std::size_t>(i)])
      missing += (missing.empty() ? "" : ", ") + std::to_string(i) + "/" + std::to_string(of);
  if (!missing.empty())
    refuse((missing.find(',') == std::string::npos ? "part " : "parts ") + missing +
           (missing.find(',') == std::string::npos ? " is missing" : " are missing"));

  std::vector<std::optional<task_result>> results(count);
  for (part_file& p : parts)
    for (auto& [t, r] : p.records) {
      if (t >= count) refuse("a part result holds a task beyond the task count");
      results[t] = std::move(r);
    }
  // The first find decides; every task before it must be there, and without one, every task.
  std::uint64_t first = no_task;
  for (std::uint64_t t = 0; t < count; t++) {
    if (!results[t]) {
      if (first == no_task || t < first)
        refuse("task " + std::to_string(t) + " is missing from part " +
               std::to_string(t % static_cast<std::uint64_t>(of)) + "/" + std::to_string(of) +
               " (the part stopped early?)");
      continue;
    }
    if (!all && results[t]->found && first == no_task) first = t;
  }

  start_run(vertices);
  if (first != no_task) {
    report_found(*results[first], options.format);
    return 0;
  }
  if (all) {
    winner_printer printer;
    printer.advance(results);
  }
  grafov = 0;
  for (const auto& r : results) grafov += r->count;
  return finish_run();
}

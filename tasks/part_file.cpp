// The text format of part results and checkpoints: header, sealed task lines, end line.
#include "part_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "decimal.h"
#include "graph6.h"

namespace {

// Version 2 (release 1.9.0): a checkpoint holds its plan after its header; version 1 held none.
constexpr const char* format_name = "earsearch-tasks";
// The first word of the header is what tells a plan from a part result or checkpoint; parse_header
// sets `plan` from it.
constexpr const char* plan_format_name = "earsearch-plan";
// parse_header refuses a header with another version, so a change to this text shuts out the files
// written before it.
constexpr const char* format_version = "2";

// Lines of task files end with " #" and a 64-bit FNV-1a hash of the text before it, so that a
// damaged or cut-off line is recognised.
std::uint64_t line_hash(const std::string& text) {
  // The bytes are taken as unsigned char, so that one above 127 is not sign-extended into the
  // upper bits, which would make the hash depend on the platform's char.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

// The seal is 18 characters long whatever the hash, a space, "#" and 16 zero-padded hex digits;
// unsealed cuts it off by that length.
std::string seal_of(const std::string& text) {
  char hash[24];
  std::snprintf(hash, sizeof hash, " #%016llx", static_cast<unsigned long long>(line_hash(text)));
  return hash;
}

// The rows of a graph6 string of a graph on n vertices.
bool read_graph(const std::string& text, int n, std::vector<mask>& rows) {
  // A graph of another size is refused even if the string itself is well formed, and `rows` is
  // replaced only on success.
  std::optional<std::vector<mask>> read = rows_of_graph6(text);
  if (!read || static_cast<int>(read->size()) != n) return false;
  rows = std::move(*read);
  return true;
}

} // namespace

// Writes what parse_header reads back. Fields are parted by spaces and split at their first "=",
// so no value may hold white space and no name an "=". The part is left out where none is set; the
// pair 2 and 8 gives " part=2/8".
std::string header_text(const part_header& h) {
  std::string text = std::string(h.plan ? plan_format_name : format_name) + " " + format_version +
                     " program=" + h.program + " version=" + h.version + " commit=" + h.commit +
                     " n=" + std::to_string(h.n);
  for (const auto& [name, value] : h.key) text += " " + name + "=" + value;
  text += " tasks=" + std::to_string(h.tasks);
  if (h.part)
    text += " part=" + std::to_string(h.part->first) + "/" + std::to_string(h.part->second);
  return text;
}

std::optional<part_header> parse_header(const std::string& text) {
  std::istringstream fields(text);
  std::string name, version, word;
  if (!(fields >> name >> version) || (name != format_name && name != plan_format_name) ||
      version != format_version)
    return std::nullopt;
  part_header h;
  h.plan = name == plan_format_name;
  bool has_n = false, has_tasks = false;
  while (fields >> word) {
    std::size_t eq = word.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    // Tried on every value, but only `n` and `tasks` require it to succeed.
    std::optional<u128> number = parse_decimal(value);
    if (key == "program") {
      h.program = value;
    } else if (key == "version") {
      h.version = value;
    } else if (key == "commit") {
      h.commit = value;
    } else if (key == "n") {
      if (!number || *number > 64) return std::nullopt;
      h.n = static_cast<int>(*number);
      has_n = true;
    } else if (key == "tasks") {
      // The bound is checked on the 128-bit number, before the cast to std::size_t could drop its
      // upper bits.
      if (!number || *number > (u128{1} << 48)) return std::nullopt;
      h.tasks = static_cast<std::size_t>(*number);
      has_tasks = true;
    } else if (key == "part") {
      int i = -1, m = -1;
      char slash = 0, extra = 0;
      std::istringstream where(value);
      // Parts are counted from 0: 0/8 to 7/8 are taken, 8/8 is not. The read of one more character
      // turns down text after the second number.
      if (!(where >> i >> slash >> m) || slash != '/' || where >> extra || m < 1 || i < 0 || i >= m)
        return std::nullopt;
      h.part = std::pair(i, m);
    } else {
      // A name not known here is no error: it is kept in the order read, so header_text writes it
      // back in the same place.
      h.key.emplace_back(key, value);
    }
  }
  if (!has_n || !has_tasks) return std::nullopt;
  return h;
}

bool earlier_format(const std::string& line) {
  // The space after the 1 keeps a version such as 10 from matching.
  return line.rfind(std::string(format_name) + " 1 ", 0) == 0;
}

// The fields are the cycle, the ears as s.j.k joined by commas, the two counts from before the
// task, and the weight. A cycle of 5 with ears 2.0.3 and 1.1.4 starts "p 5 2.0.3,1.1.4".
std::string plan_line(const search_task& task) {
  // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "text" + a temporary string.
  std::string text = std::string("p ").append(std::to_string(task.cycle)).append(" ");
  // An empty field would vanish between the spaces and shift those after it, so "-" holds its
  // place.
  if (task.ears.empty()) text += "-";
  for (std::size_t i = 0; i < task.ears.size(); i++) {
    const ear_step& e = task.ears[i];
    text.append(i ? "," : "").append(std::to_string(e.s)).append(".");
    text.append(std::to_string(e.j)).append(".").append(std::to_string(e.k));
  }
  // The weight is stored as a whole number, a negative one as 0, so a task read back may differ
  // from the one written by a fraction.
  const auto size = static_cast<std::uint64_t>(std::llround(std::max(0.0, task.weight)));
  return text + " " + decimal(task.before.graphs) + " " + decimal(task.before.cut) + " " +
         decimal(size);
}

bool parse_plan_line(const std::string& line, int n, search_task& task) {
  std::istringstream in(line);
  std::string tag, ears, graphs, cut, size, extra;
  int cycle = 0;
  if (!(in >> tag >> cycle >> ears >> graphs >> cut >> size) || in >> extra || tag != "p" ||
      cycle < 3 || cycle > n)
    return false;
  // `task` is overwritten before the rest of the line is checked, so it is of use only when the
  // result is true.
  task = search_task{cycle, {}};
  int vertices = cycle;
  if (ears != "-") {
    std::istringstream steps(ears);
    for (std::string step; std::getline(steps, step, ',');) {
      int s = 0, j = 0, k = 0;
      char dot1 = 0, dot2 = 0, rest = 0;
      std::istringstream parts(step);
      // An ear may name only vertices present before it, and its own must fit within n. With n = 8
      // and a cycle of 5, 2.0.3 brings the count to 7; then 1.1.6 is accepted, while 2.1.4 would
      // make 9 and is refused.
      if (!(parts >> s >> dot1 >> j >> dot2 >> k) || parts >> rest || dot1 != '.' || dot2 != '.' ||
          s < 1 || j < 0 || k < 0 || j >= vertices || k >= vertices || vertices + s > n)
        return false;
      task.ears.push_back(ear_step_of(s, j, k));
      vertices += s;
    }
  }
  std::optional<u128> g = parse_decimal(graphs), c = parse_decimal(cut), w = parse_decimal(size);
  if (!g || !c || !w) return false;
  task.before = search_counts{*g, *c};
  task.weight = static_cast<double>(*w);
  return true;
}

// A missing name and an empty value both give ""; of a repeated name the first counts.
std::string key_value(const part_header& header, const std::string& name) {
  for (const auto& [key, value] : header.key)
    if (key == name) return value;
  return "";
}

std::string sealed(const std::string& text) {
  return text + seal_of(text) + "\n";
}

// Takes the line without its newline, as read_lines returns it, while sealed adds one. The length
// is tested first, as the positions counted back from the end would otherwise wrap round.
std::optional<std::string> unsealed(const std::string& line) {
  if (line.size() < 18 || line.compare(line.size() - 18, 2, " #") != 0) return std::nullopt;
  std::string text = line.substr(0, line.size() - 18);
  if (line.compare(line.size() - 18, 18, seal_of(text)) != 0) return std::nullopt;
  return text;
}

// Reads by offset with pread, so the descriptor's own file position stays where it was.
file_lines read_lines(int fd, std::size_t most_lines) {
  file_lines read;
  std::string line;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      read.problem = std::strerror(errno);
      return read;
    }
    if (got == 0) break;
    at += got;
    // `line` outlives the buffer: a line that runs past its end is continued by the next read. The
    // length is checked after each piece, so a file without newlines cannot fill the memory.
    for (const char* p = buffer; p < buffer + got;) {
      const char* end = static_cast<const char*>(std::memchr(p, '\n', buffer + got - p));
      line.append(p, end ? end : buffer + got);
      if (line.size() > longest_line) {
        read.problem = "a line is longer than " + std::to_string(longest_line >> 20) + " MiB";
        return read;
      }
      if (!end) break;
      if (read.lines.size() == most_lines) {
        read.problem = "it holds more than " + std::to_string(most_lines) + " lines";
        return read;
      }
      read.lines.push_back(std::move(line));
      // A string moved from has no specified content, so it is emptied before the next line is
      // gathered.
      line.clear();
      p = end + 1;
    }
  }
  // Text after the last newline is a line whose writing was not finished. It is returned as the
  // last line all the same, and `complete` tells the caller; an empty file is complete.
  read.complete = line.empty();
  if (!line.empty()) read.lines.push_back(std::move(line));
  return read;
}

int open_regular(const std::string& path, std::string& problem) {
  struct stat info;
  // The kind of file is checked before opening, because opening a FIFO for reading would wait for
  // a writer. On success the caller has a descriptor to close; on -1 `problem` holds the reason.
  if (::stat(path.c_str(), &info) != 0) {
    problem = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) problem = std::strerror(errno);
  return fd;
}

// After the index and the count comes a mark: "a" with the number of winners and each of them, "f"
// with the one graph found, or "-" for none. Index 7 with a count of 120 and nothing found is "t 7
// 120 -".
std::string task_line(std::uint64_t index, const task_result& r, bool all, int n) {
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
  // Only a search that cuts has subtrees cut to record.
  if (r.cut) text << " c " << decimal(r.cut);
  return text.str();
}

bool parse_task_line(const std::string& line, bool all, int n, std::uint64_t& index,
                     task_result& r) {
  std::istringstream in(line);
  std::string tag, number, count, kind;
  if (!(in >> tag >> number >> count >> kind) || tag != "t") return false;
  std::optional<u128> i = parse_decimal(number), c = parse_decimal(count);
  // no_task and anything above it are refused, so an index read from a file cannot be mistaken for
  // that mark.
  if (!i || !c || *i >= no_task) return false;
  index = static_cast<std::uint64_t>(*i);
  // Reset first, so that fields the line does not mention, such as the cut, keep no value from an
  // earlier use.
  r = task_result{};
  r.count = *c;
  std::string extra;
  if (all) {
    std::string k;
    std::optional<u128> size;
    // `all` must match the way the line was written: "a" is accepted only with it, "f" and "-"
    // only without. No space is reserved by the number read, so one that is too large just fails
    // where the line runs out.
    if (kind != "a" || !(in >> k) || !(size = parse_decimal(k)) || *size > (u128{1} << 32))
      return false;
    for (u128 w = 0; w < *size; w++) {
      std::string pp, g6;
      std::optional<u128> value;
      std::vector<mask> rows;
      if (!(in >> pp >> g6) || !(value = parse_decimal(pp)) || !read_graph(g6, n, rows))
        return false;
      r.winners.emplace_back(*value, std::move(rows));
    }
  } else if (kind == "f") {
    std::string pp, g6;
    std::optional<u128> value;
    if (!(in >> pp >> g6) || !(value = parse_decimal(pp)) || !read_graph(g6, n, r.rows))
      return false;
    r.found = true;
    r.pp = *value;
  } else if (kind != "-") {
    return false;
  }
  // The cut is optional, as task_line leaves out a 0. If anything follows, it must be "c" and one
  // number, with nothing after them.
  if (!(in >> extra)) return true;
  std::string cut;
  std::optional<u128> value;
  if (extra != "c" || !(in >> cut) || !(value = parse_decimal(cut))) return false;
  r.cut = *value;
  return !(in >> extra);
}

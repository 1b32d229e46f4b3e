// The text format of part results, checkpoints and plans: a header line naming the run, then one
// line per task (a plan's: the task; a result's: what it found), each line sealed with a hash so
// that a damaged or cut-off line is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bits.h"
#include "contract.h"

// What a file of task lines belongs to.
struct part_header {
  std::string program;
  std::string version;
  std::string commit; // of the build that wrote it
  int n = 0;
  // The search options, "ties=0 threshold=92928 all=0", as the program's option table keys them.
  std::vector<std::pair<std::string, std::string>> key;
  std::size_t tasks = 0;
  std::optional<std::pair<int, int>> part; // I and M of a part result
  bool plan = false;                       // the header of a plan, not of task results
};

// "earsearch-tasks 2 program=ordersearch version=1.0.0 commit=0123456789ab n=12 ties=0
// threshold=92928 all=0 top=0 tasks=486 part=1/4"; a plan's opens "earsearch-plan 2".
std::string header_text(const part_header& header);

// The header a line holds, if it is one of this format.
std::optional<part_header> parse_header(const std::string& text);

// Whether a line is the header of a file of task lines in the format of release 1.8.0 or earlier,
// which held no plan: such a file is refused, never read as this format.
bool earlier_format(const std::string& line);

// One task of a plan as a line, "p CYCLE EARS GRAPHS CUT SIZE" (EARS "-" or "s.j.k,s.j.k,...",
// GRAPHS and CUT what the walk that listed it counted before it, SIZE its weight rounded: for
// allsearch the walks' estimate of its count), and back.
std::string plan_line(const search_task& task);
bool parse_plan_line(const std::string& line, int n, search_task& task);

// The value of a search option in the header's key, or "" when it has none.
std::string key_value(const part_header& header, const std::string& name);

// The outcome of one task. Graphs are kept as rows: nauty's graph6 writer keeps a buffer per
// thread, so graph6 strings are made only by the thread that writes them.
struct task_result {
  u128 count = 0;
  u128 cut = 0;           // subtrees cut because nothing in them could win
  bool found = false;     // a winning graph ended the task
  u128 pp = 0;            // ... its pp value
  std::vector<mask> rows; // ... and the graph as the search built it
  // With --all: the canonical form of each winning class, in the order first met.
  std::vector<std::pair<u128, std::vector<mask>>> winners;
};

// One finished task of a search on n vertices as a line, and back.
std::string task_line(std::uint64_t index, const task_result& result, bool all, int n);
bool parse_task_line(const std::string& line, bool all, int n, std::uint64_t& index,
                     task_result& result);

// Marks no task.
constexpr std::uint64_t no_task = ~std::uint64_t{0};

// The line with its seal and newline.
std::string sealed(const std::string& text);

// The text of a sealed line (given without its newline), if the seal holds.
std::optional<std::string> unsealed(const std::string& line);

// The lines of a file of task lines, read from an open descriptor from its start.
struct file_lines {
  std::vector<std::string> lines;
  bool complete = true; // the text ends with a newline (or is empty)
  std::string problem;  // why the file could not be read to its end, or ""
};

// Longest line a file of task lines may hold: far beyond any task's record, short enough that a
// damaged or foreign file cannot take the memory.
constexpr std::size_t longest_line = std::size_t{64} << 20;

// More lines than `most_lines` are a problem, not memory.
file_lines read_lines(int fd, std::size_t most_lines = SIZE_MAX);

// Opens `path` for reading if it is a regular file; otherwise -1 with `problem` saying why.
int open_regular(const std::string& path, std::string& problem);

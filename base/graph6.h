// graph6, the one text form of graphs that this project writes, and the lines of graph6 or
// sparse6 that nauty's tools write, read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// graph6 string of the graph on vertices 0..m-1, without a newline (nauty's writer, which keeps
// its buffer per thread: the string is the calling thread's own).
std::string graph6_of(const std::uint64_t* rows, int m);

// Whether the graph6 text of the graph on vertices 0..m-1 of `a` comes before that of `b` in byte
// order, without making either: the order in which lists of classes name their ties.
bool graph6_before(const std::uint64_t* a, const std::uint64_t* b, int m);

// The rows of a graph6 string of a graph on at most 62 vertices; nothing when the string is not
// one.
std::optional<std::vector<std::uint64_t>> rows_of_graph6(const std::string& text);

// One line of nauty's output, graph6 or sparse6, read by nauty's own readers after checks of
// its own: those readers trust their input. A line may open with the header >>graph6<< or
// >>sparse6<< that nauty's tools write with -h.
struct graph_line {
  int vertices = 0;
  std::uint64_t rows[64] = {}; // loops of sparse6 dropped, repeated edges counted once
  std::size_t start = 0;       // where the graph's string begins, after any header
  std::string problem;         // why the line is not a graph of at most 64 vertices, or ""
};

// Reads `line` (without its newline) into `into`; returns false, with into.problem saying why,
// when it is not one graph6 or sparse6 string of a graph on at most 64 vertices.
bool read_graph_line(std::string_view line, graph_line& into);

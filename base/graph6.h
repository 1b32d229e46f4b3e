// graph6, the one text form of graphs that this project writes and reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// graph6 string of the graph on vertices 0..m-1, without a newline (nauty's writer, which keeps
// its buffer per thread: the string is the calling thread's own).
std::string graph6_of(const std::uint64_t* rows, int m);

// The rows of a graph6 string of a graph on at most 62 vertices; nothing when the string is not
// one.
std::optional<std::vector<std::uint64_t>> rows_of_graph6(const std::string& text);

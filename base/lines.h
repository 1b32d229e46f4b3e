// What every program reads and writes the same way, whichever search it runs: the vertex count n
// and its range, the first and closing lines, and the matrix report of a found graph.
#pragma once

#include <iosfwd>
#include <string>

#include "bits.h"

// Largest vertex count served: from 46 on the cycle's pp value leaves 64 bits.
constexpr int max_vertices = 45;
constexpr int min_vertices = 2;

// Parses a vertex count the way formatted extraction reads it: leading white space skipped, an
// optional sign and digits, the rest left unread. Returns false, with `shown` holding what was
// read, when there is no number, it does not fit in 32 bits, or it lies outside 2..45.
bool read_vertex_count(std::istream& in, int& value, std::string& shown);

// The complaint about a bad vertex count: what was read (`shown`), where, and the range served.
std::string bad_vertex_count(const std::string& shown, const char* where);

// Reads n from standard input; bad input ends the run with the complaint and status 2.
int vertex_count_from_stdin();

// The first line, "Jednoduchy cyklus ma <the cycle's pp value> pp\n", and the closing line,
// "Mame <the count of completed graphs> grafov.\n".
std::string first_line(long long cycle);
std::string closing_line(u128 graphs);

// The report of a graph on n vertices: its pp value, then one matrix entry per line, row by row,
// standard output flushed after every line.
void write_report(u128 pp, const mask* rows, int n);

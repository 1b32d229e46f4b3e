// The pp value of a graph given as rows, by a bit-parallel walk over its 2-packings.
#pragma once

#include "bits.h"

// pp value of the graph on vertices 0..m-1 (bits of rows at m and above are ignored). Above 40
// vertices, where one walk can take seconds, a task called off (current_task_signal) ends it
// with search_stopped; so does pack_marginals.
u128 pack_value(const mask* rows, int m);

// The same, and marginal[v] = the part of the sum from packings that contain v.
u128 pack_marginals(const mask* rows, int m, u128* marginal);

// The same for m <= 40, and both[v * m + u] = the part of the sum from packings that contain u
// and v, for u <= v (for u == v, marginal[v]); the entries with u > v are 0.
u128 pack_pairs(const mask* rows, int m, u128* marginal, std::uint64_t* both);

// The same as pack_marginals for m <= 40, in 64 bits; also fills close with the closed
// distance-2 neighbourhoods that pack_row reads.
std::uint64_t pack_marginals_narrow(const mask* rows, int m, std::uint64_t* marginal, mask* close);

// For the graph on m <= 40 vertices with the closed distance-2 neighbourhoods close (of
// pack_marginals_narrow): row[v] = the part of its pp value from packings that contain u and v
// (u itself when they are one).
void pack_row(const mask* close, int m, int u, std::uint64_t* row);

// The 2-packings by size: counts[k] = p(k), the number of 2-packings of k vertices, for k up to
// the largest size there is; returns that size. counts needs m + 1 entries.
int pack_counts(const mask* rows, int m, std::uint64_t* counts);

// 3^r for r <= 63.
u128 power_of_three(int r);

// pp value of the path on s vertices, s <= 63.
u128 path_pp(int s);

// pp value of the cycle on c vertices, 3 <= c <= 64.
u128 cycle_pp(int c);

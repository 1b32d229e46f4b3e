// The shared workspace of a search: vertex count, adjacency matrix, the cycle's pp value and the
// count of completed graphs, with the edit operations and the cycle's value as its driver counts
// it.
#pragma once

#include <cstdint>
#include <vector>

#include "bits.h"
#include "pp2p.h"

extern int n;
// One 64-bit word per row: bit v of adjmatrix[u] set means the edge u-v exists.
extern std::vector<std::uint64_t> adjmatrix;
extern ll cyclepp;
// 128 bits: plainsearch reaches more than 2^64 completed graphs from n = 17 on.
extern u128 grafov;

inline bool has_edge(int u, int v) {
  return (adjmatrix[u] >> v) & 1U;
}

void set_edge(int u, int v, bool on);
void lay_path(int first, int count);
void clear_path(int first, int count);
void lay_cycle(int c);
void clear_cycle(int c);

// The pp value of the cycle on `vertices` vertices, counted on its adjacency lists as the run
// driver builds them (two vertices: each lists the other twice).
ll cycle_value(int vertices);

// Sizes the workspace for `vertices` and computes the cycle's pp value.
void size_workspace(int vertices);

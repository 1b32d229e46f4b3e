// The pp value of a graph given as rows, by a bit-parallel walk over its 2-packings.
#pragma once

#include "bits.h"

// pp value of the graph on vertices 0..m-1 (bits of rows at m and above are ignored).
u128 pack_value(const mask* rows, int m);

// The same, and marginal[v] = the part of the sum from packings that contain v.
u128 pack_marginals(const mask* rows, int m, u128* marginal);

// 3^r for r <= 63.
u128 power_of_three(int r);

// pp value of the path on s vertices.
u128 path_pp(int s);

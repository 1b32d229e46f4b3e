// Canonical forms of graphs given as 64-bit rows, by nauty.
#pragma once

#include <cstdint>

// Writes the rows of the canonical form of the graph on vertices 0..m-1 (m <= 64): isomorphic
// graphs, and only they, get the same rows.
void canonical_rows(const std::uint64_t* rows, int m, std::uint64_t* canonical);

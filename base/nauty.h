// nauty as this project builds it: one 64-bit setword per row, graphs of up to 64 vertices.
// Included only by the units that call nauty.
#pragma once

#include <cstdint>

#define WORDSIZE 64
// The library is built thread-safe, and its headers name C's spelling of thread_local.
#define _Thread_local thread_local
#define MAXN WORDSIZE
#include <gtools.h>
#include <nauty.h>

// nauty numbers the bits of a setword from the high end.
inline void to_nauty(const std::uint64_t* rows, int m, graph* g) {
  std::uint64_t placed = m >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m) - 1;
  for (int v = 0; v < m; v++) {
    setword w = 0;
    for (std::uint64_t nb = rows[v] & placed; nb; nb &= nb - 1) w |= bit[__builtin_ctzll(nb)];
    g[v] = w;
  }
}

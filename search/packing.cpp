// The pp value on 64-bit rows.
//
// How it works. The closed distance-2 neighbourhood of every vertex is one word (its row ORed with
// its neighbours' rows). The 2-packings are then enumerated as the straightforward counter does,
// vertex by vertex in index order, but over a mask of the vertices still open: choosing v removes
// its neighbourhood and every vertex below v with one AND, and a packing of k vertices adds
// 2^(n - k) to the sum at once, so the walk visits each packing once and never a vertex that is
// already excluded. The sum fits 64 bits up to 40 vertices (3^40 < 2^64), where the walk runs in
// 64-bit arithmetic; above that in 128 bits.
#include "packing.h"

#include <algorithm>
#include <array>

#include "contract.h"

namespace {

// Sum of 2^(shift - |S|) over the sets S of vertices of `open` that extend the chosen set to a
// 2-packing; with `marginal`, also adds to marginal[v] the part of the sum whose S contains v.
// The first `polled` levels end the walk when the thread's task is called off: above 40 vertices
// one walk can take seconds, longer than an estimate's whole time, and two levels cut it into
// pieces of about a thousandth of it.
template <class T, int polled = 0>
T packing_sum(const mask* close, mask open, int shift, T* marginal) {
  T total = T{1} << shift;
  for (; open; open &= open - 1) {
    if constexpr (polled > 0)
      if (current_task_signal && current_task_signal->stop.load(std::memory_order_relaxed))
        throw search_stopped{};
    int v = lowest(open);
    // Vertices below v are decided (skipped) on this branch, so only later ones stay open: open
    // holds none of them by now.
    T with_v =
        packing_sum<T, (polled > 0 ? polled - 1 : 0)>(close, open & ~close[v], shift - 1, marginal);
    if (marginal) marginal[v] += with_v;
    total += with_v;
  }
  return total;
}

// What the walk over pairs fills: both[v * m + u], u <= v, the part of the sum whose packing
// holds u and v (v itself when they are one).
struct pair_sums {
  const mask* close;
  std::uint64_t* both;
  int m;
};

// packing_sum in 64 bits that adds to the pair sums of w, the chosen set being chosen[0..size-1].
std::uint64_t packing_pairs(const pair_sums& w, mask open, int* chosen, int size, int shift) {
  std::uint64_t total = std::uint64_t{1} << shift;
  // Most sets end where v leaves nothing open: those take no call.
  const std::uint64_t alone = total >> 1;
  for (; open; open &= open - 1) {
    int v = lowest(open);
    mask rest = open & ~w.close[v]; // as in packing_sum
    chosen[size] = v;
    std::uint64_t with_v = rest ? packing_pairs(w, rest, chosen, size + 1, shift - 1) : alone;
    std::uint64_t* row = w.both + v * w.m;
    row[v] += with_v;
    for (int i = 0; i < size; i++) row[chosen[i]] += with_v;
    total += with_v;
  }
  return total;
}

// packing_sum in 64 bits, adding to marginal[v] for every v of open.
std::uint64_t packing_marginals(const mask* close, mask open, int shift, std::uint64_t* marginal) {
  std::uint64_t total = std::uint64_t{1} << shift;
  const std::uint64_t alone = total >> 1; // as in packing_pairs
  for (; open; open &= open - 1) {
    int v = lowest(open);
    mask rest = open & ~close[v];
    std::uint64_t with_v = rest ? packing_marginals(close, rest, shift - 1, marginal) : alone;
    marginal[v] += with_v;
    total += with_v;
  }
  return total;
}

// Adds 1 to counts[size + |S|] for every set S of vertices of `open` that extends the chosen set
// of `size` vertices to a 2-packing, and counts[size] for the chosen set itself.
void count_by_size(const mask* close, mask open, int size, std::uint64_t* counts) {
  counts[size]++;
  for (; open; open &= open - 1) {
    int v = lowest(open);
    count_by_size(close, open & ~close[v], size + 1, counts);
  }
}

// Closed distance-2 neighbourhoods of the vertices 0..m-1.
void close_rows(const mask* rows, int m, mask* close) {
  mask placed = low_bits(m);
  for (int v = 0; v < m; v++) {
    mask c = rows[v] | bit(v);
    for (mask nb = rows[v] & placed; nb; nb &= nb - 1) c |= rows[lowest(nb)];
    close[v] = c & placed;
  }
}

} // namespace

u128 pack_value(const mask* rows, int m) {
  mask close[64];
  close_rows(rows, m, close);
  // A graph on at most 40 vertices has a pp value below 3^40 < 2^64.
  if (m <= 40) return packing_sum<std::uint64_t>(close, low_bits(m), m, nullptr);
  return packing_sum<u128, 2>(close, low_bits(m), m, nullptr);
}

u128 pack_marginals(const mask* rows, int m, u128* marginal) {
  mask close[64];
  if (m <= 40) {
    std::uint64_t narrow[64];
    const u128 total = pack_marginals_narrow(rows, m, narrow, close);
    std::copy(narrow, narrow + m, marginal);
    return total;
  }
  close_rows(rows, m, close);
  std::fill(marginal, marginal + m, u128{0});
  return packing_sum<u128, 2>(close, low_bits(m), m, marginal);
}

std::uint64_t pack_marginals_narrow(const mask* rows, int m, std::uint64_t* marginal, mask* close) {
  close_rows(rows, m, close);
  std::fill(marginal, marginal + m, std::uint64_t{0});
  return packing_marginals(close, low_bits(m), m, marginal);
}

void pack_row(const mask* close, int m, int u, std::uint64_t* row) {
  // The packings that hold u are u with a packing of the vertices beyond its closed distance-2
  // neighbourhood.
  std::fill(row, row + m, std::uint64_t{0});
  row[u] = packing_marginals(close, low_bits(m) & ~close[u], m - 1, row);
}

u128 pack_pairs(const mask* rows, int m, u128* marginal, std::uint64_t* both) {
  mask close[64];
  close_rows(rows, m, close);
  std::fill(both, both + m * m, std::uint64_t{0});
  int chosen[64];
  u128 total = packing_pairs(pair_sums{close, both, m}, low_bits(m), chosen, 0, m);
  for (int v = 0; v < m; v++) marginal[v] = both[v * m + v];
  return total;
}

int pack_counts(const mask* rows, int m, std::uint64_t* counts) {
  mask close[64];
  close_rows(rows, m, close);
  std::fill(counts, counts + m + 1, std::uint64_t{0});
  count_by_size(close, low_bits(m), 0, counts);
  int largest = m;
  while (largest > 0 && counts[largest] == 0) largest--;
  return largest;
}

u128 power_of_three(int r) {
  static const auto table = [] {
    std::array<u128, 64> t{};
    t[0] = 1;
    for (int i = 1; i < 64; i++) t[i] = t[i - 1] * 3;
    return t;
  }();
  return table[r];
}

u128 path_pp(int s) {
  // Either the first vertex is not in the packing (the rest weighs twice), or it is and its
  // next two vertices are not.
  static const auto table = [] {
    std::array<u128, 64> t{};
    t[0] = 1, t[1] = 3, t[2] = 8;
    for (int i = 3; i < 64; i++) t[i] = 2 * t[i - 1] + 4 * t[i - 3];
    return t;
  }();
  return table[s];
}

u128 cycle_pp(int c) {
  // Vertex 0 in the packing: its four nearest vertices are out and the rest is a path of c - 5.
  // Vertex 0 out: a path of c - 1 from 1 to c - 1, less the packings that hold both its ends,
  // which lie at distance 2 through 0; those leave a path of c - 7 between their excluded
  // neighbours. The terms need c >= 7; below that the walk is immediate.
  if (c < 7) {
    mask rows[7] = {};
    lay_cycle_rows(rows, c);
    return pack_value(rows, c);
  }
  return 16 * path_pp(c - 5) + 2 * path_pp(c - 1) - 32 * path_pp(c - 7);
}

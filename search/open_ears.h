// What the ordered and the unordered ear search share of a level's open ears: the pairs of
// vertices that may take one, each with its table entry, which bounds the size of its ears, listed
// in (j, k) order before the level tries them size by size.
#pragma once

#include <cstdint>

// A pair (j, k) that may take an open ear, and its table entry (a distance, or in longsearch a
// longest path): an ear of s vertices fits when entry + s is within the level's bound.
struct open_pair {
  std::int8_t j, k, entry;
};

// Writes the pair into its place in a level's list (every number is below 64). In place rather
// than returned: the compiler then stores the three bytes at the list's index, where a returned
// pair costs an address computation per pair (every pair of the level passes here).
inline void put_open_pair(open_pair& p, int j, int k, int entry) {
  p = open_pair{static_cast<std::int8_t>(j), static_cast<std::int8_t>(k),
                static_cast<std::int8_t>(entry)};
}

// Tries the open ears at the listed pairs, by size s = 1..left, then in the list's order:
// try_ear(s, j, k) wherever entry + s <= most. A size that fits no pair ends it, as no larger one
// fits either. Always inlined: it is the loop of the level's ears.
template <class each_ear>
[[gnu::always_inline]] inline void try_open_ears(const open_pair* pairs, int count, int left,
                                                 int most, each_ear try_ear) {
  for (int s = 1; s <= left; s++) {
    bool any = false;
    for (int i = 0; i < count; i++) {
      if (pairs[i].entry + s > most) continue;
      any = true;
      try_ear(s, pairs[i].j, pairs[i].k);
    }
    if (!any) break;
  }
}

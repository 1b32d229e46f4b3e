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

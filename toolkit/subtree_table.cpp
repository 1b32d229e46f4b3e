#include "subtree_table.h"

#include <unistd.h>

namespace {

int key_words(int m) {
  return (8 + m * (m - 1) / 2 + 63) / 64;
}

void make_key(int m, int maxcycle, const mask* canonical, std::uint64_t* key) {
  int words = key_words(m);
  for (int w = 0; w < words; w++) key[w] = 0;
  key[0] = static_cast<std::uint64_t>(maxcycle);
  int at = 8;
  for (int i = 0; i < m; i++)
    for (int j = i + 1; j < m; j++, at++)
      if ((canonical[i] >> j) & 1U) key[at / 64] |= std::uint64_t{1} << (at % 64);
}

std::uint64_t hash_key(const std::uint64_t* key, int words) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (int w = 0; w < words; w++) {
    h ^= key[w];
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 31;
  }
  return h;
}

// The slot holding the key, or the empty slot where it belongs.
std::uint64_t* probe(std::vector<std::uint64_t>& slots, const std::uint64_t* key, int words) {
  std::size_t stride = static_cast<std::size_t>(words) + 2;
  std::size_t capacity = slots.size() / stride;
  std::size_t at = hash_key(key, words) & (capacity - 1);
  for (;; at = (at + 1) & (capacity - 1)) {
    std::uint64_t* slot = slots.data() + at * stride;
    if (slot[0] == 0) return slot;
    bool same = true;
    for (int w = 0; w < words && same; w++) same = slot[w] == key[w];
    if (same) return slot;
  }
}

} // namespace

void reset_table(subtree_table& table, std::size_t budget) {
  for (auto& level : table.slots) std::vector<std::uint64_t>().swap(level);
  for (auto& used : table.used) used = 0;
  table.budget = budget;
  table.bytes = 0;
  table.lookups = table.hits = 0;
}

bool find_count(subtree_table& table, int m, int maxcycle, const mask* canonical, u128& count) {
  table.lookups++;
  if (table.slots[m].empty()) return false;
  int words = key_words(m);
  std::uint64_t key[16];
  make_key(m, maxcycle, canonical, key);
  std::uint64_t* slot = probe(table.slots[m], key, words);
  if (slot[0] == 0) return false;
  count = (u128{slot[words + 1]} << 64) | slot[words];
  table.hits++;
  return true;
}

void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical, u128 count) {
  int words = key_words(m);
  std::size_t stride = static_cast<std::size_t>(words) + 2;
  std::vector<std::uint64_t>& slots = table.slots[m];
  std::size_t capacity = slots.size() / stride;
  if (2 * (table.used[m] + 1) > capacity) {
    // Double the level's table when the budget allows; otherwise fill it up to three quarters.
    std::size_t grown = capacity ? 2 * capacity : 1024;
    std::size_t more = (grown - capacity) * stride * sizeof(std::uint64_t);
    if (table.bytes + more <= table.budget) {
      std::vector<std::uint64_t> old(grown * stride, 0);
      old.swap(slots);
      for (std::size_t at = 0; at < capacity; at++) {
        const std::uint64_t* slot = old.data() + at * stride;
        if (slot[0] != 0) std::copy(slot, slot + stride, probe(slots, slot, words));
      }
      table.bytes += more;
      capacity = grown;
    } else if (4 * (table.used[m] + 1) > 3 * capacity) {
      return;
    }
  }
  std::uint64_t key[16];
  make_key(m, maxcycle, canonical, key);
  std::uint64_t* slot = probe(slots, key, words);
  if (slot[0] == 0) table.used[m]++;
  std::copy(key, key + words, slot);
  slot[words] = static_cast<std::uint64_t>(count);
  slot[words + 1] = static_cast<std::uint64_t>(count >> 64);
}

std::size_t default_table_budget() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page) / 4;
}

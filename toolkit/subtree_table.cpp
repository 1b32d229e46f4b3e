/*
 * Keeps search counts in striped hash tables with linear probing. find_count and store_count both
 * pack the graph into a key, hash it, lock the stripe the hash selects and probe that stripe's
 * array for m. Arrays start empty and grow only in store_count, which charges the growth to a byte
 * total shared by the stripes.
 */
#include "subtree_table.h"

#include <unistd.h>

namespace {

int key_words(int m) {
  // Rounds up to whole words: m = 11 needs 8 + 55 = 63 bits, one word; m = 12 needs 74, two.
  return (8 + m * (m - 1) / 2 + 63) / 64;
}

void make_key(int m, int maxcycle, const mask* canonical, std::uint64_t* key) {
  int words = key_words(m);
  for (int w = 0; w < words; w++) key[w] = 0;
  // maxcycle must be 1 to 255: zero would make the slot look empty, and more would spill into the
  // edge bits, which start at bit 8.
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
    // Brings high bits down, because the stripe and slot are taken from the low ones.
    h ^= h >> 31;
  }
  return h;
}

// A slot: key words, the task that stored it, then the count's low and high words.
std::size_t stride_of(int words) {
  return static_cast<std::size_t>(words) + 3;
}

// The slot holding the key, or the empty slot where it belongs.
std::uint64_t* probe(std::vector<std::uint64_t>& slots, const std::uint64_t* key, int words,
                     std::uint64_t hash) {
  std::size_t stride = stride_of(words);
  std::size_t capacity = slots.size() / stride;
  // The mask needs a power-of-two capacity, and the loop needs a free slot to end on when the key
  // is absent; store_count keeps both true.
  for (std::size_t at = hash & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
    std::uint64_t* slot = slots.data() + at * stride;
    if (slot[0] == 0) return slot;
    bool same = true;
    for (int w = 0; w < words && same; w++) same = slot[w] == key[w];
    if (same) return slot;
  }
}

} // namespace

void reset_table(subtree_table& table, std::size_t budget) {
  for (int i = 0; i < subtree_table::stripe_count; i++) {
    subtree_table::stripe& part = table.stripes[i];
    // Swapping with an empty vector releases the memory, which clear() would keep. No stripe lock
    // is taken, so no other thread may be using the table.
    for (auto& level : part.slots) std::vector<std::uint64_t>().swap(level);
    for (auto& used : part.used) used = 0;
  }
  table.budget = budget;
  table.bytes = 0;
}

bool find_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                std::uint64_t limit, u128& count) {
  int words = key_words(m);
  std::uint64_t key[16];
  make_key(m, maxcycle, canonical, key);
  std::uint64_t hash = hash_key(key, words);
  subtree_table::stripe& part = table.stripes[hash % subtree_table::stripe_count];
  std::lock_guard<std::mutex> hold(part.lock);
  if (part.slots[m].empty()) return false;
  // The stripe took the hash's low bits; the slot index takes the rest.
  const std::uint64_t* slot = probe(part.slots[m], key, words, hash / subtree_table::stripe_count);
  if (slot[0] == 0 || slot[words] > limit) return false;
  count = (u128{slot[words + 2]} << 64) | slot[words + 1];
  return true;
}

void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                 std::uint64_t task, u128 count) {
  int words = key_words(m);
  std::size_t stride = stride_of(words);
  std::uint64_t key[16];
  make_key(m, maxcycle, canonical, key);
  std::uint64_t hash = hash_key(key, words);
  std::uint64_t spread = hash / subtree_table::stripe_count;
  subtree_table::stripe& part = table.stripes[hash % subtree_table::stripe_count];
  std::lock_guard<std::mutex> hold(part.lock);
  std::vector<std::uint64_t>& slots = part.slots[m];
  std::size_t capacity = slots.size() / stride;
  // With 64 slots the 33rd key asks for 128; if that is refused, keys are still added up to 48.
  if (2 * (part.used[m] + 1) > capacity) {
    // Double the table when the budget allows; otherwise fill it up to three quarters.
    std::size_t grown = capacity ? 2 * capacity : 64;
    std::size_t more = (grown - capacity) * stride * sizeof(std::uint64_t);
    // Reserves the bytes before comparing, so that stripes growing at the same time cannot
    // together pass the budget; a refusal gives them back.
    if (table.bytes.fetch_add(more) + more <= table.budget) {
      std::vector<std::uint64_t> old(grown * stride, 0);
      old.swap(slots);
      for (std::size_t at = 0; at < capacity; at++) {
        const std::uint64_t* slot = old.data() + at * stride;
        // Positions depend on the capacity, so each key is probed afresh: a spread of 70 starts at
        // slot 6 of 64 but slot 70 of 128.
        if (slot[0] != 0)
          std::copy(slot, slot + stride,
                    probe(slots, slot, words, hash_key(slot, words) / subtree_table::stripe_count));
      }
      capacity = grown;
    } else {
      table.bytes.fetch_sub(more);
      if (4 * (part.used[m] + 1) > 3 * capacity) return;
    }
  }
  std::uint64_t* slot = probe(slots, key, words, spread);
  if (slot[0] == 0) {
    part.used[m]++;
    std::copy(key, key + words, slot);
    slot[words] = task;
  } else if (task < slot[words]) {
    slot[words] = task; // the earliest task that found the count
  }
  slot[words + 1] = static_cast<std::uint64_t>(count);
  slot[words + 2] = static_cast<std::uint64_t>(count >> 64);
}

std::size_t default_table_budget() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 when it cannot tell; the budget is then 1 GiB.
  if (pages <= 0 || page <= 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page) / 4;
}

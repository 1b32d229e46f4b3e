// plainsearch's table of subtree counts per isomorphism class, within a memory budget.
#include "subtree_table.h"

#include "memory.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <new>
#include <thread>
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

// A slot: key words, the count or claim, then the stamp if the table keeps stamps.
std::size_t stride_of_words(int words, bool stamps) {
  return static_cast<std::size_t>(words) + 1 + (stamps ? 1 : 0);
}
std::size_t stride_of(const subtree_table& table, int words) {
  return stride_of_words(words, table.stamps);
}

// The slot holding the key, or the empty slot where it belongs.
std::uint64_t* probe(std::vector<std::uint64_t>& slots, std::size_t stride,
                     const std::uint64_t* key, int words, std::uint64_t hash) {
  std::size_t capacity = slots.size() / stride;
  for (std::size_t at = hash & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
    std::uint64_t* slot = slots.data() + at * stride;
    if (slot[0] == 0) return slot;
    bool same = true;
    for (int w = 0; w < words && same; w++) same = slot[w] == key[w];
    if (same) return slot;
  }
}

// The first table of a level in a stripe, and the smallest a table is halved to: small, so that
// under a small budget every level keeps some room in every stripe.
constexpr std::size_t smallest_capacity = 8;

// How many slots from a new key's home a full level looks at for an entry to replace.
constexpr std::size_t replace_window = 8;

} // namespace

void reset_table(subtree_table& table, std::size_t budget, bool stamps,
                 void (*on_full)(std::size_t budget)) {
  for (int i = 0; i < subtree_table::stripe_count; i++) {
    subtree_table::stripe& part = table.stripes[i];
    for (auto& level : part.slots) std::vector<std::uint64_t>().swap(level);
    for (auto& used : part.used) used = 0;
    part.halvable = 0;
  }
  table.budget = budget;
  table.stamps = stamps;
  table.bytes = 0;
  table.full = false;
  table.refused = false;
  table.on_full = on_full;
}

// The count word: the count, or, with this bit, the task searching it.
constexpr std::uint64_t searching = std::uint64_t{1} << 63;
constexpr std::uint64_t released = ~std::uint64_t{0};

namespace {

// The stripe and the slot (found or empty) of a key, with the stripe locked by `hold`.
struct located {
  subtree_table::stripe* part;
  std::uint64_t key[16];
  int words;
  std::uint64_t spread;
};

located locate(subtree_table& table, int m, int maxcycle, const mask* canonical) {
  located at;
  at.words = key_words(m);
  make_key(m, maxcycle, canonical, at.key);
  std::uint64_t hash = hash_key(at.key, at.words);
  at.part = &table.stripes[hash % subtree_table::stripe_count];
  // The stripe took the hash's low bits; the slot index takes the rest.
  at.spread = hash / subtree_table::stripe_count;
  return at;
}

// The slot of a key's home in a table of `capacity` slots.
std::size_t home_of(const std::uint64_t* key, int words, std::size_t capacity) {
  return (hash_key(key, words) / subtree_table::stripe_count) & (capacity - 1);
}

// A count word that holds a claim: its task is searching the class, so the slot stays.
bool is_claim(std::uint64_t value) {
  return (value & searching) && value != released;
}

// Takes `more` bytes from the budget when it has them. The first refusal is reported once.
bool take_bytes(subtree_table& table, std::size_t more) {
  const std::size_t budget = table.budget.load(std::memory_order_relaxed);
  if (table.bytes.load(std::memory_order_relaxed) + more <= budget) {
    if (table.bytes.fetch_add(more) + more <= budget) return true;
    table.bytes.fetch_sub(more);
  }
  if (!table.full.load(std::memory_order_relaxed) && !table.full.exchange(true) && table.on_full)
    table.on_full(table.budget);
  return false;
}

// Makes `slots` zeroed words, `words` of them; false when the system refuses the memory.
bool allocate(std::vector<std::uint64_t>& slots, std::size_t words) {
  try {
    slots.assign(words, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Halves the table of level m, keeping its claims and, up to two thirds of the smaller table,
// the counts of its latest start cycle first. Returns the bytes given back to the budget: none
// when the table is as small as it gets or its claims would not fit.
std::size_t halve(subtree_table& table, subtree_table::stripe& part, int m) {
  const int words = key_words(m);
  const std::size_t stride = stride_of(table, words);
  std::vector<std::uint64_t>& slots = part.slots[m];
  const std::size_t capacity = slots.size() / stride;
  const std::size_t half = capacity / 2;
  if (half < smallest_capacity) return 0;
  std::size_t claims = 0;
  std::uint64_t latest = 0;
  for (std::size_t i = 0; i < capacity; i++) {
    const std::uint64_t* slot = slots.data() + i * stride;
    if (slot[0] == 0) continue;
    claims += is_claim(slot[words]);
    latest = std::max(latest, slot[0] & 0xff);
  }
  const std::size_t most = 2 * half / 3;
  if (claims > most) return 0;
  std::vector<std::uint64_t> old;
  if (!allocate(old, half * stride)) return 0;
  old.swap(slots);
  // Claims, then counts of the latest start cycle, then the others, while there is room.
  std::size_t kept = 0;
  for (int pass = 0; pass < 3; pass++)
    for (std::size_t i = 0; i < capacity; i++) {
      const std::uint64_t* slot = old.data() + i * stride;
      if (slot[0] == 0) continue;
      const int rank = is_claim(slot[words]) ? 0 : (slot[0] & 0xff) == latest ? 1 : 2;
      if (rank != pass || (pass > 0 && kept >= most)) continue;
      std::copy(
          slot, slot + stride,
          probe(slots, stride, slot, words, hash_key(slot, words) / subtree_table::stripe_count));
      kept++;
    }
  part.used[m] = kept;
  if (half <= smallest_capacity) part.halvable &= ~(std::uint64_t{1} << m);
  const std::size_t freed = (capacity - half) * stride * sizeof(std::uint64_t);
  table.bytes.fetch_sub(freed);
  return freed;
}

// Takes `more` bytes for level m from the deeper levels of the stripe, deepest first.
bool take_from_deeper(subtree_table& table, subtree_table::stripe& part, int m, std::size_t more) {
  const std::uint64_t deeper = m >= 63 ? 0 : part.halvable & ~low_bits(m + 1);
  for (std::uint64_t left = deeper; left;) {
    const int level = 63 - std::countl_zero(left);
    left &= ~(std::uint64_t{1} << level);
    while (halve(table, part, level) > 0)
      if (take_bytes(table, more)) return true;
  }
  return false;
}

// Makes room for one more key at level m when the budget allows, if need be with room taken
// from deeper levels; false when the level is full.
bool room_for_one(subtree_table& table, subtree_table::stripe& part, int m, int words) {
  std::size_t stride = stride_of(table, words);
  std::vector<std::uint64_t>& slots = part.slots[m];
  std::size_t capacity = slots.size() / stride;
  // Up to two thirds full: linear probing stays short, and the table half the size of one kept
  // at most half full.
  if (3 * (part.used[m] + 1) <= 2 * capacity) return true;
  // Double the table when the budget allows; otherwise fill it up to three quarters.
  std::size_t grown = capacity ? 2 * capacity : smallest_capacity;
  std::size_t more = (grown - capacity) * stride * sizeof(std::uint64_t);
  const bool room = take_bytes(table, more) || take_from_deeper(table, part, m, more);
  std::vector<std::uint64_t> old;
  if (room && !allocate(old, grown * stride)) {
    // The system has less memory for the table than its budget: what it holds is its budget.
    table.bytes.fetch_sub(more);
    table.budget = table.bytes.load();
    if (!table.refused.exchange(true) && table.on_full) table.on_full(table.budget);
    table.full = true;
  }
  if (old.empty()) return capacity > 0 && 4 * (part.used[m] + 1) <= 3 * capacity;
  old.swap(slots);
  if (grown > smallest_capacity && m < 64) part.halvable |= std::uint64_t{1} << m;
  for (std::size_t i = 0; i < capacity; i++) {
    const std::uint64_t* slot = old.data() + i * stride;
    if (slot[0] != 0)
      std::copy(
          slot, slot + stride,
          probe(slots, stride, slot, words, hash_key(slot, words) / subtree_table::stripe_count));
  }
  return true;
}

// Empties slot i of a linear-probing table, moving back the entries after it that would no
// longer be found (Knuth's algorithm R), so that no marker of a deleted slot is needed.
void erase_slot(std::vector<std::uint64_t>& slots, std::size_t stride, int words, std::size_t i) {
  const std::size_t capacity = slots.size() / stride;
  for (std::size_t j = i;;) {
    std::fill(slots.data() + i * stride, slots.data() + (i + 1) * stride, 0);
    for (;;) {
      j = (j + 1) & (capacity - 1);
      std::uint64_t* slot = slots.data() + j * stride;
      if (slot[0] == 0) return;
      std::size_t home = home_of(slot, words, capacity);
      // The entry stays when its home lies cyclically in (i, j].
      if (i <= j ? (i < home && home <= j) : (i < home || home <= j)) continue;
      std::copy(slot, slot + stride, slots.data() + i * stride);
      i = j;
      break;
    }
  }
}

// Frees a slot for a new key at a full level m: of the entries in the window from the key's home
// that are not being searched, drops one of the earliest start cycle, the one with the smallest
// count among those (a released claim counts as none). False when there is no such entry.
bool replace_for(subtree_table& table, subtree_table::stripe& part, int m, int words,
                 std::uint64_t spread) {
  const std::size_t stride = stride_of(table, words);
  std::vector<std::uint64_t>& slots = part.slots[m];
  const std::size_t capacity = slots.size() / stride;
  if (capacity == 0) return false;
  std::size_t victim = capacity;
  std::uint64_t victim_cycle = 0, victim_count = 0;
  for (std::size_t w = 0; w < std::min(replace_window, capacity); w++) {
    const std::size_t at = (spread + w) & (capacity - 1);
    const std::uint64_t* slot = slots.data() + at * stride;
    if (slot[0] == 0 || is_claim(slot[words])) continue;
    const std::uint64_t cycle = slot[0] & 0xff;
    const std::uint64_t count = slot[words] == released ? 0 : slot[words];
    if (victim == capacity || cycle < victim_cycle ||
        (cycle == victim_cycle && count < victim_count)) {
      victim = at;
      victim_cycle = cycle;
      victim_count = count;
    }
  }
  if (victim == capacity) return false;
  erase_slot(slots, stride, words, victim);
  part.used[m]--;
  return true;
}

} // namespace

table_answer find_or_claim(subtree_table& table, int m, int maxcycle, const mask* canonical,
                           std::uint64_t task, std::uint64_t limit, bool may_wait, u128& count) {
  located at = locate(table, m, maxcycle, canonical);
  const int words = at.words;
  const std::size_t stride = stride_of(table, words);
  for (int pause_us = 20;; pause_us = std::min(pause_us * 2, 1000)) {
    {
      std::lock_guard<std::mutex> hold(at.part->lock);
      std::vector<std::uint64_t>& slots = at.part->slots[m];
      std::uint64_t* slot =
          slots.empty() ? nullptr : probe(slots, stride, at.key, words, at.spread);
      if (!slot || slot[0] == 0) {
        if (!room_for_one(table, *at.part, m, words) &&
            !replace_for(table, *at.part, m, words, at.spread))
          return table_answer::free;
        slot = probe(slots, stride, at.key, words, at.spread);
        at.part->used[m]++;
        std::copy(at.key, at.key + words, slot);
        slot[words] = searching | task;
        return table_answer::claimed;
      }
      std::uint64_t value = slot[words];
      if (!(value & searching)) {
        if (table.stamps && slot[words + 1] > limit) return table_answer::free;
        count = value;
        return table_answer::counted;
      }
      if (value == released) { // its searcher gave up: take it over
        slot[words] = searching | task;
        return table_answer::claimed;
      }
      if ((value & ~searching) > limit) return table_answer::free;
      if (!may_wait) return table_answer::busy;
    }
    // Another thread is searching this class: its count comes soon enough.
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
  }
}

void release_claim(subtree_table& table, int m, int maxcycle, const mask* canonical) {
  located at = locate(table, m, maxcycle, canonical);
  std::lock_guard<std::mutex> hold(at.part->lock);
  std::uint64_t* slot =
      probe(at.part->slots[m], stride_of(table, at.words), at.key, at.words, at.spread);
  if (slot[0] != 0 && (slot[at.words] & searching)) slot[at.words] = released;
}

void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                 std::uint64_t task, u128 count) {
  located at = locate(table, m, maxcycle, canonical);
  const int words = at.words;
  const std::size_t stride = stride_of(table, words);
  std::lock_guard<std::mutex> hold(at.part->lock);
  std::vector<std::uint64_t>& slots = at.part->slots[m];
  std::uint64_t* slot = slots.empty() ? nullptr : probe(slots, stride, at.key, words, at.spread);
  if (count >= searching) { // too large for the count word: the class is searched again
    if (slot && slot[0] != 0 && (slot[words] & searching)) slot[words] = released;
    return;
  }
  if (!slot || slot[0] == 0) {
    if (!room_for_one(table, *at.part, m, words) &&
        !replace_for(table, *at.part, m, words, at.spread))
      return;
    slot = probe(slots, stride, at.key, words, at.spread);
    at.part->used[m]++;
    std::copy(at.key, at.key + words, slot);
  } else if (!(slot[words] & searching) && (!table.stamps || slot[words + 1] <= task)) {
    return; // the class's count is there already (with stamps: an earlier task's)
  }
  slot[words] = static_cast<std::uint64_t>(count);
  if (table.stamps) slot[words + 1] = task;
}

std::size_t default_table_budget(int threads) {
  // The memory the process may really use: a batch job's limit is enforced, not advisory. The
  // quarter left over holds the rest of the process, and the slack of the allocator: a table
  // that doubles holds its old slots until the new ones are filled, and freed tables leave holes.
  return memory_limit(threads) / 4 * 3;
}

std::size_t smallest_useful_budget(int n, bool stamps) {
  // Two levels' smallest tables in every stripe; keys of up to 11 vertices take one word, and the
  // shallow levels that a small budget serves first are all below that.
  const std::size_t two_levels = 2 * subtree_table::stripe_count * smallest_capacity *
                                 stride_of_words(1, stamps) * sizeof(std::uint64_t);
  return two_levels << std::clamp(n - 12, 0, 40);
}

// The bound that lets a search skip valuing graphs that cannot win, per ear.
#include "bound.h"

#include <algorithm>
#include <array>

#include "packing.h"

namespace {

// A search for at most 40 vertices has every pp value, and every product the bound forms, below
// 3^40 < 2^64: there the bound works in 64 bits.
constexpr int narrow_most = 40;

// The most vertices left at which value_level makes the sums over pairs row by row (lazy_rows):
// at three left the children ask for a value about once per five graphs, at five left about five
// times per graph.
constexpr int lazy_most_left = 3;

// Weight 2^(s - |X|) of the 2-packings X of a path of s vertices that hold its first vertex, and
// of those that hold its second.
u128 first_weight(int s) {
  return s == 1 ? 1 : s == 2 ? 2 : 4 * path_pp(s - 3);
}
u128 second_weight(int s) {
  return s == 1 ? 0 : s == 2 ? 2 : s == 3 ? 4 : 8 * path_pp(s - 4);
}

} // namespace

u128 ear_value_bound(int s, u128 pp, u128 avoid_e, u128 avoid_near_e) {
  const u128 first = first_weight(s), second = second_weight(s);
  return pp * (path_pp(s) - first - second) + avoid_near_e * first + avoid_e * second;
}

namespace {

// Turns avoid[v], the part of pp from packings that hold v, into the part from those that avoid
// v, and fills avoid_near, in T.
template <class T> void avoid_parts(const mask* adj, int next, ear_bounds& b) {
  T holding[64];
  const auto pp = static_cast<T>(b.pp);
  for (int v = 0; v < next; v++) holding[v] = static_cast<T>(b.avoid[v]);
  for (int v = 0; v < next; v++) {
    T near = holding[v];
    for (mask nb = adj[v] & low_bits(next); nb; nb &= nb - 1) near += holding[lowest(nb)];
    b.avoid_near[v] = pp - near;
    b.avoid[v] = pp - holding[v];
  }
}

} // namespace

bool value_level(const mask* adj, int next, int left, const win_rule& rule, ear_bounds& b,
                 std::uint64_t* pair_space) {
  // An ear of s new vertices multiplies the pp sum (every packing weighted by the final n) by at
  // most path_pp(s) / 2^s, the factor of a lone path: 3/2 for one vertex, 2 for two, 5/2 for
  // three; unweighted, a graph after an ear of s vertices and `left - s` more vertices has a pp
  // value of at most pp * path_pp(s) * 3^(left - s).
  b.open = false;
  b.left = left;
  b.rule = rule;
  b.both = pair_space && next <= narrow_most ? pair_space : nullptr;
  b.rows = adj;
  b.next = next;
  b.narrow = next + left <= narrow_most;
  b.lazy_rows = b.both && left <= lazy_most_left ? pair_space : nullptr;
  if (b.lazy_rows) {
    std::uint64_t marginal[64];
    b.pp = pack_marginals_narrow(adj, next, marginal, b.close);
    std::copy(marginal, marginal + next, b.avoid);
    b.made = 0;
  } else if (b.both) {
    b.pp = pack_pairs(adj, next, b.avoid, pair_space);
  } else {
    b.pp = pack_marginals(adj, next, b.avoid);
  }
  bool any = false;
  for (int s = 1; s <= left; s++)
    any |= b.live_size[s] = rule.wins(b.pp * path_pp(s) * power_of_three(left - s));
  if (!any) return false;
  // avoid[v] holds the part of pp from packings that contain v; a packing holds at most one
  // vertex of a closed neighbourhood, so those parts add up over it. pp < 3^next: in 64 bits
  // where that fits.
  if (next <= narrow_most)
    avoid_parts<std::uint64_t>(adj, next, b);
  else
    avoid_parts<u128>(adj, next, b);
  return true;
}

bool level_makes_pairs(int next, int left) {
  return next <= narrow_most && left > lazy_most_left;
}

void open_bounds(int left, ear_bounds& b) {
  b.open = true;
  b.narrow = false;
  b.both = nullptr;
  b.lazy_rows = nullptr;
  b.left = left;
  for (int s = 1; s <= left; s++) b.live_size[s] = true;
}

namespace {

// The weight of the 2-packings of a path of s vertices of which the first `blocked` (counted from
// both ends together) may not be taken: those are the packings of the path between them.
u128 path_blocked(int s, int blocked) {
  return (u128{1} << std::min(s, blocked)) * path_pp(std::max(0, s - blocked));
}

// The weight of the 2-packings of a path of s vertices that take both its ends.
u128 both_ends(int s) {
  return s >= 4 ? (u128{1} << std::min(4, s - 2)) * path_pp(std::max(0, s - 6)) : 0;
}

// The weight of the packings of the ear's path that fit an old packing: path_blocked(s, blocked)
// for 0..4, and for 5 the packings of the path that do not take both its ends.
u128 ear_weight(int s, int blocked) {
  return blocked == 5 ? path_pp(s) - both_ends(s) : path_blocked(s, blocked);
}

// The parts of pp from the old packings by what they hold of the closed neighbourhoods of j and
// k (j != k; at most one vertex of each): w[at_j][at_k], nothing (0), a neighbour (1) or the end
// itself (2). From the sums over pairs, in T.
template <class T> void end_weights(const ear_bounds& b, int j, int k, T (&w)[3][3]) {
  const mask placed = low_bits(b.next);
  const auto pp = static_cast<T>(b.pp);
  auto avoid = [&](int v) { return static_cast<T>(b.avoid[v]); };
  auto avoid_near = [&](int v) { return static_cast<T>(b.avoid_near[v]); };
  const mask near_j = b.rows[j] & placed;
  const mask near_k = b.rows[k] & placed;
  // together(u, v), u j or beside it: the part from packings that hold u and v.
  if (b.lazy_rows) {
    for (mask f = (near_j | bit(j)) & ~b.made; f; f &= f - 1)
      pack_row(b.close, b.next, lowest(f), b.lazy_rows + lowest(f) * b.next);
    b.made |= near_j | bit(j);
  }
  auto together = [&](int u, int v) -> T {
    if (b.lazy_rows) return b.lazy_rows[u * b.next + v];
    return u < v ? b.both[v * b.next + u] : b.both[u * b.next + v];
  };
  w[2][2] = together(j, k);
  w[2][1] = w[1][2] = w[1][1] = 0;
  for (mask f = near_k; f; f &= f - 1) w[2][1] += together(j, lowest(f));
  for (mask f = near_j; f; f &= f - 1) {
    const int u = lowest(f);
    w[1][2] += together(u, k);
    for (mask g = near_k; g; g &= g - 1) w[1][1] += together(u, lowest(g));
  }
  w[2][0] = pp - avoid(j) - w[2][1] - w[2][2];
  w[1][0] = avoid(j) - avoid_near(j) - w[1][1] - w[1][2];
  w[0][2] = pp - avoid(k) - w[1][2] - w[2][2];
  w[0][1] = avoid(k) - avoid_near(k) - w[1][1] - w[2][1];
  w[0][0] = avoid_near(j) - w[0][1] - w[0][2];
}

// weight(blocked): ear_weight(s, blocked), in T.
template <class T, class weights>
T ear_value(const ear_bounds& b, int s, int j, int k, weights weight) {
  // A packing of the new graph is an old packing X with a packing of the ear's path: X holding
  // an end's neighbour bars the ear vertex beside that end, X holding the end itself also the one
  // after it. So the old packings are sorted by what they hold of each end's closed
  // neighbourhood (at most one vertex): nothing (0), a neighbour (1) or the end (2).
  if (j == k) {
    const auto pp = static_cast<T>(b.pp);
    const auto avoid = static_cast<T>(b.avoid[j]), avoid_near = static_cast<T>(b.avoid_near[j]);
    // Both ends of the path lie beside j, two apart, so they may not be taken together.
    return avoid_near * weight(5) + (avoid - avoid_near) * weight(2) + (pp - avoid) * weight(4);
  }
  T w[3][3];
  end_weights(b, j, k, w);
  // One new vertex puts j and k two apart.
  if (s == 1) w[2][2] = 0;
  T total = 0;
  for (int at_j = 0; at_j < 3; at_j++)
    for (int at_k = 0; at_k < 3; at_k++) total += w[at_j][at_k] * weight(at_j + at_k);
  return total;
}

// The factors of an ear of s vertices in 64 bits (see narrow_most).
struct narrow_factors {
  std::uint64_t kept, first, second; // the weights of ear_value_bound: pp * kept + ...
  std::uint64_t weight[6];           // ear_value's
};

const auto narrow = [] {
  std::array<narrow_factors, narrow_most + 1> t{};
  for (int s = 1; s <= narrow_most; s++) {
    const u128 first = first_weight(s), second = second_weight(s);
    t[s].kept = static_cast<std::uint64_t>(path_pp(s) - first - second);
    t[s].first = static_cast<std::uint64_t>(first);
    t[s].second = static_cast<std::uint64_t>(second);
    for (int blocked = 0; blocked <= 5; blocked++)
      t[s].weight[blocked] = static_cast<std::uint64_t>(ear_weight(s, blocked));
  }
  return t;
}();

const auto narrow_powers = [] {
  std::array<std::uint64_t, narrow_most + 1> t{};
  t[0] = 1;
  for (int r = 1; r <= narrow_most; r++) t[r] = 3 * t[r - 1];
  return t;
}();

// win_rule::wins in 64 bits, for the ear checks: its 128-bit comparison there costs 0.3 % of
// ordersearch's instructions.
bool narrow_wins(const win_rule& rule, std::uint64_t pp) {
  if (rule.threshold < 0) return true;
  const auto threshold = static_cast<std::uint64_t>(rule.threshold);
  return rule.ties ? pp >= threshold : pp > threshold;
}

} // namespace

u128 value_after_ear(const ear_bounds& b, int s, int j, int k) {
  if (b.narrow) {
    const narrow_factors& f = narrow[s];
    return ear_value<std::uint64_t>(b, s, j, k, [&f](int blocked) { return f.weight[blocked]; });
  }
  return ear_value<u128>(b, s, j, k, [s](int blocked) { return ear_weight(s, blocked); });
}

void ear_ends_of(const ear_bounds& b, int j, int k, ear_ends& ends) {
  ends.j = j;
  ends.k = k;
  if (j != k) {
    end_weights(b, j, k, ends.w);
    return;
  }
  const auto pp = static_cast<std::uint64_t>(b.pp), avoid = static_cast<std::uint64_t>(b.avoid[j]),
             avoid_near = static_cast<std::uint64_t>(b.avoid_near[j]);
  const std::uint64_t by_state[3] = {avoid_near, avoid - avoid_near, pp - avoid};
  for (int at_j = 0; at_j < 3; at_j++)
    for (int at_k = 0; at_k < 3; at_k++) ends.w[at_j][at_k] = at_j == at_k ? by_state[at_j] : 0;
}

u128 value_after_ear(const ear_bounds& b, const ear_ends& ends, int s) {
  auto total = [&](auto zero, auto weight) {
    using T = decltype(zero);
    const auto& w = ends.w;
    if (ends.j == ends.k) {
      // Both ends of the path lie beside j, two apart, so they may not be taken together.
      return T{w[0][0]} * weight(5) + T{w[1][1]} * weight(2) + T{w[2][2]} * weight(4);
    }
    T sum = zero;
    for (int at_j = 0; at_j < 3; at_j++)
      for (int at_k = 0; at_k < 3; at_k++)
        // One new vertex puts j and k two apart.
        if (s > 1 || at_j + at_k < 4) sum += T{w[at_j][at_k]} * weight(at_j + at_k);
    return sum;
  };
  if (b.narrow) {
    const narrow_factors& f = narrow[s];
    return total(std::uint64_t{0}, [&f](int blocked) { return f.weight[blocked]; });
  }
  return total(u128{0}, [s](int blocked) { return ear_weight(s, blocked); });
}

void ear_end_shares(const ear_bounds& b, const ear_ends& ends, double (&shares)[3][3]) {
  const double inverse = 1 / static_cast<double>(static_cast<std::uint64_t>(b.pp));
  for (int at_j = 0; at_j < 3; at_j++)
    for (int at_k = 0; at_k < 3; at_k++)
      shares[at_j][at_k] = static_cast<double>(ends.w[at_j][at_k]) * inverse;
}

bool ear_may_win(const ear_bounds& b, int s, int j, int k) {
  if (b.open) return true;
  if (!b.live_size[s]) return false;
  if (b.narrow) {
    const narrow_factors& f = narrow[s];
    const auto pp = static_cast<std::uint64_t>(b.pp);
    auto bound = [&](int e) {
      return pp * f.kept + static_cast<std::uint64_t>(b.avoid_near[e]) * f.first +
             static_cast<std::uint64_t>(b.avoid[e]) * f.second;
    };
    const std::uint64_t rest = narrow_powers[b.left - s];
    if (!narrow_wins(b.rule, std::min(bound(j), bound(k)) * rest)) return false;
    if (!b.both) return true;
    return narrow_wins(b.rule, rest * ear_value<std::uint64_t>(b, s, j, k, [&f](int blocked) {
                                 return f.weight[blocked];
                               }));
  }
  u128 after = std::min(ear_value_bound(s, b.pp, b.avoid[j], b.avoid_near[j]),
                        ear_value_bound(s, b.pp, b.avoid[k], b.avoid_near[k]));
  const u128 rest = power_of_three(b.left - s);
  if (!b.rule.wins(after * rest)) return false;
  return !b.both || b.rule.wins(value_after_ear(b, s, j, k) * rest);
}

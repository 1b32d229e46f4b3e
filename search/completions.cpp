// An upper bound on the pp value of every graph that ears make from a given graph.
//
// The setting. A graph P on vertices 0..m-1 grows by ears until r more vertices are placed: each
// ear is a path of new vertices whose first and last vertices are joined to vertices placed before
// it (both to one vertex for a closed ear). G is the graph at the end. An ear adds edges at new
// vertices only, so G on 0..m-1 is P. The restriction argument alone gives pp(G) <= pp(P) 3^r: a
// 2-packing of G is one of P with some of the r new vertices, each of which weighs 2 out of it or 1
// in. The bound here keeps what P's packings say about where the new vertices can join. Write
// mean[f] for the mean of f(Y) over the 2-packings Y of P drawn with weight 2^(m - |Y|), and say
// that Y leaves a vertex a free when it holds no vertex of a's closed neighbourhood, holds a
// beside it when it holds a neighbour of a, and holds it in when it holds a (at most one of these
// vertices, as Y is a 2-packing).
//
// 1. Parts. Split the new vertices into parts g, and give each a graph G_g on P and g whose edges
//    are edges of G. A 2-packing X of G gives Y = X in P, a 2-packing of every G_g, and Z_g = X in
//    g with Y u Z_g a 2-packing of G_g (distances in G_g are no shorter than in G), and X is
//    known from them. So
//      pp(G) <= pp(P) mean[prod_g W_g],
//    where W_g(Y) sums 2^(|g| - |Z|) over the Z in g that make Y u Z a 2-packing of G_g (none if
//    Y is not one itself).
//
// 2. Which parts. Call an ear with both ends in P a P-ear. Keep of each ear its path and one edge
//    at one end: at an end among the new vertices if it has one, else at an end in P. The new
//    vertices then form trees, each holding one P-ear and hanging by one edge from a vertex of P.
//    A lone ear is a P-ear of one vertex x, between a != b (a closed ear has two vertices at
//    least), to which no later ear is joined: its tree is x alone, and either of its edges may be
//    the one kept. The parts:
//    - every lone ear with an end from which a tree other than a lone ear hangs hangs there
//      (keeps that edge);
//    - then, while some vertex of P is an end of two lone ears or more not yet placed, they all
//      hang there;
//    - an owner part is all the trees hanging from one vertex a of P (its owner), with G_g = P
//      and those trees: it has two vertices at least, and no two owner parts share their owner;
//    - each lone ear left is a matched part, with both its edges: no two of them share an end.
//
// 3. Owner parts. What Y asks of a forest hanging from a depends only on how it holds a: if Y
//    holds a in, Z avoids the vertices at distances 1 and 2 from a; if beside, the forest's
//    roots (two from Y's vertex); if free, nothing more than being a packing of the forest with a
//    (its roots are two apart through a), as a vertex of Y two steps from a is three from a root.
//    So W_g <= phi(t, state of a) for a part of t vertices: the table below, the most over every
//    forest of t vertices hanging from one vertex, found by trying every tree of up to 23
//    vertices with each of its vertices as a (nauty's gentreeg; the tests try those up to 13 again
//    by the definition). A single tree is not the most when a is free: from 3 vertices on, two
//    branches or more are, their vertices beside a two apart but those further three. Beyond the
//    table, each vertex at most triples the sums (drop a leaf that is not a root).
//
// 4. Matched parts. A lone ear x between a and b, with both edges: x may be taken exactly when Y
//    leaves a and b free, and Y holding a and b is no packing of G_g (they are two apart), so W_g
//    is 3 when Y leaves both free, 0 when it holds both in, and 2 otherwise.
//
// 5. Hoelder. For non-negative f_1..f_k, mean[prod f_i] <= prod mean[f_i^k]^(1/k), with k the
//    number of parts. An owner part of t vertices at a gives
//      mean[W^k] <= phi(t, free)^k (F_a + B_a rho_beside(t)^k + I_a rho_in(t)^k),
//    with F_a, B_a, I_a the shares of packings that leave a free, hold it beside and in, and rho
//    the table's ratios to its free column: at most the largest over a. A matched part gives
//      mean[W^k] <= 3^k (f_ab + (1 - f_ab) (2/3)^k),
//    with f_ab the share that leaves a and b free, which grows with f_ab. Let u(v) be the largest
//    f_vw over w != v (with the sums over pairs), or F_v (without: f_vw <= F_v): then f_ab <=
//    min(u(a), u(b)), and as the c matched parts have 2c distinct ends, the product of their
//    terms is at most that over i = 1..c of the term at u_(2i), the 2i-th largest u (the i parts
//    whose smaller end is largest have 2i ends at least that large).
//
// 6. The bound. Neither k nor the parts' sizes are known: the bound is the largest product over
//    every k, every number j <= k of owner parts (of sizes 2 or more) and c = k - j matched parts
//    (2c <= m) whose sizes add up to r.
//
// 7. The first ear. A search that has valued P with the sums over pairs knows, for an ear of s
//    vertices from j to k, the shares of P's packings by how they hold j and k together. Every
//    graph below the child that this ear makes is a G as above whose first ear it is, and its
//    tree (the ear with all that hangs from it, t >= s vertices) may be a part of its own with
//    both the ear's end edges, the other parts made from the other trees alone as in step 2. Its
//    weight then depends on how Y holds j and k only: W <= psi(s, t, state of j, state of k), the
//    most over trees of t vertices and two vertices x, y of them with s vertices on the path
//    between them (x == y for s = 1), x joined to j and y to k (a table over every tree of up to
//    16 vertices, nauty's gentreeg, the tests those up to 10 again; a closed ear reads it with
//    both states j's, dropping that x and y are two apart);
//    and 0 when s = 1 and Y holds j and k in. Hoelder with 1 + k parts as in steps 5 and 6 then
//    bounds every graph below the child from P's packings, before the child is laid.
//
// What it gains. A lone vertex still may triple, but only between two free ends that no other
// lone ear shares: with only the vertices' shares that is the (2i)-th freest vertex, not the
// freest, and with the sums over pairs the share free at both ends. Trees hanging from one vertex
// are one part, so they cannot each triple off the freest vertex. And Hoelder's exponent is the
// number of parts, not r. Against the best graph below each node of the trees to 14 vertices
// (bench/completion-slack), the median bound with the sums over pairs is 1.37 times it with six
// vertices to place and 1.64 times with ten, where treating every lone vertex as a pendant one
// gave 1.67 and 2.58. What is left is mostly Hoelder's: with many parts each counts nearly as if
// its ends were always free.
#include "completions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "packing.h"

namespace {

// phi(t, state) for t = 1..22: the most over forests of t vertices hanging from one vertex. The
// beside and in columns are those of a single tree; the free column is not, from t = 3 on.
constexpr std::array<forest_weights, forest_table_size> forest_table{{
    {3, 2, 2},
    {8, 6, 4},
    {22, 16, 12},
    {60, 44, 32},
    {156, 120, 88},
    {432, 312, 240},
    {1104, 864, 624},
    {3024, 2208, 1728},
    {7776, 6048, 4416},
    {20736, 15552, 12096},
    {55296, 41472, 31104},
    {143424, 110592, 82944},
    {387072, 286848, 221184},
    {1002240, 774144, 573696},
    {2695680, 2004480, 1548288},
    {7050240, 5391360, 4008960},
    {18620928, 14100480, 10782720},
    {49434624, 37241856, 28200960},
    {128563200, 98869248, 74483712},
    {346374144, 257126400, 197738496},
    {899112960, 692748288, 514252800},
    {2400731136, 1798225920, 1385496576},
}};

// psi(s, t, state of j, state of k): the most over trees of t vertices and two of their vertices
// x, y with s vertices on the path between them (x == y for s = 1), x joined to j and y to k,
// for 1 <= s <= t <= 16 (step 7). Symmetric in j and k: the six pairs of states free/beside/in
// are FF, FB, FI, BB, BI, II.
constexpr int ear_forest_most = ear_forest_table_most;
constexpr std::array<std::array<std::uint32_t, 6>, ear_forest_most*(ear_forest_most + 1) / 2>
    ear_forest_table{{
        // s = 1, t = 1..16
        {3, 2, 2, 2, 2, 2},
        {8, 6, 4, 6, 4, 4},
        {20, 16, 12, 16, 12, 12},
        {52, 44, 32, 44, 32, 32},
        {136, 120, 88, 120, 88, 88},
        {352, 312, 240, 312, 240, 240},
        {928, 864, 624, 864, 624, 624},
        {2400, 2208, 1728, 2208, 1728, 1728},
        {6304, 6048, 4416, 6048, 4416, 4416},
        {16704, 15552, 12096, 15552, 12096, 12096},
        {43008, 41472, 31104, 41472, 31104, 31104},
        {115200, 110592, 82944, 110592, 82944, 82944},
        {297216, 286848, 221184, 286848, 221184, 221184},
        {801792, 774144, 573696, 774144, 573696, 573696},
        {2087424, 2004480, 1548288, 2004480, 1548288, 1548288},
        {5501952, 5391360, 4008960, 5391360, 4008960, 4008960},
        // s = 2, t = 2..16
        {8, 6, 4, 4, 4, 4},
        {20, 16, 12, 12, 12, 8},
        {52, 44, 32, 36, 32, 24},
        {136, 120, 88, 96, 88, 64},
        {352, 312, 240, 264, 240, 176},
        {928, 864, 624, 720, 624, 480},
        {2400, 2208, 1728, 1936, 1728, 1248},
        {6304, 6048, 4416, 5280, 4416, 3456},
        {16704, 15552, 12096, 14400, 12096, 8832},
        {43008, 41472, 31104, 38016, 31104, 24192},
        {115200, 110592, 82944, 103680, 82944, 62208},
        {297216, 286848, 221184, 269568, 221184, 165888},
        {801792, 774144, 573696, 746496, 573696, 442368},
        {2087424, 2004480, 1548288, 1907712, 1548288, 1147392},
        {5501952, 5391360, 4008960, 5225472, 4008960, 3096576},
        // s = 3, t = 3..16
        {20, 16, 12, 12, 8, 8},
        {52, 44, 32, 32, 24, 24},
        {136, 120, 88, 88, 72, 64},
        {352, 312, 240, 248, 192, 176},
        {928, 864, 624, 672, 528, 480},
        {2400, 2208, 1728, 1824, 1440, 1248},
        {6304, 6048, 4416, 4896, 3872, 3456},
        {16704, 15552, 12096, 13248, 10560, 8832},
        {43008, 41472, 31104, 35136, 28800, 24192},
        {115200, 110592, 82944, 96768, 76032, 62208},
        {297216, 286848, 221184, 251136, 207360, 165888},
        {801792, 774144, 573696, 684288, 539136, 442368},
        {2087424, 2004480, 1548288, 1810944, 1492992, 1147392},
        {5501952, 5391360, 4008960, 4852224, 3815424, 3096576},
        // s = 4, t = 4..16
        {52, 40, 32, 32, 24, 16},
        {136, 112, 88, 88, 64, 48},
        {352, 304, 240, 240, 176, 144},
        {928, 800, 624, 656, 496, 384},
        {2400, 2208, 1728, 1792, 1344, 1056},
        {6304, 5856, 4416, 4704, 3648, 2880},
        {16704, 15552, 12096, 12864, 9792, 7744},
        {43008, 41472, 31104, 33408, 26496, 21120},
        {115200, 110592, 82944, 92160, 70272, 57600},
        {297216, 286848, 221184, 241920, 193536, 152064},
        {801792, 774144, 573696, 656640, 502272, 414720},
        {2087424, 2004480, 1548288, 1728000, 1368576, 1078272},
        {5501952, 5391360, 4008960, 4644864, 3621888, 2985984},
        // s = 5, t = 5..16
        {136, 104, 80, 80, 64, 48},
        {352, 288, 224, 224, 176, 128},
        {928, 784, 608, 624, 480, 352},
        {2400, 2080, 1600, 1696, 1312, 992},
        {6304, 5664, 4416, 4608, 3584, 2688},
        {16704, 15168, 11712, 12288, 9408, 7296},
        {43008, 39936, 31104, 33408, 25728, 19584},
        {115200, 107136, 82944, 87936, 66816, 52992},
        {297216, 283392, 221184, 241920, 184320, 140544},
        {801792, 739584, 573696, 633600, 483840, 387072},
        {2087424, 1990656, 1548288, 1700352, 1313280, 1004544},
        {5501952, 5225472, 4008960, 4478976, 3456000, 2737152},
        // s = 6, t = 6..16
        {352, 272, 208, 208, 160, 128},
        {912, 752, 576, 576, 448, 352},
        {2400, 2048, 1568, 1600, 1248, 960},
        {6240, 5376, 4160, 4352, 3392, 2624},
        {16704, 14784, 11328, 11840, 9216, 7168},
        {43008, 39168, 30336, 31488, 24576, 18816},
        {115200, 103680, 79872, 85632, 66816, 51456},
        {297216, 276480, 214272, 228864, 175872, 133632},
        {801792, 732672, 566784, 619776, 483840, 368640},
        {2087424, 1907712, 1479168, 1654272, 1267200, 967680},
        {5501952, 5114880, 3981312, 4368384, 3400704, 2626560},
        // s = 7, t = 7..16
        {912, 704, 544, 544, 416, 320},
        {2368, 1952, 1504, 1504, 1152, 896},
        {6208, 5312, 4096, 4160, 3200, 2496},
        {16192, 13952, 10752, 11328, 8704, 6784},
        {43008, 38400, 29568, 30848, 23680, 18432},
        {112128, 101760, 78336, 81792, 62976, 49152},
        {297216, 269568, 207360, 222720, 171264, 133632},
        {781056, 718848, 552960, 591360, 457728, 351744},
        {2087424, 1907712, 1465344, 1608192, 1239552, 967680},
        {5428224, 4962816, 3815424, 4276224, 3308544, 2534400},
        // s = 8, t = 8..16
        {2368, 1824, 1408, 1408, 1088, 832},
        {6144, 5056, 3904, 3904, 3008, 2304},
        {16064, 13760, 10624, 10816, 8320, 6400},
        {41728, 36224, 27904, 29440, 22656, 17408},
        {110976, 99456, 76800, 80128, 61696, 47360},
        {289536, 264192, 203520, 212736, 163584, 125952},
        {766464, 698112, 539136, 579072, 445440, 342528},
        {2022912, 1866240, 1437696, 1534464, 1182720, 915456},
        {5363712, 4948992, 3815424, 4184064, 3216384, 2479104},
        // s = 9, t = 9..16
        {6144, 4736, 3648, 3648, 2816, 2176},
        {15936, 13120, 10112, 10112, 7808, 6016},
        {41728, 35712, 27520, 28032, 21632, 16640},
        {108416, 93952, 72448, 76288, 58880, 45312},
        {288768, 258048, 198912, 207616, 160256, 123392},
        {749568, 685056, 528384, 551424, 425472, 327168},
        {1987584, 1810944, 1396224, 1500672, 1158144, 890880},
        {5216256, 4838400, 3732480, 3984384, 3068928, 2365440},
        // s = 10, t = 10..16
        {15936, 12288, 9472, 9472, 7296, 5632},
        {41344, 34048, 26240, 26240, 20224, 15616},
        {108160, 92672, 71424, 72704, 56064, 43264},
        {281600, 243712, 187904, 197888, 152576, 117760},
        {749568, 669696, 516096, 538624, 415232, 320512},
        {1943040, 1777152, 1370112, 1430016, 1102848, 850944},
        {5160960, 4700160, 3621888, 3892224, 3001344, 2316288},
        // s = 11, t = 11..16
        {41344, 31872, 24576, 24576, 18944, 14592},
        {107264, 88320, 68096, 68096, 52480, 40448},
        {280576, 240384, 185344, 188672, 145408, 112128},
        {730112, 632320, 487424, 513536, 395776, 305152},
        {1943040, 1737216, 1339392, 1397760, 1077248, 830464},
        {5041152, 4611072, 3554304, 3710976, 2860032, 2205696},
        // s = 12, t = 12..16
        {107264, 82688, 63744, 63744, 49152, 37888},
        {278272, 229120, 176640, 176640, 136192, 104960},
        {728064, 623616, 480768, 489472, 377344, 290816},
        {1893888, 1640448, 1264640, 1332224, 1027072, 791552},
        {5041152, 4506624, 3474432, 3625984, 2795520, 2154496},
        // s = 13, t = 13..16
        {278272, 214528, 165376, 165376, 127488, 98304},
        {721920, 594432, 458240, 458240, 353280, 272384},
        {1888768, 1617920, 1247232, 1269760, 978944, 754688},
        {4914176, 4255744, 3280896, 3456000, 2664448, 2054144},
        // s = 14, t = 14..16
        {721920, 556544, 429056, 429056, 330752, 254976},
        {1872896, 1542144, 1188864, 1188864, 916480, 706560},
        {4899840, 4197376, 3235840, 3294208, 2539520, 1957888},
        // s = 15, t = 15..16
        {1872896, 1443840, 1113088, 1113088, 858112, 661504},
        {4858880, 4000768, 3084288, 3084288, 2377728, 1832960},
        // s = 16, t = 16..16
        {4858880, 3745792, 2887680, 2887680, 2226176, 1716224},
    }};

// The bound is computed in double precision: its relative error stays below 1e-13, so a margin of
// 1e-9 keeps it an upper bound.
constexpr double margin = 1 + 1e-9;

// Exponents k up to this (parts at most r < 64).
constexpr int most_parts = 64;

// Per k and t (t capped at the table's size, whose ratios hold beyond it): the owner part's
// terms in mean[W^k] / 3^(t k), that is (phi(t, free) / 3^t)^k, and rho_beside(t)^k and
// rho_in(t)^k; and the matched part's (2/3)^k.
struct power_tables {
  double scale[most_parts + 1][forest_table_size + 1];
  double beside[most_parts + 1][forest_table_size + 1];
  double in[most_parts + 1][forest_table_size + 1];
  double lone[most_parts + 1];
};

const power_tables& powers() {
  static const power_tables table = [] {
    power_tables p{};
    for (int t = 1; t <= forest_table_size; t++) {
      const forest_weights& w = forest_table[static_cast<std::size_t>(t - 1)];
      const double free = static_cast<double>(w.free);
      const double scale = free / std::pow(3.0, t);
      for (int k = 1; k <= most_parts; k++) {
        p.scale[k][t] = std::pow(scale, k);
        p.beside[k][t] = std::pow(static_cast<double>(w.beside) / free, k);
        p.in[k][t] = std::pow(static_cast<double>(w.in) / free, k);
      }
    }
    for (int k = 1; k <= most_parts; k++) p.lone[k] = std::pow(2.0 / 3.0, k);
    return p;
  }();
  return table;
}

// A part of the packings, as a double: most fit 64 bits, whose conversion is one instruction.
double real(u128 x) {
  return x >> 64 ? static_cast<double>(x) : static_cast<double>(static_cast<std::uint64_t>(x));
}

// What the bound reads of a graph on m vertices, as shares of its packings: per vertex the free
// and the beside share (in is the rest), and u (step 5).
struct vertex_shares {
  int m;
  double free[64], beside[64], u[64];
};

// A vertex's free and beside shares.
struct shares {
  double free, beside;
};

// An owner part's term grows with free + lambda beside for a lambda in [0, 1) (step 5: it is
// rho_in^k + (1 - rho_in^k) (free + lambda beside), as phi is largest free, then beside, then in):
// the largest over the vertices is that over the lines of their upper envelope on [0, 1], found
// from the line highest at 0 by the next one to cross it, again and again.
int share_envelope(const vertex_shares& v, shares* lines) {
  int c = 0;
  for (int a = 1; a < v.m; a++)
    if (v.free[a] > v.free[c] || (v.free[a] == v.free[c] && v.beside[a] > v.beside[c])) c = a;
  int size = 0;
  lines[size++] = {v.free[c], v.beside[c]};
  for (;;) {
    // The line with more beside that crosses c's first, at (free_c - free_a) / (beside_a -
    // beside_c) <= 1; fractions compared crosswise, both denominators positive.
    int next = -1;
    for (int a = 0; a < v.m; a++) {
      const double rise = v.beside[a] - v.beside[c], fall = v.free[c] - v.free[a];
      if (rise <= 0 || fall > rise) continue;
      if (next >= 0) {
        const double next_rise = v.beside[next] - v.beside[c], next_fall = v.free[c] - v.free[next];
        const double earlier = fall * next_rise - next_fall * rise;
        if (earlier > 0 || (earlier == 0 && v.beside[a] <= v.beside[next])) continue;
      }
      next = a;
    }
    if (next < 0) return size;
    c = next;
    lines[size++] = {v.free[c], v.beside[c]};
  }
}

// The terms step 6 multiplies, for one k, each over 3^(size k): an owner part's largest per size
// t >= 2 (for the sizes asked), and the product of the first c matched parts'.
struct part_terms {
  const shares* front;
  int front_size, k;
  double owner[most_parts + 1];
  double matched[most_parts + 1];
  int most_matched;
};

// The terms for k parts: the matched parts' up to min(k, left, m / 2), the owner parts' of the
// sizes in `owner_sizes` (bit t).
void start_terms(part_terms& terms, int k, int left, const double* sorted_u, int m,
                 mask owner_sizes) {
  const power_tables& p = powers();
  terms.k = k;
  terms.most_matched = std::min({k, left, m / 2});
  terms.matched[0] = 1;
  for (int c = 1; c <= terms.most_matched; c++) {
    const double u = sorted_u[2 * c - 1];
    terms.matched[c] = terms.matched[c - 1] * (u + (1 - u) * p.lone[k]);
  }
  for (; owner_sizes; owner_sizes &= owner_sizes - 1) {
    const int t = lowest(owner_sizes);
    const int row = std::min(t, forest_table_size);
    const double in = p.in[k][row];
    const double lambda = (p.beside[k][row] - in) / (1 - in);
    double most = 0;
    for (int i = 0; i < terms.front_size; i++)
      most = std::max(most, terms.front[i].free + lambda * terms.front[i].beside);
    terms.owner[t] = p.scale[k][row] * (in + (1 - in) * most);
  }
}

// The ways to write r as sizes of parts, for r up to profile_most: parts of one vertex are matched
// parts, the others owner parts (at most 8 of them, of 2 vertices or more).
constexpr int profile_most = 16;
struct profile {
  int matched, owners;
  int size[profile_most / 2];
};
// The profiles of r with k parts, and the owner parts' sizes among them (bit t).
struct profile_list {
  std::vector<profile> listed;
  mask owner_sizes = 0;
};
using profiles_by_parts = std::vector<profile_list>; // [k]

void list_profiles(int left, int most, std::vector<int>& sizes, profiles_by_parts& out) {
  if (left == 0) {
    profile p{0, 0, {}};
    profile_list& list = out[sizes.size()];
    for (int t : sizes) {
      if (t == 1) {
        p.matched++;
      } else {
        p.size[p.owners++] = t;
        list.owner_sizes |= bit(t);
      }
    }
    list.listed.push_back(p);
    return;
  }
  for (int t = std::min(left, most); t >= 1; t--) {
    sizes.push_back(t);
    list_profiles(left - t, t, sizes, out);
    sizes.pop_back();
  }
}

const profiles_by_parts& profiles_of(int left) {
  static const auto all = [] {
    std::vector<profiles_by_parts> lists(profile_most + 1);
    for (int r = 1; r <= profile_most; r++) {
      lists[r].resize(static_cast<std::size_t>(r) + 1);
      std::vector<int> sizes;
      list_profiles(r, r, sizes, lists[r]);
    }
    return lists;
  }();
  return all[static_cast<std::size_t>(left)];
}

// The largest product of terms, for one k, over the profiles listed.
double most_listed(const part_terms& terms, const profile_list& list) {
  double most = 0;
  for (const profile& p : list.listed) {
    if (p.matched > terms.most_matched) continue;
    double product = terms.matched[p.matched];
    for (int i = 0; i < p.owners; i++) product *= terms.owner[p.size[i]];
    most = std::max(most, product);
  }
  return most;
}

// The same for `left` beyond profile_most (every owner size's term made), by the owner parts'
// sizes, one more part at a time.
double most_by_sums(const part_terms& terms, int left) {
  const int k = terms.k;
  double most = 0;
  // sums[s]: the largest product of j owner parts' terms of sizes adding up to s.
  double sums[most_parts + 1], next[most_parts + 1];
  std::fill(sums, sums + left + 1, 0.0);
  sums[0] = 1;
  for (int j = 0; j <= k; j++) {
    const int c = k - j;
    if (c <= terms.most_matched && left - c >= 2 * j)
      most = std::max(most, sums[left - c] * terms.matched[c]);
    if (2 * (j + 1) > left) break;
    std::fill(next, next + left + 1, 0.0);
    for (int s = 2 * j; s <= left; s++) {
      if (sums[s] == 0) continue;
      for (int t = 2; s + t <= left; t++)
        next[s + t] = std::max(next[s + t], sums[s] * terms.owner[t]);
    }
    std::copy(next, next + left + 1, sums);
  }
  return most;
}

// The largest product for k parts over `left` vertices (step 6), its terms made here.
double most_for(part_terms& terms, int k, int left, const double* sorted_u, int m) {
  if (left <= profile_most) {
    const profile_list& list = profiles_of(left)[static_cast<std::size_t>(k)];
    start_terms(terms, k, left, sorted_u, m, list.owner_sizes);
    return most_listed(terms, list);
  }
  start_terms(terms, k, left, sorted_u, m, low_bits(left + 1) & ~low_bits(2));
  return most_by_sums(terms, left);
}

// The `wanted` largest of u[0..m-1], largest first.
void largest(const double* u, int m, int wanted, double* top) {
  int size = 0;
  for (int i = 0; i < m; i++) {
    const double x = u[i];
    if (size == wanted) {
      if (x <= top[size - 1]) continue;
      size--;
    }
    int at = size++;
    for (; at > 0 && top[at - 1] < x; at--) top[at] = top[at - 1];
    top[at] = x;
  }
}

// The bound over pp 3^left (steps 5 and 6). With a limit > 0, 0 instead where the bound falls
// below it: then every k's product falls below limit^k, and no roots are taken.
// What steps 5 and 6 read of the shares: their envelope, and the largest u, sorted.
struct growth_input {
  shares front[64];
  part_terms terms;
  double sorted_u[64];
};

void growth_input_of(const vertex_shares& v, int left, growth_input& in) {
  in.terms.front = in.front;
  in.terms.front_size = share_envelope(v, in.front);
  // Step 5 reads the 2c-th largest u for c up to min(left, m / 2).
  largest(v.u, v.m, std::min(2 * left, v.m), in.sorted_u);
}

double growth_bound(const vertex_shares& v, int left, double limit = 0) {
  growth_input in;
  growth_input_of(v, left, in);
  double most[most_parts + 1];
  bool reaches = limit <= 0;
  double limit_k = 1;
  for (int k = 1; k <= left; k++) {
    most[k] = most_for(in.terms, k, left, in.sorted_u, v.m);
    limit_k *= limit;
    reaches |= most[k] >= limit_k;
  }
  if (!reaches) return 0;
  double best = 0, best_k = 0; // best_k: best^k, kept as k grows
  for (int k = 1; k <= left; k++) {
    best_k *= best;
    // most^(1/k) beats best exactly when most beats best^k.
    if (most[k] > best_k) {
      best = std::pow(most[k], 1.0 / k);
      best_k = most[k];
    }
  }
  return best;
}

// Whether the bound over pp 3^left reaches limit: whether some k's product reaches limit^k.
bool growth_reaches(const vertex_shares& v, int left, double limit) {
  growth_input in;
  growth_input_of(v, left, in);
  double limit_k = 1;
  for (int k = 1; k <= left; k++) {
    limit_k *= limit;
    if (most_for(in.terms, k, left, in.sorted_u, v.m) >= limit_k) return true;
  }
  return false;
}

double scale_of(double pp, int left) {
  return pp * real(power_of_three(left)) * margin;
}

double shares_of(const packing_parts& parts, vertex_shares& v);

// The shares of the graph on 0..m-1 of rows, counted here; returns pp. A packing holds at most
// one vertex of a closed neighbourhood: the parts from packings that hold each add up over it.
double shares_of(const mask* rows, int m, vertex_shares& v) {
  v.m = m;
  if (m > 40) {
    u128 holding[64], avoid[64], avoid_near[64];
    const u128 pp = pack_marginals(rows, m, holding);
    for (int a = 0; a < m; a++) {
      u128 near = holding[a];
      for (mask nb = rows[a] & low_bits(m); nb; nb &= nb - 1) near += holding[lowest(nb)];
      avoid[a] = pp - holding[a];
      avoid_near[a] = pp - near;
    }
    return shares_of(packing_parts{pp, avoid, avoid_near, m}, v);
  }
  // Up to 40 vertices every part fits 64 bits.
  std::uint64_t holding[64];
  mask close[64];
  const std::uint64_t pp = pack_marginals_narrow(rows, m, holding, close);
  const double inverse = 1 / static_cast<double>(pp);
  for (int a = 0; a < m; a++) {
    std::uint64_t near = holding[a];
    for (mask nb = rows[a] & low_bits(m); nb; nb &= nb - 1) near += holding[lowest(nb)];
    v.free[a] = static_cast<double>(pp - near) * inverse;
    v.beside[a] = static_cast<double>(near - holding[a]) * inverse;
    v.u[a] = v.free[a];
  }
  return static_cast<double>(pp);
}

double shares_of(const packing_parts& parts, vertex_shares& v) {
  const double pp = real(parts.pp), inverse = 1 / pp;
  v.m = parts.m;
  for (int a = 0; a < parts.m; a++) {
    v.free[a] = real(parts.avoid_near[a]) * inverse;
    v.beside[a] = real(parts.avoid[a] - parts.avoid_near[a]) * inverse;
    v.u[a] = parts.both_free ? parts.both_free[a] : v.free[a];
  }
  return pp;
}

// completion_bound when it may win under rule, else nothing.
std::optional<double> bound_if_winning(double pp, const vertex_shares& v, int left,
                                       const win_rule& rule) {
  const double scale = scale_of(pp, left);
  if (rule.threshold < 0) return scale * growth_bound(v, left);
  // may_win(b) holds exactly when b reaches the least whole value that wins.
  const double least = static_cast<double>(rule.threshold) + (rule.ties ? 0 : 1);
  const double best = growth_bound(v, left, least / scale);
  if (best == 0) return std::nullopt;
  const double bound = scale * best;
  if (!may_win(bound, rule)) return std::nullopt;
  return bound;
}

// psi over 3^t, by s, t and the pair of the two ends' states: FF, FB, FI, BB, BI, II.
struct ear_forest_shares {
  double of[ear_forest_most + 1][ear_forest_most + 1][6];
};

const ear_forest_shares& ear_forests() {
  static const ear_forest_shares table = [] {
    ear_forest_shares e{};
    std::size_t row = 0;
    for (int s = 1; s <= ear_forest_most; s++)
      for (int t = s; t <= ear_forest_most; t++, row++)
        for (std::size_t pair = 0; pair < 6; pair++)
          e.of[s][t][pair] = ear_forest_table[row][pair] / std::pow(3.0, t);
    return e;
  }();
  return table;
}

} // namespace

forest_weights forest_weight(int t) {
  if (t <= forest_table_size) return forest_table[static_cast<std::size_t>(t - 1)];
  const u128 more = power_of_three(t - forest_table_size);
  const forest_weights& last = forest_table.back();
  return {last.free * more, last.beside * more, last.in * more};
}

ear_forest_weights ear_forest_weight(int s, int t) {
  // The rows run by s, then t from s.
  const int row = (s - 1) * ear_forest_most - (s - 1) * (s - 2) / 2 + (t - s);
  ear_forest_weights w;
  for (std::size_t pair = 0; pair < 6; pair++)
    w.of[pair] = ear_forest_table[static_cast<std::size_t>(row)][pair];
  return w;
}

void pair_free_shares(const mask* rows, int m, u128 pp, const u128* avoid_near,
                      const std::uint64_t* both, double* both_free) {
  const auto all = static_cast<std::uint64_t>(pp);
  const double inverse = 1 / static_cast<double>(all);
  const mask placed = low_bits(m);
  // sums[u][x]: the part from packings that hold u and x (u itself when they are one); near[v][x]:
  // from those that hold x and a vertex of v's closed neighbourhood (one at most, so the parts
  // add up).
  std::uint64_t sums[40][40], near[40][40];
  for (int v = 0; v < m; v++)
    for (int u = 0; u <= v; u++) sums[v][u] = sums[u][v] = both[v * m + u];
  int closed[40][40], size[40];
  for (int v = 0; v < m; v++) {
    size[v] = 0;
    for (mask f = (rows[v] & placed) | bit(v); f; f &= f - 1) closed[v][size[v]++] = lowest(f);
    std::uint64_t* row = near[v];
    const std::uint64_t* first = sums[closed[v][0]];
    for (int x = 0; x < m; x++) row[x] = first[x];
    for (int i = 1; i < size[v]; i++) {
      const std::uint64_t* next = sums[closed[v][i]];
      for (int x = 0; x < m; x++) row[x] += next[x];
    }
  }
  std::uint64_t most[40] = {};
  for (int v = 0; v < m; v++) {
    const auto free_v = static_cast<std::uint64_t>(avoid_near[v]);
    const std::uint64_t* row = near[v];
    for (int w = v + 1; w < m; w++) {
      // The packings that hold a vertex of w's closed neighbourhood, and of v's too.
      std::uint64_t hit_both = 0;
      for (int i = 0; i < size[w]; i++) hit_both += row[closed[w][i]];
      const std::uint64_t hit_w_only = (all - static_cast<std::uint64_t>(avoid_near[w])) - hit_both;
      const std::uint64_t free_both = free_v - hit_w_only;
      most[v] = std::max(most[v], free_both);
      most[w] = std::max(most[w], free_both);
    }
  }
  for (int v = 0; v < m; v++) both_free[v] = static_cast<double>(most[v]) * inverse;
}

double completion_bound(const packing_parts& parts, int left) {
  vertex_shares v;
  const double pp = shares_of(parts, v);
  return scale_of(pp, left) * growth_bound(v, left);
}

double completion_bound(const mask* rows, int m, int left) {
  vertex_shares v;
  const double pp = shares_of(rows, m, v);
  return scale_of(pp, left) * growth_bound(v, left);
}

std::optional<double> winning_bound(const packing_parts& parts, int left, const win_rule& rule) {
  vertex_shares v;
  const double pp = shares_of(parts, v);
  return bound_if_winning(pp, v, left, rule);
}

std::optional<double> winning_bound(const mask* rows, int m, int left, const win_rule& rule) {
  vertex_shares v;
  const double pp = shares_of(rows, m, v);
  return bound_if_winning(pp, v, left, rule);
}

bool may_win(double bound, const win_rule& rule) {
  if (rule.threshold < 0) return true;
  // Every graph below has a whole pp value of at most the bound.
  if (bound >= 0x1p126) return true;
  return rule.wins(static_cast<u128>(bound));
}

bool completions_may_win(const packing_parts& parts, int left, const win_rule& rule) {
  if (left == 0) return rule.wins(parts.pp);
  if (rule.threshold < 0) return true;
  return winning_bound(parts, left, rule).has_value();
}

bool completions_may_win(const mask* rows, int m, int left, const win_rule& rule) {
  if (left == 0) return rule.wins(pack_value(rows, m));
  if (rule.threshold < 0) return true;
  vertex_shares v;
  const double pp = shares_of(rows, m, v);
  const double least = static_cast<double>(rule.threshold) + (rule.ties ? 0 : 1);
  return growth_reaches(v, left, least / scale_of(pp, left));
}

void first_ear_terms_of(const packing_parts& parts, int left, const win_rule& rule,
                        first_ear_terms& out) {
  out.left = left;
  out.open = rule.threshold < 0 || left > ear_forest_most;
  if (out.open) return;
  vertex_shares v;
  const double pp = shares_of(parts, v);
  shares front[64];
  part_terms terms;
  terms.front = front;
  terms.front_size = share_envelope(v, front);
  double sorted_u[64];
  largest(v.u, v.m, std::min(2 * left, v.m), sorted_u);
  const double least = static_cast<double>(rule.threshold) + (rule.ties ? 0 : 1);
  const double limit = least / scale_of(pp, left);
  constexpr double never = std::numeric_limits<double>::infinity();
  double limit_k = 1;
  for (int k = 1; k <= left; k++) {
    limit_k *= limit;
    start_terms(terms, k, left, sorted_u, v.m, low_bits(left) & ~low_bits(2));
    // With the first ear's tree of t vertices, the other k - 1 parts hold left - t.
    for (int t = left - k + 1; t >= 1; t--) {
      const int rest = left - t;
      double most = 0;
      if (rest == 0)
        most = k == 1 ? 1 : 0;
      else if (k > 1)
        most = most_listed(terms, profiles_of(rest)[static_cast<std::size_t>(k - 1)]);
      out.need[t][k] = most > 0 ? limit_k / most : never;
    }
  }
  // Only the trees of sizes t whose term could reach with both ends free are read.
  const ear_forest_shares& e = ear_forests();
  for (int s = 1; s < left; s++) {
    out.hopeful[s] = 0;
    for (int t = s; t <= left; t++) {
      double power = 1;
      for (int k = 1; k <= left - t + 1; k++) {
        power *= e.of[s][t][0];
        if (power >= out.need[t][k]) out.hopeful[s] |= std::uint32_t{1} << t;
      }
    }
  }
}

bool first_ear_may_win(const first_ear_terms& terms, int s, const double (&ends)[3][3]) {
  if (terms.open) return true;
  // The ends' shares by the pair of their states (psi is the same both ways round); a one-vertex
  // ear puts its ends, both in, two apart.
  const double by_pair[6] = {ends[0][0], ends[0][1] + ends[1][0], ends[0][2] + ends[2][0],
                             ends[1][1], ends[1][2] + ends[2][1], s == 1 ? 0 : ends[2][2]};
  const ear_forest_shares& e = ear_forests();
  for (std::uint32_t each = terms.hopeful[s]; each; each &= each - 1) {
    const int t = std::countr_zero(each);
    const double* psi = e.of[s][t];
    double power[6] = {1, 1, 1, 1, 1, 1};
    for (int k = 1; k <= terms.left - t + 1; k++) {
      double mean = 0;
      for (int pair = 0; pair < 6; pair++) {
        power[pair] *= psi[pair];
        mean += by_pair[pair] * power[pair];
      }
      if (mean >= terms.need[t][k]) return true;
    }
  }
  return false;
}

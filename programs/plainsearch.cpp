// plainsearch: the unordered ear search. Every admissible ear at every level, in both
// orientations, no minimality test; a closed ear of up to c new vertices on a start cycle of c,
// an open ear of s new vertices between non-adjacent vertices at distance d when d + s <= c.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "distances.h"
#include "evaluate.h"
#include "plain.h"
#include "program.h"
#include "subtree_table.h"
#include "workspace.h"

namespace plainsearch {

// The straightforward search, with generate's arguments: the seeding call (next = 0) lays each
// start cycle in turn; an inner call tries every closed ear, then every open ear, and each
// completed graph goes to evaluate_graph.
void generate(int next, int maxcycle) {
  if (next == n) {
    evaluate_graph();
    return;
  }
  if (next == 0) {
    for (int c = 3; c < n; c++) {
      lay_cycle(c);
      generate(c, c);
      clear_cycle(c);
    }
    return;
  }
  constexpr ll far = 1023456789123456789LL;
  vvi dists(next, vi(next, far));
  compute_mindists(dists, next, far);
  if (n - next > 1)
    for (int s = 2; s <= std::min(maxcycle, n - next); s++) {
      lay_path(next, s);
      for (int j = 0; j < next; j++) {
        set_edge(j, next, true);
        set_edge(j, next + s - 1, true);
        generate(next + s, maxcycle);
        set_edge(j, next, false);
        set_edge(j, next + s - 1, false);
      }
      clear_path(next, s);
    }
  for (int s = 1; s <= n - next; s++) {
    lay_path(next, s);
    for (int j = 0; j < next; j++)
      for (int k = 0; k < next; k++) {
        if (k == j || has_edge(j, k) || dists[j][k] + s > maxcycle) continue;
        set_edge(j, next, true);
        set_edge(k, next + s - 1, true);
        generate(next + s, maxcycle);
        set_edge(j, next, false);
        set_edge(k, next + s - 1, false);
      }
    clear_path(next, s);
  }
}

// "2G", "512M", "64k" or a plain number of bytes.
std::optional<std::size_t> parse_size(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) digits++;
  if (digits == 0 || digits > 15) return std::nullopt;
  std::size_t value = std::stoull(text.substr(0, digits));
  std::string unit = text.substr(digits);
  if (unit.empty() || unit == "B") return value;
  const std::string units = "KMGT";
  if (unit.size() > 3 || units.find(static_cast<char>(std::toupper(unit[0]))) == std::string::npos)
    return std::nullopt;
  if (unit.size() > 1 && unit.substr(1) != "B" && unit.substr(1) != "iB") return std::nullopt;
  for (std::size_t i = 0; i <= units.find(static_cast<char>(std::toupper(unit[0]))); i++) {
    if (value > SIZE_MAX / 1024) return std::nullopt; // does not fit
    value *= 1024;
  }
  return value;
}

} // namespace plainsearch

extern const program_description plainsearch_program{
    "plainsearch",
    "unordered ear search",
    R"(  plainsearch 9                           search n = 9
  echo 9 | plainsearch                    the same, n on standard input
  plainsearch 9 --threshold 4700 --format graph6
  plainsearch 8 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  plainsearch 13 -j 0 --progress          every core, progress on standard error
  plainsearch 14 --part 3/8 > part3.txt   one part of a cluster run; --merge joins them
  plainsearch 9 --reference               the straightforward search, for comparison
)",
    R"(plainsearch counts the completed graphs below a partial graph once per isomorphism class and start
cycle, with nauty, and reuses the count for every later graph of that class (--no-reuse turns this
off; the output is the same).
)",
    &plain_engine,
    [] { plainsearch::generate(0, -1); },
    {
        {"--no-reuse", nullptr, "search every partial graph, isomorphic ones too", option_role::run,
         [](const std::string&, run_options& o) {
           o.reuse = false;
           return std::string();
         }},
        {"--memory", "SIZE",
         "bytes for the counts of searched partial graphs, e.g. 512M or 4G (default: three "
         "quarters of the memory the process may use: physical memory, or its control group's "
         "limit, such as a Slurm job's --mem, when lower); a full table replaces counts, exact "
         "but slower, and says so once on standard error",
         option_role::run,
         [](const std::string& v, run_options& o) {
           o.memory = plainsearch::parse_size(v);
           return o.memory ? std::string()
                           : "--memory needs a size such as 512M or 4G (decimal digits and an "
                             "optional K, M, G or T), got \"" +
                                 v + "\"";
         },
         nullptr, "1G"},
    }};

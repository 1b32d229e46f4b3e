// ordersearch: the ordered ear search with minimality pruning. Ears in non-decreasing attachment
// order, minimal graphs only (removing any edge leaves a bridge), closed ears of at most c - 1
// new vertices, open ears of s new vertices only where the shortest distance d has d + s < c.
#include "distances.h"
#include "ears.h"
#include "evaluate.h"
#include "minimality.h"
#include "ordered.h"
#include "program.h"
#include "workspace.h"

namespace ordersearch {

// The straightforward search, with generate's arguments: the seeding call (next = 0) lays each
// start cycle in turn; an inner call prunes graphs that are not minimal, builds the distance
// table and tries the ears in order; each minimal completed graph goes to evaluate_graph.
void generate(int next, int maxcycle, pii minadd) {
  if (next == n) {
    if (minimallyconnected(n)) evaluate_graph();
    return;
  }
  if (next == 0) {
    for (int c = 3; c < n; c++) {
      lay_cycle(c);
      generate(c, c, minadd);
      clear_cycle(c);
    }
    return;
  }
  if (!minimallyconnected(next)) return;
  constexpr ll far = 1023456789123456789LL;
  vvi dists(next, vi(next, far));
  compute_mindists(dists, next, far);
  ordered_ears(next, maxcycle, minadd, dists, generate);
}

} // namespace ordersearch

extern const program_description ordersearch_program{
    "ordersearch",
    "ordered ear search, minimal graphs, shortest-distance bound",
    R"(  ordersearch 12                          search n = 12
  echo 12 | ordersearch                   the same, n on standard input
  ordersearch 12 --threshold 82943 --format graph6
  ordersearch 10 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  ordersearch 18 -j 0 --progress          every core, progress on standard error
  ordersearch 20 --part 3/8 > part3.txt   one part of a cluster run; --merge joins them
  ordersearch 12 --reference              the straightforward search, for comparison
)",
    "",
    &ordered_shortest_engine,
    [] { ordersearch::generate(0, -1, pii(-1, -1)); },
    {}};

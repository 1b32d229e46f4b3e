// longsearch: ordersearch with one change: while three or more vertices remain to be placed, an
// open ear is bounded by the longest-path entry of its two attachment vertices instead of their
// shortest distance.
#include "distances.h"
#include "ears.h"
#include "evaluate.h"
#include "minimality.h"
#include "ordered.h"
#include "program.h"
#include "workspace.h"

namespace longsearch {

// The straightforward search, with generate's arguments, as ordersearch's except for the table.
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
  vvi dists(next, vi(next, -1));
  if (n - next > 2)
    compute_maxdists(dists);
  else
    compute_mindists(dists, next, 1023456789);
  ordered_ears(next, maxcycle, minadd, dists, generate);
}

} // namespace longsearch

extern const program_description longsearch_program{
    "longsearch",
    "ordered ear search, minimal graphs, longest-path bound",
    R"(  longsearch 12                           search n = 12
  echo 12 | longsearch                    the same, n on standard input
  longsearch 12 --threshold 82943 --format graph6
  longsearch 10 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  longsearch 19 -j 0 --progress           every core, progress on standard error
  longsearch 21 --part 3/8 > part3.txt    one part of a cluster run; --merge joins them
  longsearch 12 --reference               the straightforward search, for comparison
)",
    "",
    &ordered_longest_engine,
    [] { longsearch::generate(0, -1, pii(-1, -1)); },
    {}};

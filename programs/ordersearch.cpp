// Ordered ear search: ears in non-decreasing attachment order, minimal graphs only, shortest
// distances bound open ears.
#include <algorithm>

#include "distances.h"
#include "evaluate.h"
#include "minimality.h"
#include "workspace.h"

namespace {
constexpr ll far = 1023456789123456789LL;
}

void generate(int next, int maxcycle, pii minadd) {
  if (next == n) {
    if (!minimallyconnected(n)) return;
    evaluate_graph();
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
  vvi dists(next, vi(next, far));
  compute_mindists(dists, next, far);
  if (n - next > 1) {
    for (int s = 2; s <= std::min(maxcycle - 1, n - next); s++) {
      lay_path(next, s);
      for (int j = 0; j < next; j++) {
        if (pii(j, j) < minadd) continue;
        set_edge(j, next, true);
        set_edge(j, next + s - 1, true);
        generate(next + s, maxcycle, pii(j, j));
        set_edge(j, next, false);
        set_edge(j, next + s - 1, false);
      }
      clear_path(next, s);
    }
  }
  for (int s = 1; s <= n - next; s++) {
    lay_path(next, s);
    for (int j = 1; j < next; j++)
      for (int k = 0; k < j; k++) {
        if (pii(j, k) < minadd || has_edge(j, k) || dists[j][k] + s >= maxcycle) continue;
        set_edge(j, next, true);
        set_edge(k, next + s - 1, true);
        generate(next + s, maxcycle, pii(j, k));
        set_edge(j, next, false);
        set_edge(k, next + s - 1, false);
      }
    clear_path(next, s);
  }
}

int main() {
  start_run_from_stdin("ordersearch");
  generate(0, -1, pii(-1, -1));
  return finish_run();
}

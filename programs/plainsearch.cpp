// Unordered ear search: every admissible ear at every level, both orientations, no minimality test.
#include <algorithm>

#include "distances.h"
#include "evaluate.h"
#include "workspace.h"

namespace {
constexpr ll far = 1023456789123456789LL;
}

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
  vvi dists(next, vi(next, far));
  compute_mindists(dists, next, far);
  if (n - next > 1) {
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

int main() {
  start_run_from_stdin("plainsearch");
  generate(0, -1);
  return finish_run();
}

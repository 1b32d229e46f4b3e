/*
 * Tries the allowed ears on the placed vertices, closed ones first, handing each to generate and
 * then removing its edges so that the next starts from the same graph.
 */
#include "ears.h"

#include <algorithm>

#include "workspace.h"

void ordered_ears(int next, int maxcycle, pii minadd, vvi& dists,
                  void (*generate)(int next, int maxcycle, pii minadd)) {
  // A closed ear of s vertices makes a cycle of s + 1, so s stops at maxcycle - 1.
  if (n - next > 1)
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
  for (int s = 1; s <= n - next; s++) {
    lay_path(next, s);
    for (int j = 1; j < next; j++)
      for (int k = 0; k < j; k++) {
        // Here j > k, so pairs compare with minadd by their larger end first.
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

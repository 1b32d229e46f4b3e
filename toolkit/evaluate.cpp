#include "evaluate.h"

#include <cstdio>
#include <cstdlib>

#include "workspace.h"

void write_report(ll pp) {
  std::printf("%lld\n", pp);
  std::fflush(stdout);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      std::fputs(has_edge(i, j) ? "1\n" : "0\n", stdout);
      std::fflush(stdout);
    }
}

void evaluate_graph() {
  grafov += 1;
  vvi edges(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j) != has_edge(j, i)) {
        std::fputs("Nesymetricka matica susednosti!\n", stderr);
        // An internal failure must not look like a finished search.
        std::exit(1);
      }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j)) edges[i].push_back(j);
  ll pp = count_pp(edges);
  if (pp > cyclepp) {
    write_report(pp);
    std::exit(0);
  }
}

/*
 * Checks a completed graph's matrix for symmetry, turns it into neighbour lists for count_pp, and
 * passes a graph whose value is above cyclepp to found_graph.
 */
#include "evaluate.h"

#include <cstdio>
#include <cstdlib>

#include "output.h"
#include "workspace.h"

ll threshold = 0;
bool ties = false;

void report_and_exit(u128 pp, const mask* rows) {
  write_graph_report(pp, rows, n, report_format::matrix);
  std::exit(0);
}

find_handler on_find = report_and_exit;

void evaluate_graph() {
  // Counted before the checks, whether or not the graph wins.
  grafov += 1;
  vvi edges(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j) != has_edge(j, i)) {
        std::fputs("Nesymetricka matica susednosti!\n", stderr);
        // An internal failure must not look like a finished search.
        std::exit(1);
      }
  // Scanning j upwards leaves each neighbour list sorted.
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j)) edges[i].push_back(j);
  ll pp = count_pp(edges);
  if (pp > cyclepp) found_graph(static_cast<u128>(pp), adjmatrix.data());
}

// The evaluation of a completed graph on the workspace.
#include "evaluate.h"

#include "exits.h"
#include "workspace.h"

std::optional<win_rule> to_beat;

find_handler on_find;

void evaluate_graph() {
  grafov += 1;
  vvi edges(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j) != has_edge(j, i))
        // An internal failure must not look like a finished search.
        exit_with_text(exit_failure, "Nesymetricka matica susednosti!\n");
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (has_edge(i, j)) edges[i].push_back(j);
  ll pp = count_pp(edges);
  if (to_beat.value_or(win_rule{cyclepp, false}).wins(static_cast<u128>(pp)))
    on_find(static_cast<u128>(pp), adjmatrix.data());
}

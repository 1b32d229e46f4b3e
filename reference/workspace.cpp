// The straightforward search's workspace and its edit operations.
#include "workspace.h"

int n = 0;
std::vector<std::uint64_t> adjmatrix;
ll cyclepp = 0;
u128 grafov = 0;

void set_edge(int u, int v, bool on) {
  if (on) {
    adjmatrix[u] |= std::uint64_t{1} << v;
    adjmatrix[v] |= std::uint64_t{1} << u;
  } else {
    adjmatrix[u] &= ~(std::uint64_t{1} << v);
    adjmatrix[v] &= ~(std::uint64_t{1} << u);
  }
}

void lay_path(int first, int count) {
  for (int t = 0; t + 1 < count; t++) set_edge(first + t, first + t + 1, true);
}

void clear_path(int first, int count) {
  for (int t = 0; t + 1 < count; t++) set_edge(first + t, first + t + 1, false);
}

void lay_cycle(int c) {
  for (int j = 0; j < c; j++) set_edge(j, (j + 1) % c, true);
}

void clear_cycle(int c) {
  for (int j = 0; j < c; j++) set_edge(j, (j + 1) % c, false);
}

ll cycle_value(int vertices) {
  vvi edges(vertices);
  for (int i = 0; i < vertices; i++) {
    edges[i].push_back((i + 1) % vertices);
    edges[(i + 1) % vertices].push_back(i);
  }
  return count_pp(edges);
}

void size_workspace(int vertices) {
  n = vertices;
  adjmatrix.assign(n, 0);
  cyclepp = cycle_value(n);
}

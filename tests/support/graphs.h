// Small graphs for the tests, laid on the workspace or given as lists, and brute-force references.
#pragma once

#include <cstdint>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "pp2p.h"
#include "workspace.h"

using edge_list = std::vector<std::pair<int, int>>;

// Puts a graph with `vertices` vertices and the given edges on the workspace.
inline void load_graph(int vertices, const edge_list& edges) {
  n = vertices;
  adjmatrix.assign(vertices, 0);
  for (auto [u, v] : edges) set_edge(u, v, true);
}

// The graph as 64-bit rows: bit v of rows[u] set for the edge u-v.
inline std::vector<std::uint64_t> rows_of(int vertices, const edge_list& edges) {
  std::vector<std::uint64_t> rows(vertices, 0);
  for (auto [u, v] : edges) {
    rows[u] |= std::uint64_t{1} << v;
    rows[v] |= std::uint64_t{1} << u;
  }
  return rows;
}

inline edge_list cycle_edges(int first, int length) {
  edge_list e;
  for (int i = 0; i < length; i++) e.emplace_back(first + i, first + (i + 1) % length);
  return e;
}

inline edge_list join(edge_list a, const edge_list& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Adjacency lists of the workspace's first `vertices` vertices, ascending.
inline vvi workspace_lists(int vertices) {
  vvi lists(vertices);
  for (int i = 0; i < vertices; i++)
    for (int j = 0; j < vertices; j++)
      if (has_edge(i, j)) lists[i].push_back(j);
  return lists;
}

inline vvi lists_of(int vertices, const edge_list& edges) {
  vvi lists(vertices);
  for (auto [u, v] : edges) {
    lists[u].push_back(v);
    lists[v].push_back(u);
  }
  return lists;
}

// Random simple graph on `vertices` vertices, each edge present with probability p.
inline edge_list random_edges(std::mt19937_64& rng, int vertices, double p) {
  std::bernoulli_distribution coin(p);
  edge_list e;
  for (int u = 0; u < vertices; u++)
    for (int v = u + 1; v < vertices; v++)
      if (coin(rng)) e.emplace_back(u, v);
  return e;
}

// Random connected graph: a random spanning tree plus extra edges with probability p.
inline edge_list random_connected_edges(std::mt19937_64& rng, int vertices, double p) {
  edge_list e;
  for (int v = 1; v < vertices; v++)
    e.emplace_back(std::uniform_int_distribution<int>(0, v - 1)(rng), v);
  std::bernoulli_distribution coin(p);
  for (int u = 0; u < vertices; u++)
    for (int v = u + 1; v < vertices; v++) {
      bool present = false;
      for (auto [a, b] : e) present |= (a == u && b == v) || (a == v && b == u);
      if (!present && coin(rng)) e.emplace_back(u, v);
    }
  return e;
}

// Breadth-first distances from `source` in the lists; -1 where unreachable.
inline std::vector<int> bfs_distances(const vvi& lists, int source) {
  std::vector<int> dist(lists.size(), -1);
  std::queue<int> queue;
  dist[source] = 0;
  queue.push(source);
  while (!queue.empty()) {
    int v = queue.front();
    queue.pop();
    for (ll u : lists[v])
      if (dist[u] < 0) dist[u] = dist[v] + 1, queue.push(static_cast<int>(u));
  }
  return dist;
}

// The pp value by its definition: every vertex subset whose members are pairwise at distance
// at least 3 counts 2^(vertices - size).
// With `containing`, only the packings that hold that vertex count.
inline ll brute_force_pp(const vvi& lists, int containing = -1) {
  int vertices = static_cast<int>(lists.size());
  std::vector<std::vector<int>> dist;
  for (int v = 0; v < vertices; v++) dist.push_back(bfs_distances(lists, v));
  ll total = 0;
  for (std::uint64_t subset = 0; subset < (std::uint64_t{1} << vertices); subset++) {
    if (containing >= 0 && !(subset >> containing & 1)) continue;
    bool packing = true;
    int size = 0;
    for (int u = 0; u < vertices && packing; u++) {
      if (!(subset >> u & 1)) continue;
      size++;
      for (int v = u + 1; v < vertices && packing; v++)
        if ((subset >> v & 1) && dist[u][v] >= 0 && dist[u][v] < 3) packing = false;
    }
    if (packing) total += ll{1} << (vertices - size);
  }
  return total;
}

// The completion bound's slack, for bench/completion-slack: at every node of a family's
// construction trees for n = FIRST..LAST, the bound over the best pp value among the completed
// graphs below the node (by exhaustive descent), per number of vertices still to place, from the
// vertices' shares alone and with the sums over pairs. Nodes with no completed graph below them
// are counted but have no slack.
//
//   completion_slack bridgeless|blocks FIRST LAST
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "completions.h"
#include "minimal_family.h"
#include "packing.h"
#include "tree_nodes.h"

namespace {

// The node's bound from its packings, with or without the sums over pairs.
double bound_of(const tree_node& node, bool pairs) {
  const int m = node.m;
  u128 holding[64], avoid[64], avoid_near[64];
  std::vector<std::uint64_t> both(static_cast<std::size_t>(m * m));
  const u128 pp = pack_pairs(node.rows.data(), m, holding, both.data());
  for (int v = 0; v < m; v++) {
    u128 near = holding[v];
    for (int u = 0; u < m; u++)
      if (node.rows[static_cast<std::size_t>(v)] >> u & 1U) near += holding[u];
    avoid[v] = pp - holding[v];
    avoid_near[v] = pp - near;
  }
  double both_free[64];
  packing_parts parts{pp, avoid, avoid_near, m};
  if (pairs) {
    pair_free_shares(node.rows.data(), m, pp, avoid_near, both.data(), both_free);
    parts.both_free = both_free;
  }
  return completion_bound(parts, node.left);
}

struct slack {
  int nodes = 0;
  std::vector<double> shares, pairs;
};

std::string spread(std::vector<double>& ratios) {
  if (ratios.empty()) return "— | — | —";
  std::sort(ratios.begin(), ratios.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.3f | %.3f | %.3f", ratios.front(), ratios[ratios.size() / 2],
                ratios.back());
  return text;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "bridgeless" && std::string(argv[1]) != "blocks")) {
    std::fprintf(stderr, "usage: completion_slack bridgeless|blocks FIRST LAST\n");
    return 2;
  }
  const search_engine& engine =
      std::string(argv[1]) == "blocks" ? minimal_block_engine : minimal_bridgeless_engine;
  const int first = std::stoi(argv[2]), last = std::stoi(argv[3]);
  std::map<int, slack> by_left;
  for (int n = first; n <= last; n++)
    every_tree_node(engine, n, [&](const tree_node& node) {
      slack& s = by_left[node.left];
      s.nodes++;
      if (node.best_below == 0) return;
      const auto best = static_cast<double>(node.best_below);
      s.shares.push_back(bound_of(node, false) / best);
      s.pairs.push_back(bound_of(node, true) / best);
    });
  std::printf("| to place | nodes | with a graph below | shares: least | median | most | pairs: "
              "least | median | most |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (auto& [left, s] : by_left)
    std::printf("| %d | %d | %zu | %s | %s |\n", left, s.nodes, s.shares.size(),
                spread(s.shares).c_str(), spread(s.pairs).c_str());
  return 0;
}

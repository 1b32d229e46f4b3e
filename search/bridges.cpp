// Bridges by one depth-first walk (Tarjan's low points) over 64-bit rows: an edge from v down to
// its child c is a bridge exactly when nothing below c reaches back above c, that is when the
// lowest discovery time reachable from c's subtree by one back edge is c's own.
#include "bridges.h"

#include <algorithm>

bool bridgeless(const mask* rows, int m) {
  if (m == 0) return false;
  const mask placed = low_bits(m);
  int discovered[64], low[64], parent[64], stack[64];
  int clock = 0, depth = 0;
  mask seen = bit(0);
  discovered[0] = low[0] = clock++;
  parent[0] = -1;
  stack[depth++] = 0;
  while (depth > 0) {
    int v = stack[depth - 1];
    if (mask fresh = rows[v] & placed & ~seen) {
      int c = lowest(fresh);
      seen |= bit(c);
      parent[c] = v;
      discovered[c] = low[c] = clock++;
      // A neighbour seen before c is one of its ancestors: in an undirected depth-first walk
      // every edge off the tree joins a vertex to one of its ancestors. The edge to the parent
      // is the tree edge itself.
      for (mask back = rows[c] & seen & ~bit(v) & ~bit(c); back; back &= back - 1)
        low[c] = std::min(low[c], discovered[lowest(back)]);
      stack[depth++] = c;
    } else {
      depth--;
      if (int p = parent[v]; p >= 0) {
        if (low[v] > discovered[p]) return false;
        low[p] = std::min(low[p], low[v]);
      }
    }
  }
  return seen == placed;
}

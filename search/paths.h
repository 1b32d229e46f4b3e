// Distances and path lengths on graphs given as rows: breadth-first layers and capped longest
// paths.
#pragma once

#include "bits.h"

// Breadth-first search from src over the vertices in `allowed`, up to distance max_d or until
// every vertex of `wanted` is reached; layer[d] receives the vertices at distance d. Returns the
// number of layers written.
int layers_up_to(const mask* rows, mask allowed, int src, int max_d, mask wanted, mask* layer);

// The vertices of the first `count` layers.
inline mask ball_of(const mask* layer, int count) {
  mask ball = 0;
  for (int d = 0; d < count; d++) ball |= layer[d];
  return ball;
}

// The layer that holds v.
inline int layer_of(const mask* layer, int v) {
  int d = 0;
  while (!((layer[d] >> v) & 1U)) d++;
  return d;
}

// min(longest-path entry of the pair, cap): the longest simple path over vertices below m that
// starts at s and never goes on from g. Stops as soon as a path of cap edges is found.
int capped_longest_path(const mask* rows, int m, int s, int g, int cap);

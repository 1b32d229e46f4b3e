// Bridges on graphs given as rows: whether a graph is connected and has no bridge.
#pragma once

#include "bits.h"

// Whether the graph on vertices 0..m-1 is connected and no edge of it is a bridge (every edge
// lies on a cycle). The graph on no vertices is not; one vertex alone is. Loops are ignored.
bool bridgeless(const mask* rows, int m);

// The ear phases that ordersearch and longsearch share in one inner call of their generate.
#pragma once

#include "pp2p.h"

// On the graph of the placed vertices 0..next-1: closed ears of 2..maxcycle-1 new vertices at
// every j with (j, j) not below minadd, then open ears of every size between pairs k < j not
// below minadd, not adjacent, whose table entry plus the ear's size is less than maxcycle. Each
// ear is laid, searched by generate(next + s, maxcycle, its pair) and taken away again.
void ordered_ears(int next, int maxcycle, pii minadd, vvi& dists,
                  void (*generate)(int next, int maxcycle, pii minadd));

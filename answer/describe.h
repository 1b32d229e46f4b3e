// The shape of a graph in words, as a person would name it: one text per isomorphism class, the
// same for every numbering of the vertices, so that the graphs of two runs can be compared by it.
//
//   NAME; E edges; deg D^c D^c ...; STATUS[; blocks B B^m ...]
//
// NAME names the graph. A connected graph is one of
//   K1                 one vertex
//   K2                 one edge
//   P<k>               a path on k >= 3 vertices
//   C<k>               a cycle on k vertices
//   K<k>               the complete graph on k >= 4 vertices
//   theta(a,b,c,...)   two branch vertices joined by three or more paths of a <= b <= c ... edges,
//                      and nothing else (a cycle with a chord between vertices at distance 2 is
//                      theta(1,2,k-2))
//   C<a>.C<b>...       two or more cycles through one common vertex, a <= b <= ...
//   net[u-v u-v:L ...] any other graph, read as a multigraph on its vertices of degree other than
//                      2, numbered 0, 1, ... in nauty's canonical order: each entry a path of L
//                      edges (":L" left out when L is 1) between two of them, u <= v, u-u a cycle
//                      that leaves and returns to u; entries in ascending order of (u, v, L).
// A graph of several components names each, joined by " + ", in ascending order of vertices,
// edges and name, m equal ones as "m<NAME>" ("2K1 + C5"); the graph on no vertices is K0.
// E counts the edges ("1 edge"); deg gives the degree sequence as degree^vertices, ascending.
// STATUS is "minimal" (connected, no bridge, and removing any edge leaves a bridge; K1 too),
// "not minimal" (connected, no bridge), "B bridges" (connected) or "C components" with ", B
// bridges" when there are any ("1 bridge", "1 component" in the singular).
// blocks follows when a component of several blocks is named by a net: every block of the graph
// (a bridge K2, a cycle C<k>, a complete K<k>, a theta, or a net on the block's branch vertices,
// those of degree >= 3 within the block), in ascending order of edges and name, m equal ones as
// "<NAME>^m".
//
// Each name determines its component up to isomorphism (a net is the graph with its paths of
// degree-2 vertices drawn as single edges), and each component and block is read in nauty's
// canonical numbering of itself, so two graphs get the same text exactly when they are
// isomorphic.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bits.h"

// One block: a bridge, or a 2-connected piece read as a multigraph on its branch vertices.
struct block_shape {
  std::string text; // its name as the text's blocks give it
  int vertices = 0;
  int edges = 0;
  int branch_vertices = 0; // of degree >= 3 within the block; none in a cycle or a bridge
  std::vector<int> paths;  // the lengths of its paths between branch vertices, ascending; a
                           // cycle is one path of its length, a bridge one of 1
};

struct graph_shape {
  std::string text; // the whole text above
  std::string name; // its NAME
  int vertices = 0;
  int edges = 0;
  std::vector<std::pair<int, int>> degrees; // (degree, vertices of that degree), ascending
  int components = 0;
  int bridges = 0;
  int cut_vertices = 0;
  bool minimal = false;            // minimally 2-edge-connected, as STATUS says "minimal"
  std::vector<block_shape> blocks; // every block, in the order of the text's blocks
};

// The shape of the graph on vertices 0..n-1 (n <= 64) given by its rows.
graph_shape describe_graph(const mask* rows, int n);

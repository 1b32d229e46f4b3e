// allsearch's classes to rank within: --minimal, --min-degree D and --edges A:B, as one filter on
// the graphs a run reports. The family's graphs are still generated and grown as without a class;
// the filter decides which of them are reported, never which minimal graphs are grown.
//
// Why every class keeps the cut sound. Every bridgeless graph G contains a minimal spanning
// subgraph M of the family, and adding an edge never raises the pp value, so pp(M) >= pp(G) and
// every graph between M and G, an edge at a time, is worth at least pp(G) too. The cut drops a
// minimal graph (and the supergraphs grown from it) only when its value cannot reach the bar, so
// it drops no M whose G could reach it, whatever G's class. What a class changes is the bar: for
// --top it is the K-th best graph *of the class*, which every listed graph reaches, so the cut by
// it stays exact; and a class may exclude M itself while keeping G (minimum degree 3: minimal
// graphs always have a vertex of degree 2, their supergraphs need not), so M is grown whenever it
// wins, in or out of the class. --minimal alone grows nothing: no supergraph of a graph of the
// family is minimal (the added edge can be removed again). --edges A:B grows no graph of B edges
// or more beyond itself: its supergraphs have more than B.
#pragma once

#include <string>

#include "bits.h"
#include "run_options.h"

struct graph_filter {
  bool minimal = false; // only the family's own graphs, no supergraphs
  int min_degree = 0;   // every vertex of at least this degree
  int least_edges = 0;  // at least this many edges
  int most_edges = -1;  // at most this many edges; -1 for no bound
  bool named = false;   // a class option was given, even one every graph meets (--edges 0:)
};

// The class the options name; the filter of no option takes every graph.
graph_filter filter_of(const run_options& options);

// Whether the options name a class.
bool names_class(const graph_filter& f);

// Whether supergraphs of the family's graphs may belong to the class (all but --minimal).
bool grows(const graph_filter& f);

// Whether the graph on n vertices belongs to the class.
bool in_class(const graph_filter& f, const mask* rows, int n);

// Whether a supergraph of the graph may still belong to the class: false once it has the most
// edges the class takes.
bool may_grow_into(const graph_filter& f, const mask* rows, int n);

// The class in words, as --json names it: "minimal, min-degree 3, edges 12:20"; "" for none.
// (--min-degree 0 and --edges 0: are named too.)
std::string class_text(const run_options& options);

// allsearch's classes: the filter on the graphs a run reports, apart from the search loops.
#include "classes.h"

#include <bit>

namespace {

int edges_of(const mask* rows, int n) {
  int ends = 0;
  for (int v = 0; v < n; v++) ends += std::popcount(rows[v]);
  return ends / 2;
}

} // namespace

graph_filter filter_of(const run_options& options) {
  graph_filter f;
  f.minimal = options.minimal;
  f.min_degree = options.min_degree.value_or(0);
  if (options.edges) f.least_edges = options.edges->first, f.most_edges = options.edges->second;
  f.named = options.minimal || options.min_degree || options.edges;
  return f;
}

bool names_class(const graph_filter& f) {
  return f.named;
}

bool grows(const graph_filter& f) {
  return !f.minimal;
}

bool in_class(const graph_filter& f, const mask* rows, int n) {
  if (!names_class(f)) return true; // every graph, and nothing counted for it
  const int edges = edges_of(rows, n);
  if (edges < f.least_edges || (f.most_edges >= 0 && edges > f.most_edges)) return false;
  // --minimal needs no test here: with it nothing but the family's own graphs is offered (grows).
  for (int v = 0; v < n; v++)
    if (std::popcount(rows[v]) < f.min_degree) return false;
  return true;
}

bool may_grow_into(const graph_filter& f, const mask* rows, int n) {
  return grows(f) && (f.most_edges < 0 || edges_of(rows, n) < f.most_edges);
}

std::string class_text(const run_options& options) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (options.minimal) add("minimal");
  if (options.min_degree) add("min-degree " + std::to_string(*options.min_degree));
  if (options.edges)
    add("edges " + std::to_string(options.edges->first) + ":" +
        (options.edges->second >= 0 ? std::to_string(options.edges->second) : ""));
  return text;
}

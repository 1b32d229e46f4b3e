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
  return f;
}

bool names_class(const graph_filter& f) {
  return f.minimal || f.min_degree > 0 || f.least_edges > 0 || f.most_edges >= 0;
}

bool grows(const graph_filter& f) {
  return !f.minimal;
}

bool in_class(const graph_filter& f, const mask* rows, int n) {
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

std::string class_text(const graph_filter& f) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (f.minimal) add("minimal");
  if (f.min_degree > 0) add("min-degree " + std::to_string(f.min_degree));
  if (f.least_edges > 0 || f.most_edges >= 0)
    add("edges " + std::to_string(f.least_edges) + ":" +
        (f.most_edges >= 0 ? std::to_string(f.most_edges) : ""));
  return text;
}

// The forms in which the programs print a found graph and the graphs of a list.
#pragma once

#include <string>

#include "bits.h"
#include "run_options.h"

// The form of a found graph's report, and whether its shape follows it (--describe).
struct report_style {
  report_format form = report_format::matrix;
  bool describe = false;
};

// The report of a graph on n vertices given by its rows: its pp value, then the graph in the
// chosen form. `matrix` is the plain report, one entry per line, flushed after every line. With
// describe the shape (describe.h) follows as a line of its own, or in dot form as the graph's
// label; the JSON document always has it.
void write_graph_report(u128 pp, const mask* rows, int n, report_style style);

// How the classes of a list (--all, --top) are printed.
struct list_style {
  report_format form = report_format::graph6;
  bool share = false;    // with the share of the cycle's pp value (--top)
  bool bare = false;     // graph6 strings alone, for nauty's tools (--quiet-header)
  u128 cycle = 0;        // the cycle's pp value
  bool describe = false; // the shape of each class after it (--describe)
};

// One listed class, its rows on n vertices: in graph6 form the line "<pp> <graph6>" (with the
// share "<pp> <share>% <graph6>", bare "<graph6>"); in dot form a graph block labelled with the
// pp value; in matrix form a line with the pp value and then the n rows as 0s and 1s. With
// describe the shape follows: on the graph6 line after two spaces (not on a bare line), as a
// second line of the dot label, as a line after the matrix.
std::string class_text(u128 pp, const mask* rows, int n, const list_style& style);

// Lists one class: its text appended to `text`, or with --json the class added to the document.
void list_class(std::string& text, u128 pp, const mask* rows, int n, const list_style& style);

// pp as a percentage of `cycle` with two decimals, rounded down: "90.74%"; 100.00% means at
// least the cycle's value.
std::string share_text(u128 pp, u128 cycle);
void append_share_of(std::string& out, u128 pp, u128 cycle);

// The graph for Graphviz: "graph G {", the label if any, every vertex, every edge, "}", one a
// line.
std::string dot_text(const mask* rows, int n, const std::string& label = "");

// The form of a found graph's report (matrix unless --format says otherwise) and of the lists
// (graph6 unless --format says otherwise), as the options ask.
report_style report_form(const run_options& options);
list_style style_of(const run_options& options, u128 cycle);

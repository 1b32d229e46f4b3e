// --json: the answer of a run as one JSON document on standard output, written when the run ends,
// in place of the fixed lines, the list and the report.
#pragma once

#include <optional>
#include <string>

#include "bits.h"

// Starts the document and its clock: the run's n and cycle value, what the run was asked (the
// threshold -1 for none, ties, --top K or 0, --all, allsearch's family and class (its
// "class" field, null for none): so that a document leads back to its command line) and on how many
// threads it runs (none for a merge, whose parts ran elsewhere). A run with a family (allsearch)
// also reports the subtrees it cut.
void json_start(const std::string& program, int n, long long cyclepp, long long threshold,
                bool ties, std::size_t top, bool all, std::optional<int> threads,
                const std::string& family = "", const std::string& class_named = "");

// Adds a class of the --all or --top list, its canonical rows on the run's n vertices, with its
// shape (describe.h: text, name, edges, degrees, minimal, components, bridges, cut_vertices,
// blocks).
void json_list(u128 pp, const mask* canonical);

// Writes the document of a run that ended at a found graph, its rows numbered as the search
// built it, with its shape as in the list, or one that ended with `count` completed graphs and
// `cut` subtrees cut, its --top list leaving out `tied` classes tied with its last.
void json_write_found(u128 pp, const mask* rows);
void json_write_done(u128 count, u128 cut, std::size_t tied = 0);

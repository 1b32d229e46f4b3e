// Valuation of a completed graph against the cycle.
#pragma once

#include <optional>

#include "bits.h"
#include "pp2p.h"

// What a completed graph must beat when set; unset, its pp value must be larger than the cycle's.
extern std::optional<win_rule> to_beat;

// Counts the completed graph on the workspace, checks the matrix is symmetric, values it, and
// when it beats the cycle (or to_beat) hands it to on_find.
void evaluate_graph();

// What becomes of a winning completed graph: set by straightforward_search for its run.
extern find_handler on_find;

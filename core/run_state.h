// What one run knows, owned by the driver and passed down to the runner, the merge and the
// writers of its output: its options, n, the cycle's pp value, what a completed graph must beat,
// and the completed graphs counted. Nothing of a run lives in globals of the layers below.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bits.h"
#include "contract.h"
#include "run_options.h"

struct run_state {
  run_options options; // as given, the threshold resolved: the cycle's value unless named
  int n = 0;
  long long cyclepp = 0; // the n-cycle's pp value, of the first line
  u128 graphs = 0;       // completed graphs counted, of the closing line
  u128 cut = 0;          // subtrees cut because nothing in them could win (allsearch)
  search_counts listed;  // what the walk that cut the run into tasks counted (see search_task)
  std::string command;   // the command line as given, quoted for a shell: what resumes the run
  // Lists rank ties by their graph6 texts, not in the order met (allsearch: its cut changes that
  // order).
  bool canonical_lists = false;
  // The search options as part results and checkpoints record them (search_key).
  std::vector<std::pair<std::string, std::string>> key;

  // What a completed graph must beat.
  win_rule rule() const { return win_rule{options.threshold.value_or(cyclepp), options.ties}; }
};

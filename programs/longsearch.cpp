// longsearch: ordersearch with one change: while three or more vertices remain to be placed, an
// open ear is bounded by the longest-path entry of its two attachment vertices instead of their
// shortest distance.
#include "generate.h"
#include "ordered.h"
#include "program.h"

extern const program_description longsearch_program{
    .name = "longsearch",
    .summary = "ordered ear search, minimal graphs, longest-path bound",
    .examples = R"(  longsearch 12                           search n = 12
  echo 12 | longsearch                    the same, n on standard input
  longsearch 12 --threshold 82943 --format graph6
  longsearch 10 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  longsearch 19 -j 0 --progress           every core, progress on standard error
  longsearch 21 --part 3/8 > part3.txt    one part of a cluster run; --merge joins them
  longsearch 12 --reference               the straightforward search, for comparison
)",
    .notes = "",
    .engine = &ordered_longest_engine,
    .reference = longsearch_seed};

// ordersearch: the ordered ear search with minimality pruning. Ears in non-decreasing attachment
// order, minimal graphs only (removing any edge leaves a bridge), closed ears of at most c - 1
// new vertices, open ears of s new vertices only where the shortest distance d has d + s < c.
#include "generate.h"
#include "ordered.h"
#include "program.h"

extern const program_description ordersearch_program{
    .name = "ordersearch",
    .summary = "ordered ear search, minimal graphs, shortest-distance bound",
    .examples = R"(  ordersearch 12                          search n = 12
  echo 12 | ordersearch                   the same, n on standard input
  ordersearch 12 --threshold 82943 --format graph6
  ordersearch 10 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  ordersearch 18 -j 0 --progress          every core, progress on standard error
  ordersearch 20 --part 3/8 > part3.txt   one part of a cluster run; --merge joins them
  ordersearch 12 --reference              the straightforward search, for comparison
)",
    .notes = "",
    .engine = &ordered_shortest_engine,
    .reference = ordersearch_seed};

// plainsearch: the unordered ear search. Every admissible ear at every level, in both
// orientations, no minimality test; a closed ear of up to c new vertices on a start cycle of c,
// an open ear of s new vertices between non-adjacent vertices at distance d when d + s <= c.
#include "generate.h"
#include "option_rules.h"
#include "options.h"
#include "plain.h"
#include "program.h"

extern const program_description plainsearch_program{
    .name = "plainsearch",
    .summary = "unordered ear search",
    .examples = R"(  plainsearch 9                           search n = 9
  echo 9 | plainsearch                    the same, n on standard input
  plainsearch 9 --threshold 4700 --format graph6
  plainsearch 8 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  plainsearch 13 -j 0 --progress          every core, progress on standard error
  plainsearch 14 --part 3/8 > part3.txt   one part of a cluster run; --merge joins them
  plainsearch 9 --reference               the straightforward search, for comparison
)",
    .notes =
        R"(plainsearch counts the completed graphs below a partial graph once per isomorphism class and start
cycle, with nauty, and reuses the count for every later graph of that class (--no-reuse turns this
off; the output is the same).
)",
    .engine = &plain_engine,
    .reference = plainsearch_seed,
    .options =
        {
            flag_row("--no-reuse", "search every partial graph, isomorphic ones too",
                     option_role::run, &run_options::reuse, false),
            size_row("--memory",
                     "bytes for the counts of searched partial graphs, e.g. 512M or 4G (default: "
                     "three quarters of the memory the process may use: physical memory, or its "
                     "control group's limit, such as a Slurm job's --mem, or what its "
                     "address-space limit (ulimit -v) leaves, when lower); a full table replaces "
                     "counts, exact but slower, and says so once on standard error. At least 16K "
                     "up to n = 12 (24K with --all or --top), doubled for each vertex more: a "
                     "smaller table is slower than --no-reuse",
                     &run_options::memory, "1G"),
        },
    // The table whose budget --memory sets is the one --no-reuse turns off.
    .rules = {excludes("--memory", {"--no-reuse"},
                       "--memory sets the budget of the table of subtree counts that --no-reuse "
                       "turns off: give one of them")}};

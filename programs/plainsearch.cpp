// plainsearch: the unordered ear search. Every admissible ear at every level, in both
// orientations, no minimality test; a closed ear of up to c new vertices on a start cycle of c,
// an open ear of s new vertices between non-adjacent vertices at distance d when d + s <= c.
#include "generate.h"
#include "options.h"
#include "plain.h"
#include "program.h"

extern const program_description plainsearch_program{
    "plainsearch",
    "unordered ear search",
    R"(  plainsearch 9                           search n = 9
  echo 9 | plainsearch                    the same, n on standard input
  plainsearch 9 --threshold 4700 --format graph6
  plainsearch 8 --all --ties | awk 'NF == 2 {print $2}' | nauty-showg
  plainsearch 13 -j 0 --progress          every core, progress on standard error
  plainsearch 14 --part 3/8 > part3.txt   one part of a cluster run; --merge joins them
  plainsearch 9 --reference               the straightforward search, for comparison
)",
    R"(plainsearch counts the completed graphs below a partial graph once per isomorphism class and start
cycle, with nauty, and reuses the count for every later graph of that class (--no-reuse turns this
off; the output is the same).
)",
    &plain_engine,
    plainsearch_seed,
    {
        {"--no-reuse", nullptr, "search every partial graph, isomorphic ones too", option_role::run,
         [](const std::string&, run_options& o) {
           o.reuse = false;
           return std::string();
         }},
        {"--memory", "SIZE",
         "bytes for the counts of searched partial graphs, e.g. 512M or 4G (default: three "
         "quarters of the memory the process may use: physical memory, or its control group's "
         "limit, such as a Slurm job's --mem, or what its address-space limit (ulimit -v) leaves, "
         "when lower); a full table replaces counts, exact but slower, and says so once on "
         "standard error. At least 16K up to n = 12 (24K with --all or --top), doubled for each "
         "vertex more: a smaller table is slower than --no-reuse",
         option_role::run,
         [](const std::string& v, run_options& o) {
           o.memory = read_size(v);
           return o.memory ? std::string()
                           : "--memory needs a size such as 512M or 4G (decimal digits and an "
                             "optional K, M, G or T in any case, at most 8388607T), got \"" +
                                 v + "\"";
         },
         nullptr, "1G"},
    }};

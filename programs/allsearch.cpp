// allsearch: the question of the ear searches over every bridgeless graph on n vertices.
//
// Why the minimal graphs suffice. (1) Removing an edge never lowers the pp value: distances can
// only grow, so every 2-packing stays a 2-packing. (2) Every 2-edge-connected graph has a
// spanning minimally 2-edge-connected subgraph: remove edges while no bridge appears. (3) So the
// largest pp value over all 2-edge-connected graphs on n vertices is reached by a minimally
// 2-edge-connected one, and "does any bridgeless graph beat (or tie) the n-cycle?" is settled by
// the minimal ones alone. They are few: a minimally k-edge-connected graph has at most k(n - 1)
// edges (Mader), and most of their vertices have degree 2. The same holds for 2-connected graphs
// and the minimally 2-connected ones (Dirac, Plummer: at most 2n - 4 edges from n = 4 on).
// search/minimal_family.cpp generates each minimal graph once up to isomorphism, and says why.
// --top ranks every bridgeless graph, not only the minimal ones: by (1) a graph with edges added
// never beats the graph it grew from, so the edges are added to winning minimal graphs only while
// the value stays at or above the K-th best so far (answer/supergraphs).
#include "minimal_family.h"
#include "options.h"
#include "program.h"

namespace {

const search_engine* family_engine(const run_options& options) {
  return options.blocks ? &minimal_block_engine : &minimal_bridgeless_engine;
}

} // namespace

extern const program_description allsearch_program{
    .name = "allsearch",
    .summary = "every minimal bridgeless graph searched",
    .examples =
        R"(  allsearch 12                            does any bridgeless graph on 12 vertices beat the cycle?
  allsearch 12 --ties                     ... or reach it (the n-cycle itself comes last)
  allsearch 10 --top 5                    the 5 best bridgeless graphs on 10 vertices
  allsearch 9 --all --quiet-header        every minimal graph on 9 vertices, one graph6 line each
  allsearch 6 --all --quiet-header | nauty-showg      the minimal graphs on 6 vertices, drawn
  allsearch 10 --family blocks --all --quiet-header | wc -l    minimal blocks on 10 vertices
  allsearch 18 -j 0 --progress            every core, progress on standard error
)",
    .notes =
        R"(allsearch generates and values the minimally 2-edge-connected graphs on n vertices (connected,
no bridge, and removing any edge leaves a bridge), the n-cycle among them and last, each
isomorphism class once. Every bridgeless graph contains such a graph on the same vertices whose pp
value is at least its own, so no bridgeless graph beats the cycle when none of these does. The
run skips the subtrees of its construction in which a proven bound says no graph can win, so
the closing line counts the graphs it valued after that cut (a class may be valued more than once
on the way): not a number of graphs on n vertices, it changes with --top (which values every
graph that may enter its list) and with the bound of the build. --exhaustive generates, values
and counts every minimal graph instead, with the same answer: that count is the number of
minimal graphs on n vertices.
--all alone lists every minimal graph, in the order generated; with --threshold or --ties, every
bridgeless graph that wins, minimal or not, each class once, best first (at most a million: a
larger list is refused, status 2). --top K ranks every bridgeless graph on n vertices, minimal or
not. Classes of equal pp in these lists come in the byte order of their graph6 texts, so the cut,
-j, parts and checkpoints never change a list. --family blocks does the same
over the minimally 2-connected graphs (removing any edge leaves a cut vertex). There is no
straightforward search to compare with: nauty-geng -c -d2 N | ppvalue --bridgeless is the
independent check.
)",
    .counted = "graphs valued, below",
    .engine = &minimal_bridgeless_engine,
    .reference = nullptr,
    .options =
        {
            choice_row("--family", "FAMILY",
                       "bridgeless (the default: minimally 2-edge-connected graphs) or blocks "
                       "(minimally 2-connected graphs)",
                       option_role::search, &run_options::blocks,
                       {{"bridgeless", false}, {"blocks", true}}, "blocks"),
            flag_row("--exhaustive",
                     "generate, value and count every minimal graph on n vertices, instead of "
                     "cutting the subtrees of the construction in which no graph can win (the "
                     "same answer; the closing line then counts the minimal graphs)",
                     option_role::search, &run_options::exhaustive),
        },
    .top_over_supergraphs = true,
    .all_lists_every_graph = true,
    .canonical_lists = true,
    .engine_for = family_engine};

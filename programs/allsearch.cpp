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
// --minimal, --min-degree and --edges keep every answer to a class of graphs; answer/classes.h
// says why the cut stays sound for each.
#include <string>

#include "minimal_family.h"
#include "options.h"
#include "program.h"

namespace {

// Most edges --edges names: those of the complete graph on 45 vertices, the largest n.
constexpr long long most_edges = 990;

// One end of --edges A:B, "" for an open end; false when it is no whole number up to most_edges.
bool read_edge_end(const std::string& text, int& end) {
  if (text.empty()) return true;
  long long value = 0;
  if (!read_number("--edges", text, most_edges, "990", value).empty()) return false;
  end = static_cast<int>(value);
  return true;
}

// --edges in the form of nauty-geng's edge range: A:B, A: (A or more), :B (at most B) or A alone
// (exactly A); never clamped.
std::string read_edges(const std::string& v, run_options& o) {
  const std::size_t colon = v.find(':');
  const std::string low = v.substr(0, colon);
  const std::string high = colon == std::string::npos ? low : v.substr(colon + 1);
  int least = 0, most = -1;
  if (v.empty() || v == ":" || !read_edge_end(low, least) || !read_edge_end(high, most))
    return "--edges needs A:B, A:, :B or A, whole numbers of edges up to 990, got \"" +
           v.substr(0, 40) + "\"";
  if (most >= 0 && least > most) return "--edges: " + v + " is an empty range (A > B)";
  o.edges = std::pair(least, most);
  return std::string();
}

// --min-degree D: 0 to 44 (n - 1 at most, for n up to 45).
std::string read_min_degree(const std::string& v, run_options& o) {
  long long degree = 0;
  std::string complaint = read_number("--min-degree", v, 44, "44", degree);
  if (complaint.empty()) o.min_degree = static_cast<int>(degree);
  return complaint;
}

// The class options as the key records them, "any" where not given: --min-degree 0 and
// --edges 0: are given, and --all alone then lists every graph of the class.
std::string min_degree_key(const run_options& o) {
  return o.min_degree ? std::to_string(*o.min_degree) : "any";
}

std::string edges_key(const run_options& o) {
  if (!o.edges) return "any";
  return std::to_string(o.edges->first) + ":" +
         (o.edges->second >= 0 ? std::to_string(o.edges->second) : "");
}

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
  allsearch 12 --top 3 --min-degree 3     the 3 best bridgeless graphs of minimum degree 3
  allsearch 12 --minimal --top 3          the 3 best minimal graphs, no supergraph among them
  allsearch 12 --edges 14:15 --ties       does a graph of 14 or 15 edges reach the cycle?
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
over the minimally 2-connected graphs (removing any edge leaves a cut vertex).
--minimal, --min-degree D and --edges A:B keep to a class: --top, --all and the question (does
any graph of the class beat the threshold?) then cover every bridgeless graph (or 2-connected
graph, with --family blocks) of the class, minimal or not; --minimal keeps to the family's own
graphs. A winner outside the class is still grown, for its supergraphs may be inside it (minimum
degree 3: every minimal graph has a vertex of degree 2), so the closing line still counts the
minimal graphs valued. --all without a threshold lists every graph of the class (at most a
million, as with a threshold), best first; with --minimal, the family's graphs of the class in the
order generated. There is no straightforward search to compare with: nauty-geng -c -d2 N |
ppvalue --bridgeless is the independent check.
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
            flag_row("--minimal",
                     "rank, list and answer over the family's own graphs only (minimally "
                     "2-edge-connected, or minimally 2-connected with --family blocks), no graph "
                     "made by adding edges to them",
                     option_role::search, &run_options::minimal),
            {"--min-degree", "D",
             "rank, list and answer over the graphs of minimum degree at least D only (0 to 44), "
             "minimal or not",
             option_role::search, read_min_degree, min_degree_key, "3"},
            {"--edges", "A:B",
             "rank, list and answer over the graphs of A to B edges only, minimal or not: A: is "
             "A or more, :B at most B, a single A exactly A (0 to 990; an empty range is "
             "refused)",
             option_role::search, read_edges, edges_key, "12:20"},
        },
    .top_over_supergraphs = true,
    .all_lists_every_graph = true,
    .canonical_lists = true,
    .engine_for = family_engine};

// What a search keeps of its winning graphs, the same for the run without tasks (one collector
// for the whole search) and for the runner (one per task): with --all each isomorphism class
// once, in the order first met; with --top the K best classes; otherwise the first winning graph,
// which ends the search.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "best.h"
#include "classes.h"
#include "run_options.h"

struct winner_collector {
  int n = 0;
  win_rule rule;                    // what a graph must beat to be listed
  bool all = false;                 // --all
  best_list best;                   // --top: best.keep = K (0: no list)
  std::vector<graph_class> listed;  // --all: the classes in the order first met
  std::set<std::vector<mask>> seen; // --all: their canonical rows
  std::optional<graph_class> first; // neither: the first winning graph, its rows as built
  // --top of allsearch: every graph made by adding edges to a winner is ranked too, as far as it
  // can still enter the list: above its own K-th best once it is full (an equal value comes
  // later and loses the tie), and at least `outside_floor` (the K-th best of other, finished
  // tasks, which an equal value of an earlier task still beats; null for none). --all of
  // allsearch with a threshold lists every such graph that wins: the run adds them once its
  // tasks are done (add_winning_supergraphs), each class grown once for all the tasks.
  bool with_supergraphs = false;
  std::function<long long()> outside_floor;
  std::vector<graph_class> pending; // winners whose supergraphs are still to be ranked
  // allsearch's class (classes.h): only its graphs are kept, listed or reported; a winner outside
  // it is still grown where its supergraphs may belong to it.
  graph_filter filter;
};

// A collector for a search on n vertices as the options ask (their threshold resolved);
// `supergraphs`: the program ranks the supergraphs of its winners with --top, and lists them with
// --all and a threshold.
winner_collector collector_for(const run_options& options, int n, bool supergraphs);

// Whether --all lists the supergraphs of the winners: for such a program, with a threshold (or
// --ties), or alone with a class that supergraphs may belong to (every graph of the class); --all
// alone otherwise lists every graph the search makes.
bool lists_supergraphs(const run_options& options, bool supergraphs);

// Most graphs --all lists with supergraphs: a threshold that lets through more is refused once
// the run has found them, before any is written.
constexpr std::size_t most_listed_supergraphs = 1000000;

// Adds the classes of a task's list to `seen`, the classes listed so far, and returns how many
// there are: tasks list the same supergraph each from its own winner, and the cap counts classes.
std::size_t classes_listed(std::set<std::vector<mask>>& seen, const std::vector<graph_class>& list);

// --all of allsearch with a threshold: appends to each task's list, in task order, the classes
// of the winning supergraphs of its winners that no earlier list holds, so that each class is
// grown once for the whole run. Throws too_many_listed past most_listed_supergraphs classes.
// Only classes `filter` may grow into are grown (nothing with --minimal).
void add_winning_supergraphs(const std::vector<std::vector<graph_class>*>& lists, int n,
                             const win_rule& rule, const graph_filter& filter = {});

// Thrown when the listed graphs pass most_listed_supergraphs.
struct too_many_listed {};

// Why such a run lists nothing.
std::string too_many_listed_text();

// Takes a winning graph. With --all, returns whether its class is new (the last of `listed`);
// with --top, whether the list changed. Without a list it keeps the graph and throws
// search_stopped: the first winner ends the search. With a class, a winner outside it is not kept;
// without a list its winning supergraphs are then searched, class by class, for one inside it.
bool collect(winner_collector& c, u128 pp, const mask* rows);

// Ends a search's collecting: with --top over supergraphs, ranks the supergraphs of the winners
// kept, best winner first, now that the winners themselves have raised the floor as far as they
// can (ties: the winners in the order met, then supergraphs in that order).
void finish_collecting(winner_collector& c);

// The least pp value a graph must reach to matter to the collector: the K-th best with --top
// once K classes are kept, else -1.
long long floor_of(const winner_collector& c);

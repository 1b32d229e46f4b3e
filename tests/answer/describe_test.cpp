// The shape of a graph (answer/describe): the texts of the named shapes, the same text for every
// numbering, a name that rebuilds the graph it names (so different classes get different texts),
// and the blocks, bridges, cut vertices and minimality against brute-force definitions.
#include "describe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "canon.h"
#include "graph6.h"
#include "graphs.h"
#include "names.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

std::string text_of(const rows_t& rows) {
  return describe_graph(rows.data(), static_cast<int>(rows.size())).text;
}

// Two graphs are the same up to numbering when these forms are equal, which is how the tests
// compare a rebuilt graph with its source. A graph without vertices skips the call and gives an
// empty form, and graphs of different size differ by the length of the vector alone.
rows_t canonical_of(const rows_t& rows) {
  rows_t form(rows.size(), 0);
  if (!rows.empty()) canonical_rows(rows.data(), static_cast<int>(rows.size()), form.data());
  return form;
}

// A path of `length` edges from `from` to `to` through new vertices counted by `vertices`.
void lay_path(edge_list& edges, int& vertices, int from, int to, int length) {
  // Lays length - 1 new vertices, so length 3 from 0 to 1 with `vertices` at 2 gives 0-2, 2-3, 3-1
  // and leaves `vertices` at 4. Length 1 is the bare edge. With `from` equal to `to` the path
  // closes into a cycle, which needs length 3 or more to be a simple one.
  int at = from;
  for (int i = 1; i < length; i++) edges.emplace_back(at, vertices), at = vertices++;
  edges.emplace_back(at, to);
}

// --- The grammar read back, independently of the code that writes it. ---

struct built {
  int vertices = 0;
  edge_list edges;
};

// Any character that is not a digit ends a number, so one reader serves "theta(1,2,10)", "C3.C20"
// and the entries of a net alike.
std::vector<int> numbers_in(const std::string& text) {
  std::vector<int> numbers;
  std::string digits;
  // The added comma ends a number that stands last in the text; without it "C20" would give
  // nothing.
  for (char c : text + ",") {
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits += c;
    else if (!digits.empty())
      numbers.push_back(std::stoi(digits)), digits.clear();
  }
  return numbers;
}

// One connected component's name laid on new vertices of `g`.
void build_component(const std::string& name, built& g) {
  // Numbers inside a name start from 0 for each component, so they are shifted by the vertices
  // already placed. This must be read before `g.vertices` grows.
  const int first = g.vertices;
  if (name.rfind("net[", 0) == 0) {
    std::vector<std::tuple<int, int, int>> runs;
    int keys = 0;
    // Drops the four characters of "net[" and the closing bracket; what is left is split at
    // blanks, one entry for each path.
    std::istringstream entries(name.substr(4, name.size() - 5));
    for (std::string entry; entries >> entry;) {
      std::vector<int> at = numbers_in(entry);
      // An entry is its two branch vertices and then the path's length, which may be left out when
      // it is 1.
      runs.emplace_back(at[0], at[1], at.size() > 2 ? at[2] : 1);
      keys = std::max({keys, at[0] + 1, at[1] + 1});
    }
    // The branch vertices take their numbers before any path is laid, since lay_path numbers the
    // inner vertices from `g.vertices` on and would otherwise reuse them.
    g.vertices += keys;
    for (auto [u, v, length] : runs) lay_path(g.edges, g.vertices, first + u, first + v, length);
  } else if (name.rfind("theta(", 0) == 0) {
    // The two ends come first and the paths' inner vertices after them: theta(1,2,10) gives 2 + 0
    // + 1 + 9 = 12 vertices and 13 edges.
    g.vertices += 2;
    for (int length : numbers_in(name)) lay_path(g.edges, g.vertices, first, first + 1, length);
  } else if (name.find('.') != std::string::npos) {
    // Cycles that share one vertex, each laid as a closed path from it: C3.C4 gives 1 + 2 + 3 = 6
    // vertices and 7 edges. A lone cycle has no dot and falls through to the last branch.
    g.vertices += 1;
    for (int length : numbers_in(name)) lay_path(g.edges, g.vertices, first, first, length);
  } else {
    const int k = numbers_in(name).front();
    g.vertices += k;
    // K joins each vertex to all later ones, while P and C get only the edges between neighbours.
    // For k = 1 the loop does not run, so K1 is a bare vertex.
    for (int i = 0; i + 1 < k; i++) {
      if (name[0] == 'K')
        for (int j = i + 1; j < k; j++) g.edges.emplace_back(first + i, first + j);
      else
        g.edges.emplace_back(first + i, first + i + 1);
    }
    // The edge from the last vertex back to the first is all that sets a cycle apart from a path
    // here.
    if (name[0] == 'C') g.edges.emplace_back(first + k - 1, first);
  }
}

// The graph a NAME names: components joined by " + ", each perhaps with its count before it.
rows_t build_name(const std::string& name) {
  built g;
  std::size_t at = 0;
  while (name != "K0" && at <= name.size()) {
    std::size_t end = name.find(" + ", at);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(at, end - at);
    // Splits the count from the name: "2C3" gives 1 digit and two copies of C3, while "K1" gives 0
    // digits and so one copy.
    std::size_t digits = part.find_first_not_of("0123456789");
    const int copies = digits == 0 ? 1 : std::stoi(part.substr(0, digits));
    for (int i = 0; i < copies; i++) build_component(part.substr(digits), g);
    // Steps over the three characters of " + ". After the last component `end` is the size of the
    // name, so `at` passes it and the loop stops.
    at = end + 3;
  }
  return rows_of(g.vertices, g.edges);
}

// --- Brute-force readings. ---

int components_of(const rows_t& rows, std::uint64_t present) {
  // Counts components among the vertices in `present` only, so a caller can leave a vertex out
  // without changing the rows. Each round floods from the lowest vertex left until nothing more is
  // reached.
  int count = 0;
  for (std::uint64_t left = present; left;) {
    std::uint64_t reached = left & -left, grown = 0;
    while (grown != reached) {
      grown = reached;
      // A row is read only for a reached bit, so running to 64 is fine for shorter graphs as long
      // as `present` holds no bit beyond the rows.
      for (int v = 0; v < 64; v++)
        if ((reached >> v) & 1U) reached |= rows[v] & present;
    }
    left &= ~reached;
    count++;
  }
  return count;
}

std::uint64_t everyone(const rows_t& rows) {
  // Shifting a 64-bit value by 64 is undefined, so a full set of 64 vertices is a case of its own.
  // Five vertices give 31, none gives 0.
  return rows.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << rows.size()) - 1;
}

// Lists an edge once, with its lower end first; the index that blocks_by_cycles builds and
// cycles_from looks up relies on that order.
edge_list edges_of(const rows_t& rows) {
  edge_list edges;
  for (int u = 0; u < static_cast<int>(rows.size()); u++)
    for (int v = u + 1; v < static_cast<int>(rows.size()); v++)
      if ((rows[u] >> v) & 1U) edges.emplace_back(u, v);
  return edges;
}

// An edge whose removal leaves its ends in different components.
bool is_bridge(rows_t rows, std::pair<int, int> e) {
  const int before = components_of(rows, everyone(rows));
  // Adjacency is held in both rows, so both bits must go. `rows` is a copy, and the caller's graph
  // stays whole.
  rows[e.first] &= ~(std::uint64_t{1} << e.second);
  rows[e.second] &= ~(std::uint64_t{1} << e.first);
  return components_of(rows, everyone(rows)) > before;
}

bool has_bridge(const rows_t& rows) {
  for (auto e : edges_of(rows))
    if (is_bridge(rows, e)) return true;
  return false;
}

// Connected, without a bridge, and losing either property with any edge taken away. A single
// vertex passes, having no edge to fail on; the graph without vertices has 0 components and does
// not.
bool minimal_by_definition(const rows_t& rows) {
  if (components_of(rows, everyone(rows)) != 1 || has_bridge(rows)) return false;
  for (auto [u, v] : edges_of(rows)) {
    rows_t without = rows;
    without[u] &= ~(std::uint64_t{1} << v);
    without[v] &= ~(std::uint64_t{1} << u);
    // The graph had no bridge, so it is still connected without this edge. If no bridge appears,
    // the edge could be spared: K4 fails so, while theta(2,2,2) becomes a 4-cycle with a pendant
    // edge and passes.
    if (!has_bridge(without)) return false;
  }
  return true;
}

int cut_vertices_of(const rows_t& rows) {
  int count = 0;
  const std::uint64_t all = everyone(rows);
  // A cut vertex leaves more components than there were: the middle of a path of three gives 2
  // against 1, an end gives 1 against 1. An isolated vertex takes its own component away, so it is
  // compared with one fewer and does not count.
  for (int v = 0; v < static_cast<int>(rows.size()); v++)
    count += components_of(rows, all & ~(std::uint64_t{1} << v)) >
             components_of(rows, all) - (rows[v] == 0 ? 1 : 0);
  return count;
}

// Every simple cycle, as the indices of its edges, from its lowest vertex.
void cycles_from(const rows_t& rows, const std::map<std::pair<int, int>, int>& index, int start,
                 int at, std::uint64_t seen, std::vector<int>& path,
                 std::vector<std::vector<int>>& cycles) {
  // Starting at `start` keeps lower vertices out, so a cycle is found from its lowest vertex
  // alone. It is still found twice, once in each direction, which does no harm when its edges are
  // merged. The number of cycles grows fast, so this suits small graphs only.
  for (int w = start; w < static_cast<int>(rows.size()); w++) {
    if (!((rows[at] >> w) & 1U)) continue;
    const int e = index.at({std::min(at, w), std::max(at, w)});
    // `path` does not yet hold the closing edge, so a triangle closes with two edges in it. With
    // only one, the step back to the start would reuse the edge just walked.
    if (w == start && path.size() >= 2) {
      cycles.push_back(path);
      // The closing edge goes on the stored copy, leaving `path` as the callers up the recursion
      // expect it.
      cycles.back().push_back(e);
    } else if (w != start && !((seen >> w) & 1U)) {
      path.push_back(e);
      cycles_from(rows, index, start, w, seen | (std::uint64_t{1} << w), path, cycles);
      path.pop_back();
    }
  }
}

// A block as a plain description reads it: a maximal set of edges every two of which lie on a
// common cycle, or a bridge alone. (vertices, edges, branch vertices, paths) for each.
using block_row = std::tuple<int, int, int, int>;

// Merges the edges of every simple cycle into one group with union-find. Edges that share a cycle
// end up together, and an edge on no cycle keeps a group of its own, which is a bridge. Isolated
// vertices have no edges and so give no block.
std::vector<block_row> blocks_by_cycles(const rows_t& rows) {
  const edge_list edges = edges_of(rows);
  std::map<std::pair<int, int>, int> index;
  for (std::size_t i = 0; i < edges.size(); i++) index[edges[i]] = static_cast<int>(i);
  std::vector<int> group(edges.size());
  std::iota(group.begin(), group.end(), 0);
  auto find = [&](int e) {
    while (group[e] != e) e = group[e];
    return e;
  };
  std::vector<std::vector<int>> cycles;
  std::vector<int> path;
  for (int s = 0; s < static_cast<int>(rows.size()); s++)
    cycles_from(rows, index, s, s, std::uint64_t{1} << s, path, cycles);
  for (const std::vector<int>& cycle : cycles)
    for (int e : cycle) group[find(e)] = find(cycle.front());
  std::map<int, std::vector<int>> members;
  for (std::size_t e = 0; e < edges.size(); e++) members[find(static_cast<int>(e))].push_back(e);
  std::vector<block_row> blocks;
  for (const auto& [root, list] : members) {
    // Degrees are counted inside the block, not in the graph: a vertex where two triangles meet
    // has degree 4 in the graph but 2 in each block, and is no branch vertex.
    std::map<int, int> degree;
    for (int e : list) degree[edges[e].first]++, degree[edges[e].second]++;
    int branch = 0, ends = 0;
    for (auto [v, d] : degree)
      if (d >= 3) branch++, ends += d;
    // A cycle is one path; otherwise every path joins two branch ends.
    const int paths = branch == 0 ? 1 : ends / 2;
    blocks.emplace_back(static_cast<int>(degree.size()), static_cast<int>(list.size()), branch,
                        paths);
  }
  // Sorted so that the comparison does not depend on the order in which blocks are found.
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// --- The named shapes. ---

struct named_case {
  const char* name;
  // Given apart from the edges, as isolated vertices appear in none of them.
  int vertices;
  edge_list edges;
  const char* text; // the whole text; for a net, what follows its name
};

// The ends are 0 and 1 and new vertices start at 2. The final count is not returned, so a case
// states it itself: lengths 19, 1 and 3 need 2 + 18 + 0 + 2 = 22.
edge_list theta_edges(std::vector<int> lengths) {
  edge_list edges;
  int vertices = 2;
  for (int length : lengths) lay_path(edges, vertices, 0, 1, length);
  return edges;
}

// An outer 5-cycle on 0 to 4, a spoke from i to i + 5, and an inner star that joins vertices two
// steps apart: for i = 4 the edges are 4-0, 4-9 and 9-6.
edge_list petersen_edges() {
  edge_list edges;
  for (int i = 0; i < 5; i++) {
    edges.emplace_back(i, (i + 1) % 5);
    edges.emplace_back(i, i + 5);
    edges.emplace_back(i + 5, (i + 2) % 5 + 5);
  }
  return edges;
}

edge_list complete_edges(int k) {
  edge_list edges;
  for (int u = 0; u < k; u++)
    for (int v = u + 1; v < k; v++) edges.emplace_back(u, v);
  return edges;
}

// Degrees read as degree^count. Whether the graph is minimal is told only for the connected cases
// without a bridge; the others give their components or bridges there. Theta lengths are given out
// of order on purpose of the check: 19, 1, 3 must read 1,3,19.
const named_case named_cases[] = {
    {"cycle", 5, cycle_edges(0, 5), "C5; 5 edges; deg 2^5; minimal"},
    {"cycle_of_20", 20, cycle_edges(0, 20), "C20; 20 edges; deg 2^20; minimal"},
    {"theta", 22, theta_edges({19, 1, 3}), "theta(1,3,19); 23 edges; deg 2^20 3^2; not minimal"},
    {"chord_over_a_triangle", 12, join(cycle_edges(0, 12), {{0, 2}}),
     "theta(1,2,10); 13 edges; deg 2^10 3^2; not minimal"},
    {"k23", 5, theta_edges({2, 2, 2}), "theta(2,2,2); 6 edges; deg 2^3 3^2; minimal"},
    {"triangle_at_a_20_cycle", 22, join(cycle_edges(0, 20), {{0, 20}, {20, 21}, {21, 0}}),
     "C3.C20; 23 edges; deg 2^21 4^1; minimal"},
    {"three_cycles_at_a_vertex", 8,
     join(join(cycle_edges(0, 3), {{0, 3}, {3, 4}, {4, 0}}), {{0, 5}, {5, 6}, {6, 7}, {7, 0}}),
     "C3.C3.C4; 10 edges; deg 2^7 6^1; minimal"},
    {"k4", 4, complete_edges(4), "K4; 6 edges; deg 3^4; not minimal"},
    {"k6", 6, complete_edges(6), "K6; 15 edges; deg 5^6; not minimal"},
    {"petersen", 10, petersen_edges(), "; 15 edges; deg 3^10; not minimal"},
    {"two_cycles_joined_by_a_bridge", 7, join(join(cycle_edges(0, 3), cycle_edges(3, 4)), {{0, 3}}),
     "; 8 edges; deg 2^5 3^2; 1 bridge; blocks K2 C3 C4"},
    {"triangle_with_a_pendant_edge", 4, join(cycle_edges(0, 3), {{0, 3}}),
     "; 4 edges; deg 1^1 2^2 3^1; 1 bridge; blocks K2 C3"},
    {"two_triangles_at_a_path", 7,
     join(join(cycle_edges(0, 3), cycle_edges(4, 3)), {{0, 3}, {3, 4}}),
     "; 8 edges; deg 2^5 3^2; 2 bridges; blocks K2^2 C3^2"},
    {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, "; 3 edges; deg 1^3 3^1; 3 bridges; blocks K2^3"},
    {"path", 4, {{0, 1}, {1, 2}, {2, 3}}, "P4; 3 edges; deg 1^2 2^2; 3 bridges"},
    {"edge", 2, {{0, 1}}, "K2; 1 edge; deg 1^2; 1 bridge"},
    {"vertex", 1, {}, "K1; 0 edges; deg 0^1; minimal"},
    {"no_vertex", 0, {}, "K0; 0 edges; deg -; 0 components"},
    {"two_vertices_apart", 2, {}, "2K1; 0 edges; deg 0^2; 2 components"},
    {"cycles_and_a_vertex_apart", 8, join(cycle_edges(0, 3), cycle_edges(3, 4)),
     "K1 + C3 + C4; 7 edges; deg 0^1 2^7; 3 components"},
    {"two_triangles_apart", 6, join(cycle_edges(0, 3), cycle_edges(3, 3)),
     "2C3; 6 edges; deg 2^6; 2 components"},
    {"edge_and_triangle_apart", 5, join(cycle_edges(0, 3), {{3, 4}}),
     "K2 + C3; 4 edges; deg 1^2 2^3; 2 components, 1 bridge"},
};

class NamedShape : public testing::TestWithParam<named_case> {};

TEST_P(NamedShape, ReadsAsItsNameSays) {
  const named_case& c = GetParam();
  const rows_t rows = rows_of(c.vertices, c.edges);
  const graph_shape shape = describe_graph(rows.data(), c.vertices);
  const std::string text = c.text;
  // A text that starts with a semicolon belongs to a net, whose name the table leaves open. Only
  // its prefix is fixed here, and the rebuilding below checks the rest of it.
  if (text.front() == ';') {
    EXPECT_EQ(shape.name.rfind("net[", 0), 0U) << shape.text;
    EXPECT_EQ(shape.text, shape.name + text);
  } else {
    EXPECT_EQ(shape.text, text);
  }
  EXPECT_EQ(canonical_of(build_name(shape.name)), canonical_of(rows)) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(Graphs, NamedShape, testing::ValuesIn(named_cases),
                         [](const auto& info) { return test_name(info.param.name); });

// The Petersen graph has no vertex of degree 2: its net is the graph, every path one edge.
TEST(Shape, PetersensNetIsTheGraphItself) {
  const rows_t rows = rows_of(10, petersen_edges());
  const graph_shape shape = describe_graph(rows.data(), 10);
  // Stops the test here on a wrong count, since the next lines read the first block.
  ASSERT_EQ(shape.blocks.size(), 1U);
  EXPECT_EQ(shape.blocks[0].branch_vertices, 10);
  EXPECT_EQ(shape.blocks[0].paths, std::vector<int>(15, 1));
  // A colon would mark a path's length, and lengths of 1 are not written.
  EXPECT_EQ(shape.name.find(':'), std::string::npos) << shape.name;
}

// --- Random graphs. ---

// A random bridgeless graph: a cycle, then ears (paths of new vertices, closed ones too, or
// chords) until n vertices are placed, and a few chords more.
rows_t random_bridgeless(std::mt19937_64& rng, int vertices) {
  auto pick = [&rng](int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng); };
  // Gives a first cycle of 3 up to `vertices` vertices, so `vertices` must be at least 3.
  int placed = 3 + pick(vertices - 2);
  edge_list edges = cycle_edges(0, placed);
  rows_t rows = rows_of(placed, edges);
  while (placed < vertices) {
    const int size = 1 + pick(std::min(4, vertices - placed));
    const int u = pick(placed), v = pick(placed);
    // A closed ear with one new vertex would go out and back over the same edge, leaving a pendant
    // edge and so a bridge. Such a draw is made again.
    if (u == v && size < 2) continue;
    // lay_path advances `placed` by `size`, which is what ends the loop.
    lay_path(edges, placed, u, v, size + 1);
  }
  // An added edge cannot make a bridge, so the graph stays bridgeless; equal ends are skipped, as
  // they would make a loop.
  for (int chords = pick(4); chords > 0; chords--) {
    const int u = pick(vertices), v = pick(vertices);
    if (u != v) edges.emplace_back(u, v);
  }
  return rows_of(vertices, edges);
}

// Sends vertex u to to[u] under a random permutation. The number of rows is kept, so isolated
// vertices survive although no edge names them.
rows_t relabelled(const rows_t& rows, std::mt19937_64& rng) {
  std::vector<int> to(rows.size());
  std::iota(to.begin(), to.end(), 0);
  std::shuffle(to.begin(), to.end(), rng);
  edge_list edges;
  for (auto [u, v] : edges_of(rows)) edges.emplace_back(to[u], to[v]);
  return rows_of(static_cast<int>(rows.size()), edges);
}

TEST(Shape, EveryNumberingGivesTheSameText) {
  std::mt19937_64 rng(20240611);
  for (int round = 0; round < 400; round++) {
    // Sizes run from 3 to 14, within what random_bridgeless accepts.
    const int vertices = 3 + round % 12;
    const rows_t rows = random_bridgeless(rng, vertices);
    ASSERT_FALSE(has_bridge(rows));
    const std::string text = text_of(rows);
    for (int i = 0; i < 4; i++) ASSERT_EQ(text_of(relabelled(rows, rng)), text);
  }
}

// Graphs of every kind (bridges, several components): the name rebuilds the graph, and the
// blocks, bridges, cut vertices and minimality are what their definitions give.
TEST(Shape, AgreesWithTheDefinitionsOnRandomGraphs) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 600; round++) {
    const int vertices = 1 + round % 9;
    const double density = round % 3 == 0 ? 0.2 : round % 3 == 1 ? 0.35 : 0.6;
    // Every fourth round takes a bridgeless graph, raised to three vertices where needed. The
    // graph can thus be larger than `vertices`, so the lines below go by the size of `rows`.
    rows_t rows = round % 4 == 0 ? random_bridgeless(rng, std::max(3, vertices))
                                 : rows_of(vertices, random_edges(rng, vertices, density));
    const graph_shape shape = describe_graph(rows.data(), static_cast<int>(rows.size()));
    ASSERT_EQ(canonical_of(build_name(shape.name)), canonical_of(rows)) << shape.text;
    std::vector<block_row> blocks;
    for (const block_shape& b : shape.blocks) {
      // The paths of a block share no edge and leave none out, so their lengths add up to its
      // edges.
      EXPECT_EQ(std::accumulate(b.paths.begin(), b.paths.end(), 0), b.edges) << shape.text;
      blocks.emplace_back(b.vertices, b.edges, b.branch_vertices, static_cast<int>(b.paths.size()));
    }
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, blocks_by_cycles(rows)) << shape.text;
    int bridges = 0;
    for (auto e : edges_of(rows)) bridges += is_bridge(rows, e);
    EXPECT_EQ(shape.bridges, bridges) << shape.text;
    EXPECT_EQ(shape.components, components_of(rows, everyone(rows))) << shape.text;
    EXPECT_EQ(shape.cut_vertices, cut_vertices_of(rows)) << shape.text;
    EXPECT_EQ(shape.minimal, minimal_by_definition(rows)) << shape.text;
    EXPECT_EQ(shape.edges, static_cast<int>(edges_of(rows).size()));
  }
}

// Every connected graph on up to 8 vertices, once per class as nauty's generator gives them:
// each text is different, and each name rebuilds its graph.
TEST(Shape, EveryClassOfNautysGeneratorHasItsOwnText) {
  if (std::system("command -v nauty-geng >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "nauty-geng is not installed";
  std::map<std::string, std::string> seen;
  std::set<rows_t> classes;
  for (int vertices = 1; vertices <= 8; vertices++) {
    const std::string command = "nauty-geng -cq " + std::to_string(vertices);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string g6(line);
      // fgets keeps the newline, which is not part of the graph6 text.
      g6.pop_back();
      graph_line graph;
      ASSERT_TRUE(read_graph_line(g6, graph)) << g6;
      const rows_t rows(graph.rows, graph.rows + graph.vertices);
      // A refused insert means that two lines have the same canonical form, which would make the
      // count of classes at the end meaningless.
      ASSERT_TRUE(classes.insert(canonical_of(rows)).second) << g6;
      const graph_shape shape = describe_graph(rows.data(), graph.vertices);
      // When the text was already there, emplace leaves the map alone and `at` points to the
      // earlier graph, so the message can show both.
      const auto [at, fresh] = seen.emplace(shape.text, g6);
      EXPECT_TRUE(fresh) << g6 << " and " << at->second << " both read " << shape.text;
      EXPECT_EQ(canonical_of(build_name(shape.name)), canonical_of(rows))
          << g6 << " " << shape.text;
    }
    // A generator that fails midway must not pass for a complete list.
    ASSERT_EQ(pclose(pipe), 0);
  }
  // The numbers of connected graphs on 1 to 8 vertices, 12113 together. `seen` spans all the
  // sizes, so texts must differ between sizes too.
  EXPECT_EQ(seen.size(), 1U + 1 + 2 + 6 + 21 + 112 + 853 + 11117);
}

} // namespace

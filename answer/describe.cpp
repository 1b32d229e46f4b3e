// The shape of a graph: components, blocks and the paths between branch vertices, each read in
// nauty's canonical numbering of itself, so that the text depends on the class alone.
#include "describe.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "canon.h"

namespace {

using rows_t = std::vector<mask>;

// The subgraph on `vertices`, renumbered 0, 1, ... in ascending order.
rows_t induced(const mask* rows, mask vertices) {
  int index[64] = {};
  int count = 0;
  // Numbers the vertices by rank: for the set {2, 5, 7} the index becomes 0, 1, 2 at those places.
  // The map has to be complete before the rows are built, because a row may name a neighbour
  // higher than its own vertex.
  for (mask m = vertices; m; m &= m - 1) index[lowest(m)] = count++;
  rows_t sub(static_cast<std::size_t>(count), 0);
  // Masking each row with the set drops the edges that leave it, whose far ends have no index.
  for (mask m = vertices; m; m &= m - 1)
    for (mask nb = rows[lowest(m)] & vertices; nb; nb &= nb - 1)
      sub[static_cast<std::size_t>(index[lowest(m)])] |= bit(index[lowest(nb)]);
  return sub;
}

// Isomorphic inputs come out with identical rows, which is what lets the names below depend on the
// class alone. An empty graph is returned as it is, without a call to nauty.
rows_t canonical(const rows_t& rows) {
  rows_t form(rows.size(), 0);
  if (!rows.empty()) canonical_rows(rows.data(), static_cast<int>(rows.size()), form.data());
  return form;
}

int edge_count(const rows_t& rows) {
  int ends = 0;
  for (mask row : rows) ends += std::popcount(row);
  return ends / 2;
}

// Floods from the lowest vertex not yet placed, a whole frontier at a time. The sets therefore
// come in the order of the given numbering, and union_name has to sort what is read from them.
std::vector<mask> component_sets(const mask* rows, int n) {
  std::vector<mask> sets;
  mask left = low_bits(n);
  while (left) {
    mask reached = bit(lowest(left)), frontier = reached;
    while (frontier) {
      // Only vertices new to the component form the next frontier, so the loop ends once a round
      // adds none.
      mask next = 0;
      for (mask m = frontier; m; m &= m - 1) next |= rows[lowest(m)];
      frontier = next & ~reached;
      reached |= frontier;
    }
    sets.push_back(reached);
    left &= ~reached;
  }
  return sets;
}

// The blocks as vertex sets, by the depth-first lowpoints: a bridge is a block of two vertices,
// and a block's vertices induce exactly its edges.
struct block_search {
  // order is the visiting number, -1 while unvisited; low is the least visiting number known to be
  // reachable from the vertex's subtree. The stack holds visited vertices whose blocks are not all
  // closed.
  const mask* rows = nullptr;
  int order[64] = {}, low[64] = {};
  int next = 0;
  std::vector<int> stack;
  std::vector<mask> blocks;

  void visit(int v) {
    order[v] = low[v] = next++;
    stack.push_back(v);
    for (mask nb = rows[v]; nb; nb &= nb - 1) {
      int w = lowest(nb);
      if (order[w] >= 0) {
        // The parent is not skipped: its edge lowers low[v] no further than the parent's own
        // number, and the test after the recursive call still closes a block there.
        low[v] = std::min(low[v], order[w]);
        continue;
      }
      visit(w);
      low[v] = std::min(low[v], low[w]);
      // The subtree of w reaches above v, so its block is still open. Otherwise v cuts it off, or
      // is the root, and the block is v with everything stacked from w upwards.
      if (low[w] < order[v]) continue;
      mask block = bit(v);
      // v stays on the stack because it may belong to further blocks. On the path 0-1-2 visited
      // from 0, vertex 2 is popped for the block {1, 2}, then vertex 1 for {0, 1}.
      for (int u = -1; u != w; stack.pop_back()) block |= bit(u = stack.back());
      blocks.push_back(block);
    }
  }
};

std::vector<mask> block_sets(const mask* rows, int n) {
  block_search s;
  s.rows = rows;
  // The array starts as zeros, which would read as visited, so the n entries in use are set to -1
  // first.
  std::fill(s.order, s.order + n, -1);
  for (int v = 0; v < n; v++)
    if (s.order[v] < 0) s.visit(v), s.stack.clear();
  return s.blocks;
}

// In a simple graph a 2-connected piece has at least three vertices, so a block of two is always a
// single edge whose removal disconnects its ends.
bool has_bridge(const mask* rows, int n) {
  for (mask block : block_sets(rows, n))
    if (std::popcount(block) == 2) return true;
  return false;
}

// A path between two of the `key` vertices through vertices of degree 2 alone.
struct path_run {
  int from, to, length;
  auto operator<=>(const path_run&) const = default;
};

// Every path between key vertices once: walked from its lower end, and a cycle through one key
// vertex from its lower first step.
std::vector<path_run> trace_paths(const rows_t& rows, mask key) {
  // Every vertex outside the key must have degree 2, and a cycle without a key vertex yields no
  // run. Callers choose the key to suit, and name plain cycles before coming here.
  std::vector<path_run> runs;
  for (mask k = key; k; k &= k - 1) {
    const int from = lowest(k);
    for (mask nb = rows[static_cast<std::size_t>(from)]; nb; nb &= nb - 1) {
      int before = from, at = lowest(nb), length = 1;
      while (!((key >> at) & 1U)) {
        // With degree 2, leaving out the vertex just come from leaves exactly one neighbour to go
        // on to.
        const int step = lowest(rows[static_cast<std::size_t>(at)] & ~bit(before));
        before = at, at = step, length++;
      }
      // Each path is walked from both ends and kept from the lower. For a closed walk the two
      // directions swap first and last inner vertex: the triangle 0-1-2 at key 0 is kept as 1 then
      // 2 and dropped as 2 then 1.
      if (from < at || (from == at && lowest(nb) < before)) runs.push_back({from, at, length});
    }
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::vector<int> lengths_of(const std::vector<path_run>& runs) {
  std::vector<int> lengths;
  for (const path_run& r : runs) lengths.push_back(r.length);
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

// net[...]: the key vertices numbered in ascending order, the runs as they sort.
std::string net_text(const std::vector<path_run>& runs, mask key) {
  // A key vertex's number is how many key vertices lie below it: in the key {1, 4, 6}, vertex 4 is
  // number 1.
  auto number = [key](int v) { return std::to_string(std::popcount(key & low_bits(v))); };
  std::string text = "net[";
  for (std::size_t i = 0; i < runs.size(); i++) {
    text.append(i ? " " : "").append(number(runs[i].from)).append("-").append(number(runs[i].to));
    if (runs[i].length > 1) text.append(":").append(std::to_string(runs[i].length));
  }
  return text + "]";
}

// The test differs by caller: within a block, degree 3 or more; within a component, any degree but
// 2, so that the ends of pendant paths count too.
mask branch_set(const rows_t& rows, bool (*branch)(int degree)) {
  mask set = 0;
  for (std::size_t v = 0; v < rows.size(); v++)
    if (branch(std::popcount(rows[v]))) set |= bit(static_cast<int>(v));
  return set;
}

std::string joined(const std::vector<int>& numbers, const char* between) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); i++)
    text.append(i ? between : "").append(std::to_string(numbers[i]));
  return text;
}

// A block in its canonical numbering.
block_shape read_block(const rows_t& rows) {
  const int k = static_cast<int>(rows.size());
  block_shape shape{"", k, edge_count(rows), 0, {}};
  const mask key = branch_set(rows, [](int degree) { return degree >= 3; });
  shape.branch_vertices = std::popcount(key);
  // A bridge or a cycle has no branch vertex, so trace_paths would find nothing. The whole block
  // counts as one path: length 1 for K2, k for a cycle.
  if (k == 2 || key == 0) {
    shape.paths = {shape.edges};
    shape.text = std::string(k == 2 ? "K" : "C").append(std::to_string(k));
    return shape;
  }
  const std::vector<path_run> runs = trace_paths(rows, key);
  shape.paths = lengths_of(runs);
  // Tested before theta and net, so K4 with its 4 * 3 / 2 = 6 edges keeps its short name. A
  // triangle never gets here; it is C3. K4 less an edge has two branch vertices and becomes
  // theta(1,2,2).
  if (shape.edges == k * (k - 1) / 2)
    shape.text = std::string("K").append(std::to_string(k));
  else if (shape.branch_vertices == 2)
    shape.text = std::string("theta(").append(joined(shape.paths, ",")).append(")");
  else
    shape.text = net_text(runs, key);
  return shape;
}

// Edges come first so that C5 precedes C10, which comparing the texts alone would reverse. Blocks
// that still tie have the same text.
bool before(const block_shape& a, const block_shape& b) {
  return std::tie(a.edges, a.text) < std::tie(b.edges, b.text);
}

struct component_reading {
  std::string name;
  int vertices = 0;
  int edges = 0;
  std::vector<block_shape> blocks;
  int cut_vertices = 0;
  bool net_of_blocks = false; // named by a net, with several blocks the name does not show
};

// Several blocks: a path, cycles through one vertex, or a net.
std::string name_of_blocks(const rows_t& rows, const std::vector<mask>& sets,
                           const std::vector<block_shape>& blocks) {
  // When every block is a bridge the component is a tree, and a tree with just two vertices of
  // degree other than 2 is a path.
  const bool bridges = std::all_of(blocks.begin(), blocks.end(),
                                   [](const block_shape& b) { return b.vertices == 2; });
  const mask key = branch_set(rows, [](int degree) { return degree != 2; });
  if (bridges && std::popcount(key) == 2)
    return std::string("P").append(std::to_string(rows.size()));
  // Two blocks share at most one vertex, so with several blocks this ends as one vertex common to
  // all of them, or as nothing.
  mask common = ~mask{0};
  for (mask set : sets) common &= set;
  const bool cycles = std::all_of(blocks.begin(), blocks.end(), [](const block_shape& b) {
    return b.vertices > 2 && b.branch_vertices == 0;
  });
  if (!cycles || common == 0) return net_text(trace_paths(rows, key), key);
  std::string name;
  // The blocks arrive sorted, so a triangle and a pentagon sharing a vertex give C3.C5 whichever
  // was found first.
  for (const block_shape& b : blocks) name += (name.empty() ? "" : ".") + b.text;
  return name;
}

component_reading read_component(const mask* rows, mask vertices) {
  // Everything after this reads the canonical form, so neither the order of the blocks nor the
  // numbers in a net depend on the caller's numbering.
  const rows_t form = canonical(induced(rows, vertices));
  const int k = static_cast<int>(form.size());
  // The name K1 survives only for a lone vertex, which has no block.
  component_reading c{"K1", k, edge_count(form), {}, 0, false};
  const std::vector<mask> sets = block_sets(form.data(), k);
  mask seen = 0, cut = 0;
  for (mask set : sets) {
    // A component of one block is in its canonical numbering already.
    const bool whole = std::popcount(set) == k;
    c.blocks.push_back(read_block(whole ? form : canonical(induced(form.data(), set))));
    // A vertex met again in a later block is a cut vertex; as a bit it counts once however many
    // blocks share it.
    cut |= seen & set;
    seen |= set;
  }
  c.cut_vertices = std::popcount(cut);
  std::sort(c.blocks.begin(), c.blocks.end(), before);
  if (c.blocks.size() == 1) c.name = c.blocks.front().text;
  if (c.blocks.size() > 1) c.name = name_of_blocks(form, sets, c.blocks);
  // A net of one block already shows that block in full, so only nets over several blocks ask for
  // the list.
  c.net_of_blocks = c.name.rfind("net[", 0) == 0 && c.blocks.size() > 1;
  return c;
}

std::string counted(int count, const std::string& what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The components' names, equal ones once with their number.
std::string union_name(std::vector<component_reading>& parts) {
  // Reorders the caller's parts. Sorting brings equal names together, which the grouping below
  // relies on, since it compares neighbours only.
  std::sort(parts.begin(), parts.end(), [](const component_reading& a, const component_reading& b) {
    return std::tie(a.vertices, a.edges, a.name) < std::tie(b.vertices, b.edges, b.name);
  });
  std::string name;
  for (std::size_t i = 0, j; i < parts.size(); i = j) {
    for (j = i; j < parts.size() && parts[j].name == parts[i].name;) j++;
    name += (i ? " + " : "") + (j - i > 1 ? std::to_string(j - i) : "") + parts[i].name;
  }
  return parts.empty() ? "K0" : name;
}

std::string degrees_text(const std::vector<std::pair<int, int>>& degrees) {
  std::string text;
  for (auto [degree, count] : degrees)
    text.append(text.empty() ? "" : " ")
        .append(std::to_string(degree))
        .append("^")
        .append(std::to_string(count));
  return text.empty() ? "-" : text;
}

// Expects the blocks sorted by before; equal texts are merged only where they stand side by side.
std::string blocks_text(const std::vector<block_shape>& blocks) {
  std::string text;
  for (std::size_t i = 0, j; i < blocks.size(); i = j) {
    for (j = i; j < blocks.size() && blocks[j].text == blocks[i].text;) j++;
    text.append(i ? " " : "").append(blocks[i].text);
    if (j - i > 1) text.append("^").append(std::to_string(j - i));
  }
  return text;
}

// Connected and without a bridge, and every edge's removal leaves one.
bool minimally_bridgeless(const mask* rows, int n) {
  // Assumes the graph is already known to be connected and without a bridge. One copy serves all
  // trials, so each edge is put back before the next is taken out.
  rows_t without(rows, rows + n);
  for (int u = 0; u < n; u++)
    for (mask nb = rows[u] & ~low_bits(u + 1); nb; nb &= nb - 1) {
      set_row_edge(without.data(), u, lowest(nb), false);
      const bool bridge = has_bridge(without.data(), n);
      set_row_edge(without.data(), u, lowest(nb), true);
      if (!bridge) return false;
    }
  return true;
}

// The first case that applies decides: minimality is mentioned only for a connected graph without
// a bridge, the one case where describe_graph tests it.
std::string status_text(const graph_shape& s) {
  if (s.components != 1) {
    std::string text = counted(s.components, "component");
    return s.bridges ? text + ", " + counted(s.bridges, "bridge") : text;
  }
  if (s.bridges) return counted(s.bridges, "bridge");
  return s.minimal ? "minimal" : "not minimal";
}

} // namespace

graph_shape describe_graph(const mask* rows, int n) {
  graph_shape s;
  s.vertices = n;
  std::map<int, int> degrees;
  // The map keeps the degrees in ascending order, as the text needs them.
  for (int v = 0; v < n; v++) degrees[std::popcount(rows[v] & low_bits(n))]++;
  s.degrees.assign(degrees.begin(), degrees.end());
  std::vector<component_reading> parts;
  for (mask set : component_sets(rows, n)) parts.push_back(read_component(rows, set));
  bool nets = false;
  for (const component_reading& c : parts) {
    s.edges += c.edges;
    s.cut_vertices += c.cut_vertices;
    s.blocks.insert(s.blocks.end(), c.blocks.begin(), c.blocks.end());
    nets |= c.net_of_blocks;
  }
  std::sort(s.blocks.begin(), s.blocks.end(), before);
  s.components = static_cast<int>(parts.size());
  s.bridges = static_cast<int>(std::count_if(s.blocks.begin(), s.blocks.end(),
                                             [](const block_shape& b) { return b.vertices == 2; }));
  // Needs the counts above. The last test repeats the block search for every edge until one fails,
  // so the cheap conditions come first.
  s.minimal = s.components == 1 && s.bridges == 0 && minimally_bridgeless(rows, n);
  // Sorts parts, whose order no longer matters once their figures have been gathered. A cycle on
  // seven vertices ends as "C7; 7 edges; deg 2^7; minimal".
  s.name = union_name(parts);
  // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "text" + a temporary string.
  s.text = s.name;
  s.text.append("; ").append(counted(s.edges, "edge")).append("; deg ");
  s.text.append(degrees_text(s.degrees)).append("; ").append(status_text(s));
  if (nets) s.text.append("; blocks ").append(blocks_text(s.blocks));
  return s;
}

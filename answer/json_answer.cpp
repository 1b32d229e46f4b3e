// The --json document of a run, made as the run goes and written at its end.
#include "json_answer.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "decimal.h"
#include "describe.h"
#include "ears.h"
#include "forms.h"
#include "graph6.h"
#include "output.h"
#include "version.h"

// Fields in the order a reader meets them in the fixed lines: the run, the cycle, the answer.
using json = nlohmann::ordered_json;

namespace {

// The document being made: what the run was asked, and the list so far.
struct asked {
  std::string program;
  int n = 0;
  long long cyclepp = 0;
  long long threshold = -1;
  bool ties = false;
  std::size_t top = 0; // 0: no --top
  bool all = false;
  std::optional<int> threads;
  std::chrono::steady_clock::time_point started;
  std::string family;      // allsearch's, or "" for the ear searches
  std::string class_named; // allsearch's class (classes.h) in words, or "" for none
};
asked run;
json listed = json::array();

// A count or pp value: a number while it fits 64 bits, which every JSON reader that keeps
// integers exact takes; beyond, its decimal digits as a string.
json whole(u128 value) {
  if (value <= ~std::uint64_t{0}) return static_cast<std::uint64_t>(value);
  return decimal(value);
}

// The share of the cycle's pp value in percent, rounded down to two decimals as the lists print
// it.
json percent_of(u128 pp) {
  std::string text = share_text(pp, static_cast<u128>(run.cyclepp));
  text.pop_back();
  return json::parse(text);
}

json block_json(const block_shape& b) {
  return {{"text", b.text},
          {"vertices", b.vertices},
          {"edges", b.edges},
          {"branch_vertices", b.branch_vertices},
          {"paths", b.paths}};
}

// The graph's shape (describe.h): its text and the fields the text is made of.
json shape_json(const mask* rows) {
  const graph_shape s = describe_graph(rows, run.n);
  json degrees = json::object();
  for (auto [degree, count] : s.degrees) degrees[std::to_string(degree)] = count;
  json blocks = json::array();
  for (const block_shape& b : s.blocks) blocks.push_back(block_json(b));
  return {{"text", s.text},
          {"name", s.name},
          {"edges", s.edges},
          {"degrees", std::move(degrees)},
          {"minimal", s.minimal},
          {"components", s.components},
          {"bridges", s.bridges},
          {"cut_vertices", s.cut_vertices},
          {"blocks", std::move(blocks)}};
}

void write_document(json found, json count, json cut, json tied) {
  json document;
  document["program"] = run.program;
  document["version"] = release_version;
  document["commit"] = build_commit;
  document["n"] = run.n;
  document["cycle_pp"] = run.cyclepp;
  document["threshold"] = run.threshold < 0 ? json(nullptr) : json(run.threshold);
  document["ties"] = run.ties;
  document["top"] = run.top ? json(run.top) : json(nullptr);
  document["all"] = run.all;
  document["family"] = run.family.empty() ? json(nullptr) : json(run.family);
  if (!run.family.empty())
    document["class"] = run.class_named.empty() ? json(nullptr) : json(run.class_named);
  document["count"] = std::move(count);
  document["cut"] = std::move(cut);
  document["found"] = std::move(found);
  document["list"] = std::move(listed);
  document["tied_beyond_list"] = std::move(tied);
  document["elapsed_seconds"] = nullptr;
  if (run.threads) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    document["elapsed_seconds"] = std::round(seconds * 1000) / 1000;
  }
  document["threads"] = run.threads ? json(*run.threads) : json(nullptr);
  write_out(document.dump(2) + "\n");
  flush_out();
}

} // namespace

void json_start(const std::string& program, int n, long long cyclepp, long long threshold,
                bool ties, std::size_t top, bool all, std::optional<int> threads,
                const std::string& family, const std::string& class_named) {
  run = asked{program,   n,          cyclepp,
              threshold, ties,       top,
              all,       threads,    std::chrono::steady_clock::now(),
              family,    class_named};
  listed = json::array();
}

void json_list(u128 pp, const mask* canonical) {
  listed.push_back({{"pp", whole(pp)},
                    {"percent", percent_of(pp)},
                    {"graph6", graph6_of(canonical, run.n)},
                    {"shape", shape_json(canonical)}});
}

void json_write_found(u128 pp, const mask* rows) {
  json found = {{"pp", whole(pp)}, {"percent", percent_of(pp)}, {"graph6", graph6_of(rows, run.n)}};
  if (std::optional<ear_decomposition> built = ears_of(rows, run.n)) {
    found["start_cycle"] = built->cycle;
    json ears = json::array();
    for (const laid_ear& e : built->ears)
      ears.push_back({{"new_vertices", e.size},
                      {"ends", {e.first_end, e.last_end}},
                      {"closed", e.first_end == e.last_end}});
    found["ears"] = std::move(ears);
  }
  found["shape"] = shape_json(rows);
  // A graph that beats the threshold stops the search wherever it is met, so the count so far
  // would differ between one thread and many.
  write_document(std::move(found), nullptr, nullptr, nullptr);
}

void json_write_done(u128 count, u128 cut, std::size_t tied) {
  // Only allsearch cuts what it counts: the ear searches count every completed graph.
  write_document(nullptr, whole(count), run.family.empty() ? json(nullptr) : whole(cut),
                 run.top ? json(tied) : json(nullptr));
}

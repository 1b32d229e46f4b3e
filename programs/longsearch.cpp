// Ordered ear search bounded by longest paths while three or more vertices remain to place:
// ears in non-decreasing attachment order, minimal graphs only.
#include "driver.h"
#include "ordered.h"

void generate(int next, int maxcycle, pii minadd) {
  ordered_generate(next, maxcycle, minadd, ear_bound::longest);
}

int main(int argc, char** argv) {
  static const search_kind kind{
      "longsearch",
      [](int depth, std::size_t limit) { return ordered_tasks(ear_bound::longest, depth, limit); },
      [](const search_task& task, std::uint64_t) { return ordered_task(ear_bound::longest, task); },
      nullptr};
  return run_program(argc, argv, kind, false, [] { generate(0, -1, pii(-1, -1)); });
}

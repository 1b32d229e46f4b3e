// Ordered ear search: ears in non-decreasing attachment order, minimal graphs only, shortest
// distances bound open ears.
#include "driver.h"
#include "ordered.h"

void generate(int next, int maxcycle, pii minadd) {
  ordered_generate(next, maxcycle, minadd, ear_bound::shortest);
}

int main(int argc, char** argv) {
  static const search_kind kind{
      "ordersearch",
      [](int depth, std::size_t limit) { return ordered_tasks(ear_bound::shortest, depth, limit); },
      [](const search_task& task, std::uint64_t) {
        return ordered_task(ear_bound::shortest, task);
      },
      nullptr};
  return run_program(argc, argv, kind, false, [] { generate(0, -1, pii(-1, -1)); });
}

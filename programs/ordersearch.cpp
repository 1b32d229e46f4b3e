// Ordered ear search: ears in non-decreasing attachment order, minimal graphs only, shortest
// distances bound open ears.
#include "ordered.h"
#include "workspace.h"

void generate(int next, int maxcycle, pii minadd) {
  ordered_generate(next, maxcycle, minadd, ear_bound::shortest);
}

int main() {
  start_run_from_stdin("ordersearch");
  generate(0, -1, pii(-1, -1));
  return finish_run();
}

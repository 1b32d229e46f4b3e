// Ordered ear search bounded by longest paths while three or more vertices remain to place:
// ears in non-decreasing attachment order, minimal graphs only.
#include "ordered.h"
#include "workspace.h"

void generate(int next, int maxcycle, pii minadd) {
  ordered_generate(next, maxcycle, minadd, ear_bound::longest);
}

int main() {
  start_run_from_stdin("longsearch");
  generate(0, -1, pii(-1, -1));
  return finish_run();
}

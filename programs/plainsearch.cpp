// Unordered ear search: every admissible ear at every level, both orientations, no minimality test.
#include "plain.h"
#include "workspace.h"

void generate(int next, int maxcycle) {
  plain_generate(next, maxcycle);
}

int main() {
  start_run_from_stdin("plainsearch");
  generate(0, -1);
  return finish_run();
}

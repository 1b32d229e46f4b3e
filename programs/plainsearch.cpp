// Unordered ear search: every admissible ear at every level, both orientations, no minimality test.
#include "driver.h"
#include "plain.h"

void generate(int next, int maxcycle) {
  plain_generate(next, maxcycle);
}

int main(int argc, char** argv) {
  static const search_kind kind{"plainsearch", plain_tasks, plain_task, reset_subtree_table};
  return run_program(argc, argv, kind, true, [] { generate(0, -1); });
}

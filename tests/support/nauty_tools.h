// nauty's tools (Debian package nauty) as the tests call them: whether they are installed, and
// the canonical form nauty-labelg gives a list of graphs.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

inline bool have_nauty() {
  return run_program("command -v nauty-geng && command -v nauty-labelg", "").status == 0;
}

// nauty-labelg's canonical form of each graph6 string, in order.
inline std::vector<std::string> relabelled(const std::vector<std::string>& graphs) {
  std::string input;
  for (const std::string& g : graphs) input += g + "\n";
  program_result r = run_program("nauty-labelg -q", input);
  EXPECT_EQ(r.status, 0) << r.err;
  return lines_of(r.out);
}

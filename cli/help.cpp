// The closing sections of a search program's --help.
#include "help.h"

#include <algorithm>

#include "program.h"

// Assembles the tail of the help text from a fixed description of input, output and exit statuses,
// the wording and examples the program description supplies, one example shared by the search
// programs, and any closing notes.
std::string help_footer(const program_description& program) {
  std::string text = R"(
Input:
  n is the vertex count, 2 <= n <= 45: the argument N, or else the first integer on standard
  input (leading white space skipped, anything after it ignored).

Output (standard output):
  "Jednoduchy cyklus ma <pp of the n-cycle> pp", then either "Mame <count> grafov." (the number of
  )" + std::string(program.counted) +
                     R"() or, when a completed graph beats the threshold, its pp value and the
  graph in the --format form, and the search stops. With --all the search does not stop: each
  winning graph's isomorphism class is listed once, "<pp> <graph6>", before the count line; with
  --top K the K best classes are listed, best first, "<pp> <share of the cycle's pp>% <graph6>"
  (classes tied with the K-th that the list leaves out are counted in one line on standard
  error). --describe adds each graph's shape in words (such as "theta(1,2,10); 13 edges; deg
  2^10 3^2; not minimal"). With --json all of it is one JSON document instead.

Exit status:
  0  the search ended, or a graph was reported; also --help and --version
  1  internal failure (asymmetric matrix, loop), memory refused, or an output or file error
  2  bad command line or bad n, or part results that do not belong together

Examples:
)" + std::string(program.examples);
  // One example that every search shares, lined up with the program's own.
  std::string describe = std::string("  ").append(program.name).append(" 10 --top 3 --describe");
  // Pads to column 42, where the explanation starts. An 11-letter program name gives 2 + 11 + 22 =
  // 35 characters and seven spaces; from 18 letters on, the size + 1 keeps one space.
  describe.resize(std::max<std::size_t>(describe.size() + 1, 42), ' ');
  text += describe + "the 3 best, each with its shape\n";
  // The notes are dereferenced here, so they must not be null; an empty text adds nothing, not
  // even the blank line.
  if (*program.notes) text.append("\n").append(program.notes);
  return text;
}

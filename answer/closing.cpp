// The fixed lines and the end of a run without a winner.
#include "closing.h"

#include <cstdio>

#include "decimal.h"
#include "exits.h"
#include "forms.h"
#include "json_answer.h"
#include "lines.h"
#include "output.h"

void write_fixed_line(const std::string& line, const run_options& options) {
  if (options.json) return; // the document holds what the lines say
  if (options.quiet_header)
    std::fputs(line.c_str(), stderr);
  else
    write_out(line);
}

int finish_listing(const run_state& run, const std::vector<graph_class>& best, std::size_t tied) {
  std::string text;
  const list_style style = style_of(run.options, static_cast<u128>(run.cyclepp));
  for (const graph_class& c : best) list_class(text, c.first, c.second.data(), run.n, style);
  write_out(text);
  // The list stays K long; what it leaves out at its last value is said, not silently cut (in
  // the JSON document, its field).
  if (tied > 0 && !best.empty() && !run.options.json) {
    char digits[48];
    const std::string line = std::string(program_name) + ": " + std::to_string(tied) + " more " +
                             (tied == 1 ? "class ties" : "classes tie") +
                             " with the last listed, pp " + to_decimal(best.back().first, digits) +
                             " (--top " + std::to_string(best.size() + tied) + " lists them all)\n";
    flush_out();
    std::fputs(line.c_str(), stderr);
  }
  if (run.options.json)
    json_write_done(run.graphs, run.cut, tied);
  else
    write_fixed_line(closing_line(run.graphs), run.options);
  flush_out();
  return exit_ok;
}

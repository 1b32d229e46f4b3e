#include "forms.h"

#include "decimal.h"
#include "evaluate.h"
#include "graph6.h"
#include "output.h"

void write_graph_report(u128 pp, const mask* rows, int n, report_format form) {
  if (form == report_format::matrix) {
    write_report(pp, rows, n);
    return;
  }
  write_out(decimal(pp) + "\n");
  if (form == report_format::graph6) {
    write_out(graph6_of(rows, n) + "\n");
  } else {
    std::string text = "graph G {\n";
    for (int i = 0; i < n; i++) text += "  " + std::to_string(i) + ";\n";
    for (int i = 0; i < n; i++)
      for (int j = i + 1; j < n; j++)
        if ((rows[i] >> j) & 1U)
          text += "  " + std::to_string(i) + " -- " + std::to_string(j) + ";\n";
    write_out(text + "}\n");
  }
  flush_out();
}

std::string winner_line(u128 pp, const std::string& graph6) {
  return decimal(pp) + " " + graph6 + "\n";
}

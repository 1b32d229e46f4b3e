// The forms of reports and listed classes: matrix, graph6, dot, JSON.
#include "forms.h"

#include <cstdint>

#include "decimal.h"
#include "describe.h"
#include "graph6.h"
#include "json_answer.h"
#include "lines.h"
#include "output.h"

namespace {

// The label is placed between the quotes as it stands, so a line break in it must already be
// written as a backslash and an n.
std::string dot_of(const mask* rows, int n, const std::string& label) {
  std::string text = "graph G {\n";
  if (!label.empty()) text += "  label=\"" + label + "\";\n";
  // Every vertex gets a line of its own, or one without edges would be missing from the drawing.
  for (int i = 0; i < n; i++) text += "  " + std::to_string(i) + ";\n";
  // Reads only the entries above the diagonal, so each edge is written once.
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      if ((rows[i] >> j) & 1U)
        text += "  " + std::to_string(i) + " -- " + std::to_string(j) + ";\n";
  return text + "}\n";
}

} // namespace

void write_graph_report(u128 pp, const mask* rows, int n, report_style style) {
  // The JSON document takes the graph itself, so this returns before a shape is computed or
  // anything is flushed.
  if (style.form == report_format::json) {
    json_write_found(pp, rows);
    return;
  }
  // Stays empty without describe, and dot_of then leaves the label out.
  const std::string shape = style.describe ? describe_graph(rows, n).text : "";
  if (style.form == report_format::matrix) {
    write_report(pp, rows, n);
  } else {
    write_out(decimal(pp) + "\n");
    write_out(style.form == report_format::graph6 ? graph6_of(rows, n) + "\n"
                                                  : dot_of(rows, n, shape));
  }
  // In dot form the shape is already in the label.
  if (style.describe && style.form != report_format::dot) write_out(shape + "\n");
  flush_out();
}

std::string dot_text(const mask* rows, int n, const std::string& label) {
  return dot_of(rows, n, label);
}

void append_share_of(std::string& out, u128 pp, u128 cycle) {
  // Hundredths of a percent, rounded down, so that 100.00% means at least the cycle's value;
  // 64-bit division when the numbers allow it (128-bit division is a library call).
  u128 hundredths =
      pp <= ~std::uint64_t{0} / 10000 && cycle <= ~std::uint64_t{0}
          ? u128{static_cast<std::uint64_t>(pp) * 10000 / static_cast<std::uint64_t>(cycle)}
          : pp * 10000 / cycle;
  char buffer[48];
  out += to_decimal(hundredths / 100, buffer);
  int fraction = static_cast<int>(hundredths % 100);
  out += '.';
  // Both digits are written out, so that 9005 gives 90.05% and not 90.5%.
  out += static_cast<char>('0' + fraction / 10);
  out += static_cast<char>('0' + fraction % 10);
  out += '%';
}

std::string share_text(u128 pp, u128 cycle) {
  std::string text;
  append_share_of(text, pp, cycle);
  return text;
}

std::string class_text(u128 pp, const mask* rows, int n, const list_style& style) {
  std::string value = decimal(pp);
  if (style.share) value.append(" ").append(share_text(pp, style.cycle));
  // A bare graph6 line has no place for the shape, so it is not worked out. In the other forms
  // bare changes nothing.
  const bool described = style.describe && !(style.bare && style.form == report_format::graph6);
  const std::string shape = described ? describe_graph(rows, n).text : "";
  switch (style.form) {
  case report_format::graph6:
    if (style.bare) return graph6_of(rows, n) + "\n";
    return value + " " + graph6_of(rows, n) + (described ? "  " + shape : "") + "\n";
  case report_format::dot:
    // dot reads \n in a label as a line break.
    return dot_of(rows, n, described ? value + "\\n" + shape : value);
  // JSON has no text of its own here and yields an empty string; list_class sends that form to the
  // document instead.
  case report_format::json:
    break;
  case report_format::matrix: {
    std::string text = value + "\n";
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) text += (rows[i] >> j) & 1U ? '1' : '0';
      text += '\n';
    }
    return described ? text + shape + "\n" : text;
  }
  }
  return "";
}

// With JSON, text is left untouched, so a caller may write it out afterwards in either case.
void list_class(std::string& text, u128 pp, const mask* rows, int n, const list_style& style) {
  if (style.form == report_format::json)
    json_list(pp, rows);
  else
    text += class_text(pp, rows, n, style);
}

// JSON wins over a chosen format. Without either, a single report is a matrix, while style_of
// makes lists graph6.
report_style report_form(const run_options& options) {
  return {options.json ? report_format::json : options.format.value_or(report_format::matrix),
          options.describe};
}

list_style style_of(const run_options& options, u128 cycle) {
  // The values follow the order of list_style's fields: form, share, bare, cycle, describe. The
  // cycle's value is used only when the share is printed, that is with --top.
  return list_style{options.json ? report_format::json
                                 : options.format.value_or(report_format::graph6),
                    options.top > 0, options.quiet_header, cycle, options.describe};
}

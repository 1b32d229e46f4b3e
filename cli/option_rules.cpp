// The rules between options, and the check of a command line against them.
#include "option_rules.h"

#include <algorithm>
#include <utility>

#include "program.h"

namespace {

// Holds the rules between options as data and checks a command line against them. A rule names one
// option and says what may not, or must, be given with it; it stays silent while that option is
// absent. The shared rules and the program's own are joined into one ordered list, which is walked
// until a rule is broken, and that rule's complaint is the result. The order of the list therefore
// decides which message a command line with several faults gets.
bool is_given(const std::vector<given_option>& given, const std::string& name) {
  return std::any_of(given.begin(), given.end(),
                     [&](const given_option& g) { return g.name == name; });
}

bool among(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The given options of the rule's roles that it does not except, as "--a, --b".
std::string refused_roles(const option_rule& rule, const std::vector<given_option>& given) {
  std::string list;
  // For this kind of rule, `others` holds the exceptions. Under --estimate a given --threads is
  // skipped even if its role is refused, and the rule's own option is never listed against itself.
  for (const given_option& g : given)
    if (among(rule.others, g.name) || g.name == rule.option)
      continue;
    else if (std::find(rule.roles.begin(), rule.roles.end(), g.role) != rule.roles.end())
      list += (list.empty() ? "" : ", ") + g.name;
  return list;
}

// Whether the rule is broken; `complaint` then says why.
bool breaks(const option_rule& rule, const std::vector<given_option>& given,
            std::string& complaint) {
  if (!is_given(given, rule.option)) return false;
  // Set before the verdict, so it holds text even when the rule turns out to be kept: read it only
  // after a true result.
  complaint = rule.complaint;
  switch (rule.kind) {
  case rule_kind::excludes:
    return std::any_of(rule.others.begin(), rule.others.end(),
                       [&](const std::string& o) { return is_given(given, o); });
  // One of the others is enough to satisfy the rule; it is broken only when none was given.
  case rule_kind::needs:
    return std::none_of(rule.others.begin(), rule.others.end(),
                        [&](const std::string& o) { return is_given(given, o); });
  // The complaint ends in an open phrase such as "it takes no ", which the list of offending
  // options completes.
  case rule_kind::excludes_roles: {
    const std::string list = refused_roles(rule, given);
    complaint += list;
    return !list.empty();
  }
  // The check at the top has already found the option given, and that alone breaks the rule.
  case rule_kind::refused:
    return true;
  }
  return false;
}

// In the order they are checked: the first broken one is the complaint.
const std::vector<option_rule> common_rules = {
    excludes("--merge", {"N"}, "--merge takes n from the part results, not as an argument"),
    excludes_roles("--merge", {option_role::search, option_role::run}, {"--plan"},
                   "--merge does not search: besides the files it takes only --format, "
                   "--quiet-header, --json and --plan (the search's options come from the part "
                   "results), not "),
    excludes("--json", {"--part"},
             "--json gives the answer of a whole run: a part writes its part result; give --json "
             "to --merge"),
    excludes("--json", {"--format", "--quiet-header"},
             "--json gives the graphs in graph6 inside the document: it takes no --format or "
             "--quiet-header"),
    excludes_roles("--estimate", {option_role::run},
                   {"--threads", "--estimate-time", "--part-time", "--plan"},
                   "--estimate runs a sample in one thread: it takes no "),
    needs("--part-time", {"--estimate"}, "--part-time goes with --estimate"),
    needs("--estimate-time", {"--estimate"}, "--estimate-time goes with --estimate"),
    excludes("--all", {"--top"},
             "--all lists every winning class and --top the best ones: give one of them"),
    needs("--checkpoint-repair", {"--checkpoint"}, "--checkpoint-repair goes with --checkpoint"),
};

// Checked after the refusal of --reference where the program has no straightforward search.
const option_rule reference_alone = excludes_roles(
    "--reference", {option_role::run}, {},
    "--reference runs the straightforward search alone, in one thread: it takes no ");

} // namespace

option_rule excludes(std::string option, std::vector<std::string> others, std::string complaint) {
  return {rule_kind::excludes, std::move(option), std::move(others), {}, std::move(complaint)};
}

option_rule needs(std::string option, std::vector<std::string> others, std::string complaint) {
  return {rule_kind::needs, std::move(option), std::move(others), {}, std::move(complaint)};
}

// `except` goes into the field that the other kinds use for the options they name, and the
// complaint should end ready for a list to follow.
option_rule excludes_roles(std::string option, std::vector<option_role> roles,
                           std::vector<std::string> except, std::string complaint) {
  return {rule_kind::excludes_roles, std::move(option), std::move(except), std::move(roles),
          std::move(complaint)};
}

option_rule refused(std::string option, std::string complaint) {
  return {rule_kind::refused, std::move(option), {}, {}, std::move(complaint)};
}

// Works on a copy, so what one program adds does not reach the shared rules.
std::vector<option_rule> rules_of(const program_description& program) {
  std::vector<option_rule> rules = common_rules;
  if (!program.reference)
    rules.push_back(refused("--reference", std::string("--reference: ") + program.name +
                                               " has no straightforward search"));
  rules.push_back(reference_alone);
  // The program's own rules come last: where a shared rule is broken too, the shared complaint
  // wins.
  rules.insert(rules.end(), program.rules.begin(), program.rules.end());
  return rules;
}

std::string broken_rule(const std::vector<option_rule>& rules,
                        const std::vector<given_option>& given) {
  std::string complaint;
  for (const option_rule& rule : rules)
    if (breaks(rule, given, complaint)) return complaint;
  // An empty result means that every rule is kept, so each rule needs a complaint that is not
  // empty.
  return "";
}

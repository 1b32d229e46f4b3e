// The rules between the options of a command line, in one table: which options exclude or need
// which, checked in the table's order once every option is read, the first broken one refusing
// the command line with its complaint (status 2).
#pragma once

#include <string>
#include <vector>

#include "run_options.h"

struct program_description;

// Rules of each kind (see option_rule).
option_rule excludes(std::string option, std::vector<std::string> others, std::string complaint);
option_rule needs(std::string option, std::vector<std::string> others, std::string complaint);
// `complaint` is followed by the given options it refuses, "--a, --b".
option_rule excludes_roles(std::string option, std::vector<option_role> roles,
                           std::vector<std::string> except, std::string complaint);
option_rule refused(std::string option, std::string complaint);

// The rules of `program`: the common ones, then its own.
std::vector<option_rule> rules_of(const program_description& program);

// What a command line gave: the long name ("--threads"; "N" for the vertex count) and role of
// each option given.
struct given_option {
  std::string name;
  option_role role;
};

// The complaint of the first rule the given options break, or "".
std::string broken_rule(const std::vector<option_rule>& rules,
                        const std::vector<given_option>& given);

// What --help says below the options: the input, the output, the exit statuses and the program's
// examples and notes.
#pragma once

#include <string>

struct program_description;

std::string help_footer(const program_description& program);

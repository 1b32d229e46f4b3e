// Runs a built program through the shell with the given standard input and arguments.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

struct program_result {
  int status;
  std::string out;
  std::string err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline program_result run_program(const std::string& program, const std::string& input,
                                  const std::string& args = "") {
  static int serial = 0;
  std::string base =
      testing::TempDir() + "run_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
  { std::ofstream(base + ".in", std::ios::binary) << input; }
  std::string command =
      program + " " + args + " <" + base + ".in >" + base + ".out 2>" + base + ".err";
  int raw = std::system(command.c_str());
  program_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(base + ".out"),
                   slurp(base + ".err")};
  for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
  return r;
}

// Runs a shell command line, for pipes and redirections; with pipefail, its status is that of
// the first program that failed.
inline program_result run_shell(const std::string& line) {
  return run_program("bash -c 'set -o pipefail; " + line + "'", "");
}

// The fields of a line, split at white space.
inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The lines of a text, without their newlines.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// "" when a program's standard error is one line, else what it is: EXPECT_EQ(one_line(r.err), "")
// shows the lines when it fails.
inline std::string one_line(const std::string& err) {
  return std::count(err.begin(), err.end(), '\n') == 1 ? "" : "not one line: " + err;
}

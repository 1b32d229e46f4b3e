// Runs a built program through the shell with the given standard input and arguments.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

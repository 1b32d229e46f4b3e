// Runs under the system's limits on threads and address space: they go on or end in one line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

// Threads the system refuses (an address-space limit here) leave the run with the threads that
// could start, said on standard error; the output stays the run's own. Never more threads than
// tasks: n = 2 has none, so -j 1024 starts one and says nothing. (AddressSanitizer reserves far
// more address space than such a limit allows, so the sanitizer build skips this.)
struct thread_case {
  const char* name;
  const char* command; // run under the limit and without it
  const char* input;
  bool may_be_told; // whether standard error may say that threads were refused
};

class ThreadLimits : public testing::TestWithParam<thread_case> {};

TEST_P(ThreadLimits, GoOnWithTheThreadsThatStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const thread_case c = GetParam();
  std::string command = c.command;
  for (const char* name : {"ordersearch", "plainsearch"})
    if (command.rfind(name, 0) == 0) command = program_path(name) + command.substr(strlen(name));
  if (command.rfind("ppvalue", 0) == 0) command = std::string(PPVALUE_PATH) + command.substr(7);
  program_result free_run = run_program(command, c.input);
  program_result limited = run_program("ulimit -v 200000; " + command, c.input);
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, free_run.out);
  // Whether the limit refuses a thread depends on the build; when it does, one line says so.
  if (!c.may_be_told) {
    EXPECT_EQ(limited.err, "");
  } else if (limited.err.find("refused") != std::string::npos) {
    EXPECT_NE(limited.err.find("threads (the system refused more"), std::string::npos)
        << limited.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AddressSpace, ThreadLimits,
    testing::Values(thread_case{"ordersearch", "ordersearch 12 -j 8", "", true},
                    thread_case{"plainsearch", "plainsearch 10 -j 8 --memory 16M", "", true},
                    thread_case{"ppvalue", "ppvalue -j 8", "Dhc\nDhc\n", true},
                    thread_case{"no_more_than_tasks", "ordersearch 2 -j 1024", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Under an address-space limit (`ulimit -v`): the default budget of plainsearch's table fits in
// what the limit leaves, so a run whose table would outgrow it finishes with its own output (the
// table says on standard error that its budget is reached); an explicit --memory beyond what the
// limit leaves, each thread's stack taken out, is refused before anything is written.
// (AddressSanitizer needs more address space than these limits leave: its build skips this.)
struct address_case {
  const char* name;
  int limit_kb;
  const char* args;
  int status;
  const char* out;
  const char* err; // part of standard error; "" for nothing or the warning of a full budget
};

class AddressSpaceLimits : public testing::TestWithParam<address_case> {};

TEST_P(AddressSpaceLimits, LeaveRoomForTheTable) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const address_case& c = GetParam();
  program_result r = run_shell("ulimit -v " + std::to_string(c.limit_kb) + "; " +
                               program_path("plainsearch") + " " + c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, c.out);
  if (*c.err) {
    EXPECT_EQ(one_line(r.err), "");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  } else if (!r.err.empty()) {
    EXPECT_NE(r.err.find("the table of subtree counts reached its budget of "), std::string::npos)
        << r.err;
    EXPECT_EQ(one_line(r.err), "");
  }
}

const char* const plain_12 = "Jednoduchy cyklus ma 92928 pp\nMame 166831240285 grafov.\n";

INSTANTIATE_TEST_SUITE_P(
    Plainsearch, AddressSpaceLimits,
    testing::Values(
        // Its table needs about 52 MiB: more than 60000 KiB leaves.
        address_case{"default_budget_within_the_limit", 60000, "14 -j 2", 0,
                     "Jednoduchy cyklus ma 625664 pp\nMame 1627485020085335 grafov.\n", ""},
        address_case{"memory_within_the_limit", 60000, "12 --memory 16M", 0, plain_12, ""},
        address_case{"memory_beyond_the_limit", 60000, "12 --memory 1G", 2, "",
                     "--memory 1 GiB is more than the address-space limit (ulimit -v) leaves: "
                     "at most "},
        // 60M fits one thread's stack but not eight.
        address_case{"memory_beyond_with_threads", 100000, "12 -j 8 --memory 60M", 2, "",
                     "is more than the address-space limit"},
        address_case{"memory_within_with_one_thread", 100000, "12 -j 1 --memory 60M", 0, plain_12,
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The estimate of --estimate and of --progress under address-space limits from too tight to
// start its timer's thread up to enough for it: a refused allocation, wherever it falls, ends
// the run with status 1 and one line last on standard error, and a run that fits writes what it
// writes without a limit. (AddressSanitizer needs more address space: its build skips this.)
struct tight_case {
  const char* name;
  const char* program;
  const char* args;
  const char* input = ""; // a command whose output is piped in, or "" for none
};

// The command of a case: its program's path, its arguments, its input piped in.
std::string command_of(const tight_case& c) {
  const std::string path =
      std::string(c.program) == "ppvalue" ? std::string(PPVALUE_PATH) : program_path(c.program);
  return (*c.input ? std::string(c.input) + " | " : std::string()) + path + " " + c.args;
}

class TightAddressSpace : public testing::TestWithParam<tight_case> {};

TEST_P(TightAddressSpace, EndsWithOneLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const tight_case& c = GetParam();
  const std::string command = command_of(c);
  const program_result free_run = run_shell(command + " 2> /dev/null");
  ASSERT_EQ(free_run.status, 0) << free_run.err;
  for (int limit = 14000; limit <= 36000; limit += 2000) {
    program_result r = run_shell("ulimit -v " + std::to_string(limit) + "; " + command);
    const std::vector<std::string> lines = lines_of(r.err);
    // A run of one thread needs no thread but the one it has, and one of more goes on in one.
    EXPECT_EQ(r.err.find("cannot start a thread"), std::string::npos) << limit << ": " << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << limit << ": " << r.err;
    if (r.status == 0) {
      EXPECT_EQ(r.out, free_run.out) << limit;
      continue;
    }
    EXPECT_EQ(r.status, 1) << limit << ": " << r.err;
    ASSERT_FALSE(lines.empty()) << limit;
    const std::string last = lines.back();
    EXPECT_TRUE(last.rfind(std::string(c.program) + ": cannot ", 0) == 0 ||
                last.rfind(std::string(c.program) + ": task ", 0) == 0)
        << limit << ": " << r.err;
    // What was written before is whole lines of the run's own output.
    EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << limit;
    EXPECT_EQ(free_run.out.compare(0, r.out.size(), r.out), 0) << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estimates, TightAddressSpace,
    testing::Values(
        tight_case{"ordersearch_estimate", "ordersearch", "24 --estimate --estimate-time 0.5s"},
        tight_case{"longsearch_estimate", "longsearch", "24 --estimate --estimate-time 0.5s"},
        tight_case{"plainsearch_estimate", "plainsearch", "24 --estimate --estimate-time 0.5s"},
        tight_case{"allsearch_estimate", "allsearch", "30 --estimate --estimate-time 0.5s"},
        tight_case{"ordersearch_progress", "ordersearch", "16 --progress"},
        tight_case{"longsearch_progress", "longsearch", "16 --progress"},
        tight_case{"plainsearch_progress", "plainsearch", "12 --progress"},
        tight_case{"allsearch_one_thread", "allsearch", "18 -j 1"},
        tight_case{"ppvalue_two_threads_one_graph", "ppvalue", "-j 2", "echo Dhc"},
        tight_case{"ppvalue_two_threads_a_stream", "ppvalue", "-j 2",
                   "seq 200000 | sed \"s/.*/HGC?KNx/\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Under a file-size limit (ulimit -f) a write past it fails with EFBIG instead of the signal that
// would end the process before it could say anything (status 153): one line says which write,
// status 1. A part result is standard output; a checkpoint stays resumable.
struct file_size_case {
  const char* name;
  const char* program;
  const char* args; // standard output goes to out.txt in the scratch folder
  const char* complaint;
};

class FileSizeLimits : public Scratch, public testing::WithParamInterface<file_size_case> {};

TEST_P(FileSizeLimits, EndInOneLineAndStatusOne) {
  const file_size_case& c = GetParam();
  const std::string path =
      std::string(c.program) == "ppvalue" ? std::string(PPVALUE_PATH) : program_path(c.program);
  program_result r =
      run_shell("cd " + dir + " && ulimit -f 1 && " + path + " " + c.args + " > out.txt");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_NE(r.err.find(std::string(c.program) + ": " + c.complaint + ": File too large"),
            std::string::npos)
      << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    FileSize, FileSizeLimits,
    testing::Values(file_size_case{"allsearch_list", "allsearch", "20 --all --threshold 85%",
                                   "cannot write standard output"},
                    file_size_case{"ordersearch_list", "ordersearch", "12 --all --threshold 0 -j 2",
                                   "cannot write standard output"},
                    file_size_case{"ppvalue_values", "ppvalue",
                                   "-j 2 <(seq 20000 | sed \"s/.*/Dhc/\")",
                                   "cannot write standard output"},
                    file_size_case{"part_result", "allsearch", "18 --top 200 --part 0/2",
                                   "cannot write standard output"},
                    file_size_case{"checkpoint", "ordersearch",
                                   "16 -j 2 --checkpoint run.checkpoint",
                                   "cannot write the checkpoint run.checkpoint"}),
    [](const auto& info) { return std::string(info.param.name); });

// A checkpoint that the limit cut off resumes to the run's own output.
TEST_F(Scratch, CheckpointCutByTheFileSizeLimitResumes) {
  const std::string run = ordersearch + " 16 -j 2 --checkpoint " + dir + "run.checkpoint";
  ASSERT_EQ(run_shell("ulimit -f 1 && " + run + " > /dev/null").status, 1);
  program_result resumed = run_shell(run);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out, run_program(ordersearch, "", "16").out);
}

} // namespace

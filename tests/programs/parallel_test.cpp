// One search spread over threads, parts and restarts gives the bytes of the plain run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

struct identity_case {
  const char* program;
  const char* args; // n and the options that change the search
};

// The report form is an output option: the merge takes it too.
std::string extra_merge_args(const identity_case& c) {
  // Everything from "--format " to the end is handed on, so that option must come last in a case's
  // args: "12 --top 10 --format dot" gives " --format dot". The options before it are not repeated
  // for the merge.
  std::string args = c.args;
  std::size_t at = args.find("--format ");
  return at == std::string::npos ? "" : " " + args.substr(at);
}

// Runs one search whole, then with several thread counts, then cut into parts and merged, and
// compares standard output byte for byte. The part files live in a folder of the test's own, made
// before and removed after it.
class Identity : public testing::TestWithParam<identity_case> {
protected:
  // The process id keeps test processes that run at the same time out of each other's folders.
  std::string dir = testing::TempDir() + "identity_" + std::to_string(getpid()) + "/";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_P(Identity, ThreadsAndMergedPartsWriteThePlainRunsBytes) {
  identity_case c = GetParam();
  const std::string program = program_path(c.program);
  // The reference for all comparisons below; if it fails there is nothing to compare with, so the
  // test stops.
  program_result plain = run_program(program, "", c.args);
  ASSERT_EQ(plain.status, 0);
  for (int threads : {1, 2, 3}) {
    program_result r =
        run_program(program, "", std::string(c.args) + " -j " + std::to_string(threads));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, plain.out) << "-j " << threads;
  }
  // One part checks the way through a file and --merge alone; 3 and 7 cut the same search in
  // different places.
  for (int parts : {1, 3, 7}) {
    std::string files;
    for (int i = 0; i < parts; i++) {
      std::string file = dir + "part" + std::to_string(i) + "of" + std::to_string(parts);
      program_result r = run_program(program, "",
                                     std::string(c.args) + " --part " + std::to_string(i) + "/" +
                                         std::to_string(parts));
      // A merge needs every part, so a failed one ends the test here instead of showing up later
      // as a missing part.
      ASSERT_EQ(r.status, 0) << r.err;
      std::ofstream(file, std::ios::binary) << r.out;
      // Each file goes in front of the earlier ones: three parts are listed as 2, 1, 0. The merge
      // has to take the order from the parts, not from the command line.
      files = file + " " + files; // any order
    }
    program_result merged = run_program(program, "", "--merge " + files + extra_merge_args(c));
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, plain.out) << parts << " parts";
  }
}

// The program and args together form the test's name, and GoogleTest does not accept two equal
// names in a suite, so each pair may appear once.
INSTANTIATE_TEST_SUITE_P(
    Programs, Identity,
    testing::Values(identity_case{"plainsearch", "10"},
                    identity_case{"plainsearch", "9 --all --ties"},
                    identity_case{"plainsearch", "9 --threshold 5000"},
                    identity_case{"ordersearch", "13"}, identity_case{"ordersearch", "8 --ties"},
                    identity_case{"ordersearch", "12 --all --threshold 82943"},
                    identity_case{"ordersearch", "12 --threshold 82943 --format graph6"},
                    identity_case{"longsearch", "13"},
                    identity_case{"longsearch", "12 --threshold 80000 --ties"},
                    identity_case{"longsearch", "11 --all --threshold 30000 --ties"},
                    identity_case{"plainsearch", "9 --top 12"},
                    identity_case{"ordersearch", "12 --top 10 --format dot"},
                    identity_case{"longsearch", "12 --top 3 --threshold 85%"},
                    identity_case{"ordersearch", "11 --all --threshold 30000 --format matrix"},
                    identity_case{"allsearch", "8 --top 10"},
                    identity_case{"allsearch", "9 --top 3"},
                    identity_case{"allsearch", "12 --family blocks --top 7"},
                    identity_case{"allsearch", "9 --all --threshold 4600"},
                    identity_case{"allsearch", "13 --ties --format graph6"}),
    [](const auto& info) { return case_name(info.param.program, info.param.args); });

// Below n = 4 (n = 3 for allsearch) a search has no task, and the run writes the first line and
// "Mame 0 grafov.": one part, --part 0/1, reproduces that through --merge, and a second part
// has nothing to hold.
struct taskless_case {
  const char* program;
  int n;
};

// Has its own folder for the single part file, named by process id as in Identity.
class TasklessParts : public testing::TestWithParam<taskless_case> {
protected:
  std::string dir = testing::TempDir() + "taskless_" + std::to_string(getpid()) + "/";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_P(TasklessParts, OnePartMergesToThePlainRunsBytes) {
  const std::string program = program_path(GetParam().program);
  const std::string n = std::to_string(GetParam().n);
  program_result plain = run_program(program, "", n);
  ASSERT_EQ(plain.status, 0);
  // Confirms that the plain run found no graph before its output serves as the reference.
  EXPECT_EQ(lines_of(plain.out).back(), "Mame 0 grafov.");
  program_result part = run_program(program, "", n + " --part 0/1");
  ASSERT_EQ(part.status, 0) << part.err;
  std::ofstream(dir + "part", std::ios::binary) << part.out;
  program_result merged = run_program(program, "", "--merge " + dir + "part");
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, plain.out);
  // Part 1 of 2 is a well-formed choice, and with tasks to share it would be accepted, as in the
  // tests above; here it must be refused.
  EXPECT_EQ(run_program(program, "", n + " --part 1/2").status, 2);
}

// allsearch appears with n = 2 alone, because it has a task from n = 3 on.
INSTANTIATE_TEST_SUITE_P(
    SmallN, TasklessParts,
    testing::Values(taskless_case{"ordersearch", 2}, taskless_case{"ordersearch", 3},
                    taskless_case{"plainsearch", 2}, taskless_case{"plainsearch", 3},
                    taskless_case{"longsearch", 2}, taskless_case{"longsearch", 3},
                    taskless_case{"allsearch", 2}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

// Starts each test with the three genuine parts p0, p1 and p2 of the ordersearch run for n = 12. A
// test replaces or repeats one of them, so that the others are known to be good and the complaint
// can be tied to that one change.
class Merge : public testing::Test {
protected:
  std::string dir = testing::TempDir() + "merge_" + std::to_string(getpid()) + "/";
  void SetUp() override {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 3; i++)
      part("ordersearch", "12", i, 3, std::string("p") + std::to_string(i));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes part i of `of` to `file`, a name within dir. It returns void because ASSERT_EQ needs
  // that; a failure leaves this helper before the file is written, and the caller goes on.
  void part(const char* program, const std::string& args, int i, int of, const std::string& file) {
    program_result r =
        run_program(program_path(program), "",
                    args + " --part " + std::to_string(i) + "/" + std::to_string(of));
    ASSERT_EQ(r.status, 0) << r.err;
    std::ofstream(dir + file, std::ios::binary) << r.out;
  }

  // Takes full paths separated by spaces, unlike part(), and merges with ordersearch whichever
  // program wrote them. A refusal means status 2, nothing on standard output and the reason on
  // standard error.
  void expect_refused(const std::string& files, const std::string& why) {
    program_result r = run_program(program_path("ordersearch"), "", "--merge " + files);
    EXPECT_EQ(r.status, 2) << files;
    EXPECT_EQ(r.out, "") << files;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    // One newline means one complaint: a merge that reported several, or added a usage text, would
    // fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
};

TEST_F(Merge, RefusesPartsThatDoNotMakeOneRun) {
  const std::string p0 = dir + "p0", p1 = dir + "p1", p2 = dir + "p2";
  expect_refused(p0 + " " + p1, "missing");
  // All three parts are there, so the repeated p1 is the only thing wrong.
  expect_refused(p0 + " " + p1 + " " + p1 + " " + p2, "twice");
  // This part and the next two are again number 2 of 3, so the set of numbers is complete and only
  // the n, the options or the program differ from p0 and p1.
  part("ordersearch", "11", 2, 3, "other_n");
  expect_refused(p0 + " " + p1 + " " + dir + "other_n", "do not belong together");
  part("ordersearch", "12 --ties", 2, 3, "other_options");
  expect_refused(p0 + " " + p1 + " " + dir + "other_options", "do not belong together");
  part("longsearch", "12", 2, 3, "other_program");
  expect_refused(p0 + " " + p1 + " " + dir + "other_program", "do not belong together");
  // The search is the same but cut into 4, which has a complaint of its own.
  part("ordersearch", "12", 2, 4, "other_split");
  expect_refused(p0 + " " + p1 + " " + dir + "other_split", "different numbers of parts");
  expect_refused(p0 + " " + p1 + " " + dir + "nowhere", "cannot read");
}

TEST_F(Merge, RefusesDamagedParts) {
  const std::string p0 = dir + "p0", p1 = dir + "p1";
  std::string text = slurp(dir + "p2");
  // Writes the content over the previous "bad" file and offers it in place of p2, next to two
  // intact parts.
  auto damaged = [&](const std::string& content) {
    std::ofstream(dir + "bad", std::ios::binary) << content;
    expect_refused(p0 + " " + p1 + " " + dir + "bad", "damaged or incomplete");
  };
  damaged(text.substr(0, text.size() / 2));    // cut off mid-line
  // Every line that remains is whole, so the damage shows only in the absence of the closing line.
  damaged(text.substr(0, text.rfind("end "))); // cut off at a line end
  std::string flipped = text;
  // From the newline, +3 is the first digit of the task number and +4 the character after it. In
  // "t 12 ..." the flipped lowest bit turns the 2 into a 3, and the line keeps its length.
  flipped[flipped.find("\nt ") + 4] ^= 1; // a task number changed
  damaged(flipped);
  std::string counted = text;
  // A replacement of length 0 inserts: the extra line goes in front of the first task line, and
  // all the old lines stay unchanged after it.
  counted.replace(counted.find("\nt ") + 1, 0, "t 2 0 - #0000000000000000\n");
  damaged(counted);
}

TEST(Checkpoint, AKilledRunGoesOnToTheSameOutput) {
  std::string dir = testing::TempDir() + "checkpoint_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  const std::string args = "16";
  const std::string ordersearch = program_path("ordersearch");
  // The reference runs without a checkpoint, so it cannot depend on any record.
  program_result plain = run_program(ordersearch, "", args);
  // The delays aim at different stages of the search. How far a run gets depends on the machine,
  // so nothing is asserted about the killed run itself; the restart must give the same output
  // wherever the kill fell.
  for (const char* delay : {"0.05", "0.2", "0.4"}) {
    for (int threads : {1, 2}) {
      // Each combination has its own file, so its first run finds no record of an earlier one.
      std::string file = dir + "ckpt_" + delay + "_" + std::to_string(threads);
      std::string run =
          ordersearch + " " + args + " -j " + std::to_string(threads) + " --checkpoint " + file;
      // --foreground: timeout kills the run alone and waits until it is gone; otherwise it also
      // kills itself with the process group and may return while the run still holds its
      // checkpoint's lock, and the next run would rightly be refused.
      program_result killed =
          run_program("timeout --foreground -s KILL " + std::string(delay) + " " + run, "");
      // The very same command line: the record left by the killed run is found under the same file
      // name.
      program_result resumed = run_program(run, "");
      EXPECT_EQ(resumed.status, 0) << resumed.err;
      EXPECT_EQ(resumed.out, plain.out) << "killed after " << delay << " s, -j " << threads;
      // Once complete, a further start only replays the record.
      EXPECT_EQ(run_program(run, "").out, plain.out);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Checkpoint, RefusesARecordOfAnotherRun) {
  std::string file = testing::TempDir() + "ckpt_other_" + std::to_string(getpid());
  const std::string ordersearch = program_path("ordersearch");
  // The run completes, so the file holds a whole record of n = 10 for the runs below to be refused
  // on.
  ASSERT_EQ(run_program(ordersearch, "", "10 --checkpoint " + file).status, 0);
  // Each run differs from the recorded one in a single respect: n, an option, or the program.
  for (std::string other :
       {ordersearch + " 11", ordersearch + " 10 --ties", program_path("longsearch") + " 10"}) {
    // `other` already holds the program with its first arguments; --checkpoint is added behind
    // them.
    program_result r = run_program(other, "", "--checkpoint " + file);
    EXPECT_EQ(r.status, 2) << other;
    EXPECT_NE(r.err.find("belongs to another run"), std::string::npos) << r.err;
  }
  std::remove(file.c_str());
}

// With a threshold the search ends at a winning graph, so the record is of a search that stopped
// early. The second run must report that graph from the record, and both must match a run that
// keeps no checkpoint.
TEST(Checkpoint, AfterAFindTheRestartReportsIt) {
  std::string file = testing::TempDir() + "ckpt_find_" + std::to_string(getpid());
  const std::string args = "12 --threshold 82943 --checkpoint " + file;
  const std::string ordersearch = program_path("ordersearch");
  program_result first = run_program(ordersearch, "", args);
  program_result again = run_program(ordersearch, "", args);
  EXPECT_EQ(first.out, run_program(ordersearch, "", "12 --threshold 82943").out);
  EXPECT_EQ(again.out, first.out);
  std::remove(file.c_str());
}

} // namespace

// What the programs do with paths, numbers, descriptors and files that are not what a run
// expects: refuse them with one line and a status, and never destroy or half-write anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "names.h"
#include "part_file.h"
#include "programs.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

std::string one_line(const std::string& err) {
  return std::count(err.begin(), err.end(), '\n') == 1 ? "" : "not one line: " + err;
}

class Scratch : public testing::Test {
protected:
  std::string dir = testing::TempDir() + "hardening_" + std::to_string(getpid()) + "/";
  const std::string ordersearch = program_path("ordersearch");
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The names in the scratch folder.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// --- Checkpoint paths ------------------------------------------------------------------------

using CheckpointPaths = Scratch;

TEST_F(CheckpointPaths, ADeviceIsRefusedAndStaysADevice) {
  program_result r = run_program(ordersearch, "", "9 --checkpoint /dev/null");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(CheckpointPaths, ADirectoryIsRefusedAndNothingIsLeftBeside) {
  fs::create_directories(dir + "folder");
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + dir + "folder");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
  EXPECT_EQ(listing(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir + "folder"));
}

TEST_F(CheckpointPaths, ASymlinkIsWrittenThroughAndStaysALink) {
  std::ofstream(dir + "target").close();
  fs::create_symlink(dir + "target", dir + "link");
  program_result plain = run_program(ordersearch, "", "9");
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + dir + "link");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
  EXPECT_TRUE(fs::is_symlink(dir + "link"));
  EXPECT_EQ(slurp(dir + "target").rfind("earsearch-tasks ", 0), 0U);
  // A second run goes on from what the target holds.
  EXPECT_EQ(run_program(ordersearch, "", "9 --checkpoint " + dir + "link").out, plain.out);
}

TEST_F(CheckpointPaths, ASymlinkToNothingCreatesItsTarget) {
  fs::create_symlink(dir + "later", dir + "link");
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + dir + "link");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, run_program(ordersearch, "", "9").out);
  EXPECT_TRUE(fs::is_symlink(dir + "link"));
  EXPECT_EQ(slurp(dir + "later").rfind("earsearch-tasks ", 0), 0U);
}

TEST_F(CheckpointPaths, ANameOfTheLongestLengthWorksAndLeavesNoOtherFile) {
  const std::string name(255, 'c');
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + dir + name);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listing(), std::vector<std::string>{name});
}

TEST_F(CheckpointPaths, TheFileStandardOutputGoesToIsRefused) {
  program_result r =
      run_shell(ordersearch + " 9 --part 0/2 --checkpoint " + dir + "p0 > " + dir + "p0");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
  EXPECT_EQ(one_line(r.err), "");
}

TEST_F(CheckpointPaths, ALockedCheckpointIsRefusedAndUntouched) {
  const std::string path = dir + "held";
  ASSERT_EQ(run_program(ordersearch, "", "9 --checkpoint " + path).status, 0);
  const std::string before = slurp(path);
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + path);
  close(fd);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("in use by another run"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(path), before);
}

TEST_F(CheckpointPaths, AForeignCheckpointIsRefusedBeforeAnythingIsWritten) {
  std::ofstream(dir + "foreign") << "some notes\n";
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + dir + "foreign");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(slurp(dir + "foreign"), "some notes\n");
}

TEST_F(CheckpointPaths, AnUnreadableCheckpointIsAnErrorNotAFreshStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (run_program("command -v setpriv", "").status != 0) GTEST_SKIP() << "no setpriv";
  const std::string path = dir + "private";
  ASSERT_EQ(run_program(ordersearch, "", "9 --checkpoint " + path).status, 0);
  const std::string before = slurp(path);
  chmod(path.c_str(), 0600);
  chmod(dir.c_str(), 0777);
  // nobody may enter the folder but not read the file.
  program_result r = run_shell("setpriv --reuid=65534 --regid=65534 --clear-groups " + ordersearch +
                               " 9 --checkpoint " + path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_EQ(slurp(path), before);
}

// A checkpoint damaged in the middle: refused with the line and the way out, repaired on request.
TEST_F(CheckpointPaths, DamageInTheMiddleIsRefusedThenRepairedOnRequest) {
  const std::string path = dir + "damaged";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  std::string text = slurp(path);
  std::size_t third = text.find('\n', text.find('\n', text.find('\n') + 1) + 1);
  text[third + 3] ^= 1; // line 4
  std::ofstream(path, std::ios::binary) << text;
  program_result refused = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("damaged at line 4"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--checkpoint-repair"), std::string::npos) << refused.err;
  EXPECT_EQ(slurp(path), text);
  program_result repaired =
      run_program(ordersearch, "", "11 --checkpoint " + path + " --checkpoint-repair");
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, plain.out);
  EXPECT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).out, plain.out);
}

// Files that are not an empty file, the start of this run's header or a checkpoint of this run,
// none of them ended by a newline: refused, and left byte for byte as they were.
struct foreign_file {
  const char* name;
  std::string text;
  const char* complaint;
};

class ForeignFiles : public Scratch, public testing::WithParamInterface<foreign_file> {};

TEST_P(ForeignFiles, AreRefusedAndLeftAsTheyWere) {
  const std::string path = dir + "file";
  std::ofstream(path, std::ios::binary) << GetParam().text;
  program_result r = run_program(ordersearch, "", "9 --checkpoint " + path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
  EXPECT_EQ(slurp(path), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, ForeignFiles,
    testing::Values(foreign_file{"text_without_newline", "important data", "not a checkpoint"},
                    foreign_file{"minified_json", R"({"graphs":["Dhc","FhCKG"],"n":5})",
                                 "not a checkpoint"},
                    foreign_file{"small_binary",
                                 std::string("\x7f"
                                             "ELF\x02\x01\x01\0\0\0\0\x9f\x01\0\x3e",
                                             15),
                                 "not a checkpoint"},
                    foreign_file{"one_byte", "x", "not a checkpoint"},
                    foreign_file{"header_of_another_program_cut_off",
                                 "earsearch-tasks 1 program=longsearch version=", "another run"}),
    [](const auto& info) { return std::string(info.param.name); });

// A header cut off while it was written, anywhere up to its newline, starts the run afresh.
TEST_F(CheckpointPaths, ItsOwnHeaderCutOffStartsAfresh) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "9");
  ASSERT_EQ(run_program(ordersearch, "", "9 --checkpoint " + path).status, 0);
  const std::string header = slurp(path).substr(0, slurp(path).find('\n'));
  for (std::size_t cut : {std::size_t{1}, header.size() / 2, header.size()}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << header.substr(0, cut);
    program_result r = run_program(ordersearch, "", "9 --checkpoint " + path);
    EXPECT_EQ(r.status, 0) << cut << ": " << r.err;
    EXPECT_EQ(r.out, plain.out) << cut;
    EXPECT_EQ(slurp(path).rfind(header + "\n", 0), 0U) << cut;
  }
}

// A task recorded twice with different counts: which is right is unknown, so every line of it is
// damage, wherever the second stands; repairing drops both and runs the task again.
struct repeated_task {
  const char* name;
  int where; // the other line: -1 just before the genuine one, 1 just after it, 0 at the end
};

class RepeatedTasks : public Scratch, public testing::WithParamInterface<repeated_task> {};

TEST_P(RepeatedTasks, WithDifferentCountsAreRunAgain) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  std::vector<std::string> lines = lines_of(slurp(path));
  ASSERT_GE(lines.size(), 4U);
  // Line 3, "t I COUNT ...", with its count one more, sealed again.
  const std::string text = *unsealed(lines[2]);
  const std::size_t from = text.find(' ', 2) + 1, to = text.find(' ', from);
  std::string other =
      sealed(text.substr(0, from) + std::to_string(std::stoull(text.substr(from, to - from)) + 1) +
             text.substr(to));
  other.pop_back();
  const int where = GetParam().where;
  lines.insert(where == 0 ? lines.end() : lines.begin() + (where < 0 ? 2 : 3), other);
  std::string damaged;
  for (const std::string& line : lines) damaged += line + "\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

  program_result refused = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("damaged at line 3"), std::string::npos) << refused.err;
  EXPECT_EQ(slurp(path), damaged);
  program_result repaired =
      run_program(ordersearch, "", "11 --checkpoint " + path + " --checkpoint-repair");
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, plain.out);
  const std::string after = slurp(path);
  EXPECT_EQ(after.find(other), std::string::npos);
  EXPECT_EQ(lines_of(after).size(), lines.size() - 1); // every task once
  EXPECT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, RepeatedTasks,
                         testing::Values(repeated_task{"before_the_genuine_line", -1},
                                         repeated_task{"after_the_genuine_line", 1},
                                         repeated_task{"as_the_last_line", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same task line twice at the end, as a rewrite cut off leaves it: dropped, not damage.
TEST_F(CheckpointPaths, AnEqualRepeatAtTheEndIsDropped) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  const std::string text = slurp(path);
  const std::vector<std::string> lines = lines_of(text);
  std::ofstream(path, std::ios::binary | std::ios::app) << lines[2] << "\n";
  program_result r = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(slurp(path), text);
}

// A task line repeated as it stands, anywhere after the first copy, is no damage: the first copy
// is kept, the repeat dropped, without --checkpoint-repair.
struct equal_repeat {
  const char* name;
  std::size_t at; // the line index the copy of line 3 (index 2) is put at
};

class EqualRepeats : public Scratch, public testing::WithParamInterface<equal_repeat> {};

TEST_P(EqualRepeats, KeepTheFirstCopy) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  const std::string text = slurp(path);
  std::vector<std::string> lines = lines_of(text);
  ASSERT_GT(lines.size(), GetParam().at + 1);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(GetParam().at), lines[2]);
  std::string repeated;
  for (const std::string& line : lines) repeated += line + "\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << repeated;
  program_result r = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(slurp(path), text);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, EqualRepeats,
                         testing::Values(equal_repeat{"just_after_the_first", 3},
                                         equal_repeat{"further_on", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A checkpoint that standard output or standard error goes to (appended, so the shell keeps
// it): refused before anything is written, so its records stay, and only the one line of the
// refusal follows them when standard error is the file; the next run drops that line as cut off.
struct stream_file {
  const char* name;
  const char* redirect;
  const char* stream;
};

class StreamFiles : public Scratch, public testing::WithParamInterface<stream_file> {};

TEST_P(StreamFiles, AreRefusedAndKeepTheirRecords) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  const std::vector<std::string> lines = lines_of(slurp(path));
  const std::string start = lines[0] + "\n" + lines[1] + "\n"; // a run stopped early
  std::ofstream(path, std::ios::binary | std::ios::trunc) << start;
  program_result r = run_shell(ordersearch + " 11 --progress --checkpoint " + path + " " +
                               GetParam().redirect + " " + path);
  EXPECT_EQ(r.status, 2);
  const std::string text = slurp(path);
  EXPECT_EQ(text.substr(0, start.size()), start);
  const std::string said = r.err + text.substr(start.size());
  EXPECT_EQ(one_line(said), "");
  EXPECT_NE(said.find(std::string("the file standard ") + GetParam().stream + " goes to"),
            std::string::npos)
      << said;
  EXPECT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, StreamFiles,
                         testing::Values(stream_file{"standard_output", ">>", "output"},
                                         stream_file{"standard_error", "2>>", "error"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Closed standard descriptors -------------------------------------------------------------

using Descriptors = Scratch;

TEST_F(Descriptors, AClosedStandardOutputIsStatusOneAndTakesNoFile) {
  program_result r = run_shell(ordersearch + " 9 --checkpoint " + dir + "c >&-");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("standard output is closed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir + "c"));
  program_result help = run_shell(ordersearch + " --help >&-");
  EXPECT_EQ(help.status, 1);
}

TEST_F(Descriptors, AClosedStandardErrorTakesNoFile) {
  program_result r = run_shell(ordersearch + " 9 --progress --checkpoint " + dir + "c 2>&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_program(ordersearch, "", "9").out);
  std::string text = slurp(dir + "c");
  EXPECT_EQ(text.find("ordersearch:"), std::string::npos) << "progress went into the checkpoint";
}

TEST(Output, HelpThatCannotBeWrittenIsAnError) {
  program_result r = run_shell(program_path("ordersearch") + " --help > /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
}

// --- Numbers on the command line ----------------------------------------------------------------

struct number_case {
  const char* name;
  const char* args;
  const char* complaint; // part of the one line on standard error
};

class Numbers : public testing::TestWithParam<number_case> {};

TEST_P(Numbers, RefusedWithOneShortLineAndStatusTwo) {
  const std::string program = std::string(GetParam().args).find("--memory") != std::string::npos
                                  ? "plainsearch"
                                  : "ordersearch";
  program_result r = run_program(program_path(program), "", GetParam().args);
  EXPECT_EQ(r.status, 2) << GetParam().args;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_LT(r.err.size(), 200U) << r.err;
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Numbers,
    testing::Values(
        number_case{"threshold_hexadecimal", "12 --threshold 0x10", "not a whole number"},
        number_case{"threshold_letters", "12 --threshold abc", "not a whole number"},
        number_case{"threshold_exponent", "12 --threshold 1e50", "not a whole number"},
        number_case{"threshold_2_to_63", "12 --threshold 9223372036854775808", "out of range"},
        number_case{"threshold_2_to_128", "12 --threshold 340282366920938463463374607431768211456",
                    "out of range"},
        number_case{"threshold_empty", "12 --threshold ''", "not a whole number"},
        number_case{"threads_huge", "12 -j 2147483647", "out of range (0 to 1024)"},
        number_case{"threads_signed", "12 -j +2", "not a whole number"},
        number_case{"top_zero", "12 --top 0", "out of range (1 to 10000)"},
        number_case{"top_above", "12 --top 10001", "out of range (1 to 10000)"},
        number_case{"n_signed", "+12", "bad vertex count"},
        number_case{"n_blank", "' 12'", "bad vertex count"},
        number_case{"n_empty", "''", "no vertex count"},
        number_case{"n_hexadecimal", "0x10", "bad vertex count"},
        number_case{"part_empty", "12 --part ''", "--part"},
        number_case{"part_hexadecimal", "12 --part 0x1/2", "--part"},
        number_case{"part_signed", "12 --part +0/2", "--part"},
        number_case{"checkpoint_empty", "12 --checkpoint ''", "--checkpoint"},
        number_case{"memory_empty", "9 --memory ''", "--memory"},
        number_case{"memory_overflowing", "9 --memory 16777216T", "--memory"},
        number_case{"memory_at_2_to_63", "9 --memory 8388608T", "at most 8388607T"},
        // Below the smallest budget that helps, a table makes the search slower than --no-reuse:
        // 16K up to n = 12 (24K where counts carry their task), doubled for each vertex more.
        number_case{"memory_too_small", "12 --memory 1K", "too small to help"},
        number_case{"memory_of_one_byte", "12 --memory 1", "--memory 1 byte is too small"},
        // --no-reuse turns off the table whose budget --memory sets.
        number_case{"memory_with_no_reuse", "12 --memory 1G --no-reuse", "--no-reuse"},
        number_case{"no_reuse_with_memory", "12 --no-reuse --memory 16M", "--no-reuse"},
        number_case{"memory_just_too_small", "12 --memory 16383", "at least 16K (see --help)"},
        number_case{"memory_too_small_for_stamps", "12 --top 3 --memory 16K", "at least 24K"},
        number_case{"memory_too_small_at_13", "13 --memory 16K", "at least 32K"},
        number_case{"memory_too_small_at_14", "14 --memory 40K", "at least 64K"},
        number_case{"part_count_beyond_32_bits", "12 --part 0/4294967295", "M <= 2147483647"},
        number_case{"part_count_above_tasks", "12 --part 0/2147483647", "task count"}),
    [](const auto& info) { return std::string(info.param.name); });

// ppvalue reads --top and -j through the searches' rows: the same limits, the same complaints.
TEST(Numbers, PpvalueSharesTheSearchesLimits) {
  for (const char* args : {"--top 10001", "--top 0", "-j 1025"}) {
    program_result search = run_program(program_path("ordersearch"), "", std::string("12 ") + args);
    program_result values = run_program(PPVALUE_PATH, "", args);
    EXPECT_EQ(values.status, 2) << args;
    EXPECT_EQ(values.err.substr(values.err.find(':')), search.err.substr(search.err.find(':')))
        << args;
  }
}

// One rule for sizes: whatever the unit, at most 2^63 - 1 bytes.
TEST(Numbers, MemoryTakesEveryFormBelowTheLimit) {
  const std::string plain = program_path("plainsearch");
  const std::string expected = run_program(plain, "", "9").out;
  for (const char* size : {"9999999999999999", "8388607T", "9223372036854775807"})
    EXPECT_EQ(run_program(plain, "", std::string("9 --memory ") + size).out, expected) << size;
}

// Many missing parts are named a few at a time, with their number, in one short line.
TEST(Numbers, ManyMissingPartsMakeOneShortLine) {
  const std::string ordersearch = program_path("ordersearch");
  const std::string part = testing::TempDir() + "missing_parts_0.txt";
  program_result written = run_program(ordersearch, "", "12 --part 0/40");
  ASSERT_EQ(written.status, 0);
  { std::ofstream(part, std::ios::binary) << written.out; }
  program_result r = run_program(ordersearch, "", "--merge " + part);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_LT(r.err.size(), 200U) << r.err;
  EXPECT_NE(r.err.find("parts 1/40, 2/40, 3/40, 4/40, 5/40 and 34 more are missing (39 in all)"),
            std::string::npos)
      << r.err;
  std::remove(part.c_str());
}

TEST(Numbers, LeadingZerosAreDecimal) {
  const std::string ordersearch = program_path("ordersearch");
  program_result zeros = run_program(ordersearch, "", "12 --threshold 0100000 --format graph6");
  program_result plain = run_program(ordersearch, "", "12 --threshold 100000 --format graph6");
  EXPECT_EQ(zeros.status, 0);
  EXPECT_EQ(zeros.out, plain.out);
  EXPECT_EQ(run_program(ordersearch, "", "12 -j 02").out, run_program(ordersearch, "", "12").out);
}

TEST(Numbers, ANulByteInNIsShownEscaped) {
  program_result r = run_program(program_path("ordersearch"), std::string(1, '\0') + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"\\x00\""), std::string::npos) << r.err;
}

// --- Merge input --------------------------------------------------------------------------------

class MergeInput : public Scratch {
protected:
  std::string parts;
  void SetUp() override {
    Scratch::SetUp();
    for (int i = 0; i < 2; i++) {
      std::string file = dir + "p" + std::to_string(i);
      program_result r = run_program(ordersearch, "", "10 --part " + std::to_string(i) + "/2");
      ASSERT_EQ(r.status, 0);
      std::ofstream(file, std::ios::binary) << r.out;
      parts += " " + file;
    }
  }
  // Both parts with `from` in their headers replaced by `to` and sealed again, as a forger would;
  // returns the list of the forged files.
  std::string forged(const std::string& from, const std::string& to) {
    std::string files;
    for (int i = 0; i < 2; i++) {
      std::string text = slurp(dir + "p" + std::to_string(i));
      std::string head = *unsealed(text.substr(0, text.find('\n')));
      head.replace(head.find(from), from.size(), to);
      std::string path = dir + "forged" + std::to_string(i);
      std::ofstream(path, std::ios::binary) << sealed(head) << text.substr(text.find('\n') + 1);
      files += " " + path;
    }
    return files;
  }
  program_result merge(const std::string& files) {
    return run_program(ordersearch, "", "--merge" + files);
  }
};

TEST_F(MergeInput, TheGenuinePartsMerge) {
  EXPECT_EQ(merge(parts).out, run_program(ordersearch, "", "10").out);
}

struct forgery {
  const char* name;
  const char* from;
  const char* to;
  const char* complaint;
};

class ForgedHeaders : public MergeInput, public testing::WithParamInterface<forgery> {};

TEST_P(ForgedHeaders, AreRefused) {
  program_result r = merge(forged(GetParam().from, GetParam().to));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_EQ(r.err.find("do not belong together"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ForgedHeaders,
    testing::Values(forgery{"other_format_version", "earsearch-tasks 1", "earsearch-tasks 2",
                            "not a part result"},
                    forgery{"other_release", "version=", "version=0.", "merge them with the build"},
                    forgery{"other_commit", "commit=", "commit=f", "merge them with the build"},
                    forgery{"task_count_not_a_number", "tasks=", "tasks=abc", "not a part result"},
                    forgery{"task_count_of_20_digits", "tasks=", "tasks=99999999999999999999",
                            "not a part result"},
                    forgery{"unknown_option", " tasks=", " colour=red tasks=", "does not know"},
                    forgery{"other_n", " n=10 ", " n=13 ", "cuts ordersearch n = 13 into"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeInput, ACountBeyond128BitsIsRefused) {
  std::string text = slurp(dir + "p1");
  std::size_t at = text.find("\nt ") + 1;
  std::string line = *unsealed(text.substr(at, text.find('\n', at) - at));
  std::string huge = "t " + line.substr(2, line.find(' ', 2) - 2) + " " +
                     "999999999999999999999999999999999999999 -";
  text.replace(at, text.find('\n', at) - at + 1, sealed(huge));
  std::ofstream(dir + "huge", std::ios::binary) << text;
  program_result r = merge(" " + dir + "p0 " + dir + "huge");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

TEST_F(MergeInput, APartWithMoreLinesThanTasksIsRefusedUnread) {
  std::string text = slurp(dir + "p1");
  std::string head = text.substr(0, text.find('\n') + 1);
  const int tasks = std::stoi(head.substr(head.find(" tasks=") + 7));
  std::string padded = head;
  for (int i = 0; i < tasks + 2; i++) padded += "t 1 0 - #0000000000000000\n";
  std::ofstream(dir + "padded", std::ios::binary) << padded;
  program_result r = merge(" " + dir + "p0 " + dir + "padded");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("more than"), std::string::npos) << r.err;
}

struct special_file {
  const char* name;
  const char* path; // "" for the scratch folder
  const char* complaint;
};

class SpecialFiles : public MergeInput, public testing::WithParamInterface<special_file> {};

TEST_P(SpecialFiles, AreRefusedWithoutReadingThem) {
  const std::string path = *GetParam().path ? GetParam().path : dir;
  program_result r = merge(" " + dir + "p0 " + path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Parts, SpecialFiles,
                         testing::Values(special_file{"endless_device", "/dev/zero",
                                                      "not a regular file"},
                                         special_file{"directory", "", "it is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct ppvalue_number {
  const char* name;
  const char* args;
};

class PpvalueNumbers : public testing::TestWithParam<ppvalue_number> {};

TEST_P(PpvalueNumbers, AreDecimalOnlyAndInRange) {
  program_result r = run_shell(std::string("echo Dhc | ") + PPVALUE_PATH + " " + GetParam().args);
  EXPECT_EQ(r.status, 2) << GetParam().args;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_LT(r.err.size(), 200U) << r.err;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, PpvalueNumbers,
                         testing::Values(ppvalue_number{"threads_hexadecimal", "-j 0x10"},
                                         ppvalue_number{"threads_huge", "-j 2147483647"},
                                         ppvalue_number{"top_zero", "--top 0"},
                                         ppvalue_number{"top_empty", "--top ''"},
                                         ppvalue_number{"top_signed", "--top +3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PpvalueNumbers, LeadingZerosAreDecimal) {
  EXPECT_EQ(run_shell(std::string("echo Dhc | ") + PPVALUE_PATH + " --top 010 -j 02").out,
            "112 100.00% Dhc\n");
}

TEST(Output, PpvalueHelpThatCannotBeWrittenIsAnError) {
  EXPECT_EQ(run_shell(std::string(PPVALUE_PATH) + " --help > /dev/full").status, 1);
}

// A hundred graphs of a few kinds, one a line.
std::string hundred_graphs() {
  const char* kinds[] = {"Dhc\n", "FhCKG\n", "DhC\n", "Bw\n", "D~{\n"};
  std::string text;
  for (int i = 0; i < 100; i++) text += kinds[i % 5];
  return text;
}

// A stream that stalls after a hundred graphs, then a signal: every graph read by then was
// valued, and its line reached the file.
struct stalled_stream {
  const char* name;
  const char* args;
  const char* signal;
};

class PpvalueStalls : public Scratch, public testing::WithParamInterface<stalled_stream> {};

TEST_P(PpvalueStalls, LinesBeforeASignalReachTheFile) {
  std::ofstream(dir + "graphs", std::ios::binary) << hundred_graphs();
  program_result whole = run_program(PPVALUE_PATH, hundred_graphs(), GetParam().args);
  ASSERT_EQ(whole.status, 0) << whole.err;
  program_result r =
      run_shell("(cat " + dir + "graphs; sleep 2) | timeout -s " + GetParam().signal + " 1 " +
                PPVALUE_PATH + " " + GetParam().args + " > " + dir + "out");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(slurp(dir + "out"), whole.out);
}

INSTANTIATE_TEST_SUITE_P(Signals, PpvalueStalls,
                         testing::Values(stalled_stream{"interrupt_one_thread", "-j 1", "INT"},
                                         stalled_stream{"terminate_two_threads", "-j 2", "TERM"},
                                         stalled_stream{"hang_up_with_counts_on_two_threads",
                                                        "-j 2 --counts", "HUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard input closed (not open at all) is no stream of graphs, where it is to be read; an
// empty one is an empty stream.
struct closed_input {
  const char* name;
  const char* args; // FILE: a file of one graph
  const char* input;
  int status;
  const char* out;
  const char* said;
};

class PpvalueStandardInput : public Scratch, public testing::WithParamInterface<closed_input> {};

TEST_P(PpvalueStandardInput, ClosedIsAUsageErrorWhereItIsRead) {
  std::ofstream(dir + "one.g6") << "Dhc\n";
  std::string args = GetParam().args;
  if (args.find("FILE") != std::string::npos) args.replace(args.find("FILE"), 4, dir + "one.g6");
  program_result r = run_shell(std::string(PPVALUE_PATH) + " " + args + " " + GetParam().input);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().said), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, PpvalueStandardInput,
    testing::Values(
        closed_input{"closed", "", "<&-", 2, "", "ppvalue: standard input is closed"},
        closed_input{"closed_and_named", "FILE -", "<&-", 2, "", "standard input is closed"},
        closed_input{"closed_but_not_read", "FILE", "<&-", 0, "112 100.00% Dhc\n", "read 1 graphs"},
        closed_input{"empty", "", "< /dev/null", 0, "", "read 0 graphs"}),
    [](const auto& info) { return std::string(info.param.name); });

// More input files than the run may hold open: each is opened as its turn comes.
struct many_files {
  const char* name;
  const char* args;
};

class PpvalueManyFiles : public Scratch, public testing::WithParamInterface<many_files> {};

TEST_P(PpvalueManyFiles, AreReadBeyondTheDescriptorLimit) {
  const std::string graphs = hundred_graphs();
  std::string names;
  for (int i = 0; i < 200; i++) {
    const std::string name = dir + "g" + std::to_string(i);
    std::ofstream(name) << lines_of(graphs)[i % 100] << "\n";
    names += " " + name;
  }
  program_result r =
      run_shell("ulimit -n 64; " + std::string(PPVALUE_PATH) + " " + GetParam().args + names);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, run_program(PPVALUE_PATH, graphs + graphs).out);
  EXPECT_NE(r.err.find("read 200 graphs"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PpvalueManyFiles,
                         testing::Values(many_files{"one_thread", "-j 1"},
                                         many_files{"two_threads", "-j 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
};

class TightAddressSpace : public testing::TestWithParam<tight_case> {};

TEST_P(TightAddressSpace, EndsWithOneLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const tight_case& c = GetParam();
  const std::string command = program_path(c.program) + " " + c.args;
  const program_result free_run = run_program(command, "");
  ASSERT_EQ(free_run.status, 0) << free_run.err;
  for (int limit = 14000; limit <= 36000; limit += 2000) {
    program_result r = run_shell("ulimit -v " + std::to_string(limit) + "; " + command);
    const std::vector<std::string> lines = lines_of(r.err);
    if (r.status == 0) {
      EXPECT_EQ(r.out, free_run.out) << limit;
      continue;
    }
    EXPECT_EQ(r.status, 1) << limit << ": " << r.err;
    ASSERT_FALSE(lines.empty()) << limit;
    EXPECT_EQ(lines.back().rfind(std::string(c.program) + ": cannot ", 0), 0U)
        << limit << ": " << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << limit << ": " << r.err;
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
        tight_case{"plainsearch_progress", "plainsearch", "12 --progress"}),
    [](const auto& info) { return std::string(info.param.name); });

// A checkpointed run stopped by a signal says what its checkpoint holds and how to resume, and
// still ends as the signal ends it.
class Interrupted : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(Interrupted, SaysHowManyTasksAreSavedAndHowToResume) {
  const std::string ck = testing::TempDir() + "interrupted_" + GetParam().first;
  std::remove(ck.c_str());
  const std::string command = program_path("ordersearch") + " 19 --checkpoint " + ck;
  program_result r = run_shell(command + " > /dev/null & p=$!; sleep 2; kill -" + GetParam().first +
                               " $p; wait $p");
  EXPECT_EQ(r.status, GetParam().second) << r.err;
  EXPECT_NE(r.err.find("ordersearch: stopped; the checkpoint " + ck + " holds "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(" of 3604 tasks; resume with: " + command + "\n"), std::string::npos)
      << r.err;
  std::remove(ck.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(std::pair{"INT", 130}, std::pair{"TERM", 143}),
                         [](const auto& info) { return std::string(info.param.first); });

// The command a stopped run prints resumes it as it was started: with n where n came on standard
// input, and with the file standard output went to, where the part result or the answer was
// written; a run stopped while --progress makes its first estimate says so too. The command is
// then run as printed, and its output (merged with the other part) is the whole run's.
struct resume_case {
  const char* name;
  const char* input; // n on standard input, or nothing
  const char* args;  // CK: the checkpoint
  bool to_file;      // standard output goes to a file, PART
  double after;      // seconds before SIGTERM
  const char* said;  // the command printed after the program, CK and PART named
  bool resume;       // run the printed command to the end
};

class ResumeCommands : public Scratch, public testing::WithParamInterface<resume_case> {};

TEST_P(ResumeCommands, ResumeTheRunAsItWasStarted) {
  const resume_case& c = GetParam();
  const std::string ck = dir + "ck", part = dir + "part.1";
  auto named = [&](std::string text) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"CK", ck}, {"PART", part}})
      for (std::size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
  };
  const std::string started = ordersearch + " " + named(c.args);
  program_result r =
      run_shell(std::string(*c.input ? "echo " + std::string(c.input) + " | " : "") + started +
                " > " + (c.to_file ? part : "/dev/null") + " & p=$!; sleep " +
                std::to_string(c.after) + "; kill -TERM $p; wait $p");
  EXPECT_EQ(r.status, 143) << r.err;
  std::string said = named(c.said);
  if (c.to_file) said.replace(said.find(part), part.size(), fs::canonical(part).string());
  const std::string printed = ordersearch + " " + said;
  EXPECT_NE(r.err.find("; resume with: " + printed + "\n"), std::string::npos) << r.err;
  if (!c.resume) return;
  program_result resumed = run_shell(printed);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  std::string out = resumed.out;
  if (c.to_file) {
    program_result other = run_program(ordersearch, "", "18 --part 0/2");
    std::ofstream(dir + "part.0") << other.out;
    out = run_program(ordersearch, "", "--merge " + dir + "part.0 " + part).out;
  }
  EXPECT_EQ(out, "Jednoduchy cyklus ma 28340224 pp\nMame 218323670 grafov.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ResumeCommands,
    testing::Values(resume_case{"n_on_standard_input", "18", "-j 2 --checkpoint CK", false, 1,
                                "18 -j 2 --checkpoint CK", true},
                    resume_case{"part_written_to_a_file", "", "18 --part 1/2 --checkpoint CK", true,
                                1, "18 --part 1/2 --checkpoint CK > PART", true},
                    resume_case{"during_the_first_estimate", "", "24 --progress --checkpoint CK",
                                false, 0.4, "24 --progress --checkpoint CK", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

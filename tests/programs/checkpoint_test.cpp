// --checkpoint against paths and files that are no checkpoint of this run, damage and repeats.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "part_file.h"
#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

// Where a checkpoint's task lines begin: after its header and its plan, a line per task.
std::size_t first_task_line(const std::vector<std::string>& lines) {
  const std::string& header = lines.at(0);
  return 1 + std::stoul(header.substr(header.find(" tasks=") + 7));
}

namespace fs = std::filesystem;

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
  std::vector<std::string> lines = lines_of(slurp(path));
  const std::size_t third = first_task_line(lines) + 2; // the third task line
  lines[third][3] ^= 1;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::ofstream(path, std::ios::binary) << text;
  program_result refused = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("damaged at line " + std::to_string(third + 1)), std::string::npos)
      << refused.err;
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
                                 "earsearch-tasks 2 program=longsearch version=", "another run"},
                    foreign_file{"checkpoint_of_release_1_8",
                                 "earsearch-tasks 1 program=ordersearch version=1.8.0 "
                                 "commit=f9b8e3a0b1c2 n=9 ties=0 threshold=2816 all=0 top=0 "
                                 "tasks=88 #0000000000000000\nt 0 1 - #0000000000000000\n",
                                 "release 1.8.0 or earlier"}),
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
  const std::size_t second = first_task_line(lines) + 1;
  ASSERT_GE(lines.size(), second + 2);
  // The second task line, "t I COUNT ...", with its count one more, sealed again.
  const std::string text = *unsealed(lines[second]);
  const std::size_t from = text.find(' ', 2) + 1, to = text.find(' ', from);
  std::string other =
      sealed(text.substr(0, from) + std::to_string(std::stoull(text.substr(from, to - from)) + 1) +
             text.substr(to));
  other.pop_back();
  const int where = GetParam().where;
  lines.insert(where == 0
                   ? lines.end()
                   : lines.begin() + static_cast<std::ptrdiff_t>(second) + (where < 0 ? 0 : 1),
               other);
  std::string damaged;
  for (const std::string& line : lines) damaged += line + "\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

  program_result refused = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("damaged at line " + std::to_string(second + 1)), std::string::npos)
      << refused.err;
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
  std::ofstream(path, std::ios::binary | std::ios::app)
      << lines[first_task_line(lines) + 1] << "\n";
  program_result r = run_program(ordersearch, "", "11 --checkpoint " + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(slurp(path), text);
}

// A task line repeated as it stands, anywhere after the first copy, is no damage: the first copy
// is kept, the repeat dropped, without --checkpoint-repair.
struct equal_repeat {
  const char* name;
  std::size_t at; // after the first task line, where its copy is put
};

class EqualRepeats : public Scratch, public testing::WithParamInterface<equal_repeat> {};

TEST_P(EqualRepeats, KeepTheFirstCopy) {
  const std::string path = dir + "ck";
  program_result plain = run_program(ordersearch, "", "11");
  ASSERT_EQ(run_program(ordersearch, "", "11 --checkpoint " + path).status, 0);
  const std::string text = slurp(path);
  std::vector<std::string> lines = lines_of(text);
  const std::size_t first = first_task_line(lines);
  ASSERT_GT(lines.size(), first + GetParam().at + 1);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first + GetParam().at), lines[first]);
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
                         testing::Values(equal_repeat{"just_after_the_first", 1},
                                         equal_repeat{"further_on", 4}),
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
  std::string start; // a run stopped early: the opening and a task line
  for (std::size_t i = 0; i <= first_task_line(lines); i++) start += lines[i] + "\n";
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

} // namespace

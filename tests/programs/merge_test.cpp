// --merge refuses part results that are forged, overflowing, padded or no regular file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "part_file.h"
#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

// Every test starts from two real part results of the n = 10 run, p0 and p1 in the scratch folder.
// The tests write changed copies under other names and pass those to --merge, so p0 and p1 stay as
// the program wrote them and can stand beside a spoiled part.
class MergeInput : public Scratch {
protected:
  // Both paths with a space before each, so that the text can directly follow "--merge".
  std::string parts;
  void SetUp() override {
    Scratch::SetUp();
    for (int i = 0; i < 2; i++) {
      std::string file = dir + "p" + std::to_string(i);
      program_result r = run_program(ordersearch, "", "10 --part " + std::to_string(i) + "/2");
      ASSERT_EQ(r.status, 0);
      // The unnamed stream closes at the end of the statement, so the file is complete before a
      // merge opens it.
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
      // Only the first match is replaced, and `from` must occur in the header: replace() throws at
      // npos. With "version=" and "version=0." the old value stays and gains "0." in front, so a
      // case need not know the build's version.
      head.replace(head.find(from), from.size(), to);
      std::string path = dir + "forged" + std::to_string(i);
      // The rest is taken from after the header's newline, so sealed() has to supply the line end
      // along with the seal.
      std::ofstream(path, std::ios::binary) << sealed(head) << text.substr(text.find('\n') + 1);
      files += " " + path;
    }
    return files;
  }
  // `files` must begin with a space, as `parts` and the result of forged() do.
  program_result merge(const std::string& files) {
    return run_program(ordersearch, "", "--merge" + files);
  }
};

// The control for the refusals below: untouched parts give the whole run's output, so a refusal
// there comes from the change that the test made.
TEST_F(MergeInput, TheGenuinePartsMerge) {
  EXPECT_EQ(merge(parts).out, run_program(ordersearch, "", "10").out);
}

// One edit of the headers. `name` becomes part of the test's name, so it may hold only letters,
// digits and underscores; `complaint` is a piece of the expected message, not all of it.
struct forgery {
  const char* name;
  const char* from;
  const char* to;
  const char* complaint;
};

// MergeInput already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class ForgedHeaders : public MergeInput, public testing::WithParamInterface<forgery> {};

TEST_P(ForgedHeaders, AreRefused) {
  program_result r = merge(forged(GetParam().from, GetParam().to));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  // Both headers get the same edit and still agree with each other, so the refusal must come from
  // the check of a header itself, not from comparing the two.
  EXPECT_EQ(r.err.find("do not belong together"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

// Where `to` extends `from`, the old value follows the inserted text: a count of 45 would become
// abc45. Twenty nines are already above 2^64 - 1 = 18446744073709551615 before any old digits
// follow. The spaces around n=10 keep the match to that whole option.
INSTANTIATE_TEST_SUITE_P(
    Parts, ForgedHeaders,
    testing::Values(forgery{"other_format_version", "earsearch-tasks 2", "earsearch-tasks 3",
                            "not a part result"},
                    forgery{"format_of_release_1_8", "earsearch-tasks 2", "earsearch-tasks 1",
                            "release 1.8.0 or earlier"},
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
  // The newline in the pattern ties the match to a line's start; adding 1 steps over it to the "t"
  // of the first task line.
  std::size_t at = text.find("\nt ") + 1;
  std::string line = *unsealed(text.substr(at, text.find('\n', at) - at));
  // The task number, the word between "t " and the next space, is kept; only the count and what
  // follows are new. The count is above 2^128 - 1, about 3.4 * 10^38.
  std::string huge = "t " + line.substr(2, line.find(' ', 2) - 2) + " " +
                     "999999999999999999999999999999999999999 -";
  // The replaced range includes the old newline, because sealed() ends the new line itself.
  text.replace(at, text.find('\n', at) - at + 1, sealed(huge));
  std::ofstream(dir + "huge", std::ios::binary) << text;
  program_result r = merge(" " + dir + "p0 " + dir + "huge");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

// Each part's header names the other part: both are there, but each holds the other's tasks.
TEST_F(MergeInput, PartsThatHoldAnotherPartsTasksAreRefused) {
  std::string files;
  for (int i = 0; i < 2; i++) {
    std::string text = slurp(dir + "p" + std::to_string(i));
    std::string head = *unsealed(text.substr(0, text.find('\n')));
    const std::string own = "part=" + std::to_string(i) + "/2";
    // 1 - i turns part=0/2 into part=1/2 and the reverse. The two headers still name a complete
    // set, so no part is missing or given twice, and only the tasks inside can give the swap away.
    head.replace(head.find(own), own.size(), "part=" + std::to_string(1 - i) + "/2");
    const std::string path = dir + "swapped" + std::to_string(i);
    std::ofstream(path, std::ios::binary) << sealed(head) << text.substr(text.find('\n') + 1);
    files += " " + path;
  }
  program_result r = merge(files);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("which part"), std::string::npos) << r.err;
}

// A part line edited and sealed again, as a forger would: a graph's pp value one more than its
// own, in a found graph's report, a --top list and an --all list. The merge values each graph
// again and refuses the part.
struct edited_value {
  const char* name;
  const char* program;
  const char* args; // of the parts
};

class EditedValues : public Scratch, public testing::WithParamInterface<edited_value> {};

TEST_P(EditedValues, AreRefused) {
  const edited_value& c = GetParam();
  const std::string path = program_path(c.program);
  std::string files;
  // Set at the first graph value found, so that a single value in the two files together is
  // changed.
  bool edited = false;
  for (int i = 0; i < 2; i++) {
    program_result part =
        run_program(path, "", std::string(c.args) + " --part " + std::to_string(i) + "/2");
    ASSERT_EQ(part.status, 0) << part.err;
    std::string text;
    for (const std::string& line : lines_of(part.out)) {
      // A task line "t INDEX COUNT f PP G6 ..." or "t INDEX COUNT a SIZE PP G6 ...": the first
      // graph's value, where there is one.
      std::vector<std::string> words;
      // Every line, the header included, is stripped of its seal, split into words, and later
      // joined and sealed again, whether it is edited or not.
      std::istringstream in(*unsealed(line));
      for (std::string word; in >> word;) words.push_back(word);
      // 0 means no value to edit, which is unambiguous because word 0 is the "t". "t 3 7 f 40 G6"
      // gives 4 and "t 3 7 a 2 40 G6" gives 5, while a list of size 0 leaves 0. More than five
      // words are required first, so that index 5 exists.
      std::size_t at = 0;
      if (words.size() > 5 && words[0] == "t")
        at = words[3] == "f" ? 4 : words[3] == "a" && words[4] != "0" ? 5 : 0;
      if (!edited && at) {
        words[at] = std::to_string(std::stoull(words[at]) + 1);
        edited = true;
      }
      std::string plain;
      for (const std::string& word : words) plain += (plain.empty() ? "" : " ") + word;
      text += sealed(plain);
    }
    const std::string file = dir + "part" + std::to_string(i);
    std::ofstream(file, std::ios::binary) << text;
    files += " " + file;
  }
  // Without a graph in either part nothing would have been changed, and the merge below would test
  // nothing.
  ASSERT_TRUE(edited) << "no graph in the parts of " << c.args;
  program_result r = run_program(path, "", "--merge" + files);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_NE(r.err.find("is not what the search wrote"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, EditedValues,
    testing::Values(edited_value{"found", "ordersearch", "5 --ties"},
                    edited_value{"top", "allsearch", "12 --top 3"},
                    edited_value{"all", "longsearch", "11 --all --threshold 30000"},
                    edited_value{"all_of_supergraphs", "allsearch", "9 --all --threshold 90%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeInput, APartWithMoreLinesThanTasksIsRefusedUnread) {
  std::string text = slurp(dir + "p1");
  std::string head = text.substr(0, text.find('\n') + 1);
  // The 7 is the length of " tasks="; stoi stops at the first character after the digits.
  const int tasks = std::stoi(head.substr(head.find(" tasks=") + 7));
  std::string padded = head;
  // With 20 tasks in the header this writes 22 task lines. The header is the genuine one, and the
  // complaint expected is about the number of lines, not about what they hold.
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
  // An empty path has the terminating zero as its first character, which selects the scratch
  // folder; its name is known only at run time and cannot stand in the table.
  const std::string path = *GetParam().path ? GetParam().path : dir;
  program_result r = merge(" " + dir + "p0 " + path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

// /dev/zero has no end, so a merge that tried to read it whole would not come back.
INSTANTIATE_TEST_SUITE_P(Parts, SpecialFiles,
                         testing::Values(special_file{"endless_device", "/dev/zero",
                                                      "not a regular file"},
                                         special_file{"directory", "", "it is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

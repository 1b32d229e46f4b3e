// Plans: the tasks listed once, written to a file and read by parts, merges, estimates and
// checkpoints instead of listing them again; refused when they belong to another run or are
// damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "part_file.h"
#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

class Plans : public Scratch {
protected:
  const std::string allsearch = program_path("allsearch");
  const std::string plan = dir + "run.plan";
  // Parts I/M of allsearch's run `args` with the plan, merged with it.
  program_result parts_merged(const std::string& args, int parts) {
    std::string files;
    for (int i = 0; i < parts; i++) {
      const std::string file = dir + "part" + std::to_string(i);
      program_result part = run_program(allsearch, "",
                                        args + " --plan " + plan + " --part " + std::to_string(i) +
                                            "/" + std::to_string(parts));
      EXPECT_EQ(part.status, 0) << part.err;
      std::ofstream(file, std::ios::binary) << part.out;
      files += " " + file;
    }
    return run_program(allsearch, "", "--merge" + files + " --plan " + plan);
  }
};

// The first part writes the plan, the others and the merge read it: the merged answer is the
// whole run's, and the plan is the same however many threads listed it.
TEST_F(Plans, PartsAndTheMergeReadOnePlan) {
  const std::string args = "17 --top 5";
  program_result merged = parts_merged(args, 3);
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, run_program(allsearch, "", args).out);
  const std::string written = slurp(plan);
  std::remove(plan.c_str());
  ASSERT_EQ(run_program(allsearch, "", args + " -j 2 --plan " + plan).status, 0);
  EXPECT_EQ(slurp(plan), written);
  // One line a task, between the header and the closing line.
  const std::vector<std::string> lines = lines_of(written);
  const std::string header = *unsealed(lines[0]);
  EXPECT_EQ(lines.size(), std::stoul(header.substr(header.find(" tasks=") + 7)) + 2);
}

// A plan that a part reads is the one it runs: one of another n or other options, or one
// damaged, is refused in one line before anything is written.
struct refused_plan {
  const char* name;
  const char* made_by;   // the run that writes the plan
  const char* read_by;   // the run that reads it
  int damage_line;       // a line whose text is changed, its seal left as it was, or -1
  const char* complaint; // in the one line on standard error
};

class RefusedPlans : public Plans, public testing::WithParamInterface<refused_plan> {};

TEST_P(RefusedPlans, AreRefusedBeforeAnythingIsWritten) {
  const refused_plan& c = GetParam();
  ASSERT_EQ(run_program(allsearch, "", std::string(c.made_by) + " --plan " + plan).status, 0);
  if (c.damage_line >= 0) {
    std::vector<std::string> lines = lines_of(slurp(plan));
    lines[static_cast<std::size_t>(c.damage_line)][2] ^= 1;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::ofstream(plan, std::ios::binary) << text;
  }
  const std::string before = slurp(plan);
  program_result r =
      run_program(allsearch, "", std::string(c.read_by) + " --part 0/2 --plan " + plan);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
  EXPECT_EQ(slurp(plan), before);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, RefusedPlans,
    testing::Values(
        refused_plan{"other_n", "15", "16", -1, "belongs to another run"},
        refused_plan{"other_options", "15", "15 --top 3", -1, "belongs to another run"},
        refused_plan{"other_family", "15", "15 --family blocks", -1, "belongs to another run"},
        refused_plan{"damaged_task_line", "15", "15", 3, "damaged or cut off at line 4"},
        refused_plan{"damaged_header", "15", "15", 0, "not a plan of these programs"}),
    [](const auto& info) { return std::string(info.param.name); });

// A checkpoint holds its plan after its header: a resumed run takes its tasks from there, and
// a damaged plan is refused, or listed again with --checkpoint-repair.
TEST_F(Plans, ACheckpointHoldsItsPlan) {
  const std::string checkpoint = dir + "run.checkpoint";
  const std::string args = "16 --top 3 --checkpoint " + checkpoint;
  program_result whole = run_program(allsearch, "", "16 --top 3");
  ASSERT_EQ(run_program(allsearch, "", args).status, 0);
  std::vector<std::string> lines = lines_of(slurp(checkpoint));
  const std::string header = *unsealed(lines[0]);
  const std::size_t tasks = std::stoul(header.substr(header.find(" tasks=") + 7));
  ASSERT_EQ(lines.size(), 1 + 2 * tasks);
  for (std::size_t i = 1; i <= tasks; i++) ASSERT_EQ(lines[i].rfind("p ", 0), 0U) << lines[i];
  // Half the tasks recorded, a plan line damaged.
  lines.resize(1 + tasks + tasks / 2);
  lines[5][2] ^= 1;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::ofstream(checkpoint, std::ios::binary) << text;
  program_result refused = run_program(allsearch, "", args);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("damaged plan at line 6"), std::string::npos) << refused.err;
  EXPECT_EQ(slurp(checkpoint), text);
  program_result repaired = run_program(allsearch, "", args + " --checkpoint-repair");
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, whole.out);
  EXPECT_EQ(run_program(allsearch, "", args).out, whole.out);
}

// A checkpoint whose opening a crash cut off (the header whole, the plan not) is a new one.
TEST_F(Plans, ACheckpointCutOffInItsPlanStartsAfresh) {
  const std::string checkpoint = dir + "run.checkpoint";
  ASSERT_EQ(run_program(allsearch, "", "14 --checkpoint " + checkpoint).status, 0);
  const std::string text = slurp(checkpoint);
  const std::size_t cut = text.find('\n', text.find('\n') + 1) + 10; // inside the second plan line
  std::ofstream(checkpoint, std::ios::binary) << text.substr(0, cut);
  program_result r = run_program(allsearch, "", "14 --checkpoint " + checkpoint);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, run_program(allsearch, "", "14").out);
  EXPECT_EQ(slurp(checkpoint), text);
}

// --estimate writes the plan it lists, and a second estimate reads it: even in a time too short to
// list the tasks, it has them all.
TEST_F(Plans, TheEstimateWritesAndReadsThePlan) {
  program_result first = run_program(allsearch, "", "18 --estimate --plan " + plan);
  EXPECT_EQ(first.status, 0) << first.err;
  const std::string written = slurp(plan);
  EXPECT_EQ(written.rfind("earsearch-plan 2 program=allsearch ", 0), 0U);
  program_result second = run_program(allsearch, "", "18 --estimate --plan " + plan);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(slurp(plan), written);
  program_result quick =
      run_program(allsearch, "", "18 --estimate --estimate-time 0.04 --json --plan " + plan);
  ASSERT_EQ(quick.status, 0) << quick.err;
  const auto planned = static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n') -
                                                2); // less the header and "end"
  EXPECT_EQ(nlohmann::json::parse(quick.out)["tasks"], planned);
  EXPECT_EQ(run_program(allsearch, "", "18 --plan " + plan).out,
            run_program(allsearch, "", "18").out);
}

} // namespace

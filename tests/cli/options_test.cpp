// The option table of each program against the key that part results and checkpoints carry: an
// option that changes what is searched changes the key, one that changes only how the search
// runs or how its output looks does not, so parts and checkpoints of such runs go together.
#include "options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "names.h"
#include "option_rules.h"
#include "programs.h"

namespace {

using key_t = std::vector<std::pair<std::string, std::string>>;

// The long name of a row, "--threads" of "-j,--threads".
std::string long_name(const option_row& row) {
  std::string names = row.names;
  return names.substr(names.rfind("--"));
}

// Parses a valid command line (parse_options ends the process on a bad one).
run_options parse(const program_description& program, std::vector<std::string> args) {
  args.insert(args.begin(), program.name);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(args.size()), argv.data(), program);
}

struct option_case {
  std::string program;
  std::string option; // long name
};

std::vector<option_case> every_option() {
  std::vector<option_case> cases;
  for (const built_program& p : built_programs())
    for (const option_row& row : options_of(*p.description))
      // A program without a straightforward search refuses --reference.
      if (p.description->reference || long_name(row) != "--reference")
        cases.push_back({p.name, long_name(row)});
  return cases;
}

class OptionRow : public testing::TestWithParam<option_case> {
protected:
  const program_description& program = description_of(GetParam().program);
  option_row row() const {
    for (const option_row& r : options_of(program))
      if (long_name(r) == GetParam().option) return r;
    ADD_FAILURE() << "no option " << GetParam().option;
    return options_of(program).front();
  }
};

TEST_P(OptionRow, OnlySearchOptionsChangeTheKey) {
  const option_row r = row();
  std::vector<std::string> args = {GetParam().option};
  if (r.value) {
    // Every option with a value names one the tests can give.
    ASSERT_STRNE(r.sample, "") << "no sample value for " << GetParam().option;
    args.push_back(r.sample);
  }
  // An option that needs another comes with it (--part-time with --estimate).
  for (const option_rule& rule : rules_of(program))
    if (rule.kind == rule_kind::needs && rule.option == GetParam().option) {
      args.push_back(rule.others.front());
      for (const option_row& partner : options_of(program))
        if (long_name(partner) == rule.others.front() && partner.value)
          args.push_back(partner.sample);
    }
  const key_t plain = search_key(program, parse(program, {}));
  const key_t given = search_key(program, parse(program, args));
  if (r.role == option_role::search) {
    ASSERT_NE(r.key, nullptr);
    // The option's own entry changes, and only it.
    const std::string entry = GetParam().option.substr(2);
    ASSERT_EQ(given.size(), plain.size());
    bool found = false;
    for (std::size_t i = 0; i < plain.size(); i++) {
      EXPECT_EQ(given[i].first, plain[i].first);
      if (plain[i].first == entry) {
        found = true;
        EXPECT_NE(given[i].second, plain[i].second) << entry;
      } else {
        EXPECT_EQ(given[i].second, plain[i].second) << plain[i].first;
      }
    }
    EXPECT_TRUE(found) << "the key has no entry " << entry;
  } else {
    EXPECT_EQ(given, plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, OptionRow, testing::ValuesIn(every_option()),
                         [](const auto& info) {
                           return case_name(info.param.program, info.param.option);
                         });

class SearchKey : public testing::TestWithParam<std::string> {};

TEST_P(SearchKey, NamesTheSearchOptionsInTableOrder) {
  const program_description& program = description_of(GetParam());
  EXPECT_EQ(search_key(program, parse(program, {})),
            (key_t{{"ties", "0"}, {"threshold", "0"}, {"all", "0"}, {"top", "0"}}));
  EXPECT_EQ(search_key(program, parse(program, {"12", "--all", "--threshold", "82943", "--ties"})),
            (key_t{{"ties", "1"}, {"threshold", "82943"}, {"all", "1"}, {"top", "0"}}));
  EXPECT_EQ(search_key(program, parse(program, {"12", "--top", "7"})),
            (key_t{{"ties", "0"}, {"threshold", "0"}, {"all", "0"}, {"top", "7"}}));
}

// allsearch's family and --exhaustive are search options: parts of two families, or of a run that
// cuts and one that does not (their counts differ), never join.
TEST(SearchKey, AllsearchRecordsItsFamilyAndExhaustive) {
  const program_description& program = description_of("allsearch");
  EXPECT_EQ(search_key(program, parse(program, {})), (key_t{{"ties", "0"},
                                                            {"threshold", "0"},
                                                            {"all", "0"},
                                                            {"top", "0"},
                                                            {"family", "bridgeless"},
                                                            {"exhaustive", "0"},
                                                            {"minimal", "0"},
                                                            {"min-degree", "any"},
                                                            {"edges", "any"}}));
  EXPECT_EQ(search_key(program, parse(program, {"9", "--family", "blocks", "--exhaustive"})),
            (key_t{{"ties", "0"},
                   {"threshold", "0"},
                   {"all", "0"},
                   {"top", "0"},
                   {"family", "blocks"},
                   {"exhaustive", "1"},
                   {"minimal", "0"},
                   {"min-degree", "any"},
                   {"edges", "any"}}));
  EXPECT_EQ(
      search_key(program, parse(program, {"9", "--minimal", "--min-degree", "3", "--edges", "12:"}))
          .back(),
      (std::pair<std::string, std::string>{"edges", "12:"}));
}

TEST_P(SearchKey, RunAndOutputOptionsLeaveItAsItIs) {
  const program_description& program = description_of(GetParam());
  run_options given = parse(program, {"12", "--threshold", "7", "-j", "3", "--part", "1/4",
                                      "--checkpoint", "c", "--progress", "--format", "dot"});
  EXPECT_EQ(search_key(program, given), search_key(program, parse(program, {"--threshold", "7"})));
  EXPECT_EQ(given.vertices, 12);
  EXPECT_EQ(given.threads, 3);
  EXPECT_EQ(given.part, std::pair(1, 4));
  EXPECT_EQ(given.checkpoint, "c");
  EXPECT_TRUE(given.progress);
  EXPECT_EQ(given.format, report_format::dot);
  EXPECT_TRUE(uses_tasks(given));
  EXPECT_FALSE(uses_tasks(parse(program, {"12", "--all", "--format", "graph6"})));
}

INSTANTIATE_TEST_SUITE_P(Programs, SearchKey, testing::ValuesIn(ear_search_names()),
                         [](const auto& info) { return test_name(info.param); });

// Sizes as --memory reads them: a number of bytes, with a binary unit in any case, alone or with
// B or iB after it; anything else is none.
struct size_case {
  const char* text;
  std::optional<std::size_t> bytes;
};

class Sizes : public testing::TestWithParam<size_case> {};

TEST_P(Sizes, ReadInAnyCaseOfTheUnit) {
  EXPECT_EQ(read_size(GetParam().text), GetParam().bytes);
}

constexpr std::size_t kib = 1024, mib = kib << 10, gib = mib << 10, tib = gib << 10;

INSTANTIATE_TEST_SUITE_P(
    Memory, Sizes,
    testing::Values(size_case{"512", 512}, size_case{"512B", 512}, size_case{"512b", 512},
                    size_case{"16K", 16 * kib}, size_case{"16k", 16 * kib},
                    size_case{"16KB", 16 * kib}, size_case{"16kb", 16 * kib},
                    size_case{"16KiB", 16 * kib}, size_case{"16kib", 16 * kib},
                    size_case{"16KIB", 16 * kib}, size_case{"16kIb", 16 * kib},
                    size_case{"3m", 3 * mib}, size_case{"3MiB", 3 * mib},
                    size_case{"2gib", 2 * gib}, size_case{"2G", 2 * gib}, size_case{"1TIB", tib},
                    size_case{"1t", tib}, size_case{"", std::nullopt}, size_case{"k", std::nullopt},
                    size_case{"16ki", std::nullopt}, size_case{"16kibb", std::nullopt},
                    size_case{"16bb", std::nullopt}, size_case{"16 K", std::nullopt},
                    size_case{"1.5G", std::nullopt}, size_case{"16x", std::nullopt},
                    size_case{"16P", std::nullopt}),
    [](const auto& info) { return test_name(info.param.text); });

} // namespace

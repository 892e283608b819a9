// The self-test: its report formats, a small model of three capabilities in which one breaks, one
// panics and one is missing from the data, and the program's own run on its built-in model.
#include <gtest/gtest.h>

#include <sstream>

#include "model_data.h"
#include "model_lookup.h"
#include "panic.h"
#include "selftest.h"
#include "selftest_engine.h"
#include "test_support.h"

namespace velkor {
namespace {

// Splits on newlines and drops them, so a text that ends in a newline gives no empty last entry.
// The tests rely on this when they take `lines.back()` as the summary line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The prefix has to include the two leading spaces of an indented report line, since the match
// starts at the first character.
std::size_t count_starting_with(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

// Numbers from zero: `numbered("x", 3)` gives x0, x1 and x2.
std::vector<std::string> numbered(const std::string& stem, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// The figures here are made up to exercise the formatting and need not agree with each other; the
// formatters print them as given.
TEST(SelftestReport, CapsListsButCountsEverything) {
  SelftestReport report;
  report.model_count = 1;
  report.threads = 8;
  report.seconds = 12.345;
  ModelTestResult r;
  r.model_id = "thermofluids";
  r.capabilities = 99;
  r.solved = 54;
  r.figures = 300;
  r.capabilities_with_figures = 50;
  r.explained = 53;
  r.not_answered = numbered("thermofluids/a", 45);
  r.crashed = numbered("thermofluids/c", 45);
  r.not_drawn = numbered("thermofluids/d#", 41);
  r.slowest_ms = 812.6;
  r.slowest_label = "thermofluids/slow";
  r.total_ms = 4321.5;
  report.results = {r};

  // The inputs of 45 unanswered and 41 undrawn entries both lie just over the limit of 40 lines,
  // so each list shows a cut. The summary further down must still give the full 45 and 41.
  const auto lists = lines_of(format_problem_lists(report.results));
  EXPECT_EQ(count_starting_with(lists, "  not answered: "), 40u);
  EXPECT_EQ(count_starting_with(lists, "  crashed: "), 45u);  // never cut
  EXPECT_EQ(count_starting_with(lists, "  figure not drawn: "), 40u);
  EXPECT_EQ(lists.front(), "  not answered: thermofluids/a0");

  // The column widths are part of the expected text. The total of 4321.5 ms comes out rounded to
  // 4322.
  EXPECT_EQ(format_model_table(report.results),
            "model                       caps  solved  figures  explain        ms\n"
            "thermofluids                  99      54      300       53      4322\n");
  EXPECT_EQ(format_summary_line(report),
            "SUMMARY models=1 capabilities=99 solved=54 not_answered=45 crashed=45 figures=300 (capabilities with "
            "figures 50) figures_not_drawn=41 explained=53 slowest=813ms (thermofluids/slow) total=12.3s threads=8 "
            "=> FAIL\n");
}

// Starts from a passing report and breaks one thing at a time. Each fault is undone before the
// next is set, so every failing verdict has a single cause.
TEST(SelftestReport, VerdictAndShares) {
  SelftestReport report;
  report.model_count = 1;
  ModelTestResult r;
  r.model_id = "m";
  r.capabilities = r.solved = 3;
  report.results = {r};
  EXPECT_TRUE(selftest_passes(report));
  EXPECT_TRUE(format_summary_line(report).ends_with("=> PASS\n"));

  // A formula that fails to typeset is enough to fail the run, even with all three capabilities
  // solved.
  report.math.failures = {"m/k (condition): not a node: 5"};
  EXPECT_FALSE(selftest_passes(report));
  report.math = {};
  report.results[0].not_drawn = {"m/k#f"};
  EXPECT_FALSE(selftest_passes(report));
  report.results[0].not_drawn.clear();
  // Two solved out of three fails although no list names the third.
  report.results[0].solved = 2;
  EXPECT_FALSE(selftest_passes(report));

  // With no questions the shares must print as 0.0% and not come from a division by zero. Below, 3
  // of 7 gives 42.9% and 6 of 7 gives 85.7%.
  EXPECT_EQ(format_ask_line({}), "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n");
  EXPECT_EQ(format_ask_line({7, 3, 6}),
            "ASK example_questions=7 read_as_own_capability=3 (42.9%) own_in_top6=6 (85.7%)\n");

  MathTally math;
  math.formulas = 3;
  math.typeset = 2;
  math.conditions = 5;
  math.conditions_typeset = 4;
  // Two more than the 20 that are listed, so the closing line has to take its `failed=22` from the
  // whole list. Its other derived figures are 2 of 3 typeset, or 66.67%, and the one formula left
  // over as text.
  math.failures = numbered("m/k: empty ", 22);
  const auto lines = lines_of(format_math_lines(math));
  ASSERT_EQ(lines.size(), 21u);  // 20 failures, then the MATH line
  EXPECT_EQ(lines[0], "  formula not typeset: m/k: empty 0");
  EXPECT_EQ(lines.back(),
            "MATH formulas=3 typeset=2 (66.67%) shown_as_text=1 conditions=5 conditions_with_typeset_math=4 failed=22");
}

// One worker per processor up to eight; a processor count of zero still gives two workers.
TEST(SelftestReport, WorkerCount) {
  const std::pair<unsigned, unsigned> cases[] = {{16, 8}, {8, 8}, {4, 4}, {1, 1}, {0, 2}};
  for (const auto& [processors, workers] : cases) EXPECT_EQ(selftest_worker_count(processors), workers) << processors;
}

// A model of the first capabilities of the built-in index, with the descriptor's records for them
// only; the tests break parts of it.
struct Fixture {
  ModelDescriptor descriptor;
  // In index order, so a test can pick a capability to break by its position.
  std::vector<std::string> keys;
  IndexModel index;
};

// Copies the records out of the built-in descriptor, so a test can spoil its fixture without
// touching the data other tests read. Each indexed capability taken must have a record in the
// descriptor, because the lookup is not checked; an explanation may be absent.
Fixture small_model(std::size_t size) {
  Fixture f;
  const ModelDescriptor& real = model_descriptors(0);
  f.descriptor.id = real.id;
  for (const IndexTopic& topic : topic_index().front().topics)
    for (const CapabilityEntry& entry : topic.caps)
      if (f.keys.size() < size) f.keys.push_back(entry.id);
  f.index.id = "thermofluids";
  f.index.topics.push_back({"Fixture", {}});
  for (const std::string& key : f.keys) {
    f.descriptor.caps.insert_or_assign(key, real.caps.find(key)->second);
    if (auto e = real.explain.find(key); e != real.explain.end()) f.descriptor.explain.insert_or_assign(key, e->second);
    f.index.topics[0].caps.push_back({key, key, "formula"});
  }
  return f;
}

struct RunOutput {
  int code = -1;
  std::string out, err;
};

// Starts from the built-in subject and replaces its models, descriptor and check. The subject only
// points at the fixture's descriptor, which must therefore outlive the run. An empty
// `panicking_key` equals no key, so nothing panics by default.
RunOutput run(const Fixture& f, std::optional<std::string> panicking_key = std::nullopt, bool verbose = false) {
  SelftestSubject subject = built_in_selftest_subject("VELKOR Test");
  subject.models = {f.index};
  subject.descriptor = &f.descriptor;
  // Shows up as `threads=3` in the summary.
  subject.processors = 3;
  subject.verbose = verbose;
  const ModelDescriptor* descriptor = &f.descriptor;
  subject.check_capability = [descriptor, panicking_key](const std::string&, const std::string& key) {
    if (key == panicking_key) tq::panic("broken on purpose");
    return check_worked_example(built_in_models()[0].subject_model(), *descriptor, key);
  };
  RunOutput output;
  output.code = run_selftest(
      subject, [&](std::string_view t) { output.out += t; }, [&](std::string_view t) { output.err += t; });
  return output;
}

TEST(SelftestRun, SmallModelPasses) {
  const Fixture f = small_model(2);
  const RunOutput r = run(f);
  EXPECT_EQ(r.code, 0) << r.out;
  const auto lines = lines_of(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "VELKOR Test 1.5.0 self-test: 1 models");
  EXPECT_TRUE(lines.back().starts_with("SUMMARY models=1 capabilities=2 solved=2 not_answered=0 crashed=0 ")) << r.out;
  EXPECT_TRUE(lines.back().ends_with(" threads=3 => PASS")) << r.out;
  EXPECT_EQ(r.err, "");
}

// Four capabilities, each with a different fate: the first and the missing one are not answered,
// the second panics, and the third counts as solved although its formula cannot be typeset.
TEST(SelftestRun, BrokenCapabilitiesAreReportedAndFail) {
  Fixture f = small_model(3);
  // The first capability's worked example gets a value that is no number.
  const std::string& broken = f.keys[0];
  const std::optional<CapabilitySetup> setup = find_capability_data(broken);
  ASSERT_TRUE(setup);
  CapData& cap = f.descriptor.caps.find(broken)->second;
  bool spoiled = false;
  for (const InputField& field : setup->inputs)
    if (!spoiled && field.symbol != setup->target.value_or("") && !field.value.empty()) {
      cap.example[field.symbol].value = "plenty";
      spoiled = true;
    }
  // Without this check, an example with no suitable input would leave the capability intact and
  // the later expectations would fail for a misleading reason.
  ASSERT_TRUE(spoiled);
  // The last one's formula is no tree; the index also lists a capability the data lacks.
  f.descriptor.caps.find(f.keys[2])->second.math = tq::json::Value(tq::json::Number{"5"});
  f.index.topics[0].caps.push_back({"no_such_capability", "Missing", "formula"});

  const RunOutput r = run(f, f.keys[1]);
  EXPECT_EQ(r.code, 1);
  const auto lines = lines_of(r.out);
  EXPECT_EQ(count_starting_with(lines, "  not answered: thermofluids/" + broken + ": "), 1u) << r.out;
  EXPECT_EQ(count_starting_with(lines, "  not answered: thermofluids/no_such_capability: not in the model's data"), 1u);
  EXPECT_EQ(count_starting_with(lines, "  crashed: thermofluids/" + f.keys[1]), 1u) << r.out;
  EXPECT_EQ(count_starting_with(lines, "  formula not typeset: thermofluids/" + f.keys[2] + ": not a node: 5"), 1u);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("SUMMARY models=1 capabilities=4 solved=1 not_answered=2 crashed=1 ")) << r.out;
  EXPECT_TRUE(lines.back().ends_with("=> FAIL"));
  // Without the verbose switch a caught panic prints nothing, and the usual report comes back after.
  EXPECT_EQ(r.err, "");

  // Repeats the run on the same broken fixture, which `run` takes as const, so only the verbose
  // switch differs.
  const RunOutput verbose = run(f, f.keys[1], true);
  EXPECT_EQ(verbose.code, 1);
  EXPECT_TRUE(verbose.err.starts_with("start thermofluids\n")) << verbose.err;
}

// The program's own run: every capability of the built-in model computes, draws and typesets.
TEST(SelftestProgram, BuiltInModelPasses) {
  const auto r = testing::run_child(testing::program_path(), {"--selftest"}, {{"VELKOR_SELFTEST_VERBOSE", std::nullopt}});
  const auto lines = lines_of(r.out);
  ASSERT_FALSE(lines.empty()) << r.err;
  EXPECT_EQ(lines.front(), "VELKOR Thermofluids 1.5.0 self-test: 1 models");
  // The count of 99 is fixed here and has to change along with the number of capabilities in the
  // built-in model.
  EXPECT_TRUE(lines.back().starts_with("SUMMARY models=1 capabilities=99 solved=99 not_answered=0 crashed=0 "))
      << r.out;
  EXPECT_TRUE(lines.back().ends_with("=> PASS")) << r.out;
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
}  // namespace velkor

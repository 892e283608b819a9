// The self-test run mode: every capability's worked example computed with its figures on worker
// threads, every example question read, every formula and condition laid out, then the report on
// standard output with one SUMMARY line. What it checks comes in a SelftestSubject, so a test can
// hand it a small model of its own or a capability that breaks.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model_data.h"

namespace velkor {

// [1] What one check sees

// One figure of a solved worked example; drawn when its SVG became pixels.
struct FigureCheck {
  std::string slug;
  bool drawn = false;
};

struct CapabilityNotInData {};

struct CapabilityComputed {
  bool solved = false;
  std::string outcome;
  std::string message;
  bool explained = false;  // the answer carries a filled explanation text
  std::vector<FigureCheck> figures;
};

using CapabilityCheck = std::variant<CapabilityNotInData, CapabilityComputed>;

struct CapabilityRef {
  std::string model_id;
  std::string key;
  bool operator==(const CapabilityRef&) const = default;
};

// How a question was read: nothing when it was not read; else the chosen capability and the
// alternatives the window would list (no repeats, not the chosen one, at most six).
struct ReadingCheck {
  std::optional<CapabilityRef> chosen;
  std::vector<CapabilityRef> alternatives;
};

// [2] What the run checks

struct SelftestSubject {
  std::string display_name;
  // The model list: each model's capabilities are every entry under every topic, in order.
  std::vector<IndexModel> models;
  // The capability table whose example questions are asked and whose formulas are laid out.
  std::string descriptor_model_id;
  const ModelDescriptor* descriptor = nullptr;
  // Runs on a worker thread, which first ran prepare_worker; may panic.
  std::function<CapabilityCheck(const std::string& model_id, const std::string& key)> check_capability;
  std::function<void()> prepare_worker;
  std::function<ReadingCheck(const std::string& question)> read_question;
  unsigned processors = 0;  // as the system reports them
  bool verbose = false;
};

// The program's own model with the engine behind it; verbose when VELKOR_SELFTEST_VERBOSE exists.
SelftestSubject built_in_selftest_subject(std::string display_name);

// [3] Results and the report

struct ModelTestResult {
  std::string model_id;
  std::size_t capabilities = 0;
  std::size_t solved = 0;
  std::size_t figures = 0;
  std::size_t capabilities_with_figures = 0;
  std::size_t explained = 0;
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> not_drawn;
  double slowest_ms = 0;
  std::string slowest_label;
  double total_ms = 0;
};

struct AskTally {
  std::size_t example_questions = 0;
  std::size_t read_as_own = 0;
  std::size_t own_in_top = 0;
};

struct MathTally {
  std::size_t formulas = 0;
  std::size_t typeset = 0;
  std::size_t conditions = 0;
  std::size_t conditions_typeset = 0;
  std::vector<std::string> failures;
};

struct SelftestReport {
  std::size_t model_count = 0;
  std::vector<ModelTestResult> results;  // in the order the workers finished them
  AskTally ask;
  MathTally math;
  unsigned threads = 0;
  double seconds = 0;
};

// min(processors, 8); 2 when the system reports none.
unsigned selftest_worker_count(unsigned processors);

std::string format_selftest_header(std::string_view display_name, std::size_t model_count);
std::string format_model_table(const std::vector<ModelTestResult>& results);
std::string format_problem_lists(const std::vector<ModelTestResult>& results);
std::string format_ask_line(const AskTally& ask);
std::string format_math_lines(const MathTally& math);
bool selftest_passes(const SelftestReport& report);
std::string format_summary_line(const SelftestReport& report);

// [4] The run

using SelftestWrite = std::function<void(std::string_view)>;

// The whole pass; the report goes to out, verbose notes to err. 0 for PASS, 1 for FAIL.
int run_selftest(const SelftestSubject& subject, const SelftestWrite& out, const SelftestWrite& err);
// The program's own self-test on standard output and standard error.
int run_selftest(std::string display_name);

}  // namespace velkor

// The self-test's printed report: the model table, the capped problem lists, the ASK and MATH
// lines and the SUMMARY with its verdict. Pure text from the tallies, so the formats are tested
// without running anything.
#include <algorithm>
#include <cstdio>

#include "selftest.h"

namespace velkor {

namespace {

// Builds the report's text from finished tallies and keeps nothing between calls. The summary line
// and the verdict both add up the rows through totals, and the summary asks selftest_passes for
// its last word, so the printed verdict and the exit code follow one rule. The limits here cut
// only the printed lists, while the counts in the summary and MATH lines stay complete. The
// formatters return whole lines ending in a newline, so their parts can be written one after
// another.
constexpr std::size_t kListedNotAnswered = 40;
constexpr std::size_t kListedNotDrawn = 40;
constexpr std::size_t kListedFormulaFailures = 20;

// snprintf stops at the buffer's end, and the precision comes from the argument: 12.34 with 1
// decimal gives 12.3.
std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// A share of a count that may be zero: the divisor is at least 1.
std::string percent(std::size_t part, std::size_t whole, int decimals) {
  // 3 of 8 with 1 decimal gives 37.5; 0 of 0 becomes 0 / 1 and gives 0.0 instead of a division by
  // zero.
  return fixed(100.0 * static_cast<double>(part) / static_cast<double>(std::max<std::size_t>(whole, 1)), decimals);
}

// Blanks before the text up to the width; a longer text is never cut.
std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string left(const std::string& text, std::size_t width) {
  // The size test also keeps the unsigned subtraction from wrapping round to a huge count.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The heading and the rows share these widths, so the columns line up: 68 characters and a
// newline. A name longer than 26 pushes the rest of its row to the right.
std::string table_row(const std::string& name, const std::string& caps, const std::string& solved,
                      const std::string& figures, const std::string& explained, const std::string& ms) {
  return left(name, 26) + " " + right(caps, 5) + " " + right(solved, 7) + " " + right(figures, 8) + " " +
         right(explained, 8) + " " + right(ms, 9) + "\n";
}

struct Totals {
  std::size_t capabilities = 0, solved = 0, not_answered = 0, crashed = 0, figures = 0,
              capabilities_with_figures = 0, not_drawn = 0, explained = 0;
  double slowest_ms = 0;
  std::string slowest_label;
};

Totals totals(const std::vector<ModelTestResult>& results) {
  Totals t;
  for (const ModelTestResult& r : results) {
    t.capabilities += r.capabilities;
    t.solved += r.solved;
    t.not_answered += r.not_answered.size();
    t.crashed += r.crashed.size();
    t.figures += r.figures;
    t.capabilities_with_figures += r.capabilities_with_figures;
    t.not_drawn += r.not_drawn.size();
    t.explained += r.explained;
    // On a tie the earlier row wins, and rows come in the order the workers finished.
    if (r.slowest_ms > t.slowest_ms) {
      t.slowest_ms = r.slowest_ms;
      t.slowest_label = r.slowest_label;
    }
  }
  return t;
}

}  // namespace

// The u suffix gives both arguments of std::min one type, as the template needs. 0 gives 2, 4
// gives 4, 16 gives 8.
unsigned selftest_worker_count(unsigned processors) { return processors == 0 ? 2 : std::min(processors, 8u); }

std::string format_selftest_header(std::string_view display_name, std::size_t model_count) {
  return std::string(display_name) + " 1.5.0 self-test: " + std::to_string(model_count) + " models\n";
}

std::string format_model_table(const std::vector<ModelTestResult>& results) {
  std::string out = table_row("model", "caps", "solved", "figures", "explain", "ms");
  for (const ModelTestResult& r : results)
    out += table_row(r.model_id, std::to_string(r.capabilities), std::to_string(r.solved), std::to_string(r.figures),
                     std::to_string(r.explained), fixed(r.total_ms, 0));
  return out;
}

std::string format_problem_lists(const std::vector<ModelTestResult>& results) {
  std::string out;
  // Runs across the models, not per model: with 30 and 25 unanswered, the first lists 30 and the
  // second 10.
  std::size_t listed = 0;
  for (const ModelTestResult& r : results)
    for (const std::string& line : r.not_answered)
      if (listed++ < kListedNotAnswered) out += "  not answered: " + line + "\n";
  // A crash is the one problem never cut: each is a defect to chase.
  for (const ModelTestResult& r : results)
    for (const std::string& label : r.crashed) out += "  crashed: " + label + "\n";
  // Starts again, so the figure list gets its own allowance.
  listed = 0;
  for (const ModelTestResult& r : results)
    for (const std::string& line : r.not_drawn)
      if (listed++ < kListedNotDrawn) out += "  figure not drawn: " + line + "\n";
  return out;
}

std::string format_ask_line(const AskTally& ask) {
  return "ASK example_questions=" + std::to_string(ask.example_questions) +
         " read_as_own_capability=" + std::to_string(ask.read_as_own) + " (" +
         percent(ask.read_as_own, ask.example_questions, 1) + "%) own_in_top6=" + std::to_string(ask.own_in_top) +
         " (" + percent(ask.own_in_top, ask.example_questions, 1) + "%)\n";
}

std::string format_math_lines(const MathTally& math) {
  std::string out;
  for (std::size_t i = 0; i < math.failures.size() && i < kListedFormulaFailures; ++i)
    out += "  formula not typeset: " + math.failures[i] + "\n";
  // The subtraction cannot go below zero, because lay_out_formulas counts a formula before it
  // typesets it. With 10 formulas, 8 typeset, 1 failed and 1 without a tree, shown_as_text is 2.
  // The failed count also includes conditions, so it can be larger.
  out += "MATH formulas=" + std::to_string(math.formulas) + " typeset=" + std::to_string(math.typeset) + " (" +
         percent(math.typeset, math.formulas, 2) + "%) shown_as_text=" + std::to_string(math.formulas - math.typeset) +
         " conditions=" + std::to_string(math.conditions) +
         " conditions_with_typeset_math=" + std::to_string(math.conditions_typeset) +
         " failed=" + std::to_string(math.failures.size()) + "\n";
  return out;
}

bool selftest_passes(const SelftestReport& report) {
  const Totals t = totals(report.results);
  // The first test already fails on an unanswered example. Neither the ASK shares nor missing
  // explanations affect the verdict.
  return t.solved == t.capabilities && t.crashed == 0 && t.not_drawn == 0 && report.math.failures.empty();
}

std::string format_summary_line(const SelftestReport& report) {
  const Totals t = totals(report.results);
  return "SUMMARY models=" + std::to_string(report.model_count) + " capabilities=" + std::to_string(t.capabilities) +
         " solved=" + std::to_string(t.solved) + " not_answered=" + std::to_string(t.not_answered) +
         " crashed=" + std::to_string(t.crashed) + " figures=" + std::to_string(t.figures) +
         " (capabilities with figures " + std::to_string(t.capabilities_with_figures) +
         ") figures_not_drawn=" + std::to_string(t.not_drawn) + " explained=" + std::to_string(t.explained) +
         " slowest=" + fixed(t.slowest_ms, 0) + "ms (" + t.slowest_label + ") total=" + fixed(report.seconds, 1) +
         "s threads=" + std::to_string(report.threads) + " => " + (selftest_passes(report) ? "PASS" : "FAIL") + "\n";
}

}  // namespace velkor

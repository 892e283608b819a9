// Readers of typed logic: assignment lists and formulas are recognised and located, never
// evaluated, and everything else is turned away as a whole.
#include <gtest/gtest.h>

#include "figures_logic.h"

using namespace tq;

namespace {

// Keeps the list's own order, so a comparison against it checks the order of the assignments as
// well as their names.
std::vector<std::string> names_of(const std::vector<TruthAssignment>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a.name);
  return out;
}

// Cuts each half-open span [value_start, value_end) out of the text. The text must be the one the
// list was read from, since the offsets mean nothing in another. The bar after each value keeps
// neighbours apart: "A=1, B=0" gives "1|0|".
std::string values_of(std::string_view text, const std::vector<TruthAssignment>& list) {
  std::string out;
  for (const auto& a : list) out += std::string(text.substr(a.value_start, a.value_end - a.value_start)) + "|";
  return out;
}

}  // namespace

TEST(LogicAssignments, ReadsNamesAndLocatesValues) {
  const std::string text = "A=1, B=0";
  const auto list = read_truth_assignments(text);
  ASSERT_TRUE(list);
  EXPECT_EQ(names_of(*list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ((*list)[0].value_start, 2u);
  EXPECT_EQ((*list)[0].value_end, 3u);
  EXPECT_EQ(values_of(text, *list), "1|0|");

  // A colon, a semicolon and spaces around them are read too, and the span holds the value as it
  // was written, so "TRUE" is not turned into "1".
  const std::string loose = "a: TRUE; b : f";
  const auto other = read_truth_assignments(loose);
  ASSERT_TRUE(other);
  EXPECT_EQ(values_of(loose, *other), "TRUE|f|");
}

TEST(LogicAssignments, RefusesWholeTexts) {
  // One bad piece refuses the text even when the rest reads well: a name given twice, a value
  // outside the accepted ones, a missing separator, or a seventh name.
  for (std::string_view text : {"A=1, A=0", "A=2", "A=yes", "A=1.0", "1A=0", "A 1", "", " ,, ; ", "A=1B=0",
                                "A=1, B=1, C=1, D=1, E=1, F=1, G=1", "A=\xC3\xA9", "A="}) {
    EXPECT_FALSE(read_truth_assignments(text)) << text;
  }
  EXPECT_TRUE(read_truth_assignments("A=1, B=1, C=1, D=1, E=1, F=1"));
  // The padding is plain spaces, so length alone decides: 3 + 398 = 401 is refused, and the same
  // text cut to 400 is read.
  const std::string long_text = "A=1" + std::string(398, ' ');
  EXPECT_EQ(long_text.size(), 401u);
  EXPECT_FALSE(read_truth_assignments(long_text));
  EXPECT_TRUE(read_truth_assignments(long_text.substr(0, 400)));
}

TEST(LogicFormula, RecognisesOperatorsOfEveryForm) {
  // "(A or" and "or A B" pass because the scan looks for operators and variables and does not
  // check that the formula is well formed.
  for (std::string_view text : {"A and B", "A & B", "A \u2227 B", "A -> B", "A <=> B", "A <-> B", "A => B", "not A",
                                "\u00ACA", "(A or", "or A B", "A xor B", "A \u2295 B", "\u3000A\u00A0|B"}) {
    EXPECT_TRUE(scan_logic_formula(text)) << text;
  }
  // "true and false" has an operator but no variable, and "A B" has variables but no operator;
  // either lack is enough for a refusal.
  for (std::string_view text : {"A", "A B", "A + B", "A == B", "A != B", "A - B", "A < B", "x or 10", "x or 1.5",
                                "x or 0x", "A or \u00E9", "A or 2", "", "true and false"}) {
    EXPECT_FALSE(scan_logic_formula(text)) << text;
  }
}

TEST(LogicFormula, VariablesSortedOccurrencesInTextOrder) {
  // Names keep their case and sort by character code, so "B" comes before "a" and "b". The "a"
  // starts at offset 5, after "b or ".
  const auto scan = scan_logic_formula("b or a or B");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->variables, (std::vector<std::string>{"B", "a", "b"}));
  ASSERT_EQ(scan->occurrences.size(), 3u);
  EXPECT_EQ(scan->occurrences[0].name, "b");
  EXPECT_EQ(scan->occurrences[1].name, "a");
  EXPECT_EQ(scan->occurrences[2].name, "B");
  EXPECT_EQ(scan->occurrences[1].start, 5u);
  EXPECT_EQ(scan->occurrences[1].end, 6u);

  // The digit 1 and the word TRUE are constants and leave no variable behind, while the single
  // letters T and F count as variables.
  EXPECT_EQ(scan_logic_formula("x1 or 1")->variables, (std::vector<std::string>{"x1"}));
  EXPECT_EQ(scan_logic_formula("TRUE or A")->variables, (std::vector<std::string>{"A"}));
  EXPECT_EQ(scan_logic_formula("T and F")->variables, (std::vector<std::string>{"F", "T"}));
}

TEST(LogicFormula, SixVariablesAtMostAndTextLimit) {
  EXPECT_TRUE(scan_logic_formula("a or b or c or d or e or f"));
  EXPECT_FALSE(scan_logic_formula("a or b or c or d or e or f or g"));
  // A repeated name is fine in a formula, unlike in an assignment list, where "A=1, A=0" is
  // refused.
  EXPECT_TRUE(scan_logic_formula("a or b or a or a"));
  const std::string long_text = "A or B" + std::string(395, ' ');
  EXPECT_FALSE(scan_logic_formula(long_text));
  EXPECT_TRUE(scan_logic_formula(long_text.substr(0, 400)));
}

TEST(LogicFormula, SubstitutionChangesOnlyVariableSpans) {
  const std::string text = "A and not (B \u2228 A)";
  const auto scan = scan_logic_formula(text);
  ASSERT_TRUE(scan);
  auto bits = [](std::string_view name) { return name == "A"; };
  EXPECT_EQ(substitute_logic_variables(text, scan->occurrences, bits, "1", "0"), "1 and not (0 \u2228 1)");
  // "true" is longer than "A", so text after a replacement moves; the spans still refer to the
  // original text.
  EXPECT_EQ(substitute_logic_variables(text, scan->occurrences, bits, "true", "false"),
            "true and not (false \u2228 true)");
}

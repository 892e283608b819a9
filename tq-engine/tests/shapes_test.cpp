// The shape figures the answer figures draw without sweeping a quantity: the heat map of a matrix
// result, the shift of each letter of a text result, and the answer over prefixes of typed words.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_shapes.h"
#include "generic_fixture.h"
#include "svg_probe.h"

using namespace tq;
using generic_fixture::out;
using generic_fixture::text_input;
using generic_fixture::Texts;
using generic_fixture::ToyCapability;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

GenericFigureData data_of(std::vector<OutputEntry> outputs, std::vector<FigureInput> inputs = {}) {
  GenericFigureData d;
  d.outputs = std::move(outputs);
  d.inputs = std::move(inputs);
  d.marker_note = "note";
  // Follows the first output as a whole, with no entry index. The name is read from d.outputs
  // because the parameter has been moved from by now, and the check keeps front() off an empty
  // vector.
  if (!d.outputs.empty()) d.followed = {{d.outputs.front().name, std::nullopt}};
  return d;
}

}  // namespace

// [1] Matrix heat map ---------------------------------------------------------------------------

TEST(MatrixHeatMap, FirstGridOfMoreThanOneCellOutsideEdgeResults) {
  // One cell is no map, and rows of unequal length are no grid, so neither the ragged m nor the
  // single-cell n after it gives a figure.
  EXPECT_FALSE(matrix_heat_map_figure({out("m", "[[5]]")}, ""));
  EXPECT_FALSE(matrix_heat_map_figure({out("m", "[[1, 2], [3]]"), out("n", "[[1]]")}, ""));

  const auto row = matrix_heat_map_figure({out("m", "[[1, 2]]")}, "");
  ASSERT_TRUE(row);
  // The labels are the row number first and then the column numbers: row 1, columns 1 and 2. A
  // matrix with one row is enough as long as it has more than one cell.
  EXPECT_EQ(texts(row->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"1", "1", "2"}));
  EXPECT_EQ(row->title, "The computed m (1 x 2)");

  // edges comes first and is a proper 3 by 2 grid, yet it is passed over and K is drawn.
  const auto stiffness = matrix_heat_map_figure(
      {out("edges", "[[1, 2], [3, 4], [5, 6]]"), out("K", "[[4, -1, 0], [-1, 4, -1], [0, -1, 4]]", "N/m", "Stiffness matrix")},
      "K = ...");
  ASSERT_TRUE(stiffness);
  EXPECT_EQ(stiffness->title, "The computed stiffness matrix (3 x 3)");
  EXPECT_EQ(stiffness->caption, "Each cell is one entry of K for your inputs (row by row; shade by size and sign).");
  // Only the four -1 entries carry the class for negative cells; the zeros and the 4s do not.
  EXPECT_EQ(count(stiffness->body, "class=\"tqp-hn\""), 4u);
  figure_check::expect_draft_renders("matrix-heat-map", stiffness->title, stiffness->caption, stiffness->body);
}

// [2] Letter shift ------------------------------------------------------------------------------

TEST(LetterShift, BarsOfHowFarEachLetterMoved) {
  // The number n is passed over, and code, the first text result, is paired with plain. Each
  // letter of HELLO moves three places to KHOOR, so all five bars read 3 and each label joins the
  // old letter with the new one.
  const auto caesar = letter_shift_figure(data_of({out("n", "3"), out("code", "\"KHOOR\"")}, {text_input("plain", "HELLO")}));
  ASSERT_TRUE(caesar);
  EXPECT_EQ(texts(caesar->body, "y=\"298\""), (std::vector<std::string>{"HK", "EH", "LO", "LO", "OR"}));
  EXPECT_EQ(texts(caesar->body, "<text class=\"tqp-bt\""), (std::vector<std::string>(5, "3")));
  EXPECT_EQ(caesar->title, "How far each letter of plain moves");
  EXPECT_EQ(caesar->caption,
            "For each letter of plain and the same position of code: how many places along the alphabet (A to Z, "
            "wrapping round) it moved.");
  figure_check::expect_draft_renders("letter-shift", caesar->title, caesar->caption, caesar->body);

  // Digits and blanks are dropped before pairing, so "a1 b2" counts as the two letters "ab" and
  // matches "za". Shifts are taken modulo 26 and are not negative: a to z is 25, and b to a is -1,
  // which becomes 25.
  const auto wrap = letter_shift_figure(data_of({out("code", "\"za\"")}, {text_input("s", "a1 b2")}));
  ASSERT_TRUE(wrap);
  EXPECT_EQ(texts(wrap->body, "y=\"298\""), (std::vector<std::string>{"az", "ba"}));
  EXPECT_EQ(texts(wrap->body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"25", "25"}));
}

TEST(LetterShift, PairsThatGiveNoFigure) {
  // Equal apart from case, one letter, counts that differ, a result that is no text.
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "\"HELLO\"")}, {text_input("s", "Hello")})));
  // Each line breaks one condition and keeps the others, so a failure points to the rule that
  // changed. The equal pair above differs only in case, which shows that case is ignored in the
  // comparison.
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "\"b\"")}, {text_input("s", "a")})));
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "\"abc\"")}, {text_input("s", "ab")})));
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "12")}, {text_input("s", "ab")})));
  // An input declared with another kind does not count; the first text input without a text ends
  // the search even when a later one would pair.
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "\"bc\"")}, {text_input("s", "ab", "choice")})));
  // Clearing the optional makes an input that has no text at all, which is not the same as one
  // holding an empty string.
  FigureInput silent = text_input("t", "");
  silent.text.reset();
  EXPECT_FALSE(letter_shift_figure(data_of({out("r", "\"bc\"")}, {silent, text_input("s", "ab")})));
}

TEST(LetterShift, LongTextsShowTheFirstFortyLetters) {
  std::string in, shifted;
  // Both texts run through the alphabet modulo 26, so every pair, z to a included, is a shift of
  // one. With 60 letters the input is well past the 40 that are drawn.
  for (int i = 0; i < 60; ++i) {
    in += static_cast<char>('a' + i % 26);
    shifted += static_cast<char>('a' + (i + 1) % 26);
  }
  const auto fig = letter_shift_figure(data_of({out("r", "\"" + shifted + "\"")}, {text_input("s", in)}));
  ASSERT_TRUE(fig);
  EXPECT_EQ(count(fig->body, "<rect class=\"tqp-b"), 40u);
  EXPECT_TRUE(fig->caption.ends_with(" (first 40 letters)."));
}

// [3] Prefix figures ----------------------------------------------------------------------------

namespace {

// The answer counts the vowels of each word, the first word's ten times.
ToyCapability vowel_counter(Texts inputs) {
  ToyCapability cap;
  cap.inputs = std::move(inputs);
  // The tenfold weight goes by the input name "a", not by position. It keeps the two texts apart
  // in the sum: "abcdef" has a and e and scores 20, while "uvwxo" under another name has u and o
  // and scores 2.
  cap.compute = [](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    double v = 0;
    for (const auto& [name, text] : in)
      for (char c : text) v += (name == "a" ? 10 : 1) * (std::string_view("aeiou").find(c) != std::string_view::npos);
    return std::vector<OutputEntry>{out("v", std::to_string(v), "1", "Vowel score")};
  };
  return cap;
}

// Calls compute directly and not through a sampler, so it neither uses up the solve budget nor
// adds to the list of asked inputs. It returns -1 if the value is no number.
double vowel_score(const Texts& in) {
  return vowel_counter(in).compute(in)->front().value.to_f64().value_or(-1);
}

}  // namespace

TEST(PrefixFigures, WhatCountsAsALetterText) {
  // Each input that is left out breaks one rule: a digit, only two letters, another kind, or 401
  // characters. Accents and blanks are allowed. "third" would qualify, but the walk ends after two
  // texts, the number the grid needs.
  const GenericFigureData d = data_of({out("v", "1")}, {text_input("digits", "abc1"), text_input("short", "ab"),
                                                         text_input("other", "hello", "choice"),
                                                         text_input("accents", "été à Zürich"), text_input("long", std::string(401, 'a')),
                                                         text_input("plain", "word"), text_input("third", "more")});
  LetterTextWalk walk{&d};
  std::vector<std::string> names;
  while (auto t = next_letter_text(walk)) names.push_back(t->name);
  EXPECT_EQ(names, (std::vector<std::string>{"accents", "plain"}));
}

TEST(PrefixFigures, ChartOfGrowingPrefixesEndsAtTheBaseAnswer) {
  ToyCapability cap = vowel_counter({{"a", "abcdef"}});
  cap.left = 40;
  // The value 20 must agree with what vowel_counter gives for the full word, because the chart
  // takes its last point from here and does not solve it. The prefixes score 10 for "a" to "abcd"
  // and 20 from "abcde" on, so there is a change to show.
  const GenericFigureData d = data_of({out("v", "20", "1", "Vowel score")}, {text_input("a", "abcdef")});
  const auto fig = prefix_figure(d, cap.sampler());
  ASSERT_TRUE(fig);
  // Five prefixes solved; the whole word is the base answer's value.
  ASSERT_EQ(cap.asked.size(), 5u);
  EXPECT_EQ(cap.asked.front().at("a"), "a");
  EXPECT_EQ(cap.asked.back().at("a"), "abcde");
  EXPECT_EQ(fig->title, "Vowel score for growing prefixes of a");
  EXPECT_EQ(fig->caption, "Vowel score for the first 1, 2, ... letters of a; the last point is your full input (v = 20).");
  figure_check::expect_draft_renders("prefix-chart", fig->title, fig->caption, fig->body);

  // No change along the word, or an entry key first, gives nothing.
  ToyCapability flat = vowel_counter({{"a", "bcdfg"}});
  EXPECT_FALSE(prefix_figure(data_of({out("v", "0")}, {text_input("a", "bcdfg")}), flat.sampler()));
  // Same data, but the followed key now names entry 0 of v instead of the whole result. Only five
  // of the 40 solves were asked for, so the refusal comes from the key and not from the budget.
  GenericFigureData entry = d;
  entry.followed = {{"v", 0}};
  EXPECT_FALSE(prefix_figure(entry, cap.sampler()));
}

TEST(PrefixFigures, GridOverThePrefixesOfTwoTexts) {
  const Texts words{{"a", "abcdefghijke"}, {"b", "uvwxo"}};
  ToyCapability cap = vowel_counter(words);
  // Nine is the number of cells in a grid of three by three, and it is enough here although only
  // eight are solved.
  cap.left = 9;
  const double base = vowel_score(words);
  // The words hold four and two vowels, so the base is 4 * 10 + 2 = 42. The cast to int writes it
  // as "42" and not as "42.000000".
  const GenericFigureData d = data_of({out("v", std::to_string(static_cast<int>(base)), "1", "Vowel score")},
                                      {text_input("a", words.at("a")), text_input("b", words.at("b"))});
  const auto fig = prefix_figure(d, cap.sampler());
  ASSERT_TRUE(fig);
  // Rows 1, 6, 12 and columns 1, 3, 5: eight solves, the full pair from the base answer.
  EXPECT_EQ(cap.asked.size(), 8u);
  // Row labels come first, then columns. A row prefix longer than the label has room for keeps its
  // last four letters after two dots, so twelve letters become "..ijke" while the six of "abcdef"
  // are shown in full.
  EXPECT_EQ(texts(fig->body, "<text class=\"tqp-lt\""),
            (std::vector<std::string>{"a", "abcdef", "..ijke", "u", "uvw", "uvwxo"}));
  EXPECT_EQ(fig->title, "Vowel score for the prefixes of a and b");
  EXPECT_EQ(fig->caption,
            "Each cell: vowel score for the first letters of a (row, its last letters shown) and of b (column); the "
            "bottom-right cell is your full input.");
  EXPECT_EQ(elements(fig->body, "<rect class=\"tqp-f\"").size(), 0u);
  figure_check::expect_draft_renders("prefix-grid", fig->title, fig->caption, fig->body);

  ToyCapability tight = vowel_counter(words);
  // One solve fewer gives no figure, and nothing has been asked: the budget is checked before the
  // first solve, so a refused grid costs nothing.
  tight.left = 8;
  EXPECT_FALSE(prefix_figure(d, tight.sampler()));
  EXPECT_TRUE(tight.asked.empty());
}

// The truth-table figure and its two drawings: every row is a sample solve of the capability with
// the typed logic rewritten, shown as a truth table up to four variables and a Karnaugh map beyond.
#include <gtest/gtest.h>

#include <cctype>

#include "figure_check.h"
#include "figures_truth.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using generic_fixture::text_input;
using generic_fixture::Texts;
using generic_fixture::ToyCapability;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// [1] Toy capabilities of plain data.

std::optional<bool> eval(std::string_view s) { return toy_model::LogicEval(s).value(); }

// The bits of "A=1, B=0" read the simple way, for a capability that returns a number.
double assignment_number(std::string_view s) {
  // Each value found becomes the next lower binary digit, so the first variable is the highest
  // bit. "A=1, B=0" goes 0, then 2*0+1 = 1, then 2*1+0 = 2, and returns 2.5.
  double v = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '=' || s[i] == ':') {
      // Blanks after the sign are skipped, then a single character decides the bit: 1, t or T
      // counts as one and anything else as zero. That is enough to read "1", "True" and "t" alike.
      std::size_t j = i + 1;
      while (s[j] == ' ') ++j;
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[j])));
      v = 2 * v + (c == '1' || c == 't' ? 1 : 0);
    }
  // The added half keeps every result above zero, so even the all-zero row (0.5) counts as nonzero
  // in the captions. It also makes a row easy to recognise: row n of the truth table yields n +
  // 0.5.
  return v + 0.5;
}

// Builds what a finished solve hands to the figure. The note is the same fixed text whatever the
// outputs hold, so the numbers in it agree with the answer only in tests that pass 2.5 for y.
GenericFigureData data_of(std::vector<OutputEntry> outputs, std::vector<FigureInput> inputs, std::string primary) {
  GenericFigureData d;
  d.primary_name = std::move(primary);
  d.outputs = std::move(outputs);
  d.inputs = std::move(inputs);
  d.marker_note = "y = 2.5";
  return d;
}

// The result depends on x alone; other inputs such as k are carried along so a test can see that
// they reach each sample unchanged. The inputs must contain x, because at() throws on a missing
// key.
ToyCapability numeric_assignment(Texts inputs) {
  ToyCapability cap;
  cap.inputs = std::move(inputs);
  cap.compute = [](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    return std::vector<OutputEntry>{out("y", std::to_string(assignment_number(in.at("x"))), "", "Output level (V)")};
  };
  return cap;
}

}  // namespace

// [2] Drawings ----------------------------------------------------------------------------------

TEST(TruthDraw, TableLayoutOfTwoVariables) {
  // The third argument turns the ring on and the fourth names the row it surrounds, here row 2
  // (A=1, B=0). The four values cover an exact zero, a positive number, a negative one and a
  // fraction.
  const std::string body = draw_truth_table({"A", "B"}, {{"y", {0.0, 1.0, -2.0, 3.5}}}, true, 2, "");
  const auto header = elements(body, "<text class=\"tqp-bt\"");
  ASSERT_GE(header.size(), 3u);
  // left 152, F 72, top 124, D 24, S 14
  EXPECT_EQ(attr(header[0], "x"), "188.0");
  EXPECT_EQ(attr(header[0], "y"), "141.3");
  EXPECT_EQ(attr(header[0], "font-size"), "14");
  // The class name is left without its closing quote on purpose, so this matches both tqp-b and
  // tqp-b4 and returns the cells in row order whichever shade they have.
  const auto cells = elements(body, "<rect class=\"tqp-b");
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(attr(cells[0], "class"), "tqp-b4");  // exactly 0
  EXPECT_EQ(attr(cells[2], "class"), "tqp-b");   // negative
  // Two variable columns come first, so the result column starts at 152 + 2*72 = 296. The cell is
  // inset by 3 on each side, which gives x 299 and width 66.
  EXPECT_EQ(attr(cells[0], "x"), "299.0");
  EXPECT_EQ(attr(cells[0], "width"), "66.0");
  const auto ring = elements(body, "<rect class=\"tqp-k\"");
  ASSERT_EQ(ring.size(), 1u);
  // One header and two rows lie above the ringed row: 124 + 3*24 = 196. Its width covers all three
  // columns plus 2 on each side, 3*72 + 4 = 220.
  EXPECT_EQ(attr(ring[0], "y"), "196.0");  // row 2 of rows below the header
  EXPECT_EQ(attr(ring[0], "width"), "220.0");
  // Read in pairs these are the rows 00, 01, 10, 11, so the last variable changes fastest. The row
  // index used for the ring and for the values relies on this order.
  EXPECT_EQ(texts(body, "<text class=\"tqp-t\""), (std::vector<std::string>{"0", "0", "0", "1", "1", "0", "1", "1"}));
}

TEST(TruthDraw, OneVariableGridAndMissingValues) {
  const std::string body = draw_truth_table({"A"}, {{"short", {1.0}}, {"gap", {std::nullopt, 2.0}}}, false, 0, "note");
  EXPECT_EQ(count(body, "<text class=\"tqp-mt\""), 1u);
  const auto lines = elements(body, "<line class=\"tqp-g\"");
  ASSERT_EQ(lines.size(), 2u);
  // The line is 72 long, room for a header and two rows of 24. It starts lower than the four-row
  // table, which keeps the same middle: (148 + 220)/2 and (124 + 244)/2 are both 184.
  EXPECT_EQ(attr(lines[0], "y1"), "148.0");
  EXPECT_EQ(attr(lines[0], "y2"), "220.0");
  EXPECT_EQ(count(body, ">-</text>"), 2u);  // past the end of "short", and the gap
  EXPECT_EQ(count(body, "tqp-k"), 0u);
  // A ring asked for at row 5 of a two-row table is left out instead of being drawn outside the
  // grid.
  EXPECT_EQ(count(draw_truth_table({"A"}, {{"y", {1.0, 0.0}}}, true, 5, ""), "tqp-k"), 0u);
}

TEST(TruthDraw, LabelsShortenAndFontsRoundToWholeNumbers) {
  std::vector<std::optional<double>> sixteen(16, 1.0);
  const std::string four = draw_truth_table({"A", "B", "C", "D"}, {{"a_long_column_label", sixteen}}, false, 0, "");
  const auto header = elements(four, "<text class=\"tqp-bt\"");
  // The divisor 17 is the sixteen rows plus the header. 0.72 x 17.65 is about 12.7, and the font
  // size is written as the whole number 13.
  EXPECT_EQ(attr(header[0], "font-size"), "13");  // 0.72 x 300/17
  // Index 4 is the first result column, after the four variable names. The limit of 10 includes
  // the three dots, so seven characters of the name survive.
  EXPECT_EQ(texts(four, "<text class=\"tqp-bt\"")[4], "a_long_...");  // L = 10

  const std::string three_cols = draw_truth_table({"A", "B", "C", "D"},
                                                  {{"x<&y_long_label", sixteen}, {"b", sixteen}, {"c", sixteen}}, false, 0, "");
  EXPECT_EQ(attr(elements(three_cols, "<line class=\"tqp-g\"")[1], "x1"), "40.0");
  // Six characters of the raw label are kept, x<&y_l, and then the dots. Escaping before
  // shortening would count each entity as several characters and could cut one in half, leaving
  // broken markup.
  EXPECT_EQ(texts(three_cols, "<text class=\"tqp-bt\"")[4], "x&lt;&amp;y_l...");  // L = 9, escaped after shortening
}

// With five variables the first two choose the grid row and the last three the grid column. Both
// axes run in Gray order, so neighbouring cells differ in one variable, which is what makes a
// Karnaugh map readable.
TEST(TruthDraw, KarnaughMapInGrayOrder) {
  std::vector<std::optional<double>> values(32);
  // Every value equals its own truth-table row number, so the text in a cell tells which row was
  // placed there.
  for (std::size_t i = 0; i < 32; ++i) values[i] = static_cast<double>(i);
  const std::string body = draw_karnaugh_map({"A", "B", "C", "D", "E"}, values, true, 26, "");
  const auto headers = texts(body, "<text class=\"tqp-lt\"");
  ASSERT_EQ(headers.size(), 12u);
  // Column position 2 carries 011 and position 3 carries 010, since the Gray code of n is n ^ (n
  // >> 1): 2 ^ 1 = 3 and 3 ^ 1 = 2.
  EXPECT_EQ(std::vector<std::string>(headers.begin(), headers.begin() + 8),
            (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100"}));
  // Row headers come one per grid row, between the cells.
  EXPECT_EQ(std::vector<std::string>(headers.begin() + 8, headers.end()), (std::vector<std::string>{"00", "01", "11", "10"}));
  EXPECT_EQ(texts(body, "<text class=\"tqp-l\""), (std::vector<std::string>{"C D E", "A B"}));

  // Grid row 2, column 3 holds row number (3 << 3) | 2 = 26; o 47.5, u 120, top 74.
  const auto cells = elements(body, "<rect class=\"tqp-b");
  ASSERT_EQ(cells.size(), 32u);
  // Cells are emitted by grid position, row after row with eight to a row, so the wanted one is at
  // index 19 although it shows truth-table row 26. The bold texts follow the same order, which the
  // check on the number 26 uses.
  const std::string& cell = cells[2 * 8 + 3];
  EXPECT_EQ(attr(cell, "x"), svg_num(120 + 3 * 47.5));
  EXPECT_EQ(attr(cell, "y"), svg_num(74 + 2 * 47.5));
  EXPECT_EQ(texts(body, "<text class=\"tqp-bt\"")[2 * 8 + 3], "26");
  const auto ring = elements(body, "<rect class=\"tqp-k\"");
  ASSERT_EQ(ring.size(), 1u);
  // The ring lies 2 units outside the cell, at 120 + 142.5 - 2 = 260.5.
  EXPECT_EQ(attr(ring[0], "x"), svg_num(120 + 3 * 47.5 - 2));
  EXPECT_EQ(attr(elements(body, "<text class=\"tqp-bt\"")[0], "font-size"), "14");
}

TEST(TruthDraw, SixVariableMapAndEmptyCells) {
  // Two values are given for a map of 64 cells. The missing 62 must be drawn as empty cells and
  // not read past the end of the list.
  const std::string body = draw_karnaugh_map({"a", "b", "c", "<d>", "e", "f"}, {1.0, 0.0}, false, 0, "");
  const auto cells = elements(body, "<rect class=\"tqp-b");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(attr(cells[0], "x"), "190.0");  // u = 190, o = 30
  EXPECT_EQ(attr(cells[0], "width"), "28.0");
  // Row 1 holds an exact zero and sits in the second column, since Gray order starts 000, 001.
  EXPECT_EQ(attr(cells[1], "class"), "tqp-b4");
  EXPECT_EQ(count(body, "<rect class=\"tqp-f\""), 62u);
  EXPECT_EQ(attr(elements(body, "<text class=\"tqp-bt\"")[0], "font-size"), "12");
  EXPECT_EQ(texts(body, "<text class=\"tqp-l\"")[0], "&lt;d&gt; e f");
  // The first argument is already the code to print, not a position to convert: 5 in four bits is
  // 0101, whereas the Gray code of position 5 would be 0111. A width of zero prints nothing.
  EXPECT_EQ(gray_label(5, 4), "0101");
  EXPECT_EQ(gray_label(3, 0), "");
}

// [3] Assignment mode ---------------------------------------------------------------------------

TEST(TruthFigure, AssignmentRowsAreSampleSolvesAroundTheBaseRow) {
  ToyCapability cap = numeric_assignment({{"x", "A=1, B=0"}, {"k", "3"}});
  const GenericFigureData data =
      data_of({out("y", "2.5", "", "Output level (V)")}, {text_input("x", "A=1, B=0"), text_input("k", "3", "number")}, "y");
  const auto draft = truth_table_figure(data, cap.sampler());
  ASSERT_TRUE(draft);
  ASSERT_EQ(cap.asked.size(), 3u);  // the base row comes from the answer
  EXPECT_EQ(cap.asked[0].at("x"), "A=0, B=0");
  EXPECT_EQ(cap.asked[1].at("x"), "A=0, B=1");
  // Row 2 is the typed assignment and is not sampled, so the third request is already row 3.
  // Requests and rows therefore stop lining up after the base row.
  EXPECT_EQ(cap.asked[2].at("x"), "A=1, B=1");
  EXPECT_EQ(cap.asked[2].at("k"), "3");
  // The last bold text is the value of row 3: A=1, B=1 reads as 3, plus the half.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\"").back(), "3.5");
  EXPECT_EQ(attr(elements(draft->body, "<rect class=\"tqp-k\"")[0], "y"), "196.0");  // row 2 ringed
  EXPECT_EQ(draft->title, "Truth table: y for every value of A, B");
  // The unit in brackets is dropped from "Output level (V)" when the description opens the
  // sentence. All four rows count as nonzero because the smallest value is 0.5.
  EXPECT_EQ(draft->caption,
            "Output level for each of the 4 assignments of 0 and 1 to A, B, each computed with that assignment as x "
            "and your other inputs as entered; 4 of 4 give a nonzero value. Ringed row: your x (A=1, B=0) gives y = 2.5.");
  figure_check::expect_draft_renders("truth-table", draft->title, draft->caption, draft->body);
}

// Each case types true then false, which is row 2, and looks for row 1, where both literals flip.
// Every literal follows its own spelling: True gives False, FALSE gives TRUE, t gives f, and mixed
// case such as tRUE falls back to lower case. Names and separators stay as typed.
TEST(TruthFigure, RewrittenLiteralsKeepTheTypedStyle) {
  struct Case {
    std::string typed;
    std::string row1;
  };
  for (const Case& c : {Case{"A=True, B=FALSE", "A=False, B=TRUE"}, Case{"x=t, y=F", "x=f, y=T"},
                        Case{"p: 1; q: 0", "p: 0; q: 1"}, Case{"a=tRUE, b=false", "a=false, b=true"}}) {
    ToyCapability cap = numeric_assignment({{"x", c.typed}});
    const auto draft = truth_table_figure(data_of({out("y", "1")}, {text_input("x", c.typed)}, "y"), cap.sampler());
    ASSERT_TRUE(draft) << c.typed;
    // The requests are searched instead of indexed, so this test does not depend on the order in
    // which rows are sampled.
    bool found = false;
    for (const Texts& t : cap.asked) found |= t.at("x") == c.row1;
    EXPECT_TRUE(found) << c.typed;
  }
}

TEST(TruthFigure, FiveAssignmentsMakeAKarnaughMapAndTheBudgetIsCheckedFirst) {
  // The typed bits 10110 are 22, hence the answer 22.5 given to the figure. Of the 32 rows the
  // typed one is known already, which leaves 31 samples.
  const std::string typed = "a=1 b=0 c=1 d=1 e=0";
  ToyCapability cap = numeric_assignment({{"x", typed}});
  const GenericFigureData data = data_of({out("y", "22.5")}, {text_input("x", typed)}, "y");
  const auto draft = truth_table_figure(data, cap.sampler());
  ASSERT_TRUE(draft);
  EXPECT_EQ(cap.asked.size(), 31u);
  EXPECT_NE(draft->caption.find(" (cells ordered as a Karnaugh map)"), std::string::npos);
  EXPECT_NE(draft->caption.find("Ringed cell"), std::string::npos);
  EXPECT_EQ(count(draft->body, "<rect class=\"tqp-k\""), 1u);
  figure_check::expect_draft_renders("truth-karnaugh", draft->title, draft->caption, draft->body);

  const std::string four = "a=1 b=0 c=1 d=1";
  // Four variables have 16 rows and need 15 samples besides the base row. With 14 left there must
  // be no figure and no request at all, so a budget too small for the whole table is not partly
  // spent.
  for (std::uint64_t left : {14u, 15u}) {
    ToyCapability small = numeric_assignment({{"x", four}});
    small.left = left;
    const auto d = truth_table_figure(data_of({out("y", "1")}, {text_input("x", four)}, "y"), small.sampler());
    EXPECT_EQ(d.has_value(), left == 15) << left;
    if (left == 14) {
      EXPECT_TRUE(small.asked.empty());
    } else {
      ASSERT_TRUE(d);
      EXPECT_NE(d->caption.find("Ringed row"), std::string::npos);
    }
  }
}

TEST(TruthFigure, NothingWithoutANumericResultOrEnoughValues) {
  ToyCapability cap = numeric_assignment({{"x", "A=1"}});
  EXPECT_FALSE(truth_table_figure(data_of({out("y", "\"high\"")}, {text_input("x", "A=1")}, "y"), cap.sampler()));
  EXPECT_FALSE(truth_table_figure(data_of({}, {text_input("x", "A=1")}, "y"), cap.sampler()));
  ToyCapability failing = numeric_assignment({{"x", "A=1"}});
  // With every sample failing, only the row taken from the answer has a value, and one value is
  // not enough for a table.
  failing.compute = [](const Texts&) { return std::nullopt; };
  EXPECT_FALSE(truth_table_figure(data_of({out("y", "1")}, {text_input("x", "A=1")}, "y"), failing.sampler()));
  // A text input declared with another kind is not read.
  EXPECT_FALSE(truth_table_figure(data_of({out("y", "1")}, {text_input("x", "A=1", "number")}, "y"), cap.sampler()));
}

// [4] Formula mode ------------------------------------------------------------------------------

namespace {

// "holds": whether the counted formula inputs are all true; every formula input must read.
ToyCapability formula_capability(Texts inputs, std::vector<std::string> formula_names,
                                 std::vector<std::string> counted = {}) {
  ToyCapability cap;
  cap.inputs = std::move(inputs);
  // The default must be filled in before the lambda below moves formula_names away; afterwards the
  // list would be left in an unspecified state.
  if (counted.empty()) counted = formula_names;
  cap.compute = [names = std::move(formula_names), counted](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    bool all = true;
    for (const std::string& n : names) {
      const auto v = eval(in.at(n));
      // A formula that does not read fails the whole solve even if it is not among the counted
      // ones. An input can thus be required without having any influence on the answer.
      if (!v) return std::nullopt;
      if (std::find(counted.begin(), counted.end(), n) != counted.end()) all = all && *v;
    }
    return std::vector<OutputEntry>{out("holds", all ? "true" : "false", "", "Whether it holds")};
  };
  return cap;
}

}  // namespace

TEST(TruthFigure, OneFormulaGivesItsOwnColumnOnly) {
  const std::string f = "A and not B";
  ToyCapability cap = formula_capability({{"f", f}}, {"f"});
  const GenericFigureData data = data_of({out("holds", "false", "", "Whether it holds")}, {text_input("f", f)}, "holds");
  const auto draft = truth_table_figure(data, cap.sampler());
  ASSERT_TRUE(draft);
  // Before the rows, the whole formula is replaced by a constant. The first request shows whether
  // the capability reads digits, the second whether the answer changes with f. With the four rows
  // this makes six requests; no row is taken from the answer here, as the typed formula fixes no
  // values.
  EXPECT_EQ(cap.asked[0].at("f"), "1");  // the probe with digits
  EXPECT_EQ(cap.asked[1].at("f"), "0");  // the check that the answer depends on f
  EXPECT_EQ(cap.asked[2].at("f"), "0 and not 0");
  EXPECT_EQ(cap.asked.size(), 6u);
  // The values follow the rows 00, 01, 10, 11, and "A and not B" is true in 10 alone. There is no
  // column for holds, since with a single formula it would repeat column f.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"A", "B", "f", "0", "0", "1", "0"}));
  EXPECT_EQ(draft->title, "Truth table of f over A, B");
  EXPECT_EQ(draft->caption,
            "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of f "
            "replaced by those values. Column f: the formula's value in that row; 1 of 4 rows make it true.");
}

TEST(TruthFigure, TwoFormulasOfWhichOneMatters) {
  // The answer never depends on g, so only f gets a column of its own.
  ToyCapability cap = formula_capability({{"f", "A or B"}, {"g", "B or not B"}}, {"f", "g"}, {"f"});
  // The second output is an assignment of values to the variables, mixing a boolean and a digit.
  // Both forms must be understood for the figure to find the row to ring.
  const GenericFigureData data = data_of({out("holds", "true", "", "Whether it holds"), out("at", R"({"A": true, "B": 0})")},
                                         {text_input("f", "A or B"), text_input("g", "B or not B")}, "holds");
  const auto draft = truth_table_figure(data, cap.sampler());
  ASSERT_TRUE(draft);
  // After A and B come f and the answer, with g missing between them. The answer is true in rows
  // 01, 10 and 11, the three that the caption counts.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\"")[2], "f");
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\"")[3], "holds");
  EXPECT_EQ(attr(elements(draft->body, "<rect class=\"tqp-k\"")[0], "y"), "196.0");  // {A: true, B: 0} is row 2
  EXPECT_EQ(draft->title, "Truth table of f and g over A, B");
  EXPECT_NE(draft->caption.find("Columns f: each formula's value in that row; column holds (whether it holds): the "
                                "answer for that row's values alone; 3 of 4 rows give true."),
            std::string::npos);
  EXPECT_NE(draft->caption.find(" Ringed: at (A = 1, B = 0)."), std::string::npos);
  figure_check::expect_draft_renders("truth-formulas", draft->title, draft->caption, draft->body);
}

TEST(TruthFigure, WordLiteralsWhenDigitsAreNotRead) {
  ToyCapability cap = formula_capability({{"f", "A or B"}}, {"f"});
  // The old function is copied before cap.compute is replaced. Calling cap.compute from inside the
  // new one would make it call itself.
  const auto inner = cap.compute;
  cap.compute = [inner](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    if (in.at("f").find_first_of("01") != std::string::npos) return std::nullopt;
    return inner(in);
  };
  const GenericFigureData data = data_of({out("holds", "true")}, {text_input("f", "A or B")}, "holds");
  ASSERT_TRUE(truth_table_figure(data, cap.sampler()));
  // The first probe, with the digit 1, was refused, so the second tries the word. The rows then
  // use words too, ending with row 3 as "true or true".
  EXPECT_EQ(cap.asked[1].at("f"), "true");
  EXPECT_EQ(cap.asked.back().at("f"), "true or true");
}

TEST(TruthFigure, FormulaModeNeedsABooleanAnswerAndAFormula) {
  ToyCapability cap = formula_capability({{"f", "A or B"}}, {"f"});
  // A numeric answer is refused even though the input is a proper formula. The next two calls have
  // a boolean answer and fail on the formula: "A plus B" does not parse as logic, and seven
  // variables would need 128 rows.
  EXPECT_FALSE(truth_table_figure(data_of({out("n", "1")}, {text_input("f", "A or B")}, "n"), cap.sampler()));
  EXPECT_FALSE(truth_table_figure(data_of({out("holds", "true")}, {text_input("f", "A plus B")}, "holds"), cap.sampler()));
  EXPECT_FALSE(truth_table_figure(data_of({out("holds", "true")}, {text_input("f", "a or b or c or d or e or f or g")}, "holds"),
                                  cap.sampler()));
  ToyCapability poor = formula_capability({{"f", "A or B"}}, {"f"});
  poor.left = 4;  // 4 rows need 5 evaluations
  EXPECT_FALSE(truth_table_figure(data_of({out("holds", "true")}, {text_input("f", "A or B")}, "holds"), poor.sampler()));
  EXPECT_TRUE(poor.asked.empty());
}

// [5] Through the solve core ----------------------------------------------------------------------

TEST(TruthFigure, ThroughTheSolveCore) {
  toy_model::Request levels{"toy_switch", {{"x", toy_model::text("A=1, B=0")}}};
  const auto table = truth_table_figure(levels.data(), levels.sampler());
  ASSERT_TRUE(table);
  // The counter covers the three sampled rows and not the solve that produced the answer, in
  // agreement with the toy capability above.
  EXPECT_EQ(levels.solves, 3u);
  EXPECT_EQ(texts(table->body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"A", "B", "level", "0.5", "1.5", "2.5", "3.5"}));
  EXPECT_TRUE(table->caption.starts_with("Output level for each of the 4 assignments"));
  figure_check::expect_draft_renders("truth-solved", table->title, table->caption, table->body);

  toy_model::Request logic{"toy_logic", {{"f", toy_model::text("A and not B")}}};
  const auto formula = truth_table_figure(logic.data(), logic.sampler());
  ASSERT_TRUE(formula);
  // Two probes and four rows, the same count as with the toy formula capability.
  EXPECT_EQ(logic.solves, 6u);
  EXPECT_TRUE(formula->caption.ends_with("Column f: the formula's value in that row; 1 of 4 rows make it true."));
}

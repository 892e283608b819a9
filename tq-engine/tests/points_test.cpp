// The points and vectors figure: a two-column matrix as dots coloured by row labels, with squares,
// stars and a separating line; otherwise the answer's two-entry vectors drawn from the origin.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_points.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::coerced_input;
using generic_fixture::matrix;
using generic_fixture::out;
using generic_fixture::text_input;
using generic_fixture::vector;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::num_attr;
using svg_probe::texts;

namespace {

// Passes the rows as a value already read as a matrix, so these tests do not depend on parsing.
FigureInput matrix_input(std::string name, std::vector<std::vector<double>> rows) {
  return coerced_input(std::move(name), "matrix", matrix(std::move(rows)));
}

FigureInput vector_input(std::string name, std::vector<double> values, std::string unit = "") {
  return coerced_input(std::move(name), "vector", vector(std::move(values)), std::nullopt, std::move(unit));
}

// Row i is (i, i mod 3), so four rows are (0, 0), (1, 1), (2, 2) and (3, 0). No two points
// coincide, and both columns vary from three rows on.
std::vector<std::vector<double>> rows_of(std::size_t n) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < n; ++i) rows.push_back({static_cast<double>(i), static_cast<double>(i % 3)});
  return rows;
}

// The default answer is one plain number, which offers neither labels nor vectors, so a test that
// passes no outputs sees the effect of its inputs alone.
GenericFigureData data_of(std::vector<FigureInput> inputs, std::vector<OutputEntry> outputs = {out("n", "1")}) {
  GenericFigureData d;
  d.inputs = std::move(inputs);
  d.outputs = std::move(outputs);
  d.marker_note = "class = a";
  return d;
}

// The searched prefix leaves the class name open, so it matches "tqp-d" as well as "tqp-d2" and
// the rest, in drawing order. The local list hides the fixture function of the same name.
std::vector<std::string> dot_classes(const std::string& body) {
  std::vector<std::string> out;
  for (const std::string& e : elements(body, "<circle class=\"tqp-d")) out.push_back(attr(e, "class"));
  return out;
}

}  // namespace

TEST(PointsFigure, RowsOfATwoColumnMatrixAsDotsWithOneLengthPerUnit) {
  const auto draft = plane_points_figure(data_of({matrix_input("X", {{0, 0}, {1, 0}, {0, 1}})}));
  ASSERT_TRUE(draft);
  const auto dots = elements(draft->body, "<circle class=\"tqp-d");
  ASSERT_EQ(dots.size(), 3u);
  const double across = num_attr(dots[1], "cx") - num_attr(dots[0], "cx");
  // SVG's y grows downwards, so the point with the larger second column has the smaller cy and the
  // subtraction is turned round.
  const double up = num_attr(dots[0], "cy") - num_attr(dots[2], "cy");
  EXPECT_NEAR(across, up, 0.11);
  // Coordinates are written with one decimal, so the difference of two can be off by 0.1.
  EXPECT_NEAR(across, 201.8, 0.11);
  EXPECT_EQ(attr(dots[0], "r"), "5");
  EXPECT_EQ(count(draft->body, "clip-path=\"url(#CLIPID)\""), 1u);
  EXPECT_EQ(draft->title, "The points of X in the plane");
  EXPECT_EQ(draft->caption, "The 3 rows of X as points (first column across, second up).");

  // Between 3 and 400 rows are drawn; 2 and 401 lie just outside.
  EXPECT_FALSE(plane_points_figure(data_of({matrix_input("X", rows_of(2))})));
  EXPECT_FALSE(plane_points_figure(data_of({matrix_input("X", rows_of(401))})));
  EXPECT_TRUE(plane_points_figure(data_of({matrix_input("X", rows_of(400))})));
  EXPECT_FALSE(plane_points_figure(data_of({matrix_input("X", {})})));
  // Five rows would be enough, but an input of edges turns this figure away.
  EXPECT_FALSE(plane_points_figure(data_of({matrix_input("X", rows_of(5)), text_input("g", "A-B", "edges")})));
}

TEST(PointsFigure, LabelsColourTheDotsInOrderOfFirstRow) {
  const auto draft = plane_points_figure(
      data_of({matrix_input("X", rows_of(4))}, {out("n", "1"), out("cls", R"(["a", "b", "a", "c"])")}));
  ASSERT_TRUE(draft);
  // A label takes its colour where it first appears: a, b and c get the first three classes, and
  // the second a reuses the first.
  EXPECT_EQ(dot_classes(draft->body), (std::vector<std::string>{"tqp-d", "tqp-d2", "tqp-d", "tqp-d3"}));
  // The legend is written from its right end.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"cls c", "cls b", "cls a"}));
  EXPECT_EQ(draft->caption, "The 4 rows of X as points (first column across, second up), coloured by cls.");
  figure_check::expect_draft_renders("points-labelled", draft->title, draft->caption, draft->body);

  const auto five = plane_points_figure(
      data_of({matrix_input("X", rows_of(5))}, {out("cls", R"(["a", "b", "c", "d", "e"])")}));
  // There are four dot classes, so the fifth label starts again at the first. With that many
  // labels no legend is written.
  EXPECT_EQ(dot_classes(five->body), (std::vector<std::string>{"tqp-d", "tqp-d2", "tqp-d3", "tqp-d4", "tqp-d"}));
  EXPECT_EQ(count(five->body, "tqp-lt"), 0u);

  // Numbers to four digits, a string as it is, a number that does not read as 0.
  const auto mixed = plane_points_figure(
      data_of({matrix_input("X", rows_of(3))},
              {out("short", "[1, 2]"), out("nested", "[[1], 2, 3]"), out("mixed", R"([1.23456, 1e999, "x"])")}));
  // "short" has two entries for three rows and "nested" holds a list, so both are passed over and
  // the third output supplies the labels.
  EXPECT_EQ(texts(mixed->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"mixed x", "mixed 0", "mixed 1.235"}));

  // Without a result, a vector input of one entry per row.
  const auto from_input =
      plane_points_figure(data_of({matrix_input("X", rows_of(3)), vector_input("y", {1, 0, 1})}));
  EXPECT_EQ(texts(from_input->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"y 0", "y 1"}));
}

TEST(PointsFigure, SquaresStarsAndTheSeparatingLine) {
  // With w = (0, 2) and b = 4 the line is 0*x + 2*y + 4 = 0, or y = -2. The unit of b plays no
  // part. Names are told apart by case, so W is an ordinary vector.
  const auto draft = plane_points_figure(data_of(
      {matrix_input("X", rows_of(5)), matrix_input("Y", rows_of(20)), matrix_input("Z", rows_of(21)),
       vector_input("w", {0, 2}), vector_input("W", {1, 1}), text_input("b", "4 m", "number")},
      {out("n", "1"), out("centres", "[[1, 1], [2, 2]]")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(count(draft->body, "<rect class=\"tqp-k\""), 22u);  // the answer's 2 and Y's 20; Z is too long
  EXPECT_EQ(count(draft->body, "<path class=\"tqp-m\""), 1u);   // W is a star, w is the line
  const auto line = elements(draft->body, "<line class=\"tqp-c4\"");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(attr(line[0], "x1"), "96.0");
  EXPECT_EQ(attr(line[0], "x2"), "504.0");
  EXPECT_EQ(attr(line[0], "y1"), attr(line[0], "y2"));  // y = -2 across the whole range
  // The answer's sets are named before those of the inputs, and Z, which is not drawn, is not
  // mentioned.
  EXPECT_EQ(draft->caption,
            "The 5 rows of X as points (first column across, second up). Squares: centres (2 points). Squares: Y (20 "
            "points). Star: W = (1, 1). Line: where w.x + b = 0.");
  figure_check::expect_draft_renders("points-sets", draft->title, draft->caption, draft->body);

  // 3*x + 6 = 0 gives x = -2. The second entry of w is zero, so the line cannot be solved for y
  // and is drawn upright.
  const auto vertical = plane_points_figure(
      data_of({matrix_input("X", rows_of(5)), vector_input("w", {3, 0}), text_input("b", "6", "number")}));
  const auto v = elements(vertical->body, "<line class=\"tqp-c4\"")[0];
  EXPECT_EQ(attr(v, "x1"), attr(v, "x2"));
  EXPECT_EQ(attr(v, "y1"), "278.0");

  // No point satisfies 0*x + 0*y + 6 = 0, so there is no line element to draw, though the caption
  // keeps its sentence.
  const auto flat = plane_points_figure(
      data_of({matrix_input("X", rows_of(5)), vector_input("w", {0, 0}), text_input("b", "6", "number")}));
  EXPECT_EQ(count(flat->body, "tqp-c4"), 0u);
  EXPECT_TRUE(flat->caption.ends_with(" Line: where w.x + b = 0."));

  // The offset must read as a number. Since "big" does not, the line is left out of the caption
  // too.
  const auto not_a_number = plane_points_figure(
      data_of({matrix_input("X", rows_of(5)), vector_input("w", {1, 1}), text_input("b", "big", "number")}));
  EXPECT_EQ(not_a_number->caption.find("Line"), std::string::npos);
}

TEST(VectorsFigure, AnswerVectorsFromTheOriginInOneUnit) {
  // The vectors drawn share the unit N of the first answer, so r and d, both in m, are left out. A
  // zero vector has no direction and is named in the caption only.
  const auto draft = plane_points_figure(data_of(
      {vector_input("F_in", {1, 1}, "N"), vector_input("r", {2, 0}, "m")},
      {out("F", "[3, 4]", "N"), out("F_zero", "[0, 0]", "N"), out("d", "[1, 2]", "m"), out("F2", "[-1, 2]", "N")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The vectors in the plane");
  EXPECT_EQ(draft->caption,
            "Each vector drawn from the origin: F_in = (1, 1), F = (3, 4), F2 = (-1, 2) (answers drawn bold). Zero (not "
            "drawn): F_zero.");
  const auto lines = elements(draft->body, "<line class=\"tqp-c");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(attr(lines[0], "class"), "tqp-c4");  // an input in grey
  EXPECT_EQ(attr(lines[1], "class"), "tqp-c2");  // answers by their place among all kept
  EXPECT_EQ(attr(lines[2], "class"), "tqp-c3");
  // The dot takes the class number of its line, so an input's dot is d4 beside c4.
  EXPECT_EQ(attr(elements(draft->body, "<circle class=\"tqp-d")[0], "class"), "tqp-d4");
  figure_check::expect_draft_renders("points-vectors", draft->title, draft->caption, draft->body);

  // Two input vectors are not enough without an answer vector. The next two cases show that a zero
  // answer does not help and that one vector alone is not drawn.
  EXPECT_FALSE(plane_points_figure(data_of({vector_input("a", {1, 1}), vector_input("b", {2, 1})})));
  EXPECT_FALSE(plane_points_figure(data_of({vector_input("a", {1, 1})}, {out("F", "[0, 0]")})));
  EXPECT_FALSE(plane_points_figure(data_of({}, {out("F", "[1, 2]")})));

  std::vector<OutputEntry> seven;
  // The vectors are (1, 1) to (7, 1), none zero and no two in the same direction; five of the
  // seven are drawn.
  for (int i = 1; i <= 7; ++i) seven.push_back(out("v" + std::to_string(i), "[" + std::to_string(i) + ", 1]"));
  EXPECT_EQ(count(plane_points_figure(data_of({}, seven))->body, "<line class=\"tqp-c"), 5u);
}

TEST(VectorsFigure, LabelsStayInsideOnTheRight) {
  const auto draft = plane_points_figure(
      data_of({}, {out("velocity_of_the_wind", "[10, 0]"), out("v", "[-10, 0]")}));
  ASSERT_TRUE(draft);
  const auto labels = elements(draft->body, "<text class=\"tqp-bt\"");
  ASSERT_EQ(labels.size(), 2u);
  // The first dot belongs to the first vector, whose tip lies at the right.
  const double tip = num_attr(elements(draft->body, "<circle class=\"tqp-d")[0], "cx");
  // Anchoring the end of the text 7 units left of the tip makes a long name run back into the
  // figure; the vector pointing left has its label start at its anchor and run right.
  EXPECT_EQ(attr(labels[0], "text-anchor"), "end");
  EXPECT_EQ(attr(labels[0], "x"), svg_num(tip - 7));
  EXPECT_EQ(attr(labels[1], "text-anchor"), "start");
}

TEST(PointsFigure, OffsetReadAsANumberWithAUnit) {
  struct Case {
    std::string text;
    std::optional<std::pair<double, std::string>> read;
  };
  const std::vector<Case> cases = {
      {"2.5 kg", std::pair(2.5, std::string("kg"))},   {"\u22123 m", std::pair(-3.0, std::string("m"))},
      {"1e3 Pa", std::pair(1000.0, std::string("Pa"))}, {"1e", std::pair(1.0, std::string("e"))},
      {" +7 ", std::pair(7.0, std::string())},          {"3 + 4", std::nullopt},
      {"2*x", std::nullopt},                            {"kg", std::nullopt},
      {".", std::nullopt},                              {"inf", std::nullopt},
      {"1.2.3", std::nullopt},                          {"1e999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(read_number_and_unit(c.text), c.read) << c.text;
}

TEST(PointsFigure, ThroughTheSolveCore) {
  // For w = (1, -1) and b = 0.5 the rows give w.x + b = 0.5, -0.5, 1.5 and 0.5. Only the second is
  // negative, which matches the one dot in the second colour.
  toy_model::Request classify{"toy_points",
                              {{"X", toy_model::json_input("[[0, 0], [1, 2], [2, 1], [3, 3]]")},
                               {"w", toy_model::json_input("[1, -1]")},
                               {"b", toy_model::text("0.5")}}};
  const auto draft = plane_points_figure(classify.data());
  ASSERT_TRUE(draft);
  EXPECT_EQ(dot_classes(draft->body), (std::vector<std::string>{"tqp-d", "tqp-d2", "tqp-d", "tqp-d"}));
  EXPECT_EQ(draft->caption,
            "The 4 rows of X as points (first column across, second up), coloured by cls. Line: where w.x + b = 0.");
  figure_check::expect_draft_renders("points-solved", draft->title, draft->caption, draft->body);
}

// The sweep helpers shared by the swept figures, and the complex roots figure: the answer's complex
// results marked in the plane and traced while one quantity of the request is swept.
#include <gtest/gtest.h>

#include <cmath>

#include "figure_check.h"
#include "figures_complex.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using generic_fixture::Texts;
using generic_fixture::ToyCapability;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// A candidate with the fields the tests share; each test then sets the one or two that change the
// sweep, leaving the others at their defaults.
SweepCandidate number(std::string name, double stated) {
  SweepCandidate c;
  c.name = std::move(name);
  c.stated = stated;
  c.phrase = c.name;
  return c;
}

// Turns the range into a pair so that both ends are compared in one expectation.
std::pair<double, double> range_of(const SweepCandidate& c) {
  const SweepRange r = sweep_range(c);
  return {r.lo, r.hi};
}

// std::to_string writes six decimals, so roots reach the figure rounded, for example 0.866025 for
// the square root of 0.75.
std::string root_json(double re, double im) {
  return "{\"re\": " + std::to_string(re) + ", \"im\": " + std::to_string(im) + "}";
}

// The roots of z^2 + p z + 1 = 0 for the typed p.
ToyCapability quadratic(std::string p) {
  // The roots are -p/2 ± sqrt(d) with d = p²/4 - 1. For p = -1, d is -0.75 and they are 0.5 ±
  // 0.866i; from |p| = 2 on, d is not negative and both are real, written with an imaginary part
  // of 0. The same branch of the formula always stays in z1, so a trace follows one root.
  ToyCapability cap;
  cap.inputs = {{"p", std::move(p)}};
  cap.compute = [](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    // The sweep hands over each value as the text a user would type, so it is parsed afresh for
    // every sample.
    const double p = std::stod(in.at("p"));
    const double d = p * p / 4 - 1;
    if (d >= 0) return std::vector<OutputEntry>{out("z1", root_json(-p / 2 + std::sqrt(d), 0)),
                                                out("z2", root_json(-p / 2 - std::sqrt(d), 0))};
    return std::vector<OutputEntry>{out("z1", root_json(-p / 2, std::sqrt(-d))), out("z2", root_json(-p / 2, -std::sqrt(-d)))};
  };
  return cap;
}

// The marker note is fixed whatever outputs are passed, so tests that look at text have to allow
// for it.
GenericFigureData roots_data(std::vector<OutputEntry> outputs) {
  GenericFigureData d;
  d.outputs = std::move(outputs);
  d.marker_note = "z1 = 0.5 + 0.866i";
  return d;
}

}  // namespace

TEST(SweepHelpers, RangeAroundTheStatedValue) {
  // A step reaches eight steps to each side: 5 ± 8 x 0.5 gives 1 to 9. A log sweep runs from a
  // tenth to ten times the stated value. Otherwise the reach is three quarters of the value's
  // size, so -2 gives -3.5 to -0.5, and a stated 0, which has no size, gets ±1, or ±3 when wide.
  SweepCandidate stepped = number("a", 5);
  stepped.step = 0.5;
  SweepCandidate log = number("a", 2);
  log.log = 1;
  SweepCandidate wide = number("a", 0);
  wide.wide = true;
  // Whole numbers get a reach of their own: 4 each way for 4 and -4, and 20 each way for 12.
  SweepCandidate i4 = number("a", 4), im4 = number("a", -4), i12 = number("a", 12);
  i4.integer = im4.integer = i12.integer = true;
  // The upper bound lies below the lower one and the stated 10 is outside both; the range still
  // comes out non-empty, as 12 to 13.
  SweepCandidate bounded = number("a", 10);
  bounded.lower = 12;
  bounded.upper = 11;
  // A bound that is NaN counts as no bound, leaving the plain range 2 ± 1.5.
  SweepCandidate nan_bound = number("a", 2);
  nan_bound.lower = std::nan("");
  EXPECT_EQ(range_of(stepped), std::pair(1.0, 9.0));
  EXPECT_EQ(range_of(log), std::pair(0.2, 20.0));
  EXPECT_EQ(range_of(number("a", 0)), std::pair(-1.0, 1.0));
  EXPECT_EQ(range_of(wide), std::pair(-3.0, 3.0));
  EXPECT_EQ(range_of(i4), std::pair(0.0, 8.0));
  EXPECT_EQ(range_of(im4), std::pair(-8.0, 0.0));
  EXPECT_EQ(range_of(i12), std::pair(-8.0, 32.0));
  EXPECT_EQ(range_of(bounded), std::pair(12.0, 13.0));
  EXPECT_EQ(range_of(number("a", -2)), std::pair(-3.5, -0.5));
  EXPECT_EQ(range_of(nan_bound), std::pair(0.5, 3.5));
}

TEST(SweepHelpers, PositionsWithTheStatedValueAmongThem) {
  // Steps are counted out from the stated value. Asking for 40 positions still gives 17, eight to
  // each side and the value itself, and asking for 1 gives at least one neighbour on each side.
  SweepCandidate stepped = number("a", 5);
  stepped.step = 1;
  EXPECT_EQ(sweep_points(stepped, 5), (std::vector<double>{3, 4, 5, 6, 7}));
  EXPECT_EQ(sweep_points(stepped, 40).size(), 17u);
  EXPECT_EQ(sweep_points(stepped, 1), (std::vector<double>{4, 5, 6}));

  // Across 0 to 8 the whole positions are 3 apart, 0, 3 and 6, and the stated 4 joins them.
  SweepCandidate whole = number("a", 4);
  whole.integer = true;
  EXPECT_EQ(sweep_points(whole, 4), (std::vector<double>{0, 3, 4, 6}));

  // The stated value is 1e-13 away from the position 5 and is taken as the same point, so no near
  // duplicate is solved. Without wide the range would be about 1.25 to 8.75, inside the bounds;
  // with it the bounds 1 and 9 become the ends.
  SweepCandidate linear = number("a", 5 + 1e-13);
  linear.lower = 1;
  linear.upper = 9;
  linear.wide = true;
  EXPECT_EQ(sweep_points(linear, 3), (std::vector<double>{1, 5, 9}));

  SweepCandidate geometric = number("a", 1);
  geometric.log = 1;
  const auto g = sweep_points(geometric, 3);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_DOUBLE_EQ(g[0], 0.1);
  EXPECT_DOUBLE_EQ(g[2], 10);

  // Listed values replace the computed positions and the requested count. They are sorted, NaN is
  // dropped and the stated 2 is inserted.
  SweepCandidate listed = number("a", 2);
  listed.values = std::vector<double>{3, std::nan(""), 1};
  EXPECT_EQ(sweep_points(listed, 9), (std::vector<double>{1, 2, 3}));
  // A long list is cut to 64 values, to which the stated 2 is added; equal values are not merged.
  listed.values = std::vector<double>(70, 7.0);
  EXPECT_EQ(sweep_points(listed, 9).size(), 65u);
}

TEST(SweepHelpers, VisitOrderNamesAndWrittenValues) {
  // Both ends come first, then the midpoints of ever smaller gaps, rounded down: for 7 samples 0,
  // 6, then 3, then 1 and 4, then 2 and 5. A sweep that runs out of budget has therefore still
  // covered its whole range coarsely.
  EXPECT_EQ(sample_visit_order(0), (std::vector<std::size_t>{}));
  EXPECT_EQ(sample_visit_order(1), (std::vector<std::size_t>{0}));
  EXPECT_EQ(sample_visit_order(2), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(sample_visit_order(4), (std::vector<std::size_t>{0, 3, 1, 2}));
  EXPECT_EQ(sample_visit_order(5), (std::vector<std::size_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(sample_visit_order(7), (std::vector<std::size_t>{0, 6, 3, 1, 4, 2, 5}));

  SweepCandidate entry = number("A", 5);
  entry.entry = 1;
  // Entry indexes count from 0 along the rows, names from 1: index 4 with 3 columns is row 4 / 3 =
  // 1 and column 4 % 3 = 1, shown as [2,2].
  entry.entry_index = 4;
  entry.matrix_columns = 3;
  EXPECT_EQ(candidate_display_name(entry), "A[2,2]");
  SweepCandidate listed = number("v", 1);
  listed.entry = 1;
  listed.list_values = {1, 2, 3};
  EXPECT_EQ(candidate_display_name(listed), "v[1]");
  // Sweeping one entry writes out the whole list, with only that entry replaced, because the
  // request takes the input as one text.
  EXPECT_EQ(swept_value_text(listed, 0.5), "0.5, 2.0, 3.0");
  SweepCandidate cell = number("M", 2);
  cell.entry = 1;
  cell.entry_index = 1;
  cell.matrix_columns = 2;
  cell.list_values = {1, 2, 3, 4};
  EXPECT_EQ(swept_value_text(cell, 5), "1.0 5.0; 3.0 4.0");

  SweepCandidate in_text = number("t", 12);
  in_text.integer = true;
  // The offsets 5 and 7 enclose the "12", the end being exclusive. Only that span is rewritten,
  // and halves round away from zero: 14.5 becomes 15 and -2.5 becomes -3.
  in_text.text_number = TextNumber{"take 12 steps", 5, 7};
  EXPECT_EQ(candidate_display_name(in_text), "the number in t");
  EXPECT_EQ(swept_value_text(in_text, 14.5), "take 15 steps");
  EXPECT_EQ(swept_value_text(in_text, -2.5), "take -3 steps");

  SweepCandidate typed = number("T", 20);
  // The unit the user typed is written back after the number, so the swept value is read in the
  // same unit.
  typed.typed_unit = "degC";
  EXPECT_EQ(candidate_display_name(typed), "T");
  EXPECT_EQ(swept_value_text(typed, 25), "25.0 degC");
  EXPECT_EQ(swept_value_text(number("T", 20), 25), "25.0");
  SweepCandidate count_of = number("n", 3);
  count_of.integer = true;
  EXPECT_EQ(swept_value_text(count_of, 3.5), "4");
  // A value beyond the 64-bit range is held at its maximum, since converting it directly would be
  // undefined.
  EXPECT_EQ(swept_value_text(count_of, 1e300), "9223372036854775807");
}

TEST(ComplexRoots, RootsTracedAcrossTheSweep) {
  ToyCapability cap = quadratic("-1");
  // p_used is a plain number, so it gets neither a marker nor a trace: two paths and two markers
  // are expected from three outputs.
  const GenericFigureData data = roots_data(
      {out("z1", root_json(0.5, 0.866025)), out("z2", root_json(0.5, -0.866025)), out("p_used", "-1")});
  const SweepCandidate p = number("p", -1);
  const auto draft = complex_figure(data, cap.sampler(), &p);
  ASSERT_TRUE(draft);
  // 100 left: 30 positions across [-1.75, -0.25], and the stated -1 joins them.
  EXPECT_EQ(cap.asked.size(), 31u);
  // The two ends are asked first, in the visit order tested above.
  EXPECT_EQ(cap.asked[0].at("p"), "-1.75");
  EXPECT_EQ(cap.asked[1].at("p"), "-0.25");
  // The search text has no closing quote, so it finds tqp-c and also numbered classes such as
  // tqp-c2.
  const auto paths = elements(draft->body, "<path class=\"tqp-c");
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(attr(paths[1], "class"), "tqp-c2");
  // A path through 31 samples is one move and 30 line segments.
  EXPECT_EQ(count(attr(paths[0], "d"), " L"), 30u);
  const auto markers = elements(draft->body, "<circle class=\"tqp-m\"");
  ASSERT_EQ(markers.size(), 2u);
  // Each label right of its root, the second one 16 lower than its own root would put it.
  const auto labels = elements(draft->body, "<text class=\"tqp-mt\" x=");
  ASSERT_EQ(labels.size(), 3u);  // the note line first
  EXPECT_EQ(attr(labels[2], "x"), svg_num(svg_probe::num_attr(markers[1], "cx") + 9));
  EXPECT_EQ(attr(labels[2], "y"), svg_num(svg_probe::num_attr(markers[1], "cy") - 8 + 16));
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-mt\" x=")[2], "z2 = 0.5 - 0.866i");
  EXPECT_EQ(draft->title, "The roots in the complex plane as p varies");
  EXPECT_EQ(draft->caption,
            "Your inputs give z1 = 0.5 + 0.866i, z2 = 0.5 - 0.866i. The lines trace each root as p runs from -1.75 to "
            "-0.25 (the other inputs as entered).");
  figure_check::expect_draft_renders("complex-roots", draft->title, draft->caption, draft->body);
}

TEST(ComplexRoots, SampleCountFollowsTheBudgetAndARefusalStops) {
  struct Case {
    std::uint64_t left;
    std::size_t solves;
  };
  // Positions: min(max(min(n, 9), 0.3 n), 31), at least 2, with the stated value joining them.
  for (const Case c : {Case{100, 31}, Case{200, 32}, Case{5, 5}, Case{2, 2}, Case{0, 0}}) {
    // For 100 left, 0.3 x 100 gives 30 positions and the stated one makes 31 solves; for 200 the
    // cap of 31 applies, plus one. With 5 or 2 left the budget ends the sampling, and with 0
    // nothing is solved, yet the figure is still drawn from the base answer.
    ToyCapability cap = quadratic("1");
    cap.left = c.left;
    SweepCandidate p = number("p", 1);
    p.lower = 0.4;  // the stated value then lies between positions for every count
    ASSERT_TRUE(complex_figure(roots_data({out("z", root_json(-0.5, 0.866))}), cap.sampler(), &p));
    EXPECT_EQ(cap.asked.size(), c.solves) << c.left;
  }
  // An unsolved sample leaves a gap and sampling goes on.
  ToyCapability gappy = quadratic("1");
  // The original function is copied into the capture before the assignment replaces it, so the
  // wrapper calls the old one and not itself.
  gappy.compute = [inner = gappy.compute](const Texts& in) {
    return std::stod(in.at("p")) > 1.2 ? std::nullopt : inner(in);
  };
  const SweepCandidate p = number("p", 1);
  const auto draft = complex_figure(roots_data({out("z1", root_json(-0.5, 0.866))}), gappy.sampler(), &p);
  EXPECT_EQ(gappy.asked.size(), 31u);
  EXPECT_LT(count(attr(elements(draft->body, "<path class=\"tqp-c\"")[0], "d"), " L"), 29u);
}

TEST(ComplexRoots, WithoutASweepAndWithTheUnitCircle) {
  ToyCapability cap = quadratic("1");
  std::vector<OutputEntry> five;
  // Five complex results but four markers: the figure stops at the fourth, which is why the
  // caption ends with r3. The output called radius is what brings in the unit circle.
  for (int i = 0; i < 5; ++i) five.push_back(out("r" + std::to_string(i), root_json(i, 1)));
  five.push_back(out("radius", "1"));
  const auto draft = complex_figure(roots_data(five), cap.sampler(), nullptr);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(cap.asked.empty());
  EXPECT_EQ(count(draft->body, "<circle class=\"tqp-m\""), 4u);
  const auto circle = elements(draft->body, "<circle class=\"tqp-c4\"");
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_EQ(draft->title, "The roots in the complex plane");
  EXPECT_TRUE(draft->caption.ends_with("r3 = 3 + 1i. Dashed: the unit circle."));
  // -1 joins the real range: the axis shows it.
  EXPECT_NE(draft->body.find(">-1</text>"), std::string::npos);
  figure_check::expect_draft_renders("complex-circle", draft->title, draft->caption, draft->body);

  // An object with both re and im counts as a complex result even when a part is a string, so a
  // figure is made, but the value cannot be read and gets no marker. An object without im does not
  // count, and without any complex result there is no figure.
  const auto unread = complex_figure(roots_data({out("z", R"({"re": "1", "im": 2})")}), cap.sampler(), nullptr);
  ASSERT_TRUE(unread);
  EXPECT_EQ(unread->caption, "Your inputs give .");
  EXPECT_EQ(count(unread->body, "<circle class=\"tqp-m\""), 0u);
  EXPECT_FALSE(complex_figure(roots_data({out("z", R"({"re": 1})"), out("w", "2")}), cap.sampler(), nullptr));
}

TEST(ComplexRoots, ReadingAndWritingComplexValues) {
  using generic_fixture::json_of;
  auto parts = [](std::string_view j) { return complex_input_parts(json_of(j)); };
  // A plain number is read as a complex value too, with itself as the real part.
  EXPECT_EQ(parts("2")->re, 2);
  EXPECT_EQ(parts(R"({"re": 1, "im": -0.5})")->im, -0.5);
  // Both parts must be present as finite JSON numbers; 1e999 overflows and is refused.
  for (std::string_view bad : {R"({"re": 1})", R"({"re": "1", "im": 2})", R"({"re": 1e999, "im": 0})", "\"2\"", "[1, 2]"})
    EXPECT_FALSE(parts(bad)) << bad;
  // A zero imaginary part is left out, a zero real part is not.
  EXPECT_EQ(complex_text({1, 0}), "1");
  EXPECT_EQ(complex_text({1, -2}), "1 - 2i");
  EXPECT_EQ(complex_text({0, 3}), "0 + 3i");
}

TEST(ComplexRoots, ThroughTheSolveCore) {
  toy_model::Request roots{"toy_roots", {{"p", toy_model::text("-1")}}};
  // A budget of 100 allows 30 positions, none of which falls on -1, so the stated value makes 31
  // solves.
  roots.left = 100;
  const SweepCandidate p = number("p", -1);
  const auto draft = complex_figure(roots.data(), roots.sampler(), &p);
  ASSERT_TRUE(draft);
  EXPECT_EQ(roots.solves, 31u);
  EXPECT_EQ(count(draft->body, "<path class=\"tqp-c"), 2u);
  EXPECT_EQ(count(draft->body, "<circle class=\"tqp-c4\""), 1u);  // a result named radius
  EXPECT_TRUE(draft->caption.starts_with("Your inputs give z1 = 0.5 + 0.866i, z2 = 0.5 - 0.866i."));
  EXPECT_TRUE(draft->caption.ends_with(" Dashed: the unit circle."));
  figure_check::expect_draft_renders("complex-solved", draft->title, draft->caption, draft->body);
}

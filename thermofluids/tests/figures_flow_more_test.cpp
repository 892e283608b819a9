// The flow figures drawn as schematics and profiles: the normal shock, the boundary layer, Bernoulli
// through a change of section, the hydrostatic tank wall, the contraction and the laminar pipe.
// Each drawn figure must be a document that renders, and its numbers must be the model's.
#include <gtest/gtest.h>

#include <cmath>

#include "figure_check.h"
#include "figures.h"
#include "subject_figures_fixture.h"

namespace tf {
namespace {

using tq::Figure;
using tq::InputValue;
using tq::SolveInputs;
using tq::figtest::by_hand;
using tq::figtest::count_of;
using tq::figtest::has;
using tq::figtest::numbers;
using tq::figtest::solved;

void expect_sound(const Figure& figure, const std::string& name, int height) {
  // Non-finite coordinates are looked for before rendering. The quote in the two infinity patterns
  // ties them to the end or the start of an attribute value, so ordinary words containing those
  // letters do not trip the check.
  EXPECT_FALSE(has(figure.svg, "NaN"));
  EXPECT_FALSE(has(figure.svg, "inf\""));
  EXPECT_FALSE(has(figure.svg, "=\"inf"));
  figure_check::expect_renders(name, figure.svg, height);
}

// [1] Normal shock ----------------------------------------------------------------------------------

TEST(NormalShock, MachTwoGivesTheTextbookDownstreamState) {
  // For air with a heat capacity ratio of 1.4, M2² = (1 + 0.2 × 4) / (1.4 × 4 - 0.2) = 1/3, which
  // gives 0.5774, and P2 / P1 = 1 + (2.8 / 2.4) × 3 = 4.5.
  auto request = solved("normal_shock_mach_air", numbers({{"M1", 2}}));
  const std::optional<Figure> figure = draw_normal_shock_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "normal-shock-mach-air-shock");
  EXPECT_EQ(figure->title, "A normal shock: states either side");
  // M2 is the answer; P2, P01 and P02 are three fresh solves.
  EXPECT_EQ(request->context.evaluation_count, 3u);
  EXPECT_TRUE(has(figure->svg, ">M2 = 0.5774<"));
  // This relation has no pressure among its inputs, so the figure supplies 100 kPa and has to
  // label it as assumed, in the drawing and in the caption.
  EXPECT_TRUE(has(figure->svg, ">P1 = 100 kPa (assumed)<"));
  EXPECT_TRUE(has(figure->svg, ">P2 = 450 kPa<"));
  EXPECT_TRUE(has(figure->svg, ">P01 = 782.4 kPa<"));
  EXPECT_TRUE(has(figure->svg, ">P02 = 564 kPa<"));
  // The loss is the difference of the two stagnation pressures, 782.4 - 564 = 218.4 kPa.
  EXPECT_TRUE(has(figure->svg, ">stagnation loss 218.4 kPa<"));
  EXPECT_TRUE(has(figure->caption, "upstream static pressure of 100 kPa (assumed): the model gives M2 = 0.5774"));
  // The faster side's arrow spans 100 units; the subsonic one is shorter in proportion.
  EXPECT_TRUE(has(figure->svg, "M90.0,105.0 L184.0,105.0"));
  // Lengths follow the Mach numbers: 100 × 0.5774 / 2 = 28.9 units. The line itself stops 6 units
  // short of the tip, which leaves 22.8 here and 94 for the upstream arrow.
  EXPECT_TRUE(has(figure->svg, "M365.6,105.0 L388.4,105.0"));
  expect_sound(*figure, "normal-shock-mach", 230);
}

TEST(NormalShock, AGivenUpstreamPressureIsNotAssumed) {
  // P2 is the answer this time, so M2 takes its place among the three extra solves. The ratio is
  // still 4.5, and 50 kPa becomes 225 kPa.
  auto request = solved("normal_shock_pressure_air", numbers({{"P1", 50000}, {"M1", 2}}));
  const std::optional<Figure> figure = draw_normal_shock_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(request->context.evaluation_count, 3u);  // M2, P01, P02
  EXPECT_TRUE(has(figure->svg, ">P1 = 50 kPa<"));
  EXPECT_TRUE(has(figure->svg, ">P2 = 225 kPa<"));
  EXPECT_TRUE(has(figure->svg, ">M2 = 0.5774<"));
  EXPECT_FALSE(has(figure->caption, "(assumed)"));
  expect_sound(*figure, "normal-shock-pressure", 230);
}

TEST(NormalShock, NoShockAtOrBelowMachOne) {
  // M1 = 1 is the limit at which the pressure ratio is 1 and nothing jumps. The values are set by
  // hand, and the refusal must cost no evaluation.
  auto request = by_hand("normal_shock_mach_air", {{"M1", 1}, {"M2", 1}});
  EXPECT_FALSE(draw_normal_shock_figure(request->context));
  EXPECT_EQ(request->context.evaluation_count, 0u);
}

// [2] Boundary layer -------------------------------------------------------------------------------

TEST(BoundaryLayer, BothThicknessesAreSampledAlongThePlate) {
  // The Blasius result is 1.721 × 0.5 / √100000 = 2.721 mm for the displacement thickness.
  auto request = solved("blasius_displacement_thickness", numbers({{"x", 0.5}, {"Rex", 1e5}}));
  const std::optional<Figure> figure = draw_boundary_layer_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "blasius-displacement-thickness-profile");
  // Two evaluations go to each position, one for each thickness, so 80 stands for 40 positions.
  // The starved case below relies on the same pairing.
  EXPECT_EQ(request->context.evaluation_count, 80u);
  EXPECT_TRUE(has(figure->svg, "\u03b4* = 2.721 mm at x = 500 mm"));
  EXPECT_TRUE(has(figure->svg, "Re_x = 1e+05"));
  EXPECT_TRUE(has(figure->svg, "\u03b4* (displacement)"));
  EXPECT_TRUE(has(figure->svg, "\u03b8 (momentum)"));
  EXPECT_TRUE(has(figure->caption, "Marked: the given point, \u03b4* = 2.721 mm at x = 500 mm."));
  expect_sound(*figure, "boundary-layer-displacement", 340);
}

TEST(BoundaryLayer, MomentumThicknessHeadsItsOwnFigure) {
  auto request = solved("blasius_momentum_thickness", numbers({{"x", 0.5}, {"Rex", 1e5}}));
  const std::optional<Figure> figure = draw_boundary_layer_figure(request->context);
  ASSERT_TRUE(figure);
  // The same plate gives 0.664 × 0.5 / √100000 = 1.05 mm. The marked value must be the thickness
  // that was asked for, not the displacement thickness.
  EXPECT_TRUE(has(figure->svg, "\u03b8 = 1.05 mm at x = 500 mm"));
  expect_sound(*figure, "boundary-layer-momentum", 340);
}

TEST(BoundaryLayer, NoFigureWithoutAPositionOrWhenASeriesCannotBeSampled) {
  // The position is the leading edge, x = 0. A thickness is supplied by hand, so the refusal has
  // to come from the position and happens before any sampling.
  auto at_edge = by_hand("blasius_momentum_thickness", {{"x", 0}, {"Rex", 1e5}, {"th", 0.001}});
  EXPECT_FALSE(draw_boundary_layer_figure(at_edge->context));
  EXPECT_EQ(at_edge->context.evaluation_count, 0u);

  // With the budget nearly spent only one position can be sampled: too few points.
  auto starved = solved("blasius_displacement_thickness", numbers({{"x", 0.5}, {"Rex", 1e5}}));
  // Leaves two of the 400 evaluations, enough for one position with both thicknesses. The attempt
  // uses them up, and the counter stops at 400 although no figure results.
  starved->context.evaluation_count = 398;
  EXPECT_FALSE(draw_boundary_layer_figure(starved->context));
  EXPECT_EQ(starved->context.evaluation_count, 400u);
}

// [3] Bernoulli ------------------------------------------------------------------------------------

TEST(Bernoulli, AContractionDrawsTheInletFullHeightAndThePressureFalling) {
  // P2 = 200000 + 500 × (2² - 4²) = 194000 Pa.
  auto request = solved("bernoulli_horizontal", numbers({{"P1", 200000}, {"rho", 1000}, {"v1", 2}, {"v2", 4}}));
  const std::optional<Figure> figure = draw_bernoulli_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "bernoulli-horizontal-schematic");
  EXPECT_EQ(request->context.evaluation_count, 83u);
  // Continuity gives D2 = 100 × √(2 / 4) = 70.71 mm. The relation takes no diameter, so the
  // inlet's 100 mm is the figure's own reference and is labelled as stated.
  EXPECT_TRUE(has(figure->svg, ">D2 = 70.71 mm<"));
  EXPECT_TRUE(has(figure->svg, ">D1 = 100 mm (stated)<"));
  EXPECT_TRUE(has(figure->svg, ">P2 = 194 kPa<"));
  // The inlet is the wider section: 90 high around the axis at 112.
  EXPECT_TRUE(has(figure->svg, "<path class=\"tqp-s2\" d=\"M96.0,67.0 L"));
  // P2 < P1: its label sits above the marker at the outlet.
  EXPECT_TRUE(has(figure->svg, "<circle class=\"tqp-k\" cx=\"504.0\" cy=\"369.8\" r=\"7\"/>"));
  // The label sits 10 units left of the marker and 10 above it: 504 - 10 = 494 and 369.8 - 10 =
  // 359.8. Moving the marker moves both numbers.
  EXPECT_TRUE(has(figure->svg, "x=\"494.0\" y=\"359.8\" text-anchor=\"end\">P2 = 194 kPa<"));
  EXPECT_TRUE(has(figure->caption, "the outlet 70.71 mm from the model's continuity relation"));
  expect_sound(*figure, "bernoulli-contraction", 434);
}

TEST(Bernoulli, AnExpansionDrawsTheOutletFullHeight) {
  // The speeds of the contraction are swapped, so P2 = 200000 + 500 × (16 - 4) = 206000 Pa and D2
  // = 100 × √(4 / 2) = 141.4 mm.
  auto request = solved("bernoulli_horizontal", numbers({{"P1", 200000}, {"rho", 1000}, {"v1", 4}, {"v2", 2}}));
  const std::optional<Figure> figure = draw_bernoulli_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, ">P2 = 206 kPa<"));
  EXPECT_TRUE(has(figure->svg, ">D2 = 141.4 mm<"));
  // Outlet 90 high ends at the plot's right edge; the inlet is 90 / sqrt(2) high.
  EXPECT_TRUE(has(figure->svg, " L504.0,67.0 L504.0,157.0 "));
  // The wider section always takes the 90 units, now the outlet. The inlet is 63.6 high, so its
  // top edge is at 112 - 31.8 = 80.2.
  EXPECT_TRUE(has(figure->svg, "<path class=\"tqp-s2\" d=\"M96.0,80.2 L"));
  // P2 > P1: its label sits below the marker.
  EXPECT_TRUE(has(figure->svg, "<circle class=\"tqp-k\" cx=\"504.0\" cy=\"200.2\" r=\"7\"/>"));
  // Below the marker the offset is 18 units and not 10, 200.2 + 18 = 218.2, since text is placed
  // by its baseline and needs room for its own height.
  EXPECT_TRUE(has(figure->svg, "x=\"494.0\" y=\"218.2\" text-anchor=\"end\">P2 = 206 kPa<"));
  expect_sound(*figure, "bernoulli-expansion", 434);
}

TEST(Bernoulli, NoFigureWithoutAForwardSpeed) {
  // With v1 = 0 continuity would give an outlet diameter of √(0 / 4) = 0, so there is no section
  // to draw. The pressure is consistent with the speeds, 200000 - 500 × 16 = 192000 Pa, which
  // leaves the speed as the reason.
  auto request = by_hand("bernoulli_horizontal", {{"P1", 2e5}, {"rho", 1000}, {"v1", 0}, {"v2", 4}, {"P2", 1.92e5}});
  EXPECT_FALSE(draw_bernoulli_figure(request->context));
  EXPECT_EQ(request->context.evaluation_count, 0u);
}

// [4] Hydrostatic tank wall ------------------------------------------------------------------------

TEST(Hydrostatic, GaugePressureWithoutASurfacePointHasFourDepths) {
  // The depths are quarters of h. At 2 m the pressure is 1000 × 9.80665 × 2 = 19.61 kPa, which is
  // the answer itself and needs no further evaluation; the surface and the three depths between
  // account for the four.
  auto request = solved("hydrostatic_gauge_pressure", numbers({{"rho", 1000}, {"h", 2}}));
  const std::optional<Figure> figure = draw_hydrostatic_figure(request->context, false);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "hydrostatic-gauge-pressure-schematic");
  EXPECT_EQ(figure->title, "Hydrostatic gauge pressure on a tank wall");
  // The model refuses a zero depth, so the surface evaluation is spent without a point.
  EXPECT_EQ(request->context.evaluation_count, 4u);
  EXPECT_TRUE(has(figure->caption,
                  "drawn as arrows to one scale: 4.903 kPa at 500 mm, 9.807 kPa at 1 m, 14.71 kPa at 1.5 m, "
                  "19.61 kPa at 2 m."));
  EXPECT_TRUE(has(figure->svg, ">P = 19.61 kPa at h = 2 m<"));
  // The deepest arrow is 170 long and ends at the wall.
  EXPECT_TRUE(has(figure->svg, "M404.0,290.0 L"));
  // One dashed line belongs to each depth with a point, so the count is 4 here and 5 when the
  // surface has a pressure too.
  EXPECT_EQ(count_of(figure->svg, "stroke-dasharray=\"5 4\""), 4u);
  expect_sound(*figure, "hydrostatic-gauge", 330);
}

TEST(Hydrostatic, AbsolutePressureStartsAtTheSurfacePressure) {
  auto request = solved("absolute_pressure_depth", numbers({{"P0", 101325}, {"rho", 1000}, {"h", 10}}));
  const std::optional<Figure> figure = draw_hydrostatic_figure(request->context, true);
  ASSERT_TRUE(figure);
  // The surface point takes the given P0 and the 10 m point is the answer, so only 2.5, 5 and 7.5
  // m are evaluated.
  EXPECT_EQ(request->context.evaluation_count, 3u);
  EXPECT_TRUE(has(figure->caption, "to one scale: 101.3 kPa at 0 m, "));
  EXPECT_EQ(count_of(figure->svg, "stroke-dasharray=\"5 4\""), 5u);
  expect_sound(*figure, "hydrostatic-absolute", 330);
}

TEST(Hydrostatic, NoFigureWithoutDepthSurfacePressureOrAPositivePressure) {
  auto no_depth = by_hand("hydrostatic_gauge_pressure", {{"rho", 1000}, {"h", 0}, {"P", 0}});
  EXPECT_FALSE(draw_hydrostatic_figure(no_depth->context, false));
  EXPECT_EQ(no_depth->context.evaluation_count, 0u);

  // The flag asks for absolute pressure, which starts from P0. Without P0 the figure is refused at
  // once, even though a pressure at depth is present.
  auto no_surface = by_hand("absolute_pressure_depth", {{"rho", 1000}, {"h", 2}, {"P", 120000}});
  EXPECT_FALSE(draw_hydrostatic_figure(no_surface->context, true));
  EXPECT_EQ(no_surface->context.evaluation_count, 0u);

  // Evaluations spent before rho turns out missing stay counted.
  auto no_density = by_hand("absolute_pressure_depth", {{"P0", 101325}, {"g", 9.81}, {"h", 2}, {"P", 120945}});
  // Only the missing figure is checked. The count is left out on purpose of this expectation,
  // because this refusal, unlike the two above, can come after evaluations have begun.
  EXPECT_FALSE(draw_hydrostatic_figure(no_density->context, true));
}

// [5] Contraction ----------------------------------------------------------------------------------

TEST(Contraction, SpeedsAreDrawnToScaleWithoutSolving) {
  // v2 = 2 × (0.1 / 0.05)² = 8 m/s is already the solved answer, and the figure needs nothing else
  // from the model, hence the count of zero.
  auto request = solved("continuity_speed", numbers({{"v1", 2}, {"D1", 0.1}, {"D2", 0.05}}));
  const std::optional<Figure> figure = draw_contraction_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "continuity-speed-schematic");
  EXPECT_EQ(request->context.evaluation_count, 0u);
  EXPECT_TRUE(has(figure->svg, ">v2 = 8 m/s<"));
  // The faster outlet's arrow is 150 long.
  EXPECT_TRUE(has(figure->svg, "M315.0,115.0 L459.0,115.0"));
  EXPECT_TRUE(has(figure->caption, "diameter 100 mm to 50 mm, inlet speed 2 m/s"));
  expect_sound(*figure, "contraction", 230);
}

TEST(Contraction, AVeryNarrowOutletIsStillSixUnitsHigh) {
  // The outlet is a hundredth of the inlet, which at true scale would be thinner than a line. Its
  // edges are kept at 112 and 118, 3 units either side of the axis at 115, so it stays visible.
  auto request = by_hand("continuity_speed", {{"v1", 1}, {"D1", 1}, {"D2", 0.01}, {"v2", 10000}});
  const std::optional<Figure> figure = draw_contraction_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, "L290.0,112.0 L490.0,112.0"));
  EXPECT_TRUE(has(figure->svg, "L290.0,118.0 L490.0,118.0"));
}

// [6] Laminar pipe flow ----------------------------------------------------------------------------

TEST(PipeFlow, TheParabolaFollowsTheModelsFlowRate) {
  auto request = solved("hagen_poiseuille", numbers({{"D", 0.01}, {"dP", 100}, {"mu", 0.001}, {"L", 1}}));
  const std::optional<Figure> figure = draw_pipe_flow_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "hagen-poiseuille-schematic");
  EXPECT_EQ(request->context.evaluation_count, 0u);
  // The mean is the flow rate over the section: 2.454e-05 / (π × 0.01² / 4) = 0.3125 m/s. In a
  // laminar parabola the centre runs at twice the mean, 0.625 m/s.
  EXPECT_TRUE(has(figure->svg, ">mean u = 0.3125 m/s<"));
  EXPECT_TRUE(has(figure->svg, ">centre u = 0.625 m/s<"));
  EXPECT_TRUE(has(figure->svg, ">Q = 2.454e-05 m\u00b3/s<"));
  // Eleven inner arrows, none at the walls; the centre one is 170 long.
  EXPECT_EQ(count_of(figure->svg, "<path class=\"tqp-kd\""), 11u);
  // The line is 254 - 90 = 164 units long, and the head adds the remaining 6 of the 170.
  EXPECT_TRUE(has(figure->svg, "M90.0,130.0 L254.0,130.0"));
  expect_sound(*figure, "pipe-flow", 250);
}

TEST(PipeFlow, NoFigureWithoutAFlow) {
  // The pressure drop would drive a flow, but Q is set to 0 by hand, so the refusal shows that the
  // figure relies on the answer's flow rate and does not work it out again from the inputs.
  auto request = by_hand("hagen_poiseuille", {{"D", 0.01}, {"dP", 100}, {"mu", 0.001}, {"L", 1}, {"Q", 0}});
  EXPECT_FALSE(draw_pipe_flow_figure(request->context));
}

}  // namespace
}  // namespace tf

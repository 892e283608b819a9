// The heat-transfer figures: radiation between plates, the plane wall, radial conduction, the wall
// with heat generation, the resistance chain and the two fins. Profiles must end where the model's
// answer says, the closed-form drawings only appear when they agree with it, and every drawn figure
// must render.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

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

// The infinity checks include a quote so that they catch attribute values, not ordinary words such
// as "infinite" in the text. The expected height is passed on to the rendering check.
void expect_sound(const Figure& figure, const std::string& name, int height) {
  EXPECT_FALSE(has(figure.svg, "NaN"));
  EXPECT_FALSE(has(figure.svg, "inf\""));
  EXPECT_FALSE(has(figure.svg, "=\"inf"));
  figure_check::expect_renders(name, figure.svg, height);
}

// The points of the figure's main curve, in SVG units.
std::vector<std::pair<double, double>> curve_points(const std::string& svg) {
  // Takes the first path with the main curve's class and returns no points if there is none, so
  // callers check the size before indexing.
  std::vector<std::pair<double, double>> points;
  const std::size_t at = svg.find("<path class=\"tqp-c\" clip-path=");
  if (at == std::string::npos) return points;
  // The leading space keeps the search from stopping at an attribute whose name merely ends in d,
  // such as id.
  const std::size_t d = svg.find(" d=\"", at) + 4;
  const std::string data = svg.substr(d, svg.find('"', d) - d);
  // Matches plain decimal coordinates after M or L. A number in exponent form would not match as a
  // whole.
  static const std::regex point(R"([ML](-?[0-9.]+),(-?[0-9.]+))");
  for (auto it = std::sregex_iterator(data.begin(), data.end(), point); it != std::sregex_iterator(); ++it)
    points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return points;
}

// The centre of the operating-point marker's outer ring.
std::optional<std::pair<double, double>> marker_centre(const std::string& svg) {
  // The radius of 7 is part of the pattern because it tells the marker's outer ring from other
  // circles of the same class.
  static const std::regex ring(R"re(<circle class="tqp-k" cx="(-?[0-9.]+)" cy="(-?[0-9.]+)" r="7"/>)re");
  std::smatch m;
  if (!std::regex_search(svg, m, ring)) return std::nullopt;
  return std::make_pair(std::stod(m[1]), std::stod(m[2]));
}

// Works on its own copy of the inputs, so the caller's list is unchanged. It replaces a value that
// is already there and adds nothing for an unknown name, which is why callers first put in a 0 to
// be overwritten.
SolveInputs with_text(SolveInputs inputs, const char* name, const char* text) {
  for (auto& [n, v] : inputs)
    if (n == name) v = InputValue{std::string(text)};
  return inputs;
}

// [1] Radiation between plates ---------------------------------------------------------------------

TEST(RadiationPlates, EmissivePowersAreTheModelsBlackbodyValues) {
  // Blackbody emission is 5.670e-8 T^4: 3544 W/m² at 500 K and 459.3 W/m² at 300 K. The net flux
  // is their difference, 3085, over 1/0.8 + 1/0.6 - 1 = 1.917, which is 1609 W/m².
  auto request = solved("radiation_parallel_plates", numbers({{"T1", 500}, {"T2", 300}, {"e1", 0.8}, {"e2", 0.6}}));
  const std::optional<Figure> figure = draw_radiation_plates_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "radiation-parallel-plates-schematic");
  // Two runs are spent, matching the two emissive powers the figure shows; the net flux is already
  // in the answer.
  EXPECT_EQ(request->context.evaluation_count, 2u);
  EXPECT_TRUE(has(figure->svg, ">Eb1 = 3544 W/m\u00b2<"));
  EXPECT_TRUE(has(figure->svg, ">Eb2 = 459.3 W/m\u00b2<"));
  EXPECT_TRUE(has(figure->svg, ">net flux q = 1609 W/m\u00b2<"));
  EXPECT_TRUE(has(figure->svg, ">500 K<"));
  // Heat goes from surface 1 to surface 2.
  EXPECT_TRUE(has(figure->svg, "M178.0,75.0 L336.0,75.0"));
  expect_sound(*figure, "radiation-plates", 250);
}

// With the temperatures swapped the flux is -1609 W/m². The drawing shows its size and leaves the
// direction to the arrows, while the caption has no arrows and must keep the minus sign.
TEST(RadiationPlates, HeatTowardsSurfaceOneReversesTheArrowsButKeepsTheSignInTheCaption) {
  auto request = solved("radiation_parallel_plates", numbers({{"T1", 300}, {"T2", 500}, {"e1", 0.8}, {"e2", 0.6}}));
  const std::optional<Figure> figure = draw_radiation_plates_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, ">net flux q = 1609 W/m\u00b2<"));
  EXPECT_TRUE(has(figure->caption, "net flux q = -1609 W/m\u00b2"));
  // Arrows towards surface 1 start at the right, at x = 342, and all three must have turned round.
  EXPECT_EQ(count_of(figure->svg, "<path class=\"tqp-k\" d=\"M342.0,"), 3u);
}

// 226.85 °C is 500 K, so the physics matches the first test. T2 was given as a plain 300 K, yet it
// is shown as 26.85 °C, because one Celsius input sets the unit for the whole figure.
TEST(RadiationPlates, ACelsiusInputShowsEveryTemperatureInCelsius) {
  auto request = solved("radiation_parallel_plates",
                        with_text(numbers({{"T1", 0}, {"T2", 300}, {"e1", 0.8}, {"e2", 0.6}}), "T1", "226.85 \u00b0C"));
  const std::optional<Figure> figure = draw_radiation_plates_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, ">226.9 \u00b0C<"));
  EXPECT_TRUE(has(figure->svg, ">26.85 \u00b0C<"));
  // The emissive power still comes from the absolute temperature, so changing the display unit
  // must not alter it.
  EXPECT_TRUE(has(figure->svg, ">Eb1 = 3544 W/m\u00b2<"));
}

// [2] Plane wall -----------------------------------------------------------------------------------

TEST(PlaneWall, TheProfileIsTheModelsFaceTemperatureAtTwelveDepths) {
  // The heat rate is k A (T1 - T2) / L = 1 x 2 x 100 / 0.2 = 1000 W, and divided by the area of 2
  // m² it gives the flux of 500 W/m².
  auto request = solved("plane_wall_conduction", numbers({{"k", 1}, {"A", 2}, {"T1", 400}, {"T2", 300}, {"L", 0.2}}));
  const std::optional<Figure> figure = draw_plane_wall_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "plane-wall-conduction-profile");
  EXPECT_EQ(request->context.evaluation_count, 12u);
  EXPECT_TRUE(has(figure->svg, ">q = 1 kW (flux 500 W/m\u00b2)<"));
  EXPECT_TRUE(has(figure->svg, "<rect class=\"tqp-ka\" x=\"158.3\" y=\"50\" width=\"249.3\" height=\"208\"/>"));
  const auto points = curve_points(figure->svg);
  // Twelve computed depths plus the known temperature T1 at the near face make 13 points.
  ASSERT_EQ(points.size(), 13u);
  const auto marker = marker_centre(figure->svg);
  ASSERT_TRUE(marker);
  // The marker shows the answer's far face, so the last computed point must land on it. The
  // tolerance allows for the rounding of coordinates in the SVG text.
  EXPECT_NEAR(points.back().first, marker->first, 0.05);
  EXPECT_NEAR(points.back().second, marker->second, 0.05);
  // A straight line: equal steps in depth give equal steps in temperature.
  EXPECT_NEAR(points[6].second - points[0].second, 6 * (points[1].second - points[0].second), 0.2);
  expect_sound(*figure, "plane-wall", 320);
}

// A wall of zero thickness is refused before any run. In the second case 395 of the 400 runs are
// already used, so five of the twelve depths could be computed, and a partial profile must not be
// drawn.
TEST(PlaneWall, NoFigureForAZeroThicknessOrARefusedDepth) {
  auto flat = by_hand("plane_wall_conduction", {{"k", 1}, {"A", 2}, {"T1", 400}, {"T2", 300}, {"L", 0}, {"q", 1}});
  EXPECT_FALSE(draw_plane_wall_figure(flat->context));
  EXPECT_EQ(flat->context.evaluation_count, 0u);

  auto starved = solved("plane_wall_conduction", numbers({{"k", 1}, {"A", 2}, {"T1", 400}, {"T2", 300}, {"L", 0.2}}));
  starved->context.evaluation_count = 395;
  EXPECT_FALSE(draw_plane_wall_figure(starved->context));
}

// [3] Radial conduction ----------------------------------------------------------------------------

TEST(RadialConduction, TheCylinderProfileEndsAtTheAnswersOuterTemperature) {
  // The heat rate is 2 pi k L (T1 - T2) / ln(r2/r1) = 6283 / 0.6931 = 9065 W. The second argument
  // of the drawing call selects a sphere when true and a cylinder when false.
  auto request = solved("cylinder_conduction",
                        numbers({{"k", 10}, {"T1", 400}, {"T2", 300}, {"r1", 0.05}, {"r2", 0.1}, {"L", 1}}));
  const std::optional<Figure> figure = draw_radial_conduction_figure(request->context, false);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "cylinder-conduction-profile");
  EXPECT_EQ(figure->title, "Radial conduction through a cylinder wall");
  EXPECT_EQ(request->context.evaluation_count, 15u);
  EXPECT_TRUE(has(figure->svg, ">q = 9.065 kW<"));
  EXPECT_TRUE(has(figure->svg, ">length 1 m<"));
  EXPECT_TRUE(has(figure->svg, ">heat flows outward<"));
  // The outer radius is drawn as 88 units about x = 130, so the bore is 88 x 0.05 / 0.1 = 44 units
  // and its outline starts at 130 - 44 = 86.
  EXPECT_TRUE(has(figure->svg, "Z M86.0,112 a44.0,44.0 0 1,0 88.0,0 a44.0,44.0 0 1,0 -88.0,0 Z\"/>"));
  EXPECT_TRUE(has(figure->caption, ", length 1 m. Top:"));
  const auto points = curve_points(figure->svg);
  // Fifteen runs plus the known inner temperature give 16 points.
  ASSERT_EQ(points.size(), 16u);
  const auto marker = marker_centre(figure->svg);
  ASSERT_TRUE(marker);
  EXPECT_NEAR(points.back().first, marker->first, 0.05);
  EXPECT_NEAR(points.back().second, marker->second, 0.05);
  expect_sound(*figure, "radial-cylinder", 474);
}

// The heat rate is 4 pi k (T1 - T2) / (1/r1 - 1/r2) = -12566 / 10 = -1257 W. Unlike the plates
// figure, this label keeps the minus sign alongside the direction in words.
TEST(RadialConduction, ASphereWithHeatFlowingInward) {
  auto request =
      solved("sphere_conduction", numbers({{"k", 10}, {"T1", 300}, {"T2", 400}, {"r1", 0.05}, {"r2", 0.1}}));
  const std::optional<Figure> figure = draw_radial_conduction_figure(request->context, true);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->title, "Radial conduction through a sphere wall");
  EXPECT_TRUE(has(figure->svg, ">heat flows inward<"));
  EXPECT_TRUE(has(figure->svg, ">q = -1.257 kW<"));
  // A sphere has no length input, so the word must not appear anywhere in the drawing.
  EXPECT_FALSE(has(figure->svg, "length"));
  // The first arrow starts on the 106 ring and points at the inner edge.
  EXPECT_TRUE(has(figure->svg, "<path class=\"tqp-k\" d=\"M228.0,71.7 L"));
  expect_sound(*figure, "radial-sphere", 474);
}

// The bore is 88 x 0.001 / 0.1 = 0.88 units, written as 0.9. It must not be enlarged to make it
// easier to see, since the cross-section is to scale.
TEST(RadialConduction, AThinBoreKeepsItsTrueScaledRadius) {
  auto request =
      solved("sphere_conduction", numbers({{"k", 10}, {"T1", 400}, {"T2", 300}, {"r1", 0.001}, {"r2", 0.1}}));
  const std::optional<Figure> figure = draw_radial_conduction_figure(request->context, true);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, "<circle class=\"tqp-k\" cx=\"130\" cy=\"112\" r=\"0.9\"/>"));
  // Arrows start 4 units outside the 0.88 bore.
  EXPECT_TRUE(has(figure->svg, "<path class=\"tqp-k\" d=\"M134.5,110.1 L"));
}

// 126.85 °C is 400 K. T2 is given in kelvin and must follow T1 into Celsius on the axis and in
// both labels.
TEST(RadialConduction, CelsiusInputsPlotInCelsius) {
  auto request = solved("sphere_conduction", with_text(numbers({{"k", 10}, {"T1", 0}, {"T2", 300}, {"r1", 0.05},
                                                                {"r2", 0.1}}),
                                                       "T1", "126.85 \u00b0C"));
  const std::optional<Figure> figure = draw_radial_conduction_figure(request->context, true);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, "Temperature T (\u00b0C)"));
  EXPECT_TRUE(has(figure->svg, "T1 = 126.9 \u00b0C"));
  EXPECT_TRUE(has(figure->svg, "T2 = 26.85 \u00b0C"));
}

// Equal radii leave no wall to plot, and a cylinder without L lacks a value its heat rate depends
// on. Both are refused before a run is spent.
TEST(RadialConduction, NoFigureForAnEmptyWallOrACylinderWithoutLength) {
  auto empty = by_hand("sphere_conduction", {{"k", 10}, {"T1", 400}, {"T2", 300}, {"r1", 0.1}, {"r2", 0.1}, {"q", 1}});
  EXPECT_FALSE(draw_radial_conduction_figure(empty->context, true));
  EXPECT_EQ(empty->context.evaluation_count, 0u);
  auto no_length =
      by_hand("cylinder_conduction", {{"k", 10}, {"T1", 400}, {"T2", 300}, {"r1", 0.05}, {"r2", 0.1}, {"q", 9000}});
  EXPECT_FALSE(draw_radial_conduction_figure(no_length->context, false));
  EXPECT_EQ(no_length->context.evaluation_count, 0u);
}

// [4] Wall with heat generation ---------------------------------------------------------------------

TEST(WallGeneration, TheParabolaPeaksAtTheAnswersMaximum) {
  auto request =
      solved("wall_generation_max_temperature", numbers({{"Ts", 300}, {"q", 1e6}, {"L", 0.01}, {"k", 20}}));
  // The rise at the centre is q L² / (2 k) = 1e6 x 1e-4 / 40 = 2.5 K above the faces at 300 K,
  // with L as half the thickness.
  const std::optional<Figure> figure = draw_wall_generation_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "wall-generation-max-temperature-profile");
  EXPECT_EQ(request->context.evaluation_count, 21u);
  EXPECT_TRUE(has(figure->svg, ">Tmax = 302.5 K<"));
  const auto points = curve_points(figure->svg);
  // The 21 computed points are joined by the two faces, whose temperature Ts is given, making 23.
  ASSERT_EQ(points.size(), 23u);
  const auto marker = marker_centre(figure->svg);
  ASSERT_TRUE(marker);
  // Index 11 is the middle of the 23 points, so the peak lies on the centre plane and must meet
  // the marker of the answer's maximum.
  EXPECT_NEAR(points[11].first, marker->first, 0.05);
  EXPECT_NEAR(points[11].second, marker->second, 0.05);
  EXPECT_NEAR(points.front().second, points.back().second, 1e-9);  // both faces at Ts
  expect_sound(*figure, "wall-generation", 320);
}

// [5] Resistance chain ------------------------------------------------------------------------------

TEST(ResistanceChain, DrawnOnlyWhenTheChainAddsUpToTheModelsU) {
  // The chain is 1/10 + 0.2/1 + 1/10 = 0.4 m²K/W, and its inverse 2.5 is the model's U. The sum
  // needs only the inputs, so no run is spent.
  auto request = solved("overall_u_plane_wall", numbers({{"h1", 10}, {"L", 0.2}, {"k", 1}, {"h2", 10}}));
  const std::optional<Figure> figure = draw_resistance_chain_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "overall-u-plane-wall-network");
  EXPECT_EQ(request->context.evaluation_count, 0u);
  EXPECT_TRUE(has(figure->svg, ">sum = 0.4 m\u00b2\u00b7K/W, U = 1/sum = 2.5"));
  EXPECT_EQ(count_of(figure->svg, "r=\"4\"/>"), 2u);  // two nodes
  expect_sound(*figure, "resistance-chain", 280);

  // The agreement check is relative and its limit lies between these two cases: U off by 5e-7 of
  // its value is still drawn, U off by 2e-6 is not.
  auto close = by_hand("overall_u_plane_wall", {{"h1", 10}, {"L", 0.2}, {"k", 1}, {"h2", 10}, {"U", 2.5 * (1 + 5e-7)}});
  EXPECT_TRUE(draw_resistance_chain_figure(close->context));
  auto off = by_hand("overall_u_plane_wall", {{"h1", 10}, {"L", 0.2}, {"k", 1}, {"h2", 10}, {"U", 2.5 * (1 + 2e-6)}});
  EXPECT_FALSE(draw_resistance_chain_figure(off->context));
}

// [6] Fins ------------------------------------------------------------------------------------------

SolveInputs long_fin(double tb, double tinf) {
  // The perimeter and area fit a round fin of 10 mm diameter. They give m = sqrt(h P / (k Ac)) =
  // sqrt(0.785 / 0.0157) = 7.071 1/m, whichever way the heat flows.
  return numbers({{"h", 25}, {"P", 0.0314}, {"k", 200}, {"Ac", 7.85e-5}, {"Tb", tb}, {"Tinf", tinf}});
}

// For a long fin q = k Ac m (Tb - Tinf), so m = 8.881 / (0.0157 x 80) = 7.071 1/m and one decay
// length is 0.1414 m. No run is needed, as the answer already holds q.
TEST(LongFin, TheDecayLengthComesFromTheModelsHeatRate) {
  auto request = solved("infinite_fin_heat_rate", long_fin(373.15, 293.15));
  const std::optional<Figure> figure = draw_long_fin_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "infinite-fin-heat-rate-fin");
  EXPECT_EQ(request->context.evaluation_count, 0u);
  EXPECT_TRUE(has(figure->svg, ">q = 8.881 W, m = 7.071 1/m<"));
  EXPECT_TRUE(has(figure->svg, ">x = 1/m = 141.4 mm<"));
  const auto points = curve_points(figure->svg);
  // The 41 points make 40 equal steps over five decay lengths, or eight steps per length, which
  // puts x = 1/m at index 8.
  ASSERT_EQ(points.size(), 41u);
  // The marker at one decay length lies on the curve (the ninth of 41 points over five lengths).
  const auto marker = marker_centre(figure->svg);
  ASSERT_TRUE(marker);
  EXPECT_NEAR(points[8].first, marker->first, 0.05);
  EXPECT_NEAR(points[8].second, marker->second, 0.05);
  expect_sound(*figure, "long-fin", 310);
}

// With the base colder than the fluid, both q and Tb - Tinf are negative and m is still positive,
// so the fin is drawn with its temperature rising towards the tip.
TEST(LongFin, AFinWarmedByTheFluidIsDrawnAndAWrongSignIsNot) {
  auto warmed = solved("infinite_fin_heat_rate", long_fin(293.15, 373.15));
  const std::optional<Figure> figure = draw_long_fin_figure(warmed->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, "m = 7.071 1/m"));
  const auto points = curve_points(figure->svg);
  ASSERT_FALSE(points.empty());
  EXPECT_GT(points.front().second, points.back().second);  // rising temperature: smaller SVG y

  // A positive q with a negative temperature difference would give a negative m, meaning growth
  // instead of decay, so it is refused.
  auto wrong = by_hand("infinite_fin_heat_rate", {{"h", 25}, {"P", 0.0314}, {"k", 200}, {"Ac", 7.85e-5},
                                                  {"Tb", 293.15}, {"Tinf", 373.15}, {"q", 8.881}});
  EXPECT_FALSE(draw_long_fin_figure(wrong->context));
  // With equal temperatures q and the difference are both zero, and their ratio says nothing about
  // m.
  auto level = by_hand("infinite_fin_heat_rate", {{"h", 25}, {"P", 0.0314}, {"k", 200}, {"Ac", 7.85e-5},
                                                  {"Tb", 300}, {"Tinf", 300}, {"q", 0}});
  EXPECT_FALSE(draw_long_fin_figure(level->context));
}

// 293.15 K becomes 20 °C because the base was given in Celsius. The 0 passed to the helper is just
// a slot for the text value.
TEST(LongFin, ACelsiusBaseShowsTheFluidInCelsius) {
  auto request = solved("infinite_fin_heat_rate", with_text(long_fin(0, 293.15), "Tb", "100 \u00b0C"));
  const std::optional<Figure> figure = draw_long_fin_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(has(figure->svg, ">Tinf = 20 \u00b0C<"));
  EXPECT_TRUE(has(figure->svg, "Temperature T (\u00b0C)"));
}

// Here mL = sqrt(4 h / (k D)) L = 14.14 x 0.05 = 0.7071, and the efficiency tanh(mL) / mL is
// 0.8611. That is also the mean over the fin of the excess temperature relative to the base, which
// the shaded area shows.
TEST(PinFin, DrawnToScaleWhenTheEfficiencyIsTheMeanExcess) {
  auto request = solved("pin_fin_efficiency", numbers({{"h", 50}, {"k", 200}, {"D", 0.005}, {"L", 0.05}}));
  const std::optional<Figure> figure = draw_pin_fin_figure(request->context);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->slug, "pin-fin-efficiency-fin");
  EXPECT_EQ(request->context.evaluation_count, 0u);
  EXPECT_TRUE(has(figure->svg, ">mL = 0.7071, efficiency = 0.8611<"));
  // The fin is ten times as long as it is thick, 50 mm to 5 mm, and the rectangle keeps that
  // ratio.
  EXPECT_TRUE(has(figure->svg, "width=\"374.0\" height=\"37.4\""));
  EXPECT_TRUE(has(figure->svg, "style=\"stroke:none\""));  // the shaded mean excess
  expect_sound(*figure, "pin-fin", 434);
}

// All three efficiencies equal tanh(mL) / mL, so the closed form alone would accept them. The
// excess falls more steeply near the base as mL grows, which makes a mean taken from midpoints
// less exact; the limit lies between 40 and 50.
TEST(PinFin, TheMidpointCheckDecidesForLongFins) {
  const struct {
    double ml;
    bool drawn;
  } cases[] = {{0.01, true}, {40, true}, {50, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ml);
    // The inputs themselves would give mL = 0.7071. The figure is still drawn for 0.01 and 40, so
    // it works from the answer's mL and does not insist that it match h, k, D and L.
    auto request = by_hand("pin_fin_efficiency", {{"h", 50}, {"k", 200}, {"D", 0.005}, {"L", 0.05},
                                                  {"efficiency", std::tanh(c.ml) / c.ml}, {"mL", c.ml}});
    EXPECT_EQ(draw_pin_fin_figure(request->context).has_value(), c.drawn);
  }
}

}  // namespace
}  // namespace tf

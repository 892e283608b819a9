// Every capability with subject figures, at its own worked example (a relation's worked example,
// a procedure's structured example): the hook draws the documented figures (count, kinds, slugs,
// titles) as valid documents that render, with finite numbers only, within the request's budget
// of 400 evaluations; and no text of any figure of any worked example, generic figures included,
// reaches past the document's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "figure_check.h"
#include "figures.h"
#include "figures_pipeline.h"
#include "subject_model.h"
#include "worked_examples.h"

namespace {

using tq::Answer;
using tq::Figure;
using tq::FigureContext;
using tq::SolveInputs;

// Figures are compared by position, so the order within a row is the order in which the hook must
// draw them. The kind also ends the figure's slug, which is why a second chart is listed as
// "chart-2".
struct ExpectedFigure {
  std::string kind;
  std::string title;
};

// An empty evaluations leaves the exact count unchecked; such a row is held only to the limit of
// 400.
struct Row {
  std::string key;
  std::vector<ExpectedFigure> figures;
  std::optional<std::uint64_t> evaluations;  // where the builders' grids fix the count exactly
};

// "{name}: {y} against {x}, for three values of {p}" from the capability's own descriptions.
std::string three_value_title(const tq::Pack& pack, std::string_view key, std::string_view y, std::string_view x,
                              std::string_view p) {
  // An unknown key gives a readable placeholder as the title, so the later title comparison fails
  // with the key in its message instead of a null record being dereferenced here.
  const tq::Relation* r = tq::find_capability_record(pack.relations, key);
  if (!r) return "(no relation " + std::string(key) + ")";
  // A name that the relation does not list falls back to the name itself, which then shows up in
  // the failed title comparison.
  const auto desc = [&](std::string_view s) {
    for (const tq::RelationSymbol& symbol : r->symbols)
      if (symbol.name == s) return symbol.desc;
    return std::string(s);
  };
  return r->name + ": " + desc(y) + " against " + desc(x) + ", for three values of " + desc(p);
}

// One row for each key in the hook's table. Titles are literal except for the three "curve-2"
// rows, which are composed from the pack's descriptions. Counts are written as curves times points
// plus a remainder where that applies: 5 * 28 + 8 = 148 for Haaland, and 4 * 28 + 8 = 120 for
// Swamee-Jain, which is one curve of 28 points fewer.
std::vector<Row> expected_rows(const tq::Pack& pack) {
  const auto one = [](std::string kind, std::string title) {
    return std::vector<ExpectedFigure>{{std::move(kind), std::move(title)}};
  };
  // Captures the helper above by reference, which works because both lambdas are used only while
  // this function runs.
  const auto field = [&](std::string title) { return one("field", std::move(title)); };
  return {
      {"colebrook_friction_factor",
       {{"chart", "Friction factor chart (Colebrook, turbulent flow)"},
        {"chart-2", "Moody chart with the operating point (Colebrook)"}},
       6 * 30 + 8},
      {"haaland_friction_factor", one("chart", "Moody chart with the operating point (Haaland)"), 5 * 28 + 8},
      // eps/D = 0.05 lies outside the Swamee-Jain range: its curve is not run.
      {"swamee_jain_friction_factor", one("chart", "Moody chart with the operating point (Swamee-Jain)"), 4 * 28 + 8},
      {"laminar_friction_factor", one("chart", "Friction factor chart: the laminar 64/Re point"), 40},
      {"blasius_friction_factor", one("chart", "Friction factor chart: the Blasius point"), 40},
      {"normal_shock_mach_air", one("shock", "A normal shock: states either side"), {}},
      {"normal_shock_pressure_air", one("shock", "A normal shock: states either side"), {}},
      {"blasius_displacement_thickness", one("profile", "Boundary-layer thickness along a flat plate"), {}},
      {"blasius_momentum_thickness", one("profile", "Boundary-layer thickness along a flat plate"), {}},
      {"bernoulli_horizontal", one("schematic", "Bernoulli: pressure falls as the flow speeds up"), {}},
      {"radiation_parallel_plates", one("schematic", "Radiation exchange between parallel plates"), {}},
      {"plane_wall_conduction", one("profile", "Conduction through a plane wall"), {}},
      {"absolute_pressure_depth", one("schematic", "Hydrostatic absolute pressure on a tank wall"), {}},
      {"hydrostatic_gauge_pressure", one("schematic", "Hydrostatic gauge pressure on a tank wall"), {}},
      {"continuity_speed", one("schematic", "Continuity: speed through a contraction"), {}},
      {"hagen_poiseuille", one("schematic", "Hagen-Poiseuille flow and its velocity profile"), {}},
      {"sphere_conduction", one("profile", "Radial conduction through a sphere wall"), {}},
      {"cylinder_conduction", one("profile", "Radial conduction through a cylinder wall"), {}},
      {"wall_generation_max_temperature", one("profile", "Heat generation in a wall: the parabolic temperature"), {}},
      {"overall_u_plane_wall", one("network", "Overall heat-transfer coefficient: a resistance chain"), {}},
      {"infinite_fin_heat_rate", one("fin", "A very long fin: temperature along the rod"), {}},
      {"pin_fin_efficiency", one("fin", "Pin fin and its temperature excess"), {}},
      {"hx_effectiveness_ntu",
       {{"chart", "Heat-exchanger effectiveness against NTU"},
        {"profile", "A counterflow exchanger solved by \u03B5-NTU: temperature profiles"}},
       {}},
      {"lmtd", one("profile", "Temperature profiles of a counterflow exchanger and its LMTD"), {}},
      {"lumped_capacitance_temperature",
       one("curve-2", three_value_title(pack, "lumped_capacitance_temperature", "T", "Ti", "h")), {}},
      {"lumped_time_constant", one("curve-2", three_value_title(pack, "lumped_time_constant", "tau", "h", "rho")), {}},
      {"critical_insulation_radius",
       one("curve-2", three_value_title(pack, "critical_insulation_radius", "r", "h", "k")), {}},
      {"carnot_efficiency", one("cycle", "Carnot cycle on P-V and T-s diagrams"), {}},
      {"carnot_cop_refrigerator", one("cycle", "Reversed Carnot cycle: refrigerator"), {}},
      {"carnot_cop_heat_pump", one("cycle", "Reversed Carnot cycle: heat pump"), {}},
      {"otto_efficiency_air", one("cycle", "Otto cycle on P-V and T-s diagrams"), {}},
      {"diesel_efficiency_air", one("cycle", "Diesel cycle on P-V and T-s diagrams"), {}},
      {"brayton_efficiency_air", one("cycle", "Brayton cycle on P-V and T-s diagrams"), {}},
      {"entropy_change_ideal_gas", one("process", "Entropy change between two states on a T-s diagram"), {}},
      {"compressor_outlet_temperature_air", one("process", "Real and ideal compression on a T-s diagram"), {}},
      {"isothermal_work_ideal_gas", one("process", "Isothermal expansion and its work on a P-V diagram"), {}},
      {"humidity_ratio_from_relative_humidity",
       {{"chart", "Psychrometric chart: humidity ratio against temperature"},
        {"chart-2", "Psychrometric chart with the state point"}},
       {}},
      {"dew_point_temperature", one("chart", "Dew point on the psychrometric chart"), {}},
      {"wet_bulb_temperature",
       {{"chart", "Wet-bulb temperature on the psychrometric chart"}, {"heatmap", "Wet-bulb temperature"}},
       {}},
      {"mach_number", field("Mach number: Mach number over flow or flight speed and speed of sound"), 315},
      {"buoyant_force",
       field("Buoyant force (Archimedes' principle): buoyant force over density of the fluid and volume of fluid "
             "displaced"),
       315},
      {"froude_number",
       field("Froude number of an open-channel flow: Froude number over mean flow speed and hydraulic depth of the "
             "flow"),
       315},
      {"minor_loss_head",
       field("Minor head loss in a fitting: head loss in the fitting over mean flow speed through the fitting and "
             "loss coefficient of the fitting"),
       315},
      {"dynamic_pressure",
       field("Dynamic pressure of a flow: dynamic pressure over flow speed and density of the fluid"), 315},
      {"kinematic_viscosity",
       field("Kinematic viscosity: kinematic viscosity over dynamic viscosity of the fluid and density of the fluid"),
       315},
      {"rayleigh_number",
       field("Rayleigh number: Rayleigh number over Grashof number and Prandtl number of the fluid"), 315},
      {"dittus_boelter_heating",
       field("Dittus-Boelter Nusselt number for a fluid being heated: Nusselt number based on the pipe diameter over "
             "Reynolds number based on the pipe diameter and Prandtl number of the fluid"),
       315},
      {"dittus_boelter_cooling",
       field("Dittus-Boelter Nusselt number for a fluid being cooled: Nusselt number based on the pipe diameter over "
             "Reynolds number based on the pipe diameter and Prandtl number of the fluid"),
       315},
      {"churchill_bernstein_cylinder",
       field("Churchill-Bernstein correlation for a cylinder in cross flow: average Nusselt number based on the "
             "diameter over Reynolds number based on the diameter and Prandtl number"),
       315},
      {"flat_plate_laminar_local_nusselt",
       field("Local Nusselt number of a laminar flat plate: local Nusselt number at distance x over local Reynolds "
             "number at distance x from the leading edge and Prandtl number of the fluid"),
       315},
      {"flat_plate_laminar_average_nusselt",
       field("Average Nusselt number of a laminar flat plate: average Nusselt number over the plate length over "
             "Reynolds number based on the plate length and Prandtl number of the fluid"),
       315},
      {"humidity_ratio_vapour_pressure",
       field("Humidity ratio from the vapour pressure: humidity ratio over partial pressure of the water vapour and "
             "total pressure of the moist air"),
       315},
      {"moist_air_enthalpy",
       field("Specific enthalpy of moist air: specific enthalpy of the moist air per kg of dry air over humidity "
             "ratio (kg of water vapour per kg of dry air) and dry-bulb temperature of the air"),
       315},
      {"churchill_chu_vertical_plate",
       field("Churchill-Chu correlation for natural convection on a vertical plate: average Nusselt number over "
             "Rayleigh number based on the plate height L and Prandtl number"),
       315},
      {"effectiveness_parallel_flow",
       field("Effectiveness of a parallel-flow heat exchanger: effectiveness of the heat exchanger over number of "
             "transfer units and heat capacity rate ratio Cmin/Cmax"),
       315},
  };
}

// A procedure's structured example, solve('key', a=1, b='text'), as solve inputs.
SolveInputs structured_example_inputs(std::string_view call) {
  SolveInputs inputs;
  // The first "', " marks the closing quote of the key and the start of the arguments. A call
  // without arguments has no such mark and gives empty inputs.
  const std::size_t open = call.find("', ");
  if (open == std::string_view::npos) return inputs;
  // Skips the three characters of the mark and drops the closing bracket. In solve('k', a=1,
  // b='x') the mark is at 8 and the length is 22, so the 10 characters from 11 are kept: a=1,
  // b='x'.
  std::string_view rest = call.substr(open + 3, call.size() - open - 4);
  while (!rest.empty()) {
    // Arguments are split at each comma followed by a space, so a quoted text in an example must
    // not contain that pair. On the last argument the search gives npos, and substr then takes all
    // that is left.
    const std::size_t comma = rest.find(", ");
    const std::string_view argument = rest.substr(0, comma);
    // Each argument needs an equals sign with something after it, because the value's first
    // character is read next to tell text from number.
    const std::size_t equals = argument.find('=');
    const std::string value(argument.substr(equals + 1));
    // A quoted value becomes text without its two quotes, so 'x' of length 3 keeps one character.
    // Anything else goes through std::stod, which throws if the text does not start with a number.
    if (value.front() == '\'') inputs.emplace_back(argument.substr(0, equals), tq::InputValue{value.substr(1, value.size() - 2)});
    else inputs.emplace_back(argument.substr(0, equals), tq::InputValue{std::stod(value)});
    // The empty view after the last argument ends the loop; otherwise the comma and its space are
    // stepped over.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return inputs;
}

// Examples of procedures leave the target empty, while authored examples carry over whatever
// target they name.
struct Example {
  SolveInputs inputs;
  std::optional<std::string> target;
};

// Authored examples go in first and procedures second, so a key found in both ends with the
// procedure's example. If the authored examples cannot be had, the map holds procedures only, and
// the tests that look up a relation's key then fail on the missing entry.
std::map<std::string, Example> all_examples(const tq::Pack& pack) {
  std::map<std::string, Example> out;
  if (const auto authored = worked::authored_examples(VELKOR_SOURCE_DIR))
    for (const worked::Example& e : *authored) out[e.key] = {e.inputs, e.target};
  for (const tq::Procedure& p : pack.procedures) out[p.key] = {structured_example_inputs(p.structured_example), {}};
  return out;
}

// The text "inf" counts only beside a quote, so x="-inf" and x="inf" are both found, while a word
// such as "infinite" in a title's running text is not taken for a number.
bool has_non_finite_number(const std::string& svg) {
  return svg.find("NaN") != std::string::npos ||
         svg.find("inf\"") != std::string::npos || svg.find("=\"inf") != std::string::npos;
}

// The key is taken by value because its underscores are replaced in place:
// colebrook_friction_factor with chart-2 gives colebrook-friction-factor-chart-2.
std::string slug_of(std::string key, std::string_view kind) {
  std::replace(key.begin(), key.end(), '_', '-');
  return key + "-" + std::string(kind);
}

// When the example does not solve, figures stays empty and evaluations stays 0, so callers check
// the answer's outcome before they judge the other two.
struct Drawn {
  Answer answer;
  std::vector<Figure> figures;
  std::uint64_t evaluations = 0;
};

// Solves the example and hands the answer straight to the model's figure hook, so the result holds
// subject figures without the generic ones that the whole pipeline adds.
Drawn draw_example(const std::string& key, const Example& example) {
  const tq::SubjectModel& model = tq::subject_model();
  Drawn drawn;
  drawn.answer = tq::solve_capability(model, key, example.inputs,
                                      example.target ? std::optional<std::string_view>(*example.target) : std::nullopt);
  if (drawn.answer.outcome != "SOLVED") return drawn;
  // The context holds pointers to the example's inputs and to the answer inside drawn, so both
  // must outlive the hook call. Its count starts at 0 for each example, so one capability's
  // evaluations never use up another's limit.
  FigureContext context{&model, key, &example.inputs, &drawn.answer, example.target, 0, 400};
  drawn.figures = model.figures(context);
  // Read only after the hook has run, since the count is kept in the context while the figures are
  // built.
  drawn.evaluations = context.evaluation_count;
  return drawn;
}

TEST(FiguresAcceptance, TheModelRegistersTheHookAndItsTableHasEveryKeyOnce) {
  const tq::SubjectModel& model = tq::subject_model();
  // The other tests reach the hook through this pointer, so nothing further is worth checking when
  // it is null.
  ASSERT_NE(model.figures, nullptr);
  const std::vector<Row> rows = expected_rows(model.pack);
  ASSERT_EQ(rows.size(), 55u);
  std::set<std::string_view> table_keys;
  // Keys are gathered in a set, so the 55 expected below counts distinct keys. The loop then looks
  // up each row's key in it, which ties the hook's table to the rows above.
  for (const tf::FigureDispatchEntry& entry : tf::figure_dispatch_table()) table_keys.insert(entry.key);
  EXPECT_EQ(table_keys.size(), 55u);
  for (const Row& row : rows) {
    EXPECT_TRUE(table_keys.count(row.key)) << row.key;
    // Relations and procedures are kept in separate lists, so a key passes when either one has it.
    EXPECT_TRUE(tq::find_capability_record(model.pack.relations, row.key) ||
                tq::find_capability_record(model.pack.procedures, row.key))
        << row.key << " is not a capability of the pack";
  }
}

TEST(FiguresAcceptance, EveryKeyDrawsItsDocumentedFiguresAtItsWorkedExample) {
  const tq::SubjectModel& model = tq::subject_model();
  const std::map<std::string, Example> examples = all_examples(model.pack);
  for (const Row& row : expected_rows(model.pack)) {
    SCOPED_TRACE(row.key);
    const auto example = examples.find(row.key);
    // A missing example stops the test, because the iterator is dereferenced on the next line.
    ASSERT_NE(example, examples.end()) << "no worked example";
    const Drawn drawn = draw_example(row.key, example->second);
    ASSERT_EQ(drawn.answer.outcome, "SOLVED") << drawn.answer.message;
    EXPECT_LE(drawn.evaluations, 400u);

    // Each drawn figure is checked before the number of figures is, so a faulty drawing is still
    // reported when the hook draws too many or too few.
    for (std::size_t i = 0; i < drawn.figures.size(); ++i) {
      const Figure& figure = drawn.figures[i];
      EXPECT_FALSE(has_non_finite_number(figure.svg)) << figure.slug;
      // The slug is checked against the figure's own kind here; that kind is compared with the
      // expected one further down, so together they fix the whole slug.
      EXPECT_EQ(figure.slug, slug_of(row.key, figure.kind));
      // The pattern has no closing quote, so an id may carry a suffix after the slug.
      EXPECT_NE(figure.svg.find("id=\"tqm-" + figure.slug), std::string::npos) << figure.slug;
      EXPECT_EQ(figure.svg.find("CLIPID"), std::string::npos) << figure.slug;
      // The first height attribute in the text is taken as the document's own, so it has to come
      // before that of any inner element.
      const std::size_t height_at = figure.svg.find("height=\"");
      ASSERT_NE(height_at, std::string::npos);
      // The offset of 8 steps over height=" to the first digit, and atoi stops at the closing
      // quote, so height="320" gives 320.
      figure_check::expect_renders("acceptance-" + figure.slug, figure.svg, std::atoi(figure.svg.c_str() + height_at + 8));
    }
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(drawn.figures.size(), row.figures.size());
    for (std::size_t i = 0; i < row.figures.size(); ++i) {
      EXPECT_EQ(drawn.figures[i].kind, row.figures[i].kind);
      EXPECT_EQ(drawn.figures[i].title, row.figures[i].title);
    }
    if (row.evaluations) {
      EXPECT_EQ(drawn.evaluations, *row.evaluations);
    }
  }
}

TEST(FiguresAcceptance, NoTextOfAnyFigureOfAnyWorkedExampleLeavesTheDocumentOrRunsIntoAnother) {
  // Every capability's figures through the whole pipeline, generic ones included: no tick label,
  // title or label reaches past the document's edges, and no two of them overlap, by the kit's own
  // estimate of their extent.
  const tq::SubjectModel& model = tq::subject_model();
  std::size_t figures = 0;
  // Covers each capability that has an example, not only the 55 with subject figures.
  for (const auto& [key, example] : all_examples(model.pack)) {
    // Unlike draw_example, this call takes the key and inputs rather than a finished answer.
    const std::vector<Figure> drawn = tq::build_answer_figures(model, key, example.inputs, example.target,
                                                               std::nullopt, std::nullopt, std::nullopt, false);
    for (const Figure& figure : drawn) {
      ++figures;
      // ADD_FAILURE does not stop the test, so one run lists the faults of all figures, each under
      // its slug.
      for (const std::string& fault : figure_check::texts_outside(figure.svg)) ADD_FAILURE() << figure.slug << ": " << fault;
      for (const std::string& fault : figure_check::texts_overlapping(figure.svg))
        ADD_FAILURE() << figure.slug << ": " << fault;
    }
  }
  // Without this floor the test would pass when the pipeline drew nothing, because the loops above
  // would have no text to examine.
  EXPECT_GT(figures, 150u);
}

// The pixel y of a path at pixel x, by straight lines between its points.
std::optional<double> path_y_at(std::string_view d, double x) {
  // Reads the points that follow M and L as absolute pixel pairs and skips other characters
  // between them. For "M10,20L30,40" and x = 15 the result is 20 + 20 * 5 / 20 = 25.
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < d.size();) {
    if (d[i] != 'M' && d[i] != 'L') {
      ++i;
      continue;
    }
    char* end = nullptr;
    // strtod knows nothing of the view's length, so the text behind the view must end the last
    // number. The caller's view lies inside an SVG string, where the attribute's closing quote
    // does that.
    const double px = std::strtod(d.data() + i + 1, &end);
    // Steps over the single separator between x and y.
    const double py = std::strtod(end + 1, &end);
    points.emplace_back(px, py);
    // Scanning resumes right after the y value, so its digits are not looked at again.
    i = static_cast<std::size_t>(end - d.data());
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto [x0, y0] = points[i];
    const auto [x1, y1] = points[i + 1];
    // The first segment that runs left to right and spans x decides. Requiring x1 > x0 leaves out
    // vertical segments, which would divide by zero. An x outside the path, or one that is NaN,
    // falls through to an empty result.
    if (x >= x0 && x <= x1 && x1 > x0) return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  }
  return std::nullopt;
}

// Takes the first place where the name is followed by =", so the name must not be the tail of an
// earlier attribute's name. A missing attribute gives NaN, which fails the comparisons made with
// it.
double attribute(std::string_view element, std::string_view name) {
  const std::size_t at = element.find(std::string(name) + "=\"");
  return at == std::string_view::npos ? std::nan("") : std::strtod(element.data() + at + name.size() + 2, nullptr);
}

TEST(FiguresAcceptance, TheMoodyChartMarksTheProceduresFrictionFactorOnItsOwnCurve) {
  const tq::SubjectModel& model = tq::subject_model();
  // The map is a temporary, so the example is copied out; a reference into it would dangle after
  // this statement. A missing key makes at() throw.
  const Example example = all_examples(model.pack).at("colebrook_friction_factor");
  const Drawn drawn = draw_example("colebrook_friction_factor", example);
  ASSERT_EQ(drawn.answer.outcome, "SOLVED");
  const std::optional<double> f = tq::figure_value(drawn.answer, "f");
  ASSERT_TRUE(f);
  // The Moody chart is the second of the two figures, so the count is settled before index 1 is
  // used.
  ASSERT_EQ(drawn.figures.size(), 2u);
  const Figure& moody = drawn.figures[1];
  // The caption states the procedure's own f at the operating point.
  EXPECT_NE(moody.caption.find("Re = 1e+05, \u03B5/D = 0.0002, f = " + tq::format_significant(*f, 4) + "."),
            std::string::npos)
      << moody.caption;

  // The marker sits on the highlighted curve, which the model computed afresh at the grid points.
  const std::size_t ring = moody.svg.find("<circle class=\"tqp-k\"");
  // A failed search gives npos, which substr below would answer with an exception, so the test
  // stops here instead.
  ASSERT_NE(ring, std::string::npos);
  const std::string_view svg = moody.svg;
  // Cutting the text at the end of this one circle keeps cx and cy from being read out of a later
  // element.
  const std::string_view marker = svg.substr(ring, svg.find("/>", ring) - ring);
  const double cx = attribute(marker, "cx"), cy = attribute(marker, "cy");
  // The search relies on the class being written directly before clip-path, and the first such
  // path is taken as the highlighted curve.
  const std::size_t curve = moody.svg.find("<path class=\"tqp-c\" clip-path");
  ASSERT_NE(curve, std::string::npos);
  // The offset of 3 steps over d=" so that the view passed below starts at the path's first
  // command.
  const std::size_t d_at = moody.svg.find("d=\"", curve) + 3;
  const std::optional<double> on_curve = path_y_at(svg.substr(d_at, moody.svg.find('"', d_at) - d_at), cx);
  ASSERT_TRUE(on_curve);
  // Both values are pixels, so the chart's axis scales play no part. The allowance of one pixel
  // leaves room for the straight lines that stand in for the curve between grid points.
  EXPECT_NEAR(*on_curve, cy, 1.0);
  // The label must also name the example's own relative roughness, so a marker on a curve labelled
  // for another roughness does not pass.
  EXPECT_NE(moody.svg.find(">\u03B5/D = 0.0002</text>"), std::string::npos);
}

}  // namespace

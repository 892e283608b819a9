// Closed-form and iterated correlations: Colebrook, Gnielinski, Churchill-Bernstein, Churchill-Chu
// and the pin fin, at the ends of their ranges, with exact inputs, and with the guards of their
// residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "procedure_bodies.h"
#include "procedure_values.h"
#include "procedures_support.h"

namespace tq {
namespace {

using namespace test;
using procedure_values::fv;
using procedure_values::iv;
using procedure_values::str_dict;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The refusal texts below are compared whole, so a change of wording in a procedure has to be
// repeated here.
constexpr const char* kTurbulent = "the Colebrook equation is for turbulent flow: Re must be at least 4000";
constexpr const char* kRoughness = "relative roughness eD must lie between 0 and 0.05";
constexpr const char* kGnielinski =
    "Gnielinski holds for 3000 <= Re <= 5e6, 0.5 <= Pr <= 2000 and a Darcy friction factor 0 < f < 0.2";
constexpr const char* kChurchillBernstein = "Churchill-Bernstein holds for Re * Pr >= 0.2";
constexpr const char* kChurchillChu = "Churchill-Chu holds for 0 < Ra <= 1e13 and Pr > 0";
constexpr const char* kFin = "h, k, D and L must be positive";

// The single output of a body, or the refusal's message as a failure.
double only_output(const PyResult<PyValue>& r, std::string_view key) {
  if (!r.ok()) {
    ADD_FAILURE() << r.error().message;
    // NaN equals nothing, itself included, so the caller's comparison fails too.
    return kNaN;
  }
  const PyResult<PyValue> v = procedure_values::item(r.value(), key);
  // A missing output, or one that is not a Float, also becomes NaN. An integer result therefore
  // fails even when its value is right.
  return v.ok() && v.value().is(PyKind::Float) ? v.value().float_value() : kNaN;
}

// The placeholder makes a test that expects a refusal fail with readable text when the body
// returned a value instead.
std::string message(const PyResult<PyValue>& r) { return r.ok() ? "<value>" : r.error().message; }

// An error or a result that is not a Float becomes NaN, which fails the equality tests and the
// upper limits alike.
double residual_value(const PyResult<PyValue>& r) {
  return r.ok() && r.value().is(PyKind::Float) ? r.value().float_value() : kNaN;
}

TEST(ProceduresCorrelations, ColebrookRange) {
  // The smallest Re and both ends of the roughness range are themselves accepted.
  EXPECT_EQ(only_output(compute_colebrook_friction_factor(iv(4000), iv(0)), "f"), 0.0399070140556349);
  EXPECT_EQ(only_output(compute_colebrook_friction_factor(iv(4000), fv(0.05)), "f"), 0.07698683488922486);
  // Infinity is refused along with NaN, although it is above 4000.
  for (double Re : {3999.0, kInf, kNaN, 1500.0})
    EXPECT_EQ(message(compute_colebrook_friction_factor(fv(Re), fv(0.001))), kTurbulent) << Re;
  for (double eD : {-1e-12, 0.0500001, kNaN})
    EXPECT_EQ(message(compute_colebrook_friction_factor(fv(1e5), fv(eD))), kRoughness) << eD;
  // Both inputs are out of range here; the message shows that Re is tested before the roughness.
  EXPECT_EQ(message(compute_colebrook_friction_factor(fv(100), fv(-1))), kTurbulent);
}

TEST(ProceduresCorrelations, ColebrookTakesExactIntegers) {
  // An integer Re must give the same digits as the run through the probe with Re 100000 and eD
  // 0.0002.
  EXPECT_EQ(only_output(compute_colebrook_friction_factor(iv(100000), fv(0.0002)), "f"), 0.01900543522195957);
}

// An unusable factor gives an infinite residual rather than an error, so it fails whatever finite
// limit the residual is held to.
TEST(ProceduresCorrelations, ColebrookResidualRefusesAFactorThatIsNotAPositiveFloat) {
  const PyValue given = str_dict({{"Re", fv(1e5)}, {"eD", fv(0.0002)}});
  const auto residual = [&](PyValue f) { return residual_value(colebrook_friction_factor_residual(given, str_dict({{"f", f}}))); };
  EXPECT_LE(residual(fv(0.01900543522195957)), 1e-15);
  // 0.019 lies about 3 parts in 10,000 below the solution, and the residual reports a miss of
  // about 1.6 parts in 10,000.
  EXPECT_EQ(residual(fv(0.019)), 0.00015620430999022539);
  EXPECT_EQ(residual(fv(0.0)), kInf);
  EXPECT_EQ(residual(fv(-0.02)), kInf);
  EXPECT_EQ(residual(iv(1)), kInf);
  // The fraction 1/50 is 0.02, a plausible friction factor, so it is turned down for its type and
  // not its size. The integer 1 above is the same case.
  EXPECT_EQ(residual(box_fraction(ExactRatio(BigInt(1), BigInt(50)))), kInf);
}

TEST(ProceduresCorrelations, GnielinskiRange) {
  // The first four rows sit on the ends of the Re and Pr ranges, which are accepted. The last can
  // be worked by hand: f/8 * (Re - 1000) * Pr = 0.00375 * 9000 = 33.75, with nothing left to
  // divide by but 1.
  const struct {
    double Re, Pr, f, Nu;
  } inside[] = {
      {3000, 5, 0.03, 15.02203074298016},
      {5e6, 5, 0.01, 16762.490360740772},
      {50000, 0.5, 0.021, 84.7084022116591},
      {50000, 2000, 0.021, 2482.184516783145},
      {10000, 1, 0.03, 33.75},  // Pr = 1: the denominator is exactly 1
  };
  for (const auto& c : inside)
    EXPECT_EQ(only_output(compute_gnielinski_nusselt(fv(c.Re), fv(c.Pr), fv(c.f)), "Nu"), c.Nu) << c.Re << " " << c.Pr;
  // Unlike the ends of Re and Pr, the ends of f are excluded: 0 and 0.2 are both refused. The NaN
  // row shows that a value which fails every comparison does not slip through.
  const struct {
    double Re, Pr, f;
  } outside[] = {{2999, 5, 0.03}, {5.000001e6, 5, 0.01}, {50000, 0.49, 0.02}, {50000, 2001, 0.02},
                 {50000, 5, 0.0}, {50000, 5, 0.2},   {1000, 5, 0.06},       {kNaN, 5, 0.02}};
  for (const auto& c : outside)
    EXPECT_EQ(message(compute_gnielinski_nusselt(fv(c.Re), fv(c.Pr), fv(c.f))), kGnielinski) << c.Re << " " << c.Pr;
  EXPECT_EQ(only_output(compute_gnielinski_nusselt(iv(50000), iv(5), fv(0.021)), "Nu"), 285.58931252195663);
}

TEST(ProceduresCorrelations, ChurchillBernsteinRange) {
  // Re * Pr is exactly 0.2 here, the smallest product accepted.
  EXPECT_EQ(only_output(compute_churchill_bernstein_cylinder(fv(0.2), iv(1)), "Nu"), 0.548813100110559);
  EXPECT_EQ(only_output(compute_churchill_bernstein_cylinder(iv(10000), fv(0.7)), "Nu"), 53.32778867020997);
  // In the second row the product is +100, which would pass a test of Re * Pr alone, so the signs
  // of the inputs have to be tested as well.
  const struct {
    double Re, Pr;
  } outside[] = {{0.1, 0.7}, {-10, -10}, {0, 5}, {5, 0}, {kNaN, 1}};
  for (const auto& c : outside)
    EXPECT_EQ(message(compute_churchill_bernstein_cylinder(fv(c.Re), fv(c.Pr))), kChurchillBernstein) << c.Re;
}

TEST(ProceduresCorrelations, ChurchillChuRange) {
  // The upper end, 1e13, belongs to the range; the slightly larger value further down is refused.
  EXPECT_EQ(only_output(compute_churchill_chu_vertical_plate(fv(1e13), fv(0.71)), "Nu"), 2346.760047906746);
  EXPECT_EQ(only_output(compute_churchill_chu_vertical_plate(iv(1000000000), fv(0.71)), "Nu"), 122.85653487620696);
  // One formula over the whole range: no step where a laminar form would end.
  EXPECT_EQ(only_output(compute_churchill_chu_vertical_plate(fv(1e9 * (1 + 1e-12)), fv(0.71)), "Nu"), 122.85653487624484);
  // As Ra goes to 0 only the constant term 0.825 is left, squared. Ra enters by its sixth root,
  // here 1e-10, so the result stays within 1e-9 of 0.680625.
  EXPECT_NEAR(only_output(compute_churchill_chu_vertical_plate(fv(1e-60), fv(0.71)), "Nu"), 0.825 * 0.825, 1e-9);
  // Zero itself is refused although 1e-60 is accepted, so the lower end is open.
  for (double Ra : {0.0, -1.0, 1.0000001e13, kNaN})
    EXPECT_EQ(message(compute_churchill_chu_vertical_plate(fv(Ra), fv(0.71))), kChurchillChu) << Ra;
  for (double Pr : {0.0, -0.71}) EXPECT_EQ(message(compute_churchill_chu_vertical_plate(fv(1e9), fv(Pr))), kChurchillChu);
}

TEST(ProceduresCorrelations, ChurchillChuResidualIsInfiniteForANusseltNumberNotAboveZero) {
  const PyValue given = str_dict({{"Ra", fv(1e9)}, {"Pr", fv(0.71)}});
  // Only Nu varies between the calls; Ra and Pr stay at the values for which 122.856... is the
  // solution.
  const auto residual = [&](double Nu) {
    return residual_value(churchill_chu_vertical_plate_residual(given, str_dict({{"Nu", fv(Nu)}})));
  };
  EXPECT_LE(residual(122.85653487620696), 1e-15);
  EXPECT_EQ(residual(0.0), kInf);
  EXPECT_EQ(residual(-4.0), kInf);
}

TEST(ProceduresCorrelations, PinFin) {
  // With m = sqrt(4h / (kD)) = sqrt(200), mL is 1.4142e-5. The efficiency tanh(mL) / mL is then
  // about 1 - (mL)^2 / 3 = 1 - 6.67e-11, so this checks that the small difference from 1 survives.
  const PyResult<PyValue> short_fin = compute_pin_fin_efficiency(fv(50), fv(200), fv(0.005), fv(1e-6));
  EXPECT_EQ(only_output(short_fin, "efficiency"), 0.9999999999333333);
  const PyResult<PyValue> long_fin = compute_pin_fin_efficiency(iv(50), iv(200), fv(0.005), fv(10.0));
  // At mL = 141.4 the hyperbolic tangent has reached 1 in double precision.
  EXPECT_EQ(only_output(long_fin, "efficiency"), 0.007071067811865475);  // 1 / mL
  EXPECT_EQ(only_output(long_fin, "mL"), 141.4213562373095);
  // Refused before any division, whichever input is at fault.
  EXPECT_EQ(steps_of([] { EXPECT_EQ(message(compute_pin_fin_efficiency(fv(50), fv(200), fv(0), fv(0.05))), kFin); }), 4u);
  EXPECT_EQ(message(compute_pin_fin_efficiency(fv(50), fv(200), fv(0.005), fv(-0.05))), kFin);
  // A negative h would put a negative number under the square root in m, so it has to be caught
  // first.
  EXPECT_EQ(message(compute_pin_fin_efficiency(fv(-50), fv(200), fv(0.005), fv(0.05))), kFin);
}

TEST(ProceduresCorrelations, ExampleResidualsAreAtRoundingLevel) {
  // Several cases sit on the edge of a range: Re 5e6 with Pr 2000, Re * Pr = 0.2, Ra 1e13 and a
  // perfectly smooth pipe. They go through the hook, so each result is checked together with the
  // residual computed for it.
  const struct {
    const char* key;
    CoercedInputs given;
  } cases[] = {
      {"pin_fin_efficiency", inputs({{"h", num(50)}, {"k", num(200)}, {"D", num(0.005)}, {"L", num(0.05)}})},
      {"gnielinski_nusselt", inputs({{"Re", num(5e6)}, {"Pr", num(2000)}, {"f", num(0.01)}})},
      {"churchill_bernstein_cylinder", inputs({{"Re", num(0.2)}, {"Pr", num(1)}})},
      {"churchill_chu_vertical_plate", inputs({{"Ra", num(1e13)}, {"Pr", num(100)}})},
      {"colebrook_friction_factor", inputs({{"Re", num(1e8)}, {"eD", num(0)}})},
  };
  for (const auto& c : cases) EXPECT_LE(outputs(run_native_procedure(c.key, c.given)).residual, 1e-14) << c.key;
}

}  // namespace
}  // namespace tq

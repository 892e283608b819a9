// Psychrometric procedures: saturation pressure, humidity ratio, dew point and wet bulb, with their
// ranges, refusal order, kinds of input and metered cost.
#include <gtest/gtest.h>

#include <cmath>

#include "procedure_bodies.h"
#include "procedure_values.h"
#include "procedures_support.h"

namespace tq {
namespace {

using namespace test;
using procedure_values::fv;
using procedure_values::iv;

constexpr const char* kTemperatureRange = "temperature must lie between -100 °C and 200 °C";
constexpr const char* kHumidityRange =
    "relative humidity must be a fraction between 0 and 1 (or a percentage written with %)";
constexpr const char* kPressure = "the total pressure must exceed the vapour pressure";

double number(const PyResult<PyValue>& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
  return r.ok() && r.value().is(PyKind::Float) ? r.value().float_value() : std::nan("");
}

double field(const PyResult<PyValue>& dict, std::string_view key) {
  if (!dict.ok()) {
    ADD_FAILURE() << dict.error().message;
    return std::nan("");
  }
  return number(procedure_values::item(dict.value(), key));
}

std::string message(const PyResult<PyValue>& r) { return r.ok() ? "<value>" : r.error().message; }

TEST(ProceduresPsychrometrics, SaturationPressureOverIceAndWater) {
  const struct {
    double T, p;
  } cases[] = {
      {298.15, 3169.2164701436277},
      {373.15, 101418.71682799235},  // just above the standard atmosphere
      {273.15, 611.1535708907679},   // t = 0: ice
      {273.16, 611.6570279346522},   // t just above 0.01: water, about half a pascal higher
      {173.15, 0.001405102123874164},
      {473.15, 1555073.745636215},
  };
  for (const auto& c : cases) EXPECT_EQ(number(compute_saturation_vapour_pressure(fv(c.T))), c.p) << c.T;
  for (double T : {173.14, 473.16, 0.0, std::nan("")})
    EXPECT_EQ(message(compute_saturation_vapour_pressure(fv(T))), kTemperatureRange) << T;
  // An int temperature works and gives a float.
  EXPECT_EQ(number(compute_saturation_vapour_pressure(iv(300))), 3536.013026606885);
}

TEST(ProceduresPsychrometrics, MeteredStepsOfTheSaturationPressureAndHumidityRatio) {
  EXPECT_EQ(steps_of([] { (void)compute_saturation_vapour_pressure(fv(300.0)); }), 14u);
  EXPECT_EQ(steps_of([] { (void)compute_saturation_vapour_pressure(fv(260.0)); }), 16u);
  EXPECT_EQ(steps_of([] { (void)compute_humidity_ratio_from_relative_humidity(fv(300.0), fv(0.5), fv(101325.0)); }),
            21u);
  EXPECT_EQ(steps_of([] { (void)compute_humidity_ratio_from_relative_humidity(fv(260.0), fv(0.5), fv(101325.0)); }),
            23u);
  EXPECT_EQ(steps_of([] { (void)read_relative_humidity(fv(-1.0)); }), 1u);
}

TEST(ProceduresPsychrometrics, HumidityRatioAndItsRefusalsInOrder) {
  const auto humidity = [](double T, double RH, double P) {
    return run_native_procedure("humidity_ratio_from_relative_humidity",
                                inputs({{"T", num(T)}, {"RH", num(RH)}, {"P", num(P)}}));
  };
  const NativeOutcome saturated = humidity(303.15, 1, 101325);
  EXPECT_EQ(output(saturated, "W"), 0.027202568037933923);
  EXPECT_EQ(output(saturated, "p_v"), 4246.030243592604);
  for (double RH : {0.0, -0.1, 1.2, 50.0, std::nan("")}) EXPECT_EQ(refusal(humidity(303.15, RH, 101325)), kHumidityRange);
  EXPECT_EQ(refusal(humidity(303.15, 1, 4246.030243592604)), kPressure);
  EXPECT_EQ(refusal(humidity(303.15, 0.5, -1)), kPressure);
  EXPECT_EQ(refusal(humidity(500, 1.5, 101325)), kHumidityRange);
  EXPECT_EQ(refusal(humidity(500, 0.5, 1)), kTemperatureRange);
}

TEST(ProceduresPsychrometrics, ExactInputsGiveTheFloatResult) {
  const PyValue half = box_fraction(ExactRatio(BigInt(1), BigInt(2)));
  const PyResult<PyValue> exact = compute_humidity_ratio_from_relative_humidity(fv(303.15), half, iv(101325));
  EXPECT_EQ(field(exact, "W"), 0.01331020383863019);
}

TEST(ProceduresPsychrometrics, DewPoint) {
  const PyResult<PyValue> below_freezing = compute_dew_point_temperature(fv(253.15), fv(0.5));
  EXPECT_EQ(field(below_freezing, "T_dew"), 246.12823833934846);  // about -27 °C, over ice
  EXPECT_EQ(field(below_freezing, "p_v"), 51.630189290252225);
  // Saturated air is at its dew point, with no bisection.
  EXPECT_EQ(field(compute_dew_point_temperature(fv(298.15), iv(1)), "T_dew"), 298.15);
  EXPECT_EQ(field(compute_dew_point_temperature(fv(298.15), fv(1.0)), "T_dew"), 298.15);
  EXPECT_EQ(message(compute_dew_point_temperature(fv(298.15), fv(60))), kHumidityRange);
  EXPECT_EQ(message(compute_dew_point_temperature(fv(600), fv(60))), kHumidityRange);
}

TEST(ProceduresPsychrometrics, AirWhoseDewPointLiesBelowTheRangeIsRefused) {
  // Vapour thinner than saturation at -100 °C: no dew point in range, and the wet bulb, which is
  // bracketed from the dew point, is refused with it.
  constexpr const char* kDewBelowRange =
      "the dew point lies below -100 °C, outside the range of -100 °C to 200 °C that this procedure covers";
  const struct {
    double T, RH;
  } dry[] = {{173.15, 0.5}, {173.16, 0.5}, {298.15, 1e-7}, {233.15, 1e-5}};
  for (const auto& c : dry) {
    const CoercedInputs given = inputs({{"T", num(c.T)}, {"RH", num(c.RH)}, {"P", num(101325)}});
    EXPECT_EQ(refusal(run_native_procedure("dew_point_temperature", given)), kDewBelowRange) << c.T << " " << c.RH;
    EXPECT_EQ(refusal(run_native_procedure("wet_bulb_temperature", given)), kDewBelowRange) << c.T << " " << c.RH;
  }
  // Just inside the range both are found and pass their checks; the wet bulb's bracket never
  // starts below -100 °C even when the dew point lies within its gap of it.
  const struct {
    double T, RH;
  } cold[] = {{173.16, 0.999}, {173.15 + 2e-9, 1 - 3e-10}, {173.15, 1.0}, {298.15, 1e-5}};
  for (const auto& c : cold) {
    const CoercedInputs given = inputs({{"T", num(c.T)}, {"RH", num(c.RH)}, {"P", num(101325)}});
    const NativeOutcome dew = run_native_procedure("dew_point_temperature", given);
    EXPECT_GE(output(dew, "T_dew"), 173.15) << c.T << " " << c.RH;
    EXPECT_LE(outputs(dew).residual, 1e-9) << c.T << " " << c.RH;
    const NativeOutcome wet = run_native_procedure("wet_bulb_temperature", given);
    EXPECT_GE(output(wet, "T_wb"), output(dew, "T_dew")) << c.T << " " << c.RH;
    EXPECT_LE(output(wet, "T_wb"), c.T) << c.T << " " << c.RH;
    EXPECT_LE(outputs(wet).residual, 1e-9) << c.T << " " << c.RH;
  }
}

TEST(ProceduresPsychrometrics, WetBulb) {
  const PyResult<PyValue> icy = compute_wet_bulb_temperature(fv(263.15), fv(0.5), fv(101325));
  EXPECT_EQ(field(icy, "T_wb"), 261.51207663370565);  // about -11.6 °C, through the ice branch
  EXPECT_EQ(field(icy, "W"), 0.0007986818012880482);
  const PyResult<PyValue> saturated = compute_wet_bulb_temperature(fv(303.15), iv(1), fv(101325));
  EXPECT_EQ(field(saturated, "T_wb"), 303.15);
  EXPECT_EQ(field(saturated, "W"), 0.027202568037933923);
  // The pressure is tested through the humidity ratio, before any bisection.
  EXPECT_EQ(steps_of([] { EXPECT_EQ(message(compute_wet_bulb_temperature(fv(303.15), fv(0.5), fv(2000))), kPressure); }),
            18u);
}

TEST(ProceduresPsychrometrics, WetBulbOfAirHotterThanTheBoilingPoint) {
  // 150 °C at 10 %: the bracket from the dew point to T holds the boiling point at 1 atm, where the
  // saturation humidity ratio has its pole.
  const NativeOutcome hot = run_native_procedure(
      "wet_bulb_temperature", inputs({{"T", num(423.15)}, {"RH", num(0.1)}, {"P", num(101325)}}));
  EXPECT_NEAR(output(hot, "T_wb"), 354.59, 0.01);
  EXPECT_LE(outputs(hot).residual, 1e-9);
  const double pressures[] = {101325, 50000, 200000};
  for (double P : pressures)
    for (double t = 0; t <= 200; t += 5)
      for (double RH : {0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 0.99, 1.0}) {
        const NativeOutcome wet = run_native_procedure(
            "wet_bulb_temperature", inputs({{"T", num(t + 273.15)}, {"RH", num(RH)}, {"P", num(P)}}));
        if (const auto* refused = std::get_if<NativeOutcome::Refused>(&wet.v)) {
          EXPECT_EQ(refused->message, kPressure) << t << " °C " << RH << " " << P;
          continue;
        }
        EXPECT_LE(outputs(wet).residual, 1e-9) << t << " °C " << RH << " " << P;
        EXPECT_LE(output(wet, "T_wb"), t + 273.15) << t << " °C " << RH << " " << P;
      }
}

TEST(ProceduresPsychrometrics, WetBulbRelationAtSaturationIsTheSaturationHumidityRatio) {
  const struct {
    double T, W;
  } cases[] = {{303.15, 0.027202568037933923}, {263.15, 0.0015994175232096712}};
  for (const auto& c : cases)
    EXPECT_NEAR(number(humidity_ratio_from_wet_bulb(fv(c.T), fv(c.T), fv(101325))), c.W, 1e-17) << c.T;
}

TEST(ProceduresPsychrometrics, BisectionNeedsAFunctionAndFollowsTheSignAtTheLowerEnd) {
  const PyResult<PyValue> not_callable = bisect_root(fv(1.0), fv(0.0), fv(1.0));
  ASSERT_FALSE(not_callable.ok());
  EXPECT_EQ(not_callable.error(), PyError::type("object is not callable"));

  const PyValue square_gap = new_py_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyResult<PyValue> square = py_mul(args[0], args[0]);
    if (!square.ok()) return square;
    return py_sub(square.value(), iv(2));
  });
  EXPECT_NEAR(number(bisect_root(square_gap, iv(1), iv(2))), std::sqrt(2.0), 4.5e-16);
  // No root inside: the end towards which the sign at the lower end never changes.
  EXPECT_EQ(number(bisect_root(square_gap, fv(3.0), fv(4.0))), 4.0);
}

}  // namespace
}  // namespace tq

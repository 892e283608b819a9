// Heat-exchanger procedures: LMTD and effectiveness-NTU rating, their arrangements, guards in
// order, and residuals of results fed back.
#include <gtest/gtest.h>

#include <cmath>

#include "procedure_bodies.h"
#include "procedure_values.h"
#include "procedures_support.h"

namespace tq {
namespace {

using namespace test;
using procedure_values::fv;
using procedure_values::str_dict;

// These texts are compared whole. The tests of guard order depend on them, since the message is
// what tells which guard spoke first.
constexpr const char* kDirection = "the hot stream must cool and the cold stream must warm";
constexpr const char* kCrossing = "each terminal temperature difference must be positive (the streams' temperatures cross)";
constexpr const char* kRates = "heat capacity rates and UA must be positive";
constexpr const char* kInlets = "the hot inlet must be hotter than the cold inlet";

// Runs the procedure through the hook with temperatures in kelvin. The outcome may hold outputs or
// a refusal, and the caller picks the one it expects. The arrangement is passed on unchecked,
// which lets the tests try other spellings.
NativeOutcome lmtd(double Th_in, double Th_out, double Tc_in, double Tc_out, const char* arrangement) {
  return run_native_procedure("lmtd", inputs({{"Th_in", num(Th_in)},
                                               {"Th_out", num(Th_out)},
                                               {"Tc_in", num(Tc_in)},
                                               {"Tc_out", num(Tc_out)},
                                               {"arrangement", text(arrangement)}}));
}

// The same kind of wrapper for the effectiveness-NTU rating: the two capacity rates, UA and the
// inlet temperatures go in, and the outlets are among the results.
NativeOutcome rating(double C_hot, double C_cold, double UA, double Th_in, double Tc_in, const char* arrangement) {
  return run_native_procedure("hx_effectiveness_ntu", inputs({{"C_hot", num(C_hot)},
                                                               {"C_cold", num(C_cold)},
                                                               {"UA", num(UA)},
                                                               {"Th_in", num(Th_in)},
                                                               {"Tc_in", num(Tc_in)},
                                                               {"arrangement", text(arrangement)}}));
}

TEST(ProceduresExchangers, LogMeanTemperatureDifferenceByArrangement) {
  // In parallel flow both inlets are at one end: dT1 = 423.15 - 303.15 = 120 and dT2 = 363.15 -
  // 343.15 = 20.
  const NativeOutcome parallel = lmtd(423.15, 363.15, 303.15, 343.15, "parallel");
  EXPECT_EQ(output(parallel, "lmtd"), 55.81106265512473);  // 100 / ln 6
  EXPECT_EQ(output(parallel, "dT1"), 120.0);
  EXPECT_EQ(output(parallel, "dT2"), 20.0);
  // Any text other than exactly "counterflow" is parallel flow.
  EXPECT_EQ(output(lmtd(423.15, 363.15, 303.15, 343.15, "Counterflow"), "lmtd"), 55.81106265512473);
  // A hot stream that neither cools nor warms is accepted: 50 / ln 2.
  const NativeOutcome level = lmtd(400, 400, 300, 350, "counterflow");
  // Counterflow pairs each inlet with the other stream's outlet: dT1 = 400 - 350 = 50 and dT2 =
  // 400 - 300 = 100.
  EXPECT_EQ(output(level, "lmtd"), 72.13475204444818);
  EXPECT_LE(outputs(level).residual, 1e-9);
}

TEST(ProceduresExchangers, EqualTerminalDifferencesGiveThemselvesWithoutALogarithm) {
  // Both ends differ by 60 K, where the usual quotient (dT1 - dT2) / ln(dT1 / dT2) would be 0 / 0.
  const NativeOutcome balanced = lmtd(423.15, 363.15, 303.15, 363.15, "counterflow");
  EXPECT_EQ(output(balanced, "lmtd"), output(balanced, "dT1"));
  // Compared with the same subtraction and not with 60.0, because the difference of the two
  // rounded temperatures need not be exactly 60.
  EXPECT_EQ(output(balanced, "dT1"), 423.15 - 363.15);
  EXPECT_EQ(outputs(balanced).residual, 0.0);
  const PyValue dT = fv(60.0);
  // A relative gap of 5e-13 still counts as equal, and the first difference comes back unchanged.
  // The next test has gaps of 2e-12 that must already give a true mean, so the switch has to lie
  // between the two.
  const PyResult<PyValue> same = log_mean_temperature_difference(dT, fv(60.0 * (1 + 5e-13)));
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value().float_value(), 60.0);
}

TEST(ProceduresExchangers, NearlyEqualDifferencesGiveAMeanBetweenThem) {
  // Close ends make the log-mean their arithmetic mean to within (dT1 - dT2)^2 / dT: the quotient
  // form lost all but a few digits of it and could land below both differences.
  const struct {
    double dT1, dT2;
  } cases[] = {{50, 50 + 1e-10}, {50 + 1e-10, 50}, {50, 50 * (1 + 2e-12)}, {50, 50.001}, {1e-3, 1e-3 * (1 + 1e-9)}};
  for (const auto& c : cases) {
    const PyResult<PyValue> mean = log_mean_temperature_difference(fv(c.dT1), fv(c.dT2));
    ASSERT_TRUE(mean.ok()) << c.dT1 << " " << c.dT2;
    const double lm = mean.value().float_value();
    // The bounds are strict: returning either end unchanged would fail.
    EXPECT_GT(lm, std::min(c.dT1, c.dT2)) << c.dT1 << " " << c.dT2;
    EXPECT_LT(lm, std::max(c.dT1, c.dT2)) << c.dT1 << " " << c.dT2;
    // The second term allows for the true distance between the two means. For 50 and 50.001 the
    // log-mean is about 1.7e-9 below the arithmetic mean, and the term allows 2e-8. The first term
    // covers rounding.
    EXPECT_NEAR(lm, (c.dT1 + c.dT2) / 2, 1e-14 * c.dT1 + std::pow(c.dT1 - c.dT2, 2) / c.dT1) << c.dT1 << " " << c.dT2;
  }
  // Through the hook the check agrees: the outputs pass their own residual.
  const NativeOutcome close = lmtd(350 + 50, 300 + 50 + 1e-10, 300, 350, "counterflow");
  // dT1 = 400 - 350 = 50 and dT2 is about 1e-10 larger, so the gap comes from subtracting
  // full-size temperatures, as in real input.
  const double dT1 = output(close, "dT1"), dT2 = output(close, "dT2");
  EXPECT_LT(dT1, dT2);
  EXPECT_GT(output(close, "lmtd"), dT1);
  EXPECT_LT(output(close, "lmtd"), dT2);
  EXPECT_LE(outputs(close).residual, 1e-12);
}

TEST(ProceduresExchangers, LmtdRefusalsInOrder) {
  // Both streams change in the right direction, but at the outlet end the hot stream is 10 K below
  // the cold one.
  EXPECT_EQ(refusal(lmtd(423.15, 333.15, 303.15, 343.15, "parallel")), kCrossing);
  // Here the hot stream warms; in the next line the cold stream cools. Either one alone is enough
  // for the direction message.
  EXPECT_EQ(refusal(lmtd(343.15, 363.15, 303.15, 343.15, "counterflow")), kDirection);
  EXPECT_EQ(refusal(lmtd(423.15, 363.15, 343.15, 303.15, "counterflow")), kDirection);
  // Broken both ways and crossing: the direction is reported.
  EXPECT_EQ(refusal(lmtd(300, 400, 350, 250, "parallel")), kDirection);
  EXPECT_EQ(refusal(lmtd(400, 350, 300, 350, "parallel")), kCrossing);  // dT2 exactly 0
}

TEST(ProceduresExchangers, LmtdResidualMeasuresEachOutput) {
  const PyValue given = str_dict({{"Th_in", fv(423.15)},
                                  {"Th_out", fv(363.15)},
                                  {"Tc_in", fv(303.15)},
                                  {"Tc_out", fv(343.15)},
                                  {"arrangement", new_py_str(std::string_view("counterflow"))}});
  const auto residual = [&](double lm, double dT1, double dT2) {
    const PyResult<PyValue> r = lmtd_residual(given, str_dict({{"lmtd", fv(lm)}, {"dT1", fv(dT1)}, {"dT2", fv(dT2)}}));
    return r.ok() ? r.value().float_value() : -1.0;
  };
  // With dT1 and dT2 left out the residual is an error, not a number.
  EXPECT_FALSE(lmtd_residual(given, str_dict({{"lmtd", fv(1.0)}})).ok());
  // In counterflow dT1 = 423.15 - 343.15 = 80 and dT2 = 363.15 - 303.15 = 60, so the log-mean is
  // 20 / ln(4/3) = 69.52.
  EXPECT_LE(residual(69.52118993564416, 80.0, 60.0), 1e-15);
  // The miss is taken on lmtd * ln(dT1 / dT2) = dT1 - dT2 and divided by the difference: 70 *
  // 0.28768 = 20.138 against 20 gives about 0.0069.
  EXPECT_NEAR(residual(70.0, 80.0, 60.0), std::fabs(70.0 * std::log(80.0 / 60.0) - 20.0) / 20.0, 1e-15);
}

TEST(ProceduresExchangers, EffectivenessNtuByArrangement) {
  // The smaller rate is 2000, so NTU = 3000 / 2000 = 1.5 and the rate ratio is 0.5. Parallel flow
  // gives (1 - exp(-2.25)) / 1.5 = 0.5964, and Q = 0.5964 * 2000 * 120 = 143136 W.
  const NativeOutcome parallel = rating(2000, 4000, 3000, 423.15, 303.15, "parallel");
  EXPECT_EQ(output_symbols(parallel), "Q,Th_out,Tc_out,effectiveness,NTU");
  EXPECT_EQ(output(parallel, "effectiveness"), 0.5964005169587571);
  EXPECT_EQ(output(parallel, "Q"), 143136.1240701017);
  EXPECT_EQ(output(parallel, "Th_out"), 351.58193796494913);
  EXPECT_EQ(output(parallel, "Tc_out"), 338.9340310175254);
  EXPECT_LE(outputs(parallel).residual, 1e-9);

  // Exchanging the rates keeps the rating and moves the other outlet more.
  const NativeOutcome swapped = rating(4000, 2000, 3000, 423.15, 303.15, "counterflow");
  // The cold stream now has the smaller rate. Q / 4000 cools the hot stream by 41.4 K and Q / 2000
  // warms the cold one by 82.9 K, while NTU stays at 1.5 because it is based on the smaller rate.
  EXPECT_EQ(output(swapped, "Q"), 165788.4979795);
  EXPECT_EQ(output(swapped, "Th_out"), 381.70287550512495);
  EXPECT_EQ(output(swapped, "Tc_out"), 386.04424898975);
  EXPECT_EQ(output(swapped, "NTU"), 1.5);
}

TEST(ProceduresExchangers, EqualCapacityRates) {
  // With equal rates the general counterflow expression becomes 0 / 0, so the limit NTU / (1 +
  // NTU) is needed. NTU is 1, Q = 0.5 * 1000 * 100 = 50000 W, and the hot stream cools by 50 K.
  const NativeOutcome counter = rating(1000, 1000, 1000, 400, 300, "counterflow");
  EXPECT_EQ(output(counter, "effectiveness"), 0.5);  // NTU / (1 + NTU)
  EXPECT_EQ(output(counter, "Th_out"), 350.0);
  EXPECT_EQ(outputs(counter).residual, 0.0);
  // Parallel flow needs no such limit: (1 - exp(-2)) / 2 = 0.4323.
  EXPECT_EQ(output(rating(1000, 1000, 1000, 400, 300, "parallel"), "effectiveness"), 0.43233235838169365);
  // As with the log-mean, a different capital letter is enough to select parallel flow.
  EXPECT_EQ(output(rating(1000, 1000, 1000, 400, 300, "Counterflow"), "effectiveness"), 0.43233235838169365);
}

TEST(ProceduresExchangers, RatingGuardsInOrder) {
  EXPECT_EQ(refusal(rating(2000, 4000, 3000, 293.15, 303.15, "counterflow")), kInlets);
  // Equal inlets leave nothing to drive the heat flow and are refused too.
  EXPECT_EQ(refusal(rating(2000, 4000, 3000, 303.15, 303.15, "counterflow")), kInlets);
  EXPECT_EQ(refusal(rating(2000, 4000, 0, 423.15, 303.15, "counterflow")), kRates);
  EXPECT_EQ(refusal(rating(-1, 4000, 3000, 423.15, 303.15, "counterflow")), kRates);
  // The cold rate is 0 and the inlets are reversed; the message shows that the rates are tested
  // first.
  EXPECT_EQ(refusal(rating(2000, 0, 3000, 293.15, 303.15, "parallel")), kRates);
}

TEST(ProceduresExchangers, VeryLargeNtuApproachesTheLimitsOfEachArrangement) {
  // NTU is 500,000, so the exponentials vanish. Counterflow can reach 1, but parallel flow stops
  // at 1 / (1 + 0.5), where both streams leave at the same temperature.
  EXPECT_EQ(output(rating(2000, 4000, 1e9, 423.15, 303.15, "counterflow"), "effectiveness"), 1.0);
  EXPECT_DOUBLE_EQ(output(rating(2000, 4000, 1e9, 423.15, 303.15, "parallel"), "effectiveness"), 1.0 / 1.5);
}

TEST(ProceduresExchangers, VeryUnequalStreamsPassTheirEnergyBalances) {
  // The stream with the large rate barely changes temperature; its outlet is exact to its last
  // digit, and that digit must not count as a miss of the balance.
  EXPECT_LE(outputs(rating(1e7, 1, 1, 400, 300, "counterflow")).residual, 1e-9);
  EXPECT_LE(outputs(rating(1e11, 4000, 3000, 423.15, 303.15, "counterflow")).residual, 1e-9);
  // Sweeps the rate ratio and the inlet difference with each stream in turn as the larger. At the
  // far corner, ratio 1e12 and 1e-3 K, the larger stream changes by less than the spacing of
  // doubles near 300, so its outlet cannot show the change at all.
  for (double ratio = 1e2; ratio <= 1e12; ratio *= 10)
    for (double difference = 1e-3; difference <= 1e3; difference *= 10)
      for (const char* arrangement : {"counterflow", "parallel"})
        for (bool hot_larger : {true, false}) {
          const double large = 3.7 * ratio, small = 3.7;
          const NativeOutcome rated = hot_larger ? rating(large, small, 5.1, 300 + difference, 300, arrangement)
                                                 : rating(small, large, 5.1, 300 + difference, 300, arrangement);
          EXPECT_LE(outputs(rated).residual, 1e-9) << ratio << " " << difference << " " << arrangement << " "
                                                   << hot_larger;
        }
}

TEST(ProceduresExchangers, AnOutletThatMissesItsBalanceIsCaught) {
  const NativeOutcome rated = rating(1e7, 1, 1, 400, 300, "counterflow");
  // These must repeat the inputs of the rating above, since the residual weighs the outputs
  // against them.
  const PyValue given = str_dict({{"C_hot", fv(1e7)}, {"C_cold", fv(1.0)}, {"UA", fv(1.0)}, {"Th_in", fv(400.0)},
                                  {"Tc_in", fv(300.0)}, {"arrangement", new_py_str(std::string_view("counterflow"))}});
  // Only the outlets vary; heat flow, effectiveness and NTU stay as rated, so a larger residual
  // can come only from the energy balances. An error becomes NaN, which fails both the upper and
  // the lower limits below.
  const auto residual = [&](double Th_out, double Tc_out) {
    const PyValue out = str_dict({{"Q", fv(output(rated, "Q"))}, {"Th_out", fv(Th_out)}, {"Tc_out", fv(Tc_out)},
                                  {"effectiveness", fv(output(rated, "effectiveness"))}, {"NTU", fv(1.0)}});
    const PyResult<PyValue> r = hx_effectiveness_ntu_residual(given, out);
    return r.ok() ? r.value().float_value() : std::nan("");
  };
  const double Th_out = output(rated, "Th_out"), Tc_out = output(rated, "Tc_out");
  EXPECT_LE(residual(Th_out, Tc_out), 1e-9);
  // A millionth of the inlet difference on either outlet is far beyond rounding.
  EXPECT_GT(residual(Th_out - 1e-4, Tc_out), 1e-9);
  // The cold rate is only 1, so this shift is 1e-4 W out of 63.2, a relative miss of about 1.6e-6.
  // On the hot side the same shift stands for 1000 W.
  EXPECT_GT(residual(Th_out, Tc_out + 1e-4), 1e-9);
}

}  // namespace
}  // namespace tq

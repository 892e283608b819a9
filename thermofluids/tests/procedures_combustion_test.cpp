// Combustion procedures: atom balances of the six fuels, the equivalence ratio and its guard, and
// the per-thread constant tables.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "procedure_bodies.h"
#include "procedure_values.h"
#include "procedures_support.h"

namespace tq {
namespace {

using namespace test;

NativeOutcome stoichiometric(const char* fuel) {
  return run_native_procedure("stoichiometric_air_fuel_ratio", inputs({{"fuel", text(fuel)}}));
}

NativeOutcome equivalence(const char* fuel, double afr) {
  return run_native_procedure("equivalence_ratio", inputs({{"fuel", text(fuel)}, {"afr", num(afr)}}));
}

TEST(ProceduresCombustion, AtomBalancesOfFuels) {
  const NativeOutcome methane = stoichiometric("methane");
  EXPECT_EQ(output(methane, "afr_stoich"), (2.0 * 137.33064) / (1 * 12.011 + 4 * 1.008));
  EXPECT_EQ(outputs(methane).residual, 0.0);
  const struct {
    const char* fuel;
    double afr, o2, air;
  } cases[] = {
      {"hydrogen", 34.060178571428565, 0.5, 2.38},  // no carbon
      {"propane", 15.571426627661744, 5.0, 23.799999999999997},
      {"acetylene", 13.185597972194486, 2.5, 11.899999999999999},
  };
  for (const auto& c : cases) {
    const NativeOutcome o = stoichiometric(c.fuel);
    EXPECT_EQ(output_symbols(o), "afr_stoich,o2_moles,air_moles");
    EXPECT_EQ(output(o, "afr_stoich"), c.afr) << c.fuel;
    EXPECT_EQ(output(o, "o2_moles"), c.o2) << c.fuel;
    EXPECT_EQ(output(o, "air_moles"), c.air) << c.fuel;
    EXPECT_LE(outputs(o).residual, 1e-15) << c.fuel;
  }
  // Whole numbers of O2 still come out as floats.
  const PyResult<PyValue> propane = compute_stoichiometric_air_fuel_ratio(new_py_str(std::string_view("propane")));
  ASSERT_TRUE(propane.ok());
  EXPECT_TRUE(procedure_values::item(propane.value(), "o2_moles").value().is(PyKind::Float));
}

TEST(ProceduresCombustion, EquivalenceRatio) {
  const double A = 17.120319142305053;
  const NativeOutcome at_stoichiometric = equivalence("methane", A);
  EXPECT_EQ(output(at_stoichiometric, "phi"), 1.0);
  EXPECT_EQ(output(at_stoichiometric, "excess_air"), 0.0);
  EXPECT_EQ(outputs(at_stoichiometric).residual, 0.0);
  EXPECT_EQ(output(equivalence("methane", 20), "excess_air"), 20 / A - 1);
}

TEST(ProceduresCombustion, ExtremeAirFuelRatiosPassTheirOwnCheck) {
  // With far too little air the excess is within an ulp of -1, correct to its last digit; the
  // check weighs the relation against the sizes of its terms, not against the tiny ratio alone.
  for (const char* fuel : {"hydrogen", "methane", "propane"})
    for (const double afr : {1e-6, 1e-3, 1.0, 1e6}) {
      const NativeOutcome o = equivalence(fuel, afr);
      EXPECT_LE(outputs(o).residual, 1e-9) << fuel << " at " << afr;
      EXPECT_EQ(output(o, "excess_air"), afr / output(o, "afr_stoich") - 1) << fuel << " at " << afr;
    }
  // An excess air off in its eighth digit still fails there.
  const double A = 34.060178571428565;
  const auto residual = [&](double excess_air) {
    const PyValue given = procedure_values::str_dict(
        {{"fuel", new_py_str(std::string_view("hydrogen"))}, {"afr", procedure_values::fv(1e-6)}});
    const PyResult<PyValue> r = equivalence_ratio_residual(
        given, procedure_values::str_dict({{"phi", procedure_values::fv(A / 1e-6)},
                                           {"afr_stoich", procedure_values::fv(A)},
                                           {"excess_air", procedure_values::fv(excess_air)}}));
    return r.ok() ? r.value().float_value() : -1.0;
  };
  EXPECT_LE(residual(1e-6 / A - 1), 1e-15);
  EXPECT_GT(residual((1e-6 / A - 1) * (1 + 1e-8)), 1e-9);
}

TEST(ProceduresCombustion, TheAirFuelRatioIsTestedBeforeTheFuelIsLookedUp) {
  for (double afr : {0.0, -3.0, std::nan("")})
    EXPECT_EQ(refusal(equivalence("butane", afr)), "the air-fuel ratio must be positive") << afr;
  // An unknown name is a defect of the caller (the choice input never lets one through).
  EXPECT_TRUE(not_handled(equivalence("butane", 15)));
  EXPECT_TRUE(not_handled(stoichiometric("Methane")));
}

TEST(ProceduresCombustion, ConstantTablesAreSharedWithinAThreadAndSeparateAcrossThreads) {
  const PyValue first = fuel_table();
  EXPECT_EQ(&fuel_table().box(), &first.box());
  EXPECT_EQ(&element_molar_masses().box(), &element_molar_masses().box());
  const PyBox* other = nullptr;
  std::thread([&] { other = &fuel_table().box(); }).join();
  EXPECT_NE(other, &first.box());
  EXPECT_EQ(air_mass_per_mole_o2().float_value(), 137.33064);
}

}  // namespace
}  // namespace tq

// Combustion procedures: the stoichiometric air-fuel ratio of a named fuel from its atom balance
// in air taken as O2 + 3.76 N2, and the equivalence ratio of a mixture.
#include "procedure_bodies.h"
#include "procedure_values.h"

namespace tq {

using namespace procedure_values;

namespace {

constexpr double kAirMolesPerO2 = 4.76;

struct FuelAtoms {
  PyValue carbon;
  PyValue hydrogen;
};

// The fuel's table entry taken apart: (formula, carbon atoms, hydrogen atoms).
PyResult<FuelAtoms> fuel_atoms(const PyValue& fuel) {
  TQ_LET(entry, py_getitem(fuel_table(), fuel));
  PyResult<std::vector<PyValue>> parts = py_iter_items(entry);
  if (!parts.ok()) return std::move(parts).error();
  if (parts.value().size() != 3) return PyError::value("not enough values to unpack");
  return FuelAtoms{parts.value()[1], parts.value()[2]};
}

// x M(C) + y M(H), g/mol
PyResult<PyValue> fuel_molar_mass(const FuelAtoms& atoms) {
  const PyValue masses = element_molar_masses();
  TQ_LET(carbon_mass, item(masses, "C"));
  TQ_LET(carbon, py_mul(atoms.carbon, carbon_mass));
  TQ_LET(hydrogen_mass, item(masses, "H"));
  TQ_LET(hydrogen, py_mul(atoms.hydrogen, hydrogen_mass));
  return py_add(carbon, hydrogen);
}

}  // namespace

// [1] Per-thread constants ------------------------------------------------------------------------

PyValue element_molar_masses() {
  thread_local const PyValue masses =
      str_dict({{"H", fv(1.008)}, {"C", fv(12.011)}, {"O", fv(15.999)}, {"N", fv(14.007)}});
  return masses;
}

PyValue fuel_table() {
  const auto fuel = [](std::string_view formula, std::int64_t carbon, std::int64_t hydrogen) {
    return new_py_tuple({new_py_str(formula), iv(carbon), iv(hydrogen)});
  };
  thread_local const PyValue table = str_dict({
      {"methane", fuel("CH4", 1, 4)},
      {"ethane", fuel("C2H6", 2, 6)},
      {"propane", fuel("C3H8", 3, 8)},
      {"ethylene", fuel("C2H4", 2, 4)},
      {"acetylene", fuel("C2H2", 2, 2)},
      {"hydrogen", fuel("H2", 0, 2)},
  });
  return table;
}

// Grams of air carrying one mole of O2: 2 x 15.999 + 3.76 x 2 x 14.007.
PyValue air_mass_per_mole_o2() {
  thread_local const PyValue mass = fv(137.33064);
  return mass;
}

// [2] Bodies ----------------------------------------------------------------------------------------

PyResult<PyValue> compute_stoichiometric_air_fuel_ratio(const PyValue& fuel) {
  PyResult<FuelAtoms> atoms = fuel_atoms(fuel);
  if (!atoms.ok()) return std::move(atoms).error();
  const auto& [x, y] = atoms.value();
  TQ_LET(hydrogen_o2, py_truediv(y, iv(4)));
  TQ_LET(o2_moles, py_add(x, hydrogen_o2));
  TQ_LET(air_mass, py_mul(o2_moles, air_mass_per_mole_o2()));
  TQ_LET(fuel_mass, fuel_molar_mass(atoms.value()));
  TQ_LET(afr_stoich, py_truediv(air_mass, fuel_mass));
  TQ_LET(air_moles, py_mul(fv(kAirMolesPerO2), o2_moles));
  return str_dict({{"afr_stoich", afr_stoich}, {"o2_moles", o2_moles}, {"air_moles", air_moles}});
}

PyResult<PyValue> compute_equivalence_ratio(const PyValue& fuel, const PyValue& afr) {
  TQ_TRUTH(positive, py_lt(iv(0), afr));
  if (!positive) return PyError::value("the air-fuel ratio must be positive");
  TQ_LET(stoich, compute_stoichiometric_air_fuel_ratio(fuel));
  TQ_LET(A, item(stoich, "afr_stoich"));
  TQ_LET(phi, py_truediv(A, afr));
  TQ_LET(lean, py_truediv(afr, A));
  TQ_LET(excess_air, py_sub(lean, iv(1)));
  return str_dict({{"phi", phi}, {"afr_stoich", A}, {"excess_air", excess_air}});
}

// [3] Residuals ---------------------------------------------------------------------------------------

PyResult<PyValue> stoichiometric_air_fuel_ratio_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(fuel, item(inputs, "fuel"));
  PyResult<FuelAtoms> atoms = fuel_atoms(fuel);
  if (!atoms.ok()) return std::move(atoms).error();
  const auto& [x, y] = atoms.value();
  TQ_LET(o2, item(outputs, "o2_moles"));
  TQ_LET(air, item(outputs, "air_moles"));
  TQ_LET(a, item(outputs, "afr_stoich"));

  // Oxygen atoms: 2 o2 = 2 x + y / 2.
  TQ_LET(oxygen_atoms, py_mul(iv(2), o2));
  TQ_LET(carbon_oxygen, py_mul(iv(2), x));
  TQ_LET(water_oxygen, py_truediv(y, iv(2)));
  TQ_LET(needed_oxygen, py_add(carbon_oxygen, water_oxygen));
  TQ_LET(oxygen_scale, py_mul(iv(2), o2));
  TQ_LET(oxygen_term, relative_gap(oxygen_atoms, needed_oxygen, oxygen_scale));

  // Air per O2: air = 4.76 o2.
  TQ_LET(expected_air, py_mul(fv(kAirMolesPerO2), o2));
  TQ_LET(air_term, relative_gap(air, expected_air, air));

  // Masses: a (x M_C + y M_H) = o2 x 137.33064.
  TQ_LET(fuel_mass, fuel_molar_mass(atoms.value()));
  TQ_LET(air_from_ratio, py_mul(a, fuel_mass));
  TQ_LET(air_mass, py_mul(o2, air_mass_per_mole_o2()));
  TQ_LET(air_mass_scale, py_mul(o2, air_mass_per_mole_o2()));
  TQ_LET(mass_term, relative_gap(air_from_ratio, air_mass, air_mass_scale));

  TQ_LET(sum, py_add(oxygen_term, air_term));
  return py_add(sum, mass_term);
}

PyResult<PyValue> equivalence_ratio_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(fuel, item(inputs, "fuel"));
  TQ_LET(stoich, compute_stoichiometric_air_fuel_ratio(fuel));
  TQ_LET(A, item(stoich, "afr_stoich"));
  TQ_LET(afr, item(inputs, "afr"));

  TQ_LET(phi, item(outputs, "phi"));
  TQ_LET(fuel_rich_afr, py_mul(phi, afr));
  TQ_LET(phi_term, relative_gap(fuel_rich_afr, A, A));

  TQ_LET(afr_stoich, item(outputs, "afr_stoich"));
  TQ_LET(stoich_term, relative_gap(afr_stoich, A, A));

  // (1 + excess_air) A = afr, measured against the sum of its terms' sizes, afr + A + |excess_air| A:
  // with far too little air the excess is within an ulp of -1, and 1 + excess_air keeps only the
  // digits that rounding at the size of 1 leaves, far fewer than afr alone would ask of it.
  TQ_LET(excess_air, item(outputs, "excess_air"));
  TQ_LET(air_factor, py_add(excess_air, iv(1)));
  TQ_LET(actual_afr, py_mul(air_factor, A));
  TQ_LET(excess_size, py_abs(excess_air));
  TQ_LET(excess_share, py_mul(excess_size, A));
  TQ_LET(stoich_and_excess, py_add(A, excess_share));
  TQ_LET(excess_scale, py_add(afr, stoich_and_excess));
  TQ_LET(excess_term, relative_gap(actual_afr, afr, excess_scale));

  TQ_LET(sum, py_add(phi_term, stoich_term));
  return py_add(sum, excess_term);
}

}  // namespace tq

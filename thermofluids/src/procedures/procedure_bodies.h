// The bodies of the thirteen native procedures, the routines they share, and their residuals.
// Every routine takes runtime values, leaves them unchanged, and answers a value or the error of
// the first operation that failed; a refusal is a Value error whose message says why.
#pragma once

#include <optional>

#include "py.h"

namespace tq {

// [1] Combustion ----------------------------------------------------------------------------------

// The calling thread's constants (shared copies of one value per thread).
PyValue element_molar_masses();
PyValue fuel_table();
PyValue air_mass_per_mole_o2();

PyResult<PyValue> compute_stoichiometric_air_fuel_ratio(const PyValue& fuel);
PyResult<PyValue> compute_equivalence_ratio(const PyValue& fuel, const PyValue& afr);
PyResult<PyValue> stoichiometric_air_fuel_ratio_residual(const PyValue& inputs, const PyValue& outputs);
PyResult<PyValue> equivalence_ratio_residual(const PyValue& inputs, const PyValue& outputs);

// [2] Fins ------------------------------------------------------------------------------------------

PyResult<PyValue> compute_pin_fin_efficiency(const PyValue& h, const PyValue& k, const PyValue& D,
                                             const PyValue& L);
PyResult<PyValue> pin_fin_efficiency_residual(const PyValue& inputs, const PyValue& outputs);

// [3] Psychrometrics ----------------------------------------------------------------------------------

// Saturation pressure of water vapour over ice or liquid water, Pa (the bare number).
PyResult<PyValue> compute_saturation_vapour_pressure(const PyValue& T);
// Nothing when 0 < RH <= 1, else the refusal (or the comparison's own error).
std::optional<PyError> read_relative_humidity(const PyValue& RH);
PyResult<PyValue> compute_humidity_ratio_from_relative_humidity(const PyValue& T, const PyValue& RH,
                                                                const PyValue& P);
PyResult<PyValue> compute_dew_point_temperature(const PyValue& T, const PyValue& RH);
PyResult<PyValue> compute_wet_bulb_temperature(const PyValue& T, const PyValue& RH, const PyValue& P);
// Halves [lo, hi] until its ends are neighbouring doubles, following the sign of f at lo.
PyResult<PyValue> bisect_root(const PyValue& f, const PyValue& lo, const PyValue& hi);
// The psychrometric relation W(T, T_wb, P).
PyResult<PyValue> humidity_ratio_from_wet_bulb(const PyValue& T, const PyValue& T_wb, const PyValue& P);

PyResult<PyValue> saturation_vapour_pressure_residual(const PyValue& inputs, const PyValue& outputs);
PyResult<PyValue> humidity_ratio_from_relative_humidity_residual(const PyValue& inputs,
                                                                 const PyValue& outputs);
PyResult<PyValue> dew_point_temperature_residual(const PyValue& inputs, const PyValue& outputs);
PyResult<PyValue> wet_bulb_temperature_residual(const PyValue& inputs, const PyValue& outputs);

// [4] Heat exchangers -------------------------------------------------------------------------------

PyResult<PyValue> compute_lmtd(const PyValue& Th_in, const PyValue& Th_out, const PyValue& Tc_in,
                               const PyValue& Tc_out, const PyValue& arrangement);
PyResult<PyValue> log_mean_temperature_difference(const PyValue& dT1, const PyValue& dT2);
PyResult<PyValue> lmtd_residual(const PyValue& inputs, const PyValue& outputs);

PyResult<PyValue> compute_hx_effectiveness_ntu(const PyValue& C_hot, const PyValue& C_cold,
                                               const PyValue& UA, const PyValue& Th_in,
                                               const PyValue& Tc_in, const PyValue& arrangement);
PyResult<PyValue> arrangement_effectiveness(const PyValue& NTU, const PyValue& Cr,
                                            const PyValue& arrangement);
PyResult<PyValue> hx_effectiveness_ntu_residual(const PyValue& inputs, const PyValue& outputs);

// [5] Friction and convection correlations ------------------------------------------------------------

PyResult<PyValue> compute_colebrook_friction_factor(const PyValue& Re, const PyValue& eD);
PyResult<PyValue> colebrook_friction_factor_residual(const PyValue& inputs, const PyValue& outputs);

PyResult<PyValue> compute_gnielinski_nusselt(const PyValue& Re, const PyValue& Pr, const PyValue& f);
PyResult<PyValue> gnielinski_nusselt_residual(const PyValue& inputs, const PyValue& outputs);

PyResult<PyValue> compute_churchill_bernstein_cylinder(const PyValue& Re, const PyValue& Pr);
PyResult<PyValue> churchill_bernstein_cylinder_residual(const PyValue& inputs, const PyValue& outputs);

PyResult<PyValue> compute_churchill_chu_vertical_plate(const PyValue& Ra, const PyValue& Pr);
PyResult<PyValue> churchill_chu_vertical_plate_residual(const PyValue& inputs, const PyValue& outputs);

}  // namespace tq

// Pin fin efficiency: a straight fin of circular section with an insulated tip under
// one-dimensional conduction, efficiency = tanh(mL) / mL with m = sqrt(4h / (kD)).
#include "procedure_bodies.h"
#include "procedure_values.h"

namespace tq {

using namespace procedure_values;

namespace {

// m L = sqrt(4h / (kD)) L
PyResult<PyValue> fin_parameter(const PyValue& h, const PyValue& k, const PyValue& D, const PyValue& L) {
  // k and D must be nonzero here because their product is the divisor; compute_pin_fin_efficiency
  // rejects nonpositive values before calling, while the residual calls this without that test.
  TQ_LET(convection, py_mul(iv(4), h));
  TQ_LET(conduction, py_mul(k, D));
  TQ_LET(m_squared, py_truediv(convection, conduction));
  TQ_LET(m, math("sqrt", m_squared));
  return py_mul(m, L);
}

}  // namespace

PyResult<PyValue> compute_pin_fin_efficiency(const PyValue& h, const PyValue& k, const PyValue& D,
                                             const PyValue& L) {
  const PyValue all[] = {h, k, D, L};
  // Testing only the smallest of the four is enough: if it is above zero, so are the others.
  TQ_LET(smallest, py_min_max(all, false));
  TQ_TRUTH(not_positive, py_le(smallest, iv(0)));
  if (not_positive) return PyError::value("h, k, D and L must be positive");
  // With h = 25, k = 100, D = 0.01 and L = 0.1, m = sqrt(100 / 1) = 10, so mL = 1 and the
  // efficiency is tanh(1) / 1, about 0.762.
  TQ_LET(mL, fin_parameter(h, k, D, L));
  TQ_LET(tanh_mL, math("tanh", mL));
  TQ_LET(efficiency, py_truediv(tanh_mL, mL));
  return str_dict({{"efficiency", efficiency}, {"mL", mL}});
}

PyResult<PyValue> pin_fin_efficiency_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(h, item(inputs, "h"));
  TQ_LET(k, item(inputs, "k"));
  TQ_LET(D, item(inputs, "D"));
  TQ_LET(L, item(inputs, "L"));
  TQ_LET(efficiency, item(outputs, "efficiency"));
  TQ_LET(mL, item(outputs, "mL"));
  // Recomputed from the inputs, so that an error in the reported mL cannot carry over into the
  // efficiency check.
  TQ_LET(mL_expected, fin_parameter(h, k, D, L));
  TQ_LET(tanh_mL, math("tanh", mL_expected));
  // The definition multiplied out: efficiency times mL is compared with tanh(mL).
  TQ_LET(heat_ratio, py_mul(efficiency, mL_expected));
  TQ_LET(efficiency_term, relative_gap(heat_ratio, tanh_mL, tanh_mL));
  TQ_LET(parameter_term, relative_gap(mL, mL_expected, mL_expected));
  return py_add(efficiency_term, parameter_term);
}

}  // namespace tq

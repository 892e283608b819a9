// Heat-exchanger procedures: the log-mean temperature difference of given terminal temperatures,
// and rating by the effectiveness-NTU method for counterflow and parallel flow.
#include "procedure_bodies.h"
#include "procedure_values.h"

namespace tq {

using namespace procedure_values;

namespace {

constexpr double kEqualDifferences = 1e-12;  // relative to the larger terminal difference
constexpr double kBalanced = 1e-12;          // absolute, on the capacity ratio
constexpr double kTemperatureResolution = 1e-6;  // relative, floor of an energy balance's scale

bool is_counterflow(const PyValue& arrangement) {
  return py_values_equal(arrangement, new_py_str(std::string_view("counterflow")));
}

struct TerminalDifferences {
  PyValue hot_inlet_end;
  PyValue other_end;
};

// dT1 at the end where the hot stream enters, dT2 at the other.
PyResult<TerminalDifferences> terminal_differences(const PyValue& Th_in, const PyValue& Th_out,
                                                   const PyValue& Tc_in, const PyValue& Tc_out,
                                                   const PyValue& arrangement) {
  const bool counter = is_counterflow(arrangement);
  TQ_LET(dT1, py_sub(Th_in, counter ? Tc_out : Tc_in));
  TQ_LET(dT2, py_sub(Th_out, counter ? Tc_in : Tc_out));
  return TerminalDifferences{dT1, dT2};
}

// |dT1 - dT2| <= 1e-12 max(dT1, dT2): the log-mean is dT1 itself.
PyResult<PyValue> differences_equal(const PyValue& dT1, const PyValue& dT2) {
  TQ_LET(difference, py_sub(dT1, dT2));
  TQ_LET(magnitude, py_abs(difference));
  const PyValue pair[] = {dT1, dT2};
  TQ_LET(larger, py_min_max(pair, true));
  TQ_LET(tolerance, py_mul(fv(kEqualDifferences), larger));
  return py_le(magnitude, tolerance);
}

// ln(dT1 / dT2) as log1p((dT1 - dT2) / dT2): the quotient of nearly equal differences rounds
// to within an ulp of 1, and its logarithm would keep none of the digits that the mean needs.
PyResult<PyValue> log_of_ratio(const PyValue& difference, const PyValue& dT2) {
  TQ_LET(excess, py_truediv(difference, dT2));
  return math("log1p", excess);
}

// The smaller and the larger heat capacity rate; of equal rates both are the hot one.
struct Rating {
  PyValue Cmin, Cmax;
};

PyResult<Rating> capacity_rates(const PyValue& C_hot, const PyValue& C_cold) {
  const PyValue pair[] = {C_hot, C_cold};
  TQ_LET(Cmin, py_min_max(pair, false));
  TQ_LET(Cmax, py_min_max(pair, true));
  return Rating{Cmin, Cmax};
}

// How far a stream's temperature change misses Q / C, relative to the inlet difference. Compared
// as C times the change against Q, the rounding of an outlet temperature would be multiplied by
// C / Cmin, which for very unequal streams lifts an outlet exact to its last digit above the
// threshold. The scale never falls below a millionth of the temperatures themselves, whose last
// digit an outlet cannot resolve beyond.
PyResult<PyValue> balance_gap(const PyValue& change, const PyValue& Q, const PyValue& C, const PyValue& scale) {
  TQ_LET(expected_change, py_truediv(Q, C));
  return relative_gap(change, expected_change, scale);
}

PyResult<PyValue> balance_scale(const PyValue& Th_in, const PyValue& Tc_in, const PyValue& inlet_difference) {
  TQ_LET(hot_size, py_abs(Th_in));
  TQ_LET(cold_size, py_abs(Tc_in));
  const PyValue sizes[] = {hot_size, cold_size};
  TQ_LET(largest, py_min_max(sizes, true));
  TQ_LET(resolution, py_mul(fv(kTemperatureResolution), largest));
  return py_add(inlet_difference, resolution);
}

}  // namespace

// [1] Log-mean temperature difference -------------------------------------------------------------

PyResult<PyValue> log_mean_temperature_difference(const PyValue& dT1, const PyValue& dT2) {
  TQ_TRUTH(crossed, py_le(dT1, iv(0)));
  if (!crossed) {
    TQ_TRUTH(other_crossed, py_le(dT2, iv(0)));
    crossed = other_crossed;
  }
  if (crossed)
    return PyError::value("each terminal temperature difference must be positive (the streams' temperatures cross)");
  TQ_TRUTH(equal, differences_equal(dT1, dT2));
  if (equal) return dT1;
  TQ_LET(difference, py_sub(dT1, dT2));
  TQ_LET(log_ratio, log_of_ratio(difference, dT2));
  return py_truediv(difference, log_ratio);
}

PyResult<PyValue> compute_lmtd(const PyValue& Th_in, const PyValue& Th_out, const PyValue& Tc_in,
                               const PyValue& Tc_out, const PyValue& arrangement) {
  TQ_TRUTH(wrong_way, py_lt(Th_in, Th_out));
  if (!wrong_way) {
    TQ_TRUTH(cold_cools, py_lt(Tc_out, Tc_in));
    wrong_way = cold_cools;
  }
  if (wrong_way) return PyError::value("the hot stream must cool and the cold stream must warm");
  PyResult<TerminalDifferences> ends = terminal_differences(Th_in, Th_out, Tc_in, Tc_out, arrangement);
  if (!ends.ok()) return std::move(ends).error();
  const auto& [dT1, dT2] = ends.value();
  TQ_LET(lmtd, log_mean_temperature_difference(dT1, dT2));
  return str_dict({{"lmtd", lmtd}, {"dT1", dT1}, {"dT2", dT2}});
}

PyResult<PyValue> lmtd_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(dT1, item(outputs, "dT1"));
  TQ_LET(dT2, item(outputs, "dT2"));
  TQ_LET(lmtd, item(outputs, "lmtd"));
  TQ_LET(arrangement, item(inputs, "arrangement"));
  TQ_LET(Th_in, item(inputs, "Th_in"));
  TQ_LET(Th_out, item(inputs, "Th_out"));
  TQ_LET(Tc_in, item(inputs, "Tc_in"));
  TQ_LET(Tc_out, item(inputs, "Tc_out"));
  PyResult<TerminalDifferences> ends = terminal_differences(Th_in, Th_out, Tc_in, Tc_out, arrangement);
  if (!ends.ok()) return std::move(ends).error();
  const auto& [e1, e2] = ends.value();

  TQ_LET(e1_size, py_abs(e1));
  TQ_LET(r1, relative_gap(dT1, e1, e1_size));
  TQ_LET(e2_size, py_abs(e2));
  TQ_LET(r2, relative_gap(dT2, e2, e2_size));

  PyValue r3;
  TQ_TRUTH(equal, differences_equal(dT1, dT2));
  if (equal) {
    TQ_SET(r3, relative_gap(lmtd, dT1, dT1));
  } else {
    // lmtd ln(dT1 / dT2) = dT1 - dT2, multiplied out
    TQ_LET(difference, py_sub(dT1, dT2));
    TQ_LET(log_ratio, log_of_ratio(difference, dT2));
    TQ_LET(lhs, py_mul(lmtd, log_ratio));
    TQ_LET(difference_size, py_abs(difference));
    TQ_SET(r3, relative_gap(lhs, difference, difference_size));
  }
  TQ_LET(sum, py_add(r1, r2));
  return py_add(sum, r3);
}

// [2] Effectiveness-NTU ---------------------------------------------------------------------------

PyResult<PyValue> arrangement_effectiveness(const PyValue& NTU, const PyValue& Cr, const PyValue& arrangement) {
  if (is_counterflow(arrangement)) {
    TQ_LET(unbalance, py_sub(iv(1), Cr));
    TQ_LET(unbalance_size, py_abs(unbalance));
    TQ_TRUTH(balanced, py_lt(unbalance_size, fv(kBalanced)));
    if (balanced) {
      // The general relation would divide zero by zero here.
      TQ_LET(denominator, py_add(iv(1), NTU));
      return py_truediv(NTU, denominator);
    }
    TQ_LET(minus_NTU, py_neg(NTU));
    TQ_LET(factor, py_sub(iv(1), Cr));
    TQ_LET(exponent, py_mul(minus_NTU, factor));
    TQ_LET(e, math("exp", exponent));
    TQ_LET(numerator, py_sub(iv(1), e));
    TQ_LET(ratio_e, py_mul(Cr, e));
    TQ_LET(denominator, py_sub(iv(1), ratio_e));
    return py_truediv(numerator, denominator);
  }
  TQ_LET(minus_NTU, py_neg(NTU));
  TQ_LET(factor, py_add(iv(1), Cr));
  TQ_LET(exponent, py_mul(minus_NTU, factor));
  TQ_LET(e, math("exp", exponent));
  TQ_LET(numerator, py_sub(iv(1), e));
  TQ_LET(denominator, py_add(iv(1), Cr));
  return py_truediv(numerator, denominator);
}

PyResult<PyValue> compute_hx_effectiveness_ntu(const PyValue& C_hot, const PyValue& C_cold,
                                               const PyValue& UA, const PyValue& Th_in,
                                               const PyValue& Tc_in, const PyValue& arrangement) {
  const PyValue conductances[] = {C_hot, C_cold, UA};
  TQ_LET(smallest, py_min_max(conductances, false));
  TQ_TRUTH(not_positive, py_le(smallest, iv(0)));
  if (not_positive) return PyError::value("heat capacity rates and UA must be positive");
  TQ_TRUTH(not_hotter, py_le(Th_in, Tc_in));
  if (not_hotter) return PyError::value("the hot inlet must be hotter than the cold inlet");
  PyResult<Rating> rates = capacity_rates(C_hot, C_cold);
  if (!rates.ok()) return std::move(rates).error();
  const auto& [Cmin, Cmax] = rates.value();
  TQ_LET(NTU, py_truediv(UA, Cmin));
  TQ_LET(Cr, py_truediv(Cmin, Cmax));
  TQ_LET(effectiveness, arrangement_effectiveness(NTU, Cr, arrangement));
  TQ_LET(rate, py_mul(effectiveness, Cmin));
  TQ_LET(inlet_difference, py_sub(Th_in, Tc_in));
  TQ_LET(Q, py_mul(rate, inlet_difference));
  TQ_LET(hot_drop, py_truediv(Q, C_hot));
  TQ_LET(Th_out, py_sub(Th_in, hot_drop));
  TQ_LET(cold_rise, py_truediv(Q, C_cold));
  TQ_LET(Tc_out, py_add(Tc_in, cold_rise));
  return str_dict({{"Q", Q}, {"Th_out", Th_out}, {"Tc_out", Tc_out}, {"effectiveness", effectiveness}, {"NTU", NTU}});
}

PyResult<PyValue> hx_effectiveness_ntu_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(C_hot, item(inputs, "C_hot"));
  TQ_LET(C_cold, item(inputs, "C_cold"));
  TQ_LET(UA, item(inputs, "UA"));
  TQ_LET(Th_in, item(inputs, "Th_in"));
  TQ_LET(Tc_in, item(inputs, "Tc_in"));
  TQ_LET(arrangement, item(inputs, "arrangement"));
  PyResult<Rating> rates = capacity_rates(C_hot, C_cold);
  if (!rates.ok()) return std::move(rates).error();
  const auto& [Cmin, Cmax] = rates.value();
  TQ_LET(NTU_expected, py_truediv(UA, Cmin));
  TQ_LET(Cr_expected, py_truediv(Cmin, Cmax));
  TQ_LET(effectiveness_expected, arrangement_effectiveness(NTU_expected, Cr_expected, arrangement));
  TQ_LET(inlet_difference, py_sub(Th_in, Tc_in));
  TQ_LET(largest_rate, py_mul(Cmin, inlet_difference));

  TQ_LET(effectiveness, item(outputs, "effectiveness"));
  TQ_LET(sum, relative_gap(effectiveness, effectiveness_expected, effectiveness_expected));

  TQ_LET(Q, item(outputs, "Q"));
  TQ_LET(Q_expected, py_mul(effectiveness_expected, largest_rate));
  TQ_LET(rate_term, relative_gap(Q, Q_expected, largest_rate));
  TQ_SET(sum, py_add(sum, rate_term));

  // The two energy balances, each as a temperature change.
  TQ_LET(scale, balance_scale(Th_in, Tc_in, inlet_difference));
  TQ_LET(Th_out, item(outputs, "Th_out"));
  TQ_LET(hot_drop, py_sub(Th_in, Th_out));
  TQ_LET(hot_term, balance_gap(hot_drop, Q, C_hot, scale));
  TQ_SET(sum, py_add(sum, hot_term));

  TQ_LET(Tc_out, item(outputs, "Tc_out"));
  TQ_LET(cold_rise, py_sub(Tc_out, Tc_in));
  TQ_LET(cold_term, balance_gap(cold_rise, Q, C_cold, scale));
  TQ_SET(sum, py_add(sum, cold_term));

  TQ_LET(NTU, item(outputs, "NTU"));
  TQ_LET(NTU_again, py_truediv(UA, Cmin));
  TQ_LET(ntu_term, relative_gap(NTU, NTU_again, NTU));
  return py_add(sum, ntu_term);
}

}  // namespace tq

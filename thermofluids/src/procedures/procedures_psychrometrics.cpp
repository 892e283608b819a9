// Psychrometric procedures: saturation pressure of water vapour (Hyland-Wexler, as the ASHRAE
// handbook gives it), humidity ratio, dew point and thermodynamic wet bulb, the last two found by
// bisection to the last digit.
#include <array>

#include "procedure_bodies.h"
#include "procedure_values.h"

namespace tq {

using namespace procedure_values;

namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kMolarMassRatio = 0.621945;  // M_water / M_dry air
constexpr double kDewBracketLow = 173.15;     // -100 °C, where the saturation pressure ends
constexpr double kWetBulbBracketGap = 1e-09;
constexpr int kMaxHalvings = 200;

// ln p_ws = c_inv / T + c0 + c1 T + c2 T^2 + c3 T^3 [+ c4 T^4] + c_log ln T
struct SaturationCoefficients {
  double c_inv, c0, c1;
  std::array<double, 3> powers;  // of T^2, T^3, T^4
  int power_count;
  double c_log;
};

constexpr SaturationCoefficients kOverIce{
    -5674.5359, 6.3925247, -9.677843e-03, {6.2215701e-07, 2.0747825e-09, -9.484024e-13}, 3, 4.1635019};
constexpr SaturationCoefficients kOverWater{
    -5800.2206, 1.3914993, -4.8640239e-02, {4.1764768e-05, -1.4452093e-08, 0.0}, 2, 6.5459673};

PyResult<PyValue> log_saturation_pressure(const PyValue& T, const SaturationCoefficients& c) {
  TQ_LET(sum, py_truediv(fv(c.c_inv), T));
  TQ_SET(sum, py_add(sum, fv(c.c0)));
  TQ_LET(linear, py_mul(fv(c.c1), T));
  TQ_SET(sum, py_add(sum, linear));
  for (int i = 0; i < c.power_count; ++i) {
    TQ_LET(power, py_pow(T, iv(i + 2)));
    TQ_LET(term, py_mul(fv(c.powers[i]), power));
    TQ_SET(sum, py_add(sum, term));
  }
  TQ_LET(ln_T, math("log", T));
  TQ_LET(log_term, py_mul(fv(c.c_log), ln_T));
  return py_add(sum, log_term);
}

PyValue first_argument(std::span<const PyValue> args) { return args.empty() ? PyValue::none() : args[0]; }

// p_ws(x) - p_v
PyValue dew_point_gap(PyValue p_v) {
  return new_py_function([p_v](std::span<const PyValue> args) -> PyResult<PyValue> {
    TQ_LET(p_ws, compute_saturation_vapour_pressure(first_argument(args)));
    return py_sub(p_ws, p_v);
  });
}

// W(T, x, P) - W
PyValue wet_bulb_gap(PyValue T, PyValue P, PyValue W) {
  return new_py_function([T, P, W](std::span<const PyValue> args) -> PyResult<PyValue> {
    TQ_LET(w, humidity_ratio_from_wet_bulb(T, first_argument(args), P));
    return py_sub(w, W);
  });
}

bool saturated(const PyValue& RH) { return py_values_equal(RH, iv(1)); }

// The upper end of the wet-bulb bracket: T, or the boiling point at P when T lies above it. The
// saturation humidity ratio has its pole where water boils, so a bracket reaching past it would
// hold a sign change with no root; the wet bulb itself lies below it, the vapour being thinner
// than P.
PyResult<PyValue> wet_bulb_bracket_top(const PyValue& T, const PyValue& P, const PyValue& T_dew) {
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T));
  TQ_TRUTH(boils, py_le(P, p_ws));
  if (!boils) return T;
  return bisect_root(dew_point_gap(P), T_dew, T);
}

}  // namespace

// [1] Saturation pressure and humidity ratio -------------------------------------------------------

PyResult<PyValue> compute_saturation_vapour_pressure(const PyValue& T) {
  TQ_LET(t, py_sub(T, fv(kKelvinOffset)));
  TQ_TRUTH(in_range, py_le(iv(-100), t));
  if (in_range) {
    TQ_TRUTH(below_top, py_le(t, iv(200)));
    in_range = below_top;
  }
  if (!in_range) return PyError::value("temperature must lie between -100 °C and 200 °C");
  TQ_TRUTH(over_ice, py_le(t, fv(0.01)));
  TQ_LET(ln_p, log_saturation_pressure(T, over_ice ? kOverIce : kOverWater));
  return math("exp", ln_p);
}

std::optional<PyError> read_relative_humidity(const PyValue& RH) {
  TQ_TRUTH(acceptable, py_lt(iv(0), RH));
  if (acceptable) {
    TQ_TRUTH(at_most_one, py_le(RH, iv(1)));
    acceptable = at_most_one;
  }
  if (!acceptable)
    return PyError::value("relative humidity must be a fraction between 0 and 1 (or a percentage written with %)");
  return std::nullopt;
}

PyResult<PyValue> compute_humidity_ratio_from_relative_humidity(const PyValue& T, const PyValue& RH,
                                                                const PyValue& P) {
  if (std::optional<PyError> refused = read_relative_humidity(RH)) return std::move(*refused);
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T));
  TQ_LET(p_v, py_mul(RH, p_ws));
  TQ_TRUTH(below_total, py_lt(p_v, P));
  if (!below_total) return PyError::value("the total pressure must exceed the vapour pressure");
  TQ_LET(numerator, py_mul(fv(kMolarMassRatio), p_v));
  TQ_LET(dry_air, py_sub(P, p_v));
  TQ_LET(W, py_truediv(numerator, dry_air));
  return str_dict({{"W", W}, {"p_v", p_v}});
}

PyResult<PyValue> saturation_vapour_pressure_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(T, item(inputs, "T"));
  TQ_LET(p_sat, item(outputs, "p_sat"));
  TQ_LET(expected, compute_saturation_vapour_pressure(T));
  TQ_LET(difference, py_sub(p_sat, expected));
  TQ_LET(magnitude, py_abs(difference));
  TQ_LET(divisor, compute_saturation_vapour_pressure(T));
  return py_truediv(magnitude, divisor);
}

PyResult<PyValue> humidity_ratio_from_relative_humidity_residual(const PyValue& inputs,
                                                                 const PyValue& outputs) {
  TQ_LET(T, item(inputs, "T"));
  TQ_LET(RH, item(inputs, "RH"));
  TQ_LET(P, item(inputs, "P"));
  TQ_LET(W, item(outputs, "W"));
  TQ_LET(p_v, item(outputs, "p_v"));
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T));
  TQ_LET(p_v_expected, py_mul(RH, p_ws));
  // W (P - p_v*) = 0.621945 p_v*, multiplied out
  TQ_LET(dry_air, py_sub(P, p_v_expected));
  TQ_LET(lhs, py_mul(W, dry_air));
  TQ_LET(rhs, py_mul(fv(kMolarMassRatio), p_v_expected));
  TQ_LET(scale, py_mul(fv(kMolarMassRatio), p_v_expected));
  TQ_LET(ratio_term, relative_gap(lhs, rhs, scale));
  TQ_LET(vapour_term, relative_gap(p_v, p_v_expected, p_v_expected));
  return py_add(ratio_term, vapour_term);
}

// [2] Bisection, dew point and wet bulb ---------------------------------------------------------------

PyResult<PyValue> bisect_root(const PyValue& f, const PyValue& lo_start, const PyValue& hi_start) {
  if (!f.is(PyKind::Function)) return PyError::type("object is not callable");
  PyValue lo = lo_start, hi = hi_start;
  TQ_LET(f_lo, py_call(f, std::span<const PyValue>(&lo, 1)));
  for (int halving = 0; halving < kMaxHalvings; ++halving) {
    TQ_LET(sum, py_add(lo, hi));
    TQ_LET(mid, py_mul(fv(0.5), sum));
    if (py_values_equal(mid, lo) || py_values_equal(mid, hi)) break;
    TQ_LET(f_mid, py_call(f, std::span<const PyValue>(&mid, 1)));
    TQ_TRUTH(mid_negative, py_lt(f_mid, iv(0)));
    TQ_TRUTH(lo_negative, py_lt(f_lo, iv(0)));
    if (mid_negative == lo_negative) {
      lo = mid;
      f_lo = f_mid;
    } else {
      hi = mid;
    }
  }
  TQ_LET(sum, py_add(lo, hi));
  return py_mul(fv(0.5), sum);
}

PyResult<PyValue> humidity_ratio_from_wet_bulb(const PyValue& T, const PyValue& T_wb, const PyValue& P) {
  TQ_LET(t, py_sub(T, fv(kKelvinOffset)));
  TQ_LET(t_wb, py_sub(T_wb, fv(kKelvinOffset)));
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T_wb));
  TQ_LET(saturated_numerator, py_mul(fv(kMolarMassRatio), p_ws));
  TQ_LET(saturated_dry_air, py_sub(P, p_ws));
  TQ_LET(W_s, py_truediv(saturated_numerator, saturated_dry_air));
  TQ_TRUTH(over_water, py_le(iv(0), t_wb));
  // Over water the latent heat and the liquid's heat; over ice those of ice.
  const std::int64_t latent = over_water ? 2501 : 2830;
  const double condensate = over_water ? 2.326 : 0.24;
  const double condensate_den = over_water ? 4.186 : 2.1;
  TQ_LET(cond_term, py_mul(fv(condensate), t_wb));
  TQ_LET(latent_less, py_sub(iv(latent), cond_term));
  TQ_LET(scaled, py_mul(latent_less, W_s));
  TQ_LET(depression, py_sub(t, t_wb));
  TQ_LET(sensible, py_mul(fv(1.006), depression));
  TQ_LET(numerator, py_sub(scaled, sensible));
  TQ_LET(vapour_term, py_mul(fv(1.86), t));
  TQ_LET(latent_more, py_add(iv(latent), vapour_term));
  TQ_LET(den_term, py_mul(fv(condensate_den), t_wb));
  TQ_LET(denominator, py_sub(latent_more, den_term));
  return py_truediv(numerator, denominator);
}

PyResult<PyValue> compute_dew_point_temperature(const PyValue& T, const PyValue& RH) {
  if (std::optional<PyError> refused = read_relative_humidity(RH)) return std::move(*refused);
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T));
  TQ_LET(p_v, py_mul(RH, p_ws));
  PyValue T_dew = T;
  if (!saturated(RH)) {
    // Vapour thinner than saturation at the bottom of the range has its dew point below it, where
    // the bracket would hold no root.
    TQ_LET(p_ws_lowest, compute_saturation_vapour_pressure(fv(kDewBracketLow)));
    TQ_TRUTH(too_dry, py_lt(p_v, p_ws_lowest));
    if (too_dry)
      return PyError::value("the dew point lies below -100 °C, outside the range of -100 °C to 200 °C that this "
                            "procedure covers");
    TQ_SET(T_dew, bisect_root(dew_point_gap(p_v), fv(kDewBracketLow), T));
  }
  return str_dict({{"T_dew", T_dew}, {"p_v", p_v}});
}

PyResult<PyValue> compute_wet_bulb_temperature(const PyValue& T, const PyValue& RH, const PyValue& P) {
  TQ_LET(humidity, compute_humidity_ratio_from_relative_humidity(T, RH, P));
  TQ_LET(W, item(humidity, "W"));
  TQ_LET(dew, compute_dew_point_temperature(T, RH));
  TQ_LET(T_dew, item(dew, "T_dew"));
  PyValue T_wb = T;
  if (!saturated(RH)) {
    // A bracket starting just below the dew point keeps the root inside when W is exact there; it
    // never starts below the range of the saturation pressure, where the wet bulb cannot lie.
    TQ_LET(below_dew, py_sub(T_dew, fv(kWetBulbBracketGap)));
    const PyValue ends[] = {below_dew, fv(kDewBracketLow)};
    TQ_LET(lo, py_min_max(ends, true));
    TQ_LET(hi, wet_bulb_bracket_top(T, P, T_dew));
    TQ_SET(T_wb, bisect_root(wet_bulb_gap(T, P, W), lo, hi));
  }
  return str_dict({{"T_wb", T_wb}, {"W", W}});
}

PyResult<PyValue> dew_point_temperature_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(T, item(inputs, "T"));
  TQ_LET(RH, item(inputs, "RH"));
  TQ_LET(T_dew, item(outputs, "T_dew"));
  TQ_LET(p_v, item(outputs, "p_v"));
  TQ_LET(p_ws, compute_saturation_vapour_pressure(T));
  TQ_LET(p_v_expected, py_mul(RH, p_ws));
  TQ_LET(p_ws_dew, compute_saturation_vapour_pressure(T_dew));
  TQ_LET(dew_term, relative_gap(p_ws_dew, p_v_expected, p_v_expected));
  TQ_LET(vapour_term, relative_gap(p_v, p_v_expected, p_v_expected));
  return py_add(dew_term, vapour_term);
}

PyResult<PyValue> wet_bulb_temperature_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(T, item(inputs, "T"));
  TQ_LET(RH, item(inputs, "RH"));
  TQ_LET(P, item(inputs, "P"));
  TQ_LET(T_wb, item(outputs, "T_wb"));
  TQ_LET(W, item(outputs, "W"));
  TQ_LET(humidity, compute_humidity_ratio_from_relative_humidity(T, RH, P));
  TQ_LET(W_expected, item(humidity, "W"));
  TQ_LET(W_wet_bulb, humidity_ratio_from_wet_bulb(T, T_wb, P));
  TQ_LET(wet_bulb_term, relative_gap(W_wet_bulb, W_expected, W_expected));
  TQ_LET(ratio_term, relative_gap(W, W_expected, W_expected));
  return py_add(wet_bulb_term, ratio_term);
}

}  // namespace tq

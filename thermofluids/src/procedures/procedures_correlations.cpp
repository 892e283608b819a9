// Friction and convection correlations: the Colebrook friction factor by Newton's method from a
// Swamee-Jain start, Gnielinski for turbulent pipe flow, Churchill-Bernstein for a cylinder in
// cross flow and Churchill-Chu for natural convection on a vertical plate.
#include <limits>

#include "procedure_bodies.h"
#include "procedure_values.h"

namespace tq {

using namespace procedure_values;

namespace {

// Reaching this cap is not an error: the last x is used, and the residual shows how good it is.
constexpr int kMaxNewtonSteps = 100;
// Relative to the size of x and only a few rounding units wide: at x near 7.5 the last step may be
// at most about 7.5e-15.
constexpr double kNewtonTolerance = 1e-15;

// For outputs whose defect cannot be worked out at all. It exceeds any limit, whereas returning an
// error would leave the residual as NaN.
PyValue infinite_residual() { return fv(std::numeric_limits<double>::infinity()); }

// The exponents written as quotients of integers: the doubles nearest to them.
constexpr double kTwoThirds = 2.0 / 3.0;
// The operands must be doubles: the integer quotient 1 / 3 would be 0 and every power taken with
// it would be 1.
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kNineSixteenths = 9.0 / 16.0;
constexpr double kEightTwentySevenths = 8.0 / 27.0;

// [1] Colebrook helpers ------------------------------------------------------------------------------

// eD / 3.7: the roughness part of the Colebrook logarithm's argument.
PyResult<PyValue> roughness_term(const PyValue& eD) { return py_truediv(eD, fv(3.7)); }

// f0 = 0.25 / log10(eD/3.7 + 5.74/Re^0.9)^2, returned as x = 1/sqrt(f0).
PyResult<PyValue> swamee_jain_start(const PyValue& Re, const PyValue& eD) {
  // The logarithm is negative for small s, and squaring removes the sign, so x comes out as 2
  // |log10 s|. For Re = 1e5 and eD = 0, s is about 1.815e-4, f0 about 0.01786 and x about 7.482.
  TQ_LET(a, roughness_term(eD));
  TQ_LET(re_power, py_pow(Re, fv(0.9)));
  TQ_LET(b, py_truediv(fv(5.74), re_power));
  TQ_LET(s, py_add(a, b));
  TQ_LET(log_s, math("log10", s));
  TQ_LET(square, py_pow(log_s, iv(2)));
  TQ_LET(f0, py_truediv(fv(0.25), square));
  TQ_LET(root, math("sqrt", f0));
  return py_truediv(iv(1), root);
}

// [2] Gnielinski helpers -------------------------------------------------------------------------------

// ((f/8)(Re - 1000)) Pr
PyResult<PyValue> gnielinski_numerator(const PyValue& Re, const PyValue& Pr, const PyValue& f) {
  // Shared by the body and the residual. For Re = 10000, Pr = 1 and f = 0.032 it is 0.004 x 9000 x
  // 1 = 36.
  TQ_LET(f8, py_truediv(f, iv(8)));
  TQ_LET(excess, py_sub(Re, iv(1000)));
  TQ_LET(product, py_mul(f8, excess));
  return py_mul(product, Pr);
}

// 1 + (12.7 sqrt(f/8)) (Pr^(2/3) - 1)
PyResult<PyValue> gnielinski_denominator(const PyValue& Pr, const PyValue& f) {
  // At Pr = 1 the product vanishes and this is 1. Below that the product is negative, but within
  // the range that compute_gnielinski_nusselt accepts the sum stays positive: near its worst
  // corner, Pr = 0.5 and f close to 0.2, it is about 0.26. Widening the range could bring it to
  // zero.
  TQ_LET(f8, py_truediv(f, iv(8)));
  TQ_LET(root, math("sqrt", f8));
  TQ_LET(coefficient, py_mul(fv(12.7), root));
  TQ_LET(pr_power, py_pow(Pr, fv(kTwoThirds)));
  TQ_LET(pr_excess, py_sub(pr_power, iv(1)));
  TQ_LET(product, py_mul(coefficient, pr_excess));
  return py_add(iv(1), product);
}

// [3] Churchill-Bernstein and Churchill-Chu helpers ------------------------------------------------------

// (A / B) C of Nu = 0.3 + (A / B) C
PyResult<PyValue> churchill_bernstein_term(const PyValue& Re, const PyValue& Pr) {
  // Re and Pr must be positive here: Pr is a divisor, and both are raised to fractional powers.
  TQ_LET(re_root, py_pow(Re, fv(0.5)));
  TQ_LET(scaled, py_mul(fv(0.62), re_root));
  TQ_LET(pr_root, py_pow(Pr, fv(kOneThird)));
  TQ_LET(A, py_mul(scaled, pr_root));

  TQ_LET(pr_ratio, py_truediv(fv(0.4), Pr));
  TQ_LET(pr_ratio_power, py_pow(pr_ratio, fv(kTwoThirds)));
  TQ_LET(pr_sum, py_add(iv(1), pr_ratio_power));
  TQ_LET(B, py_pow(pr_sum, fv(0.25)));

  // C corrects for high Re. It is close to 1 while Re is far below 282000 and reaches 2^0.8, about
  // 1.74, at that value.
  TQ_LET(re_ratio, py_truediv(Re, iv(282000)));
  TQ_LET(re_ratio_power, py_pow(re_ratio, fv(0.625)));
  TQ_LET(re_sum, py_add(iv(1), re_ratio_power));
  TQ_LET(C, py_pow(re_sum, fv(0.8)));

  TQ_LET(quotient, py_truediv(A, B));
  return py_mul(quotient, C);
}

// x = 0.825 + A / B of Nu = x^2
PyResult<PyValue> churchill_chu_root(const PyValue& Ra, const PyValue& Pr) {
  // Returns the root and not Nu itself, so that the body can square it and the residual can
  // compare roots. For Ra = 1e6 and Pr = 0.492, A is 3.87, B is 2^(8/27), about 1.228, and x is
  // about 3.976, which makes Nu about 15.8.
  TQ_LET(ra_power, py_pow(Ra, fv(kOneSixth)));
  TQ_LET(A, py_mul(fv(0.387), ra_power));
  TQ_LET(pr_ratio, py_truediv(fv(0.492), Pr));
  TQ_LET(pr_ratio_power, py_pow(pr_ratio, fv(kNineSixteenths)));
  TQ_LET(pr_sum, py_add(iv(1), pr_ratio_power));
  TQ_LET(B, py_pow(pr_sum, fv(kEightTwentySevenths)));
  TQ_LET(quotient, py_truediv(A, B));
  return py_add(fv(0.825), quotient);
}

}  // namespace

// [4] Colebrook friction factor ----------------------------------------------------------------------------

PyResult<PyValue> compute_colebrook_friction_factor(const PyValue& Re, const PyValue& eD) {
  // Infinity would satisfy 4000 <= Re, so finiteness has to be tested on its own, before the
  // comparison.
  TQ_LET(finite, math("isfinite", Re));
  bool turbulent = py_truthy(finite);
  if (turbulent) {
    TQ_TRUTH(at_least, py_le(iv(4000), Re));
    turbulent = at_least;
  }
  if (!turbulent) return PyError::value("the Colebrook equation is for turbulent flow: Re must be at least 4000");
  TQ_TRUTH(rough_ok, py_le(iv(0), eD));
  // The upper bound is compared only once the lower one holds. Both ends are allowed, and eD = 0
  // means a smooth pipe.
  if (rough_ok) {
    TQ_TRUTH(at_most, py_le(eD, fv(0.05)));
    rough_ok = at_most;
  }
  if (!rough_ok) return PyError::value("relative roughness eD must lie between 0 and 0.05");

  // Newton's method on g(x) = x + 2 log10(a + b x), x = 1/sqrt(f).
  TQ_LET(x, swamee_jain_start(Re, eD));
  for (int step_count = 0; step_count < kMaxNewtonSteps; ++step_count) {
    // Neither a nor b depends on x, so both have the same value in every step.
    TQ_LET(a, roughness_term(eD));
    TQ_LET(b, py_truediv(fv(2.51), Re));
    TQ_LET(bx, py_mul(b, x));
    TQ_LET(argument, py_add(a, bx));
    TQ_LET(log_argument, math("log10", argument));
    TQ_LET(twice_log, py_mul(iv(2), log_argument));
    TQ_LET(g, py_add(x, twice_log));

    // The slope is g'(x) = 1 + 2 b / ((a + b x) ln 10). It is above 1 while the logarithm's
    // argument is positive, so the division for the step cannot meet a zero there.
    TQ_LET(twice_b, py_mul(iv(2), b));
    TQ_LET(bx_again, py_mul(b, x));
    TQ_LET(argument_again, py_add(a, bx_again));
    TQ_LET(ln10, math("log", iv(10)));
    TQ_LET(slope_den, py_mul(argument_again, ln10));
    TQ_LET(slope_term, py_truediv(twice_b, slope_den));
    TQ_LET(g_prime, py_add(iv(1), slope_term));

    TQ_LET(step, py_truediv(g, g_prime));
    // Overwrites x, so g and its slope must both have been taken at the old value by now. For Re =
    // 1e5 and eD = 0 the first step moves x from about 7.482 to about 7.456.
    TQ_SET(x, py_sub(x, step));
    TQ_LET(step_size, py_abs(step));
    TQ_LET(x_size, py_abs(x));
    TQ_LET(tolerance, py_mul(fv(kNewtonTolerance), x_size));
    // The step is compared with the size of the updated x. Equality counts, so a step of exactly
    // zero also ends the loop.
    TQ_TRUTH(converged, py_le(step_size, tolerance));
    if (converged) break;
  }
  // Turns x = 1/sqrt(f) back into f; x of about 7.456 gives about 0.01799.
  TQ_LET(x_squared, py_mul(x, x));
  TQ_LET(f, py_truediv(iv(1), x_squared));
  return str_dict({{"f", f}});
}

// Puts f back into the Colebrook equation, 1/sqrt(f) + 2 log10(eD/3.7 + 2.51/(Re sqrt(f))) = 0,
// without using any value from the iteration, so a Newton run that stopped early shows up here.
PyResult<PyValue> colebrook_friction_factor_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(f, item(outputs, "f"));
  // Type and sign are settled before the square root and the division, which need a positive
  // number.
  if (!f.is(PyKind::Float)) return infinite_residual();
  TQ_TRUTH(positive, py_lt(iv(0), f));
  if (!positive) return infinite_residual();
  TQ_LET(Re, item(inputs, "Re"));
  TQ_LET(eD, item(inputs, "eD"));
  TQ_LET(root_f, math("sqrt", f));
  TQ_LET(X, py_truediv(iv(1), root_f));
  TQ_LET(a, roughness_term(eD));
  TQ_LET(root_f_again, math("sqrt", f));
  TQ_LET(re_root, py_mul(Re, root_f_again));
  TQ_LET(b, py_truediv(fv(2.51), re_root));
  TQ_LET(argument, py_add(a, b));
  TQ_LET(log_argument, math("log10", argument));
  TQ_LET(twice_log, py_mul(iv(2), log_argument));
  TQ_LET(defect, py_add(X, twice_log));
  TQ_LET(defect_size, py_abs(defect));
  // Dividing by X makes the defect relative to the size of the equation's left term.
  return py_truediv(defect_size, X);
}

// [5] Gnielinski ---------------------------------------------------------------------------------------------

PyResult<PyValue> compute_gnielinski_nusselt(const PyValue& Re, const PyValue& Pr, const PyValue& f) {
  // The range, one comparison after the other; the first false one settles it.
  bool in_range = true;
  {
    // Each comparison has its own block so that the name ok can be declared afresh; in_range
    // carries the verdict from one to the next.
    TQ_TRUTH(ok, py_le(iv(3000), Re));
    in_range = ok;
  }
  if (in_range) {
    TQ_TRUTH(ok, py_le(Re, fv(5e6)));
    in_range = ok;
  }
  if (in_range) {
    TQ_TRUTH(ok, py_le(fv(0.5), Pr));
    in_range = ok;
  }
  if (in_range) {
    TQ_TRUTH(ok, py_le(Pr, iv(2000)));
    in_range = ok;
  }
  if (in_range) {
    // Unlike the limits on Re and Pr, both ends for f are excluded.
    TQ_TRUTH(ok, py_lt(iv(0), f));
    in_range = ok;
  }
  if (in_range) {
    TQ_TRUTH(ok, py_lt(f, fv(0.2)));
    in_range = ok;
  }
  if (!in_range)
    return PyError::value(
        "Gnielinski holds for 3000 <= Re <= 5e6, 0.5 <= Pr <= 2000 and a Darcy friction factor 0 < f < 0.2");
  TQ_LET(numerator, gnielinski_numerator(Re, Pr, f));
  TQ_LET(denominator, gnielinski_denominator(Pr, f));
  TQ_LET(Nu, py_truediv(numerator, denominator));
  return str_dict({{"Nu", Nu}});
}

// Checks the formula multiplied out, Nu x denominator = numerator, so no division is repeated.
// With the numerator 36 and denominator 1 of Re = 10000, Pr = 1, f = 0.032, Nu must be 36.
PyResult<PyValue> gnielinski_nusselt_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(Nu, item(outputs, "Nu"));
  TQ_LET(Re, item(inputs, "Re"));
  TQ_LET(Pr, item(inputs, "Pr"));
  TQ_LET(f, item(inputs, "f"));
  TQ_LET(denominator, gnielinski_denominator(Pr, f));
  TQ_LET(numerator, gnielinski_numerator(Re, Pr, f));
  TQ_LET(lhs, py_mul(Nu, denominator));
  // The numerator serves as the scale too; it is positive for accepted inputs because Re is at
  // least 3000.
  TQ_LET(scale, gnielinski_numerator(Re, Pr, f));
  return relative_gap(lhs, numerator, scale);
}

// [6] Churchill-Bernstein --------------------------------------------------------------------------------------

PyResult<PyValue> compute_churchill_bernstein_cylinder(const PyValue& Re, const PyValue& Pr) {
  // The signs are tested before the product: Re = -10 with Pr = -1 would give 10 and pass the
  // limit of 0.2, only to reach fractional powers of negative numbers.
  TQ_TRUTH(in_range, py_lt(iv(0), Re));
  if (in_range) {
    TQ_TRUTH(ok, py_lt(iv(0), Pr));
    in_range = ok;
  }
  if (in_range) {
    TQ_LET(peclet, py_mul(Re, Pr));
    TQ_TRUTH(ok, py_le(fv(0.2), peclet));
    in_range = ok;
  }
  if (!in_range) return PyError::value("Churchill-Bernstein holds for Re * Pr >= 0.2");
  TQ_LET(term, churchill_bernstein_term(Re, Pr));
  TQ_LET(Nu, py_add(fv(0.3), term));
  return str_dict({{"Nu", Nu}});
}

PyResult<PyValue> churchill_bernstein_cylinder_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(Nu, item(outputs, "Nu"));
  TQ_LET(Re, item(inputs, "Re"));
  TQ_LET(Pr, item(inputs, "Pr"));
  TQ_LET(X, churchill_bernstein_term(Re, Pr));
  // Taking 0.3 off Nu leaves a rounding error of Nu's size, so the gap is measured against the
  // whole expected Nu, 0.3 + X, and not against X alone, which may be smaller.
  TQ_LET(term, py_sub(Nu, fv(0.3)));
  TQ_LET(scale, py_add(fv(0.3), X));
  return relative_gap(term, X, scale);
}

// [7] Churchill-Chu ---------------------------------------------------------------------------------------------

PyResult<PyValue> compute_churchill_chu_vertical_plate(const PyValue& Ra, const PyValue& Pr) {
  // Ra and Pr must be above zero because the helper takes fractional powers and divides by Pr. The
  // upper limit on Ra is inclusive and also keeps out infinity.
  TQ_TRUTH(in_range, py_lt(iv(0), Ra));
  if (in_range) {
    TQ_TRUTH(ok, py_le(Ra, fv(1e13)));
    in_range = ok;
  }
  if (in_range) {
    TQ_TRUTH(ok, py_lt(iv(0), Pr));
    in_range = ok;
  }
  if (!in_range) return PyError::value("Churchill-Chu holds for 0 < Ra <= 1e13 and Pr > 0");
  TQ_LET(x, churchill_chu_root(Ra, Pr));
  TQ_LET(Nu, py_mul(x, x));
  return str_dict({{"Nu", Nu}});
}

// Compares sqrt(Nu) with the recomputed root. Small relative errors are about halved by the square
// root: a Nu that is 2 percent off shows as about 1 percent.
PyResult<PyValue> churchill_chu_vertical_plate_residual(const PyValue& inputs, const PyValue& outputs) {
  TQ_LET(Ra, item(inputs, "Ra"));
  TQ_LET(Pr, item(inputs, "Pr"));
  TQ_LET(Nu, item(outputs, "Nu"));
  TQ_LET(x, churchill_chu_root(Ra, Pr));
  // Tested before the square root, so that a negative Nu yields an infinite residual and not a
  // domain error.
  TQ_TRUTH(positive, py_lt(iv(0), Nu));
  if (!positive) return infinite_residual();
  TQ_LET(root_Nu, math("sqrt", Nu));
  return relative_gap(root_Nu, x, x);
}

}  // namespace tq

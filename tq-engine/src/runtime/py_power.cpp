// Power, negation, absolute value, the ordering operators and subscripts: the operators that the
// four arithmetic ones leave out, with Python's kind rules and the size limits that keep a single
// power from taking unbounded time or memory.
#include <algorithm>
#include <cmath>

#include "py_internal.h"

namespace tq {

using namespace py_detail;

namespace {

// Results of exact integer powers hold at most about this many bits.
constexpr std::int64_t kMaxPowerBits = std::int64_t{1} << 22;
// Bounds the exponent itself, in either direction, and not the size of the result.
constexpr std::int64_t kMaxFractionExponent = 100000;

PyComplex complex_product(PyComplex x, PyComplex y) {
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// Square and multiply over the bits of k. For k = 5 (binary 101) the result takes z and then z^4.
// k = 0 gives 1. The squaring after the last bit is not used, so an overflow there does not reach
// the result.
PyComplex complex_power_by_squaring(PyComplex z, std::uint64_t k) {
  PyComplex result{1.0, 0.0}, square = z;
  for (; k != 0; k >>= 1) {
    if (k & 1) result = complex_product(result, square);
    square = complex_product(square, square);
  }
  return result;
}

// The scaled division 1 / u.
PyResult<PyValue> complex_reciprocal(PyComplex u) {
  // Dividing the smaller part by the larger avoids forming c*c + d*d, which could overflow or
  // underflow. For 3+4i, r = 0.75 and den = 6.25, giving 0.12-0.16i.
  const double c = u.re, d = u.im;
  if (std::fabs(c) >= std::fabs(d)) {
    // c is at least as large as d in magnitude, so c being zero means that u is zero.
    if (c == 0.0) return PyError::zero_division();
    const double r = d / c, den = c + d * r;
    return PyValue::from_complex((1.0 + 0.0 * r) / den, (0.0 - 1.0 * r) / den);
  }
  if (std::fabs(d) >= std::fabs(c)) {
    const double r = c / d, den = c * r + d;
    return PyValue::from_complex((1.0 * r + 0.0) / den, (0.0 * r - 1.0) / den);
  }
  // Reached only when a NaN part makes both comparisons above false.
  return PyValue::from_complex(NAN, NAN);
}

// Whole real exponents up to 100 in magnitude use repeated multiplication, which avoids the
// rounding of logarithms and angles. Others use the polar form. Errors cover division by zero
// only; complex_pow checks for overflow afterwards.
PyResult<PyValue> complex_pow_unchecked(PyComplex z, PyComplex w) {
  const double a = z.re, b = z.im, c = w.re, d = w.im;
  // These tests also protect the cast below: NaN fails the comparison with its truncation, and
  // infinity fails the bound.
  if (d == 0.0 && c == std::trunc(c) && std::fabs(c) <= 100.0) {
    const auto k = static_cast<std::int64_t>(c);
    if (k >= 1) {
      const PyComplex r = complex_power_by_squaring(z, static_cast<std::uint64_t>(k));
      return PyValue::from_complex(r.re, r.im);
    }
    // An exponent of 0 comes here as well: the power is 1+0i and its reciprocal is 1, so zero to
    // the power 0 gives 1.
    return complex_reciprocal(complex_power_by_squaring(z, static_cast<std::uint64_t>(-k)));
  }
  // A zero base has no logarithm, so it is settled before the polar form. Small whole exponents
  // have already left above.
  if (a == 0.0 && b == 0.0) {
    if (c < 0.0 || d != 0.0) return PyError::zero_division();
    return PyValue::from_complex(0.0, 0.0);
  }
  // In polar form the magnitude is m^c / e^(d*t) and the angle is c*t + d*ln(m). For i to the
  // power i, m = 1 and t = pi/2, so the magnitude is about 0.2079 and the angle 0.
  const double m = std::hypot(a, b), t = std::atan2(b, a);
  double f = std::pow(m, c), r = c * t;
  if (d != 0.0) {
    f = f / std::exp(d * t);
    r = r + d * std::log(m);
  }
  return PyValue::from_complex(f * std::cos(r), f * std::sin(r));
}

PyResult<PyValue> float_power_of(const PyValue& a, const PyValue& b) {
  PyResult<double> x = py_to_float(a);
  if (!x.ok()) return std::move(x).error();
  PyResult<double> y = py_to_float(b);
  if (!y.ok()) return std::move(y).error();
  return float_pow(x.value(), y.value());
}

bool takes_float_power(const PyValue& v) { return is_plain_real(v) || v.is(PyKind::Fraction) || v.is(PyKind::Mpf); }

PyValue sign_of_parity(bool odd) { return PyValue::from_int(odd ? -1 : 1); }

// Powers where a Fraction takes part.
PyResult<PyValue> fraction_involved_pow(const PyValue& a, const PyValue& b) {
  // Holds the exponent when it is a whole number that can be used exactly. It stays empty for a
  // float, a big int or a Fraction such as 1/2.
  std::optional<std::int64_t> e;
  if (is_small_int(b)) {
    e = small_int(b);
  } else if (b.is(PyKind::Fraction) && py_fraction(b).is_integer()) {
    BigInt num;
    mpz_set(num.get(), py_fraction(b).num());
    // A whole Fraction counts as an integer exponent. One beyond 64 bits is an error here and does
    // not fall back to floats.
    PyResult<std::int64_t> n = big_int_to_i64(num);
    if (!n.ok()) return std::move(n).error();
    e = n.value();
  }
  // Without a usable whole exponent the power is computed in doubles, so Fraction(1, 4) to the
  // power 0.5 gives the float 0.5.
  if (!e) {
    if (takes_float_power(a)) return float_power_of(a, b);
    return PyError::unsupported_operand("**");
  }
  if (is_integer(a)) {
    // An integer base means that the Fraction was the exponent. Passing it on as an int cannot
    // come back here, since neither operand is a Fraction any more.
    if (*e >= 0) return py_pow(a, PyValue::from_int(*e));
    // A negative exponent stays exact: 2 ** Fraction(-2) is the Fraction 1/4, whereas 2 ** -2 with
    // plain ints gives the float 0.25.
    PyResult<ExactRatio> q = fraction_pow(*to_fraction(a), *e);
    if (!q.ok()) return std::move(q).error();
    return box_fraction(std::move(q).value());
  }
  if (a.is(PyKind::Float) || a.is(PyKind::Mpf)) return float_power_of(a, b);
  if (a.is(PyKind::Fraction)) {
    PyResult<ExactRatio> q = fraction_pow(py_fraction(a), *e);
    if (!q.ok()) return std::move(q).error();
    return box_fraction(std::move(q).value());
  }
  return PyError::unsupported_operand("**");
}

// Works in 64 bits for as long as the steps fit. At the first overflow it drops the partial result
// and starts again from x and y in big_int_pow.
PyResult<PyValue> small_int_pow(std::int64_t x, std::int64_t y) {
  // A negative exponent leaves the integers, so 2 ** -1 is the float 0.5.
  if (y < 0) {
    if (x == 0) return PyError::zero_division();
    return float_pow(static_cast<double>(x), static_cast<double>(y));
  }
  // The bases -1, 0 and 1 do not grow, so they are answered before the exponent limit: (-1) **
  // (2**40 + 1) is simply -1. 0 ** 0 is 1.
  if (x == -1) return sign_of_parity(y & 1);
  if (x == 0) return PyValue::from_int(y == 0 ? 1 : 0);
  if (x == 1) return PyValue::from_int(1);
  // The base is at least 2 in magnitude here, so the result would need more than 2**32 bits. It is
  // refused before any big int is made.
  if (y >= (std::int64_t{1} << 32)) return PyError::unsupported("an integer beyond 64 bits");
  std::int64_t result = 1, square = x;
  // For 3 ** 5 the result becomes 3, the square goes to 9 and then 81, and the last bit gives 3 *
  // 81 = 243.
  for (std::int64_t k = y;;) {
    if ((k & 1) && __builtin_mul_overflow(result, square, &result)) return big_int_pow(BigInt(x), static_cast<std::uint64_t>(y));
    k >>= 1;
    // Leaving before the next squaring matters: for 2 ** 32 the result is ready when square is
    // 2**32, and squaring that once more would overflow for nothing.
    if (k == 0) break;
    if (__builtin_mul_overflow(square, square, &square)) return big_int_pow(BigInt(x), static_cast<std::uint64_t>(y));
  }
  return PyValue::from_int(result);
}

// n and m hold the values of a and b as big ints. The original operands are kept for the float
// path that negative exponents take.
PyResult<PyValue> big_pair_pow(const PyValue& a, const PyValue& b, const BigInt& n, const BigInt& m) {
  if (m.sign() < 0) return float_power_of(a, b);
  // The bases 0, 1 and -1 are settled before the exponent has to fit 64 bits, so (-1) ** (2**64)
  // gives 1 from the parity alone.
  if (n.sign() == 0) return PyValue::from_int(0);
  if (mpz_cmp_ui(n.get(), 1) == 0) return PyValue::from_int(1);
  if (mpz_cmp_si(n.get(), -1) == 0) return sign_of_parity(m.is_odd());
  if (!m.fits_i64()) return PyError::unsupported("an integer beyond 64 bits");
  return big_int_pow(n, static_cast<std::uint64_t>(m.to_i64()));
}

bool either_set(const PyValue& a, const PyValue& b) { return a.is(PyKind::Set) || b.is(PyKind::Set); }

// The comparisons that "<" and "<=" share after their set rules.
PyResult<Ordering> order_for_operator(const PyValue& a, const PyValue& b, bool mpf_as_float) {
  // Only py_le asks for multi-precision floats to count as numbers here. py_lt has dealt with them
  // before it calls this.
  const auto numeric = [&](const PyValue& v) { return is_plain_real(v) || (mpf_as_float && v.is(PyKind::Mpf)); };
  if (numeric(a) && numeric(b)) {
    // Big ints and pairs of small ints go to the exact comparison, because doubles would merge
    // close values. The pairs left over contain a float or a multi-precision float.
    const bool exact = a.is(PyKind::BigInt) || b.is(PyKind::BigInt) || (is_small_int(a) && is_small_int(b));
    if (exact) return py_compare(a, b);
    PyResult<double> x = py_to_float(a);
    if (!x.ok()) return std::move(x).error();
    PyResult<double> y = py_to_float(b);
    if (!y.ok()) return std::move(y).error();
    // Unlike compare_as_floats, NaN is not an error at this point: Unordered makes both "<" and
    // "<=" false.
    if (std::isnan(x.value()) || std::isnan(y.value())) return Ordering::Unordered;
    const double p = x.value(), q = y.value();
    return p < q ? Ordering::Less : p > q ? Ordering::Greater : Ordering::Equal;
  }
  return py_compare(a, b);
}

// A bool works as an index, so "ab"[True] is "b". A float is refused even when it is whole.
PyResult<std::int64_t> sequence_index(const PyValue& key) {
  if (is_small_int(key)) return small_int(key);
  if (key.is(PyKind::BigInt)) return PyError::unsupported("an integer beyond 64 bits");
  return PyError::type("an integer is required");
}

// Position i of a sequence of length n, counting from the end when negative.
std::optional<std::size_t> resolve_index(std::int64_t i, std::size_t n) {
  const auto len = static_cast<std::int64_t>(n);
  // The length is added once. With n = 3, index -1 becomes 2, while -4 becomes -1 and is out of
  // range, as is 3.
  if (i < 0) i += len;
  if (i < 0 || i >= len) return std::nullopt;
  return static_cast<std::size_t>(i);
}

// Indexes count characters, not bytes, so the text is walked once to count them and again to reach
// the item. Each lookup takes time in proportion to the length of the text.
PyResult<PyValue> str_item(std::string_view text, std::int64_t key) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next_str_char(text, pos);
  const std::optional<std::size_t> i = resolve_index(key, count);
  if (!i) return PyError::index();
  std::size_t pos = 0;
  for (std::size_t k = 0; k < *i; ++k) next_str_char(text, pos);
  // The index is below the count, so a character is left and the optional holds a value.
  return *next_str_char(text, pos);
}

PyResult<PyValue> match_item(const MatchBox& m, const PyValue& key) {
  std::int64_t group;
  if (key.is(PyKind::Str)) {
    const std::string_view name = py_str_text(key);
    const auto it = std::find_if(m.named_groups.begin(), m.named_groups.end(),
                                 [&](const auto& g) { return g.first == name; });
    if (it == m.named_groups.end()) return PyError::index();
    group = static_cast<std::int64_t>(it->second);
  } else if (key.is(PyKind::Int)) {
    group = key.int_value();
  } else {
    return PyError::index();
  }
  // Group numbers do not count from the end, so a negative one is an error, unlike in sequence
  // indexing.
  if (group < 0 || static_cast<std::uint64_t>(group) >= m.spans.size()) return PyError::index();
  const auto& span = m.spans[static_cast<std::size_t>(group)];
  // A group without a span took no part in the match and gives None, which callers can tell from a
  // group that matched empty text.
  if (!span) return PyValue::none();
  // Spans are byte offsets into the subject, first inclusive and second exclusive, so the text is
  // cut directly without counting characters.
  return new_py_str(py_str_text(m.subject).substr(span->first, span->second - span->first));
}

}  // namespace

// [1] Helpers --------------------------------------------------------------------------------------

PyResult<PyValue> float_pow(double x, double y) {
  // The order of these cases matters: an exponent of zero gives 1 even for a NaN base, and a base
  // of 1 gives 1 even for a NaN exponent. Otherwise NaN passes through.
  if (y == 0.0) return PyValue::from_float(1.0);
  if (std::isnan(x)) return PyValue::from_float(x);
  if (std::isnan(y)) return PyValue::from_float(x == 1.0 ? 1.0 : y);
  if (x == 0.0 && y < 0.0 && std::isfinite(y)) return PyError::zero_division();
  // A negative base with a fractional exponent has no real result, so it moves to complex numbers:
  // -8.0 to the power 1/3 is about 1+1.73i.
  if (x < 0.0 && std::isfinite(y) && y != std::trunc(y)) return complex_pow({x, 0.0}, {y, 0.0});
  const double r = std::pow(x, y);
  // Infinity is an overflow only when both operands were finite: 10.0 ** 400 is an error, while an
  // infinite base squared stays infinite.
  if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return PyError::overflow();
  return PyValue::from_float(r);
}

PyResult<PyValue> complex_pow(PyComplex z, PyComplex w) {
  PyResult<PyValue> r = complex_pow_unchecked(z, w);
  if (!r.ok()) return r;
  const bool finite_in = std::isfinite(z.re) && std::isfinite(z.im) && std::isfinite(w.re) && std::isfinite(w.im);
  const PyComplex out = r.value().complex_value();
  // Any non-finite part made from finite operands counts as overflow, NaN included. With an
  // infinite or NaN operand the result is passed on as it is.
  if (finite_in && (!std::isfinite(out.re) || !std::isfinite(out.im))) return PyError::overflow();
  return r;
}

PyResult<PyValue> big_int_pow(BigInt n, std::uint64_t e) {
  const std::uint64_t bits = n.bit_length();
  if (bits <= 1 || e == 0) {
    // 0, 1 and -1 stay small whatever the exponent.
    if (e == 0) return PyValue::from_int(1);
    if (n.sign() == 0) return PyValue::from_int(0);
    return PyValue::from_int(n.sign() < 0 && (e & 1) ? -1 : 1);
  }
  // |n| is at least 2**(bits-1), so the power needs more than (bits-1)*e bits. For n = 10 (4
  // bits), e = 1000000 gives 3000000 and passes, while e = 1400000 gives 4200000 and exceeds
  // 4194304. The product is taken in 128 bits so that it cannot wrap.
  const __int128 size = static_cast<__int128>(bits - 1) * static_cast<__int128>(e);
  if (size > kMaxPowerBits) return PyError::unsupported("an integer beyond 64 bits");
  // n was passed by value, so the power can overwrite it.
  mpz_pow_ui(n.get(), n.get(), e);
  return shrink_big_int(std::move(n));
}

PyResult<ExactRatio> fraction_pow(ExactRatio q, std::int64_t e) {
  // Checked before the sign is changed, so negating e below cannot overflow.
  if (e > kMaxFractionExponent || e < -kMaxFractionExponent) return PyError::unsupported("an exact power beyond 100000");
  if (e < 0) {
    if (q.sign() == 0) return PyError::zero_division();
    // Inverting first leaves a positive exponent for both parts: (2/3) ** -2 becomes (3/2) ** 2,
    // which is 9/4.
    mpq_inv(q.get(), q.get());
    e = -e;
  }
  // Powers of coprime numerator and denominator stay coprime: no reduction needed.
  const auto k = static_cast<unsigned long>(e);
  mpz_pow_ui(mpq_numref(q.get()), mpq_numref(q.get()), k);
  mpz_pow_ui(mpq_denref(q.get()), mpq_denref(q.get()), k);
  return q;
}

PyResult<std::int64_t> big_int_to_i64(const BigInt& n) {
  if (!n.fits_i64()) return PyError::unsupported("an integer beyond 64 bits");
  return n.to_i64();
}

// Looks for each item of s in t by py_values_equal, so the cost grows with the product of the
// sizes. An empty s is a subset of any t.
bool set_is_subset(const PyValue& s, const PyValue& t) {
  auto xs = read_items(s);
  auto ys = read_items(t);
  for (const PyValue& x : *xs) {
    const bool found = std::any_of(ys->begin(), ys->end(), [&](const PyValue& y) { return py_values_equal(x, y); });
    if (!found) return false;
  }
  return true;
}

// [2] Power ------------------------------------------------------------------------------------------

PyResult<PyValue> py_pow(const PyValue& a, const PyValue& b) {
  // The kinds are tried from the most special to the plainest: delegated values, complex,
  // Fraction, small ints, big ints, then floats. A pair that the delegated kinds decline goes on
  // down the list.
  if (auto r = delegated_binary_op(a, b, PyBinaryOp::Pow)) return std::move(*r);
  if (a.is(PyKind::Complex) || b.is(PyKind::Complex)) {
    const std::optional<PyComplex> z = to_complex(a);
    const std::optional<PyComplex> w = z ? to_complex(b) : std::nullopt;
    // If either side has no complex value, the pair falls through and ends as an unsupported
    // operand.
    if (z && w) return complex_pow(*z, *w);
  }
  if (a.is(PyKind::Fraction) || b.is(PyKind::Fraction)) return fraction_involved_pow(a, b);
  // Must precede the big pair, so that ordinary ints get the 64-bit loop and need no big ints
  // unless it overflows.
  if (is_small_int(a) && is_small_int(b)) return small_int_pow(small_int(a), small_int(b));
  if (auto p = promote_big_pair(a, b)) return big_pair_pow(a, b, p->first, p->second);
  if (is_plain_real(a) || a.is(PyKind::Mpf)) {
    if (is_plain_real(b) || b.is(PyKind::Mpf)) return float_power_of(a, b);
  }
  return PyError::unsupported_operand("**");
}

// [3] Negation and absolute value ---------------------------------------------------------------------

PyResult<PyValue> py_neg(const PyValue& a) {
  switch (a.kind()) {
    // Negating a bool gives an int: -True is -1.
    case PyKind::Bool: return PyValue::from_int(a.bool_value() ? -1 : 0);
    case PyKind::Int: {
      // The smallest 64-bit integer has no positive counterpart, and negating it directly would be
      // undefined behaviour. It is negated as a big int, giving 2**63.
      if (a.int_value() != INT64_MIN) return PyValue::from_int(-a.int_value());
      BigInt n(a.int_value());
      mpz_neg(n.get(), n.get());
      return shrink_big_int(std::move(n));
    }
    case PyKind::BigInt: {
      // Works on a copy so that the operand keeps its value. Negating 2**63 gives a number that
      // fits 64 bits again, which is why the result goes through shrink_big_int.
      BigInt n = py_big_int(a);
      mpz_neg(n.get(), n.get());
      return shrink_big_int(std::move(n));
    }
    case PyKind::Float: return PyValue::from_float(-a.float_value());
    case PyKind::Complex: return PyValue::from_complex(-a.complex_value().re, -a.complex_value().im);
    case PyKind::Fraction: {
      ExactRatio q = py_fraction(a);
      mpq_neg(q.get(), q.get());
      return box_fraction(std::move(q));
    }
    case PyKind::Sym:
    case PyKind::Poly:
    case PyKind::Mpf:
      // The box may decline to negate, and then the operand is reported as unsupported.
      if (auto r = delegated(a).negate()) return std::move(*r);
      break;
    default: break;
  }
  return PyError::unsupported_operand("unary -");
}

PyResult<PyValue> py_abs(const PyValue& a) {
  switch (a.kind()) {
    case PyKind::Bool: return PyValue::from_int(a.bool_value() ? 1 : 0);
    case PyKind::Int: {
      // As in py_neg, the smallest 64-bit integer takes the big int path because its absolute
      // value does not fit.
      if (a.int_value() != INT64_MIN) return PyValue::from_int(a.int_value() < 0 ? -a.int_value() : a.int_value());
      BigInt n(a.int_value());
      mpz_abs(n.get(), n.get());
      return shrink_big_int(std::move(n));
    }
    case PyKind::BigInt: {
      BigInt n = py_big_int(a);
      mpz_abs(n.get(), n.get());
      return shrink_big_int(std::move(n));
    }
    case PyKind::Float: return PyValue::from_float(std::fabs(a.float_value()));
    case PyKind::Complex: {
      const PyComplex z = a.complex_value();
      const double x = std::fabs(z.re), y = std::fabs(z.im);
      // An infinite part outweighs a NaN in the other part, as in the C function hypot.
      if ((std::isnan(x) && std::isinf(y)) || (std::isinf(x) && std::isnan(y))) return PyValue::from_float(INFINITY);
      const double m = complex_magnitude(x, y, std::fmax(x, y), std::isnan(x) || std::isnan(y));
      // Finite parts can still have a magnitude beyond the range of a double, and that is an
      // overflow error.
      if (std::isfinite(x) && std::isfinite(y) && std::isinf(m)) return PyError::overflow();
      return PyValue::from_float(m);
    }
    case PyKind::Fraction: {
      ExactRatio q = py_fraction(a);
      mpq_abs(q.get(), q.get());
      return box_fraction(std::move(q));
    }
    // Symbolic values and polynomials are not listed, so abs refuses them although negation may
    // accept them.
    case PyKind::Mpf:
      if (auto r = delegated(a).absolute()) return std::move(*r);
      break;
    default: break;
  }
  return PyError::unsupported_operand("abs");
}

// [4] Ordering operators ------------------------------------------------------------------------------

PyResult<PyValue> py_lt(const PyValue& a, const PyValue& b) {
  // Each use of the operator counts as work, and a meter error ends it before anything is
  // compared. Loops built on py_lt, such as py_min_max, stop through this error.
  if (std::optional<PyError> e = tick_work_meter()) return std::move(*e);
  // For sets "<" means proper subset. {1} and {2} are therefore not less than each other in either
  // direction, and a set is not less than itself.
  if (a.is(PyKind::Set) && b.is(PyKind::Set)) return PyValue::from_bool(set_is_subset(a, b) && !set_is_subset(b, a));
  if (either_set(a, b)) return PyError::unsupported_operand("<");
  // Compared directly and not through py_compare, which would turn an Unordered answer into an
  // error. Here it simply gives false.
  if (a.is(PyKind::Mpf) || b.is(PyKind::Mpf))
    return PyValue::from_bool(delegated(a.is(PyKind::Mpf) ? a : b).compare(a, b) == Ordering::Less);
  PyResult<Ordering> o = order_for_operator(a, b, false);
  if (!o.ok()) return std::move(o).error();
  return PyValue::from_bool(o.value() == Ordering::Less);
}

PyResult<PyValue> py_le(const PyValue& a, const PyValue& b) {
  if (std::optional<PyError> e = tick_work_meter()) return std::move(*e);
  if (a.is(PyKind::Set) && b.is(PyKind::Set)) return PyValue::from_bool(set_is_subset(a, b));
  if (either_set(a, b)) return PyError::unsupported_operand("<=");
  // Passing true lets a multi-precision float be compared as a double with floats and small ints,
  // and with its own kind. Against a big int it still goes to py_compare.
  PyResult<Ordering> o = order_for_operator(a, b, true);
  if (!o.ok()) return std::move(o).error();
  // Both accepted results are named because "not Greater" would also let Unordered through and
  // make NaN <= 1.0 true.
  return PyValue::from_bool(o.value() == Ordering::Less || o.value() == Ordering::Equal);
}

// [5] Subscripts -----------------------------------------------------------------------------------------

PyResult<PyValue> py_getitem(const PyValue& container, const PyValue& key) {
  switch (container.kind()) {
    case PyKind::Str:
    case PyKind::List:
    case PyKind::Tuple: {
      // The key is checked before the container is read, so a key of the wrong kind gives a type
      // error even on an empty sequence.
      PyResult<std::int64_t> i = sequence_index(key);
      if (!i.ok()) return std::move(i).error();
      if (container.is(PyKind::Str)) return str_item(py_str_text(container), i.value());
      if (container.is(PyKind::Tuple)) {
        const std::span<const PyValue> items = py_tuple_items(container);
        const std::optional<std::size_t> at = resolve_index(i.value(), items.size());
        if (!at) return PyError::index();
        return items[*at];
      }
      auto items = read_items(container);
      const std::optional<std::size_t> at = resolve_index(i.value(), items->size());
      if (!at) return PyError::index();
      return (*items)[*at];
    }
    case PyKind::Dict: {
      // Keys are searched in order by py_values_equal, so a lookup is linear in the size of the
      // dict, and the key 1 also finds an entry stored under True or 1.0.
      for (const PyPair& p : *read_pairs(container))
        if (py_values_equal(p.key, key)) return p.value;
      return PyError::key(py_repr(key));
    }
    case PyKind::Match: return match_item(container.box_as<MatchBox>(), key);
    // Sets end here as well: they can be iterated but have no positions.
    default: return PyError::type("object is not subscriptable");
  }
}

}  // namespace tq

// The four arithmetic operators (+, -, *, /) with Python's rules for mixing kinds, the numeric
// routines they share with powers and the math module, and the per-thread work meter that every
// operator call counts against.
#include <cmath>

#include "py_internal.h"

namespace tq {

using namespace py_detail;

namespace {

// Exact integer products may hold at most this many bits.
constexpr std::uint64_t kMaxProductBits = std::uint64_t{1} << 22;
// No repetition of a text or list builds more storage than this; a larger one is an Overflow
// rather than an attempt to allocate it.
constexpr std::uint64_t kMaxRepeatBytes = std::uint64_t{1} << 30;

// Multiplication has no entry here because py_mul detects and handles its own overflow.
enum class IntOp { Add, Sub };

// Adds or subtracts in 64 bits and turns to GMP only when the builtin reports overflow. The exact
// result is then recomputed from x and y, since r holds only the wrapped value:
// 9223372036854775807 + 1 becomes the big int 9223372036854775808.
PyValue small_int_op(std::int64_t x, std::int64_t y, IntOp op) {
  std::int64_t r;
  const bool overflow = op == IntOp::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r);
  if (!overflow) return PyValue::from_int(r);
  BigInt big(x);
  const BigInt other(y);
  if (op == IntOp::Add)
    mpz_add(big.get(), big.get(), other.get());
  else
    mpz_sub(big.get(), big.get(), other.get());
  return shrink_big_int(std::move(big));
}

// The last step for pairs of reals once the exact kinds have had their turn. The left operand is
// converted first, so its error is the one reported when both would fail.
PyResult<PyValue> float_op(const PyValue& a, const PyValue& b, PyBinaryOp op) {
  PyResult<double> x = py_to_float(a);
  if (!x.ok()) return std::move(x).error();
  PyResult<double> y = py_to_float(b);
  if (!y.ok()) return std::move(y).error();
  switch (op) {
    case PyBinaryOp::Add: return PyValue::from_float(x.value() + y.value());
    case PyBinaryOp::Sub: return PyValue::from_float(x.value() - y.value());
    // Stands for Mul, the only other operator passed in. Division stays in py_truediv, which must
    // test the divisor for zero first.
    default: return PyValue::from_float(x.value() * y.value());
  }
}

// A multi-precision float gets as far as this test only when its own binary_op has declined the
// pair.
bool is_real(const PyValue& v) { return is_plain_real(v) || v.is(PyKind::Mpf); }
// Lists count as sets for subtraction, so a list minus a list is accepted and gives a set.
bool is_set_like(const PyValue& v) { return v.is(PyKind::List) || v.is(PyKind::Set); }

// The new vector holds copies of the values, and a copied boxed item shares its box: changing a
// nested list through the result also changes it in the operand.
std::vector<PyValue> concat(std::span<const PyValue> xs, std::span<const PyValue> ys) {
  std::vector<PyValue> out;
  out.reserve(xs.size() + ys.size());
  out.insert(out.end(), xs.begin(), xs.end());
  out.insert(out.end(), ys.begin(), ys.end());
  return out;
}

// Keeps the items of a that equal no item of b, in a's order, by comparing pairs. Building the
// result as a set also drops repeats within a: [1, 1, 2] - [2] gives a set holding just 1.
PyValue set_difference(const PyValue& a, const PyValue& b) {
  // Copies the items, so the read borrow ends with this statement and none is held by this
  // function while the comparisons run.
  const std::vector<PyValue> xs = *read_items(a);
  const std::vector<PyValue> ys = *read_items(b);
  std::vector<PyValue> kept;
  for (const PyValue& x : xs) {
    bool in_b = false;
    for (const PyValue& y : ys)
      if (py_values_equal(y, x)) {
        in_b = true;
        break;
      }
    if (!in_b) kept.push_back(x);
  }
  return new_py_set(std::move(kept));
}

// How many times to repeat, and whether the result stays within the repetition limit.
PyResult<std::uint64_t> repeat_count(const PyValue& count, std::uint64_t unit_bytes) {
  PyResult<std::int64_t> n = py_to_i64(count);
  if (!n.ok()) return std::move(n).error();
  // A zero or negative count gives an empty result, as in Python. An empty unit also ends here,
  // which keeps the division below from dividing by zero.
  if (n.value() <= 0 || unit_bytes == 0) return std::uint64_t{0};
  const auto times = static_cast<std::uint64_t>(n.value());
  // Dividing the limit avoids a product that could wrap around. For a 2-byte text the largest
  // count is 2^30 / 2 = 536870912; one more is an Overflow.
  if (times > kMaxRepeatBytes / unit_bytes) return PyError::overflow();
  return times;
}

PyResult<PyValue> repeat_str(const PyValue& s, const PyValue& count) {
  const std::string_view text = py_str_text(s);
  PyResult<std::uint64_t> times = repeat_count(count, text.size());
  if (!times.ok()) return std::move(times).error();
  std::string out;
  // Cannot wrap around, because repeat_count has already bounded this product by kMaxRepeatBytes.
  out.reserve(text.size() * times.value());
  for (std::uint64_t i = 0; i < times.value(); ++i) out += text;
  return new_py_str(std::move(out));
}

// Repeats the values and not what they refer to: three repeats of a list holding one inner list
// give three references to that same inner list. The size limit likewise counts only the value
// slots.
PyResult<PyValue> repeat_list(const PyValue& list, const PyValue& count) {
  const std::vector<PyValue> items = *read_items(list);
  PyResult<std::uint64_t> times = repeat_count(count, items.size() * sizeof(PyValue));
  if (!times.ok()) return std::move(times).error();
  std::vector<PyValue> out;
  out.reserve(items.size() * times.value());
  for (std::uint64_t i = 0; i < times.value(); ++i) out.insert(out.end(), items.begin(), items.end());
  return new_py_list(std::move(out));
}

// Smith's method: dividing through by the larger part of the divisor avoids squaring its parts,
// which could overflow or underflow. For (1+2i)/(3+4i) the second branch applies: r = 0.75, den =
// 6.25, and the result is 0.44+0.08i.
PyResult<PyValue> complex_quotient(PyComplex x, PyComplex y) {
  const double a = x.re, b = x.im, c = y.re, d = y.im;
  if (std::fabs(c) >= std::fabs(d)) {
    // In this branch |d| is at most |c|, so c being zero means that the whole divisor is zero.
    if (c == 0.0) return PyError::zero_division();
    const double r = d / c, den = c + d * r;
    return PyValue::from_complex((a + b * r) / den, (b - a * r) / den);
  }
  if (std::fabs(d) >= std::fabs(c)) {
    const double r = c / d, den = c * r + d;
    return PyValue::from_complex((a * r + b) / den, (b * r - a) / den);
  }
  // Reached only when c or d is NaN, since both comparisons above are then false.
  return PyValue::from_complex(NAN, NAN);
}

// The steps every operator takes before its own table: count, then hand over.
std::optional<PyResult<PyValue>> operator_prelude(const PyValue& a, const PyValue& b, PyBinaryOp op) {
  // The count comes first, so an exhausted budget stops the operator before it looks at its
  // operands. An empty answer from this function tells the operator to go on with its own table.
  if (std::optional<PyError> e = tick_work_meter()) return PyResult<PyValue>(std::move(*e));
  return delegated_binary_op(a, b, op);
}

}  // namespace

// [1] The work meter ---------------------------------------------------------------------------------

WorkMeter& work_meter() {
  // Each thread has its own meter, so a limit set on one thread does not bind work done on
  // another.
  thread_local WorkMeter meter;
  return meter;
}

// Counts before comparing: from a counter of 0, a limit of 3 lets three operations through and the
// fourth fails. Nothing here resets the counter or the tripped flag, so later operations keep
// failing until the caller changes the meter.
std::optional<PyError> tick_work_meter() {
  WorkMeter& m = work_meter();
  ++m.counter;
  if (m.counter <= m.limit) return std::nullopt;
  m.tripped = true;
  return PyError::unsupported("work limit");
}

// [2] Shared numeric routines -----------------------------------------------------------------------------

std::optional<PyResult<PyValue>> py_detail::delegated_binary_op(const PyValue& a, const PyValue& b, PyBinaryOp op) {
  if (a.is(PyKind::Mpf) || b.is(PyKind::Mpf)) {
    // The box is only chosen by kind; a and b are passed in their original order, which matters
    // for subtraction, division and powers. A declined pair falls through to the symbolic check.
    if (auto r = delegated(a.is(PyKind::Mpf) ? a : b).binary_op(a, b, op)) return r;
  }
  const auto symbolic = [](const PyValue& v) { return v.is(PyKind::Sym) || v.is(PyKind::Poly); };
  if (symbolic(a) || symbolic(b)) {
    if (auto r = delegated(symbolic(a) ? a : b).binary_op(a, b, op)) return r;
  }
  return std::nullopt;
}

// Brings integer results back to the inline kind whenever they fit, so a big int made here is
// always outside the 64-bit range. For example, 2^63 - 1 computed from the big int 2^63 comes back
// as a plain int.
PyValue shrink_big_int(BigInt n) {
  if (n.fits_i64()) return PyValue::from_int(n.to_i64());
  // A new box starts with one reference, and adopt takes that one over, so the count must not be
  // raised here.
  auto* box = new BigIntBox;
  box->value = std::move(n);
  return PyValue::adopt(PyKind::BigInt, box);
}

// A whole result stays a Fraction: 1/2 + 1/2 gives the Fraction 1, not an int.
PyValue box_fraction(ExactRatio q) {
  auto* box = new FractionBox;
  box->value = std::move(q);
  return PyValue::adopt(PyKind::Fraction, box);
}

// Applies only when at least one side is a big int and both are integers; otherwise the caller
// tries its next rule. The pair holds its own copies, so the operators can write their result into
// the first one without changing a shared operand.
std::optional<std::pair<BigInt, BigInt>> promote_big_pair(const PyValue& a, const PyValue& b) {
  if (!a.is(PyKind::BigInt) && !b.is(PyKind::BigInt)) return std::nullopt;
  if (!is_integer(a) || !is_integer(b)) return std::nullopt;
  return std::pair{to_big(a), to_big(b)};
}

// Needs one complex operand and another that converts to complex. An empty answer is not an error;
// it lets the operator go on to its later rules.
std::optional<std::pair<PyComplex, PyComplex>> promote_complex_pair(const PyValue& a, const PyValue& b) {
  if (!a.is(PyKind::Complex) && !b.is(PyKind::Complex)) return std::nullopt;
  const std::optional<PyComplex> x = to_complex(a);
  if (!x) return std::nullopt;
  const std::optional<PyComplex> y = to_complex(b);
  if (!y) return std::nullopt;
  return std::pair{*x, *y};
}

// As with big ints, the returned ratios are independent copies, and the operators overwrite the
// first with the result.
std::optional<std::pair<ExactRatio, ExactRatio>> promote_fraction_pair(const PyValue& a, const PyValue& b) {
  if (!a.is(PyKind::Fraction) && !b.is(PyKind::Fraction)) return std::nullopt;
  std::optional<ExactRatio> x = to_fraction(a);
  if (!x) return std::nullopt;
  std::optional<ExactRatio> y = to_fraction(b);
  if (!y) return std::nullopt;
  return std::pair{std::move(*x), std::move(*y)};
}

// Rounds the Fraction to the nearest double and leaves the float as it is, keeping the operand
// order. The operators then call themselves on the pair, which holds no Fraction any more, so this
// happens at most once.
std::optional<std::pair<PyValue, PyValue>> fraction_float_pair(const PyValue& a, const PyValue& b) {
  const bool applies = (a.is(PyKind::Fraction) && b.is(PyKind::Float)) || (a.is(PyKind::Float) && b.is(PyKind::Fraction));
  if (!applies) return std::nullopt;
  const auto as_float = [](const PyValue& v) {
    return v.is(PyKind::Float) ? v : PyValue::from_float(fraction_to_f64(py_fraction(v)));
  };
  return std::pair{as_float(a), as_float(b)};
}

double complex_magnitude(double ax, double ay, double m, bool has_nan) {
  // Tested before NaN: an infinite part makes the magnitude infinite even when the other part is
  // NaN.
  if (std::isinf(m)) return m;
  if (has_nan) return NAN;
  if (m == 0.0) return 0.0;
  int e;
  std::frexp(m, &e);
  if (e < -1023) {
    // 2^-e would not be a double: lift subnormal parts into the normal range first.
    const double up = std::ldexp(1.0, 1022);
    return complex_magnitude(ax * up, ay * up, m * up, false) * std::ldexp(1.0, -1022);
  }
  const double scale = std::ldexp(1.0, -e);
  // A compensated sum of squares around 1.0, then one Newton correction of the square root.
  double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
  // Adds hi + lo and keeps what rounding loses: frac1 collects the low halves, frac2 the error of
  // each addition to csum. That error is exact only while csum is at least as large as hi, which
  // is why csum starts at 1.0 and the 1.0 is subtracted again later.
  const auto add_exact = [&](double hi, double lo) {
    const double old = csum;
    csum += hi;
    frac1 += lo;
    frac2 += (old - csum) + hi;
  };
  for (double part : {ax, ay}) {
    const double x = part * scale;
    const double hi = x * x;
    // The fused multiply-add gives the exact rounding error of x * x, so hi and lo together are
    // the true square.
    add_exact(hi, std::fma(x, x, -hi));
  }
  double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
  // Subtracts the square of the root from the sum, leaving the residual x; adding x / (2h) is the
  // Newton step.
  const double hi = -h * h;
  add_exact(hi, std::fma(-h, h, -hi));
  const double x = csum - 1.0 + (frac1 + frac2);
  h += x / (2.0 * h);
  return h / scale;
}

// [3] The operators --------------------------------------------------------------------------------------

PyResult<PyValue> py_add(const PyValue& a, const PyValue& b) {
  if (auto r = operator_prelude(a, b, PyBinaryOp::Add)) return std::move(*r);
  if (is_small_int(a) && is_small_int(b)) return small_int_op(small_int(a), small_int(b), IntOp::Add);
  if (auto p = promote_big_pair(a, b)) {
    mpz_add(p->first.get(), p->first.get(), p->second.get());
    return shrink_big_int(std::move(p->first));
  }
  if (auto p = promote_complex_pair(a, b)) return PyValue::from_complex(p->first.re + p->second.re, p->first.im + p->second.im);
  if (auto p = promote_fraction_pair(a, b)) {
    mpq_add(p->first.get(), p->first.get(), p->second.get());
    return box_fraction(std::move(p->first));
  }
  // The nested call passes through the prelude again, so such a pair counts twice on the work
  // meter.
  if (auto p = fraction_float_pair(a, b)) return py_add(p->first, p->second);
  if (is_real(a) && is_real(b)) return float_op(a, b, PyBinaryOp::Add);
  if (a.is(PyKind::Str) && b.is(PyKind::Str)) return new_py_str(std::string(py_str_text(a)) + std::string(py_str_text(b)));
  // Both read borrows last until concat has copied the items. They are shared borrows, so adding a
  // list to itself raises no conflict.
  if (a.is(PyKind::List) && b.is(PyKind::List)) return new_py_list(concat(*read_items(a), *read_items(b)));
  if (a.is(PyKind::Tuple) && b.is(PyKind::Tuple)) return new_py_tuple(concat(py_tuple_items(a), py_tuple_items(b)));
  return PyError::unsupported_operand("+");
}

PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b) {
  if (auto r = operator_prelude(a, b, PyBinaryOp::Sub)) return std::move(*r);
  if (is_set_like(a) && is_set_like(b)) return set_difference(a, b);
  if (is_small_int(a) && is_small_int(b)) return small_int_op(small_int(a), small_int(b), IntOp::Sub);
  if (auto p = promote_big_pair(a, b)) {
    mpz_sub(p->first.get(), p->first.get(), p->second.get());
    return shrink_big_int(std::move(p->first));
  }
  if (auto p = promote_complex_pair(a, b)) return PyValue::from_complex(p->first.re - p->second.re, p->first.im - p->second.im);
  if (auto p = promote_fraction_pair(a, b)) {
    mpq_sub(p->first.get(), p->first.get(), p->second.get());
    return box_fraction(std::move(p->first));
  }
  if (auto p = fraction_float_pair(a, b)) return py_sub(p->first, p->second);
  if (is_real(a) && is_real(b)) return float_op(a, b, PyBinaryOp::Sub);
  return PyError::unsupported_operand("-");
}

PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b) {
  if (auto r = operator_prelude(a, b, PyBinaryOp::Mul)) return std::move(*r);
  if (is_small_int(a) && is_small_int(b)) {
    std::int64_t r;
    if (!__builtin_mul_overflow(small_int(a), small_int(b), &r)) return PyValue::from_int(r);
    // Two 64-bit factors give at most 127 bits, so the product limit needs no check on this path.
    BigInt big(small_int(a));
    mpz_mul_si(big.get(), big.get(), small_int(b));
    return shrink_big_int(std::move(big));
  }
  if (auto p = promote_big_pair(a, b)) {
    // The product has the sum of the lengths or one bit less: decide without multiplying when
    // the lengths already do.
    const std::uint64_t bits = p->first.bit_length() + p->second.bit_length();
    // A zero factor must be let through: its product is zero however long the other factor is.
    const bool zero = p->first.sign() == 0 || p->second.sign() == 0;
    // A sum of lengths above the limit plus one means that even the shorter possible product is
    // too long. At exactly one above, the product may still fit, so it is computed and measured
    // below. On a small scale, 4 * 4 = 16 has 5 bits and 7 * 7 = 49 has 6, both from 3-bit
    // factors.
    if (!zero && bits > kMaxProductBits + 1) return PyError::unsupported("an integer beyond 64 bits");
    mpz_mul(p->first.get(), p->first.get(), p->second.get());
    if (p->first.bit_length() > kMaxProductBits) return PyError::unsupported("an integer beyond 64 bits");
    return shrink_big_int(std::move(p->first));
  }
  if (auto p = promote_complex_pair(a, b)) {
    const PyComplex x = p->first, y = p->second;
    return PyValue::from_complex(x.re * y.re - x.im * y.im, x.im * y.re + x.re * y.im);
  }
  if (auto p = promote_fraction_pair(a, b)) {
    mpq_mul(p->first.get(), p->first.get(), p->second.get());
    return box_fraction(std::move(p->first));
  }
  if (auto p = fraction_float_pair(a, b)) return py_mul(p->first, p->second);
  if (a.is(PyKind::Str) && b.is(PyKind::Int)) return repeat_str(a, b);
  if (a.is(PyKind::Int) && b.is(PyKind::Str)) return repeat_str(b, a);
  if (a.is(PyKind::List) && b.is(PyKind::Int)) return repeat_list(a, b);
  if (a.is(PyKind::Int) && b.is(PyKind::List)) return repeat_list(b, a);
  if (is_real(a) && is_real(b)) return float_op(a, b, PyBinaryOp::Mul);
  return PyError::unsupported_operand("*");
}

PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b) {
  if (auto r = operator_prelude(a, b, PyBinaryOp::TrueDiv)) return std::move(*r);
  if (auto p = promote_complex_pair(a, b)) return complex_quotient(p->first, p->second);
  if (auto p = promote_fraction_pair(a, b)) {
    // GMP's mpq_div must not be given a zero divisor, so this test has to come first.
    if (p->second.sign() == 0) return PyError::zero_division();
    mpq_div(p->first.get(), p->first.get(), p->second.get());
    return box_fraction(std::move(p->first));
  }
  if (auto p = fraction_float_pair(a, b)) return py_truediv(p->first, p->second);
  if ((a.is(PyKind::BigInt) || b.is(PyKind::BigInt)) && is_integer(a) && is_integer(b)) {
    // Rounded straight from the operands: reducing the ratio first would not change the double.
    const IntegerView y = b.is(PyKind::BigInt) ? IntegerView(py_big_int(b)) : IntegerView(small_int(b));
    if (y.sign() == 0) return PyError::zero_division();
    // The view is built in place and never copied; for a 64-bit operand it points into itself. For
    // a big int it reads the limbs of the operand, which outlives it.
    const IntegerView x = a.is(PyKind::BigInt) ? IntegerView(py_big_int(a)) : IntegerView(small_int(a));
    // Works even when neither operand fits a double: 10^400 / 10^399 gives 10.0, where converting
    // each side first would give infinity over infinity.
    const double q = ratio_to_f64(x.get(), y.get());
    if (std::isinf(q)) return PyError::overflow();
    return PyValue::from_float(q);
  }
  if (is_real(a) && is_real(b)) {
    // The divisor is converted and tested before the dividend, so a zero divisor is reported even
    // if the dividend would fail to convert. Negative zero counts as zero here too.
    PyResult<double> y = py_to_float(b);
    if (!y.ok()) return std::move(y).error();
    if (y.value() == 0.0) return PyError::zero_division();
    PyResult<double> x = py_to_float(a);
    if (!x.ok()) return std::move(x).error();
    return PyValue::from_float(x.value() / y.value());
  }
  return PyError::unsupported_operand("/");
}

}  // namespace tq

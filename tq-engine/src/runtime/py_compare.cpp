// Comparison, equality, iteration and conversion to numbers: Python's ordering and equality over
// all kinds (exact whenever a big int or Fraction takes part), the items of iterable values, and
// the conversions to double, complex and exact ratio that the operators rest on.
#include <cmath>

#include "py_internal.h"

namespace tq {

using namespace py_detail;

namespace {

// NaN would come out as Equal here, so compare_as_floats turns NaN away before it calls this.
Ordering order_doubles(double x, double y) { return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal; }

// Both converted to doubles, a first.
PyResult<Ordering> compare_as_floats(const PyValue& a, const PyValue& b) {
  // The first conversion that fails decides the error, so when both operands are bad the caller
  // sees the one from a.
  PyResult<double> x = py_to_float(a);
  if (!x.ok()) return std::move(x).error();
  PyResult<double> y = py_to_float(b);
  if (!y.ok()) return std::move(y).error();
  if (std::isnan(x.value()) || std::isnan(y.value())) return PyError::unsupported("nan");
  return order_doubles(x.value(), y.value());
}

// Lexicographic order: the first unequal pair decides, so [1, 2] against [1, 3, 0] is Less at
// index 1. When no pair differs, the shorter sequence is Less, as with (1, 2) and (1, 2, 0).
PyResult<Ordering> compare_sequences(std::span<const PyValue> xs, std::span<const PyValue> ys) {
  const std::size_t common = std::min(xs.size(), ys.size());
  // Equality is tested before order because equal items need not have an order: two None items are
  // skipped here, while py_compare would give a type error for them.
  for (std::size_t i = 0; i < common; ++i)
    if (!py_values_equal(xs[i], ys[i])) return py_compare(xs[i], ys[i]);
  return order_of(xs.size() < ys.size() ? -1 : xs.size() > ys.size() ? 1 : 0);
}

// An operand of exact_compare as an exact ratio; nullopt for NaN.
PyResult<std::optional<ExactRatio>> read_exact(const PyValue& v) {
  // Only finite floats and NaN get this far, since exact_compare settles infinities before it
  // calls this.
  if (v.is(PyKind::Float)) {
    if (std::isnan(v.float_value())) return std::optional<ExactRatio>();
    return std::optional<ExactRatio>(exact_ratio_of_f64(v.float_value()));
  }
  // Takes bools, ints, big ints and Fractions. Other kinds have no exact ratio here, and the
  // comparison ends in a type error.
  std::optional<ExactRatio> q = to_fraction(v);
  if (!q) return PyError::unsupported_operand("<");
  return q;
}

bool is_infinite_float(const PyValue& v) { return v.is(PyKind::Float) && std::isinf(v.float_value()); }

bool items_equal(std::span<const PyValue> xs, std::span<const PyValue> ys) {
  if (xs.size() != ys.size()) return false;
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (!py_values_equal(xs[i], ys[i])) return false;
  return true;
}

// Order does not matter. Equal sizes plus a match in b for each item of a are enough as long as
// neither side holds duplicates. Items are matched by py_values_equal, not by hash, so the cost
// grows with the product of the sizes.
bool sets_equal(const PyValue& a, const PyValue& b) {
  auto xs = read_items(a);
  auto ys = read_items(b);
  if (xs->size() != ys->size()) return false;
  for (const PyValue& x : *xs) {
    bool found = false;
    for (const PyValue& y : *ys)
      if (py_values_equal(x, y)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// The same search as in sets_equal, but key and value must match within one pair: {1: 2} and {1:
// 3} differ although their keys agree. Insertion order plays no part.
bool dicts_equal(const PyValue& a, const PyValue& b) {
  auto xs = read_pairs(a);
  auto ys = read_pairs(b);
  if (xs->size() != ys->size()) return false;
  for (const PyPair& x : *xs) {
    bool found = false;
    for (const PyPair& y : *ys)
      if (py_values_equal(x.key, y.key) && py_values_equal(x.value, y.value)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// Gives the position after the character at pos: the first byte plus at most three continuation
// bytes (those of the form 10xxxxxx). The result is at least pos + 1, so callers move forward even
// on malformed text. For the bytes C3 A9 at 0 it returns 2.
std::size_t utf8_sequence_end(std::string_view text, std::size_t pos) {
  std::size_t end = pos + 1;
  while (end < text.size() && end - pos < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end;
}

}  // namespace

// [1] Ordering --------------------------------------------------------------------------------------

PyResult<Ordering> py_compare(const PyValue& a, const PyValue& b) {
  // Two small ints stay in 64-bit integers. As doubles, 2**53 and 2**53 + 1 would compare equal.
  if (is_small_int(a) && is_small_int(b)) {
    const std::int64_t x = small_int(a), y = small_int(b);
    return order_of(x < y ? -1 : x > y ? 1 : 0);
  }
  // A multi-precision operand on either side takes the whole pair, whatever the other kind is. Its
  // Unordered answer becomes an error, because the callers of py_compare expect a real order.
  if (a.is(PyKind::Mpf) || b.is(PyKind::Mpf)) {
    const Ordering o = delegated(a.is(PyKind::Mpf) ? a : b).compare(a, b);
    if (o == Ordering::Unordered) return PyError::unsupported("nan or not a number");
    return o;
  }
  // Must come before the exact branch: a symbolic value has no ratio in to_fraction, so against a
  // big int it would fail there instead of being compared as a double.
  if (a.is(PyKind::Sym) || b.is(PyKind::Sym)) return compare_as_floats(a, b);
  if (is_exact_big(a) || is_exact_big(b)) {
    PyResult<Ordering> o = exact_compare(a, b);
    // exact_compare reports NaN as an ordinary Unordered result, and here it becomes an error.
    if (o.ok() && o.value() == Ordering::Unordered) return PyError::unsupported("nan");
    return o;
  }
  // With small pairs and big ints already handled, at least one operand is a float here and the
  // other is a float, int or bool.
  if (is_plain_real(a) && is_plain_real(b)) return compare_as_floats(a, b);
  if (a.is(PyKind::Str) && b.is(PyKind::Str)) {
    // Bytes are compared as unsigned values, which for valid UTF-8 gives the same order as
    // comparing code points.
    const int c = py_str_text(a).compare(py_str_text(b));
    return order_of(c);
  }
  if (a.is(PyKind::List) && b.is(PyKind::List)) {
    // Reading value() without a test is sound because py_iter_items has no failing path for a
    // list.
    PyResult<std::vector<PyValue>> xs = py_iter_items(a);
    PyResult<std::vector<PyValue>> ys = py_iter_items(b);
    return compare_sequences(xs.value(), ys.value());
  }
  if (a.is(PyKind::Tuple) && b.is(PyKind::Tuple)) {
    return compare_sequences(py_tuple_items(a), py_tuple_items(b));
  }
  // Pairs of different, unrelated kinds end here, and so do two dicts, two sets or two None
  // values.
  return PyError::type("'<' not supported");
}

PyResult<Ordering> exact_compare(const PyValue& a, const PyValue& b) {
  // An infinity has no ratio, so its sign alone decides before read_exact is called. Both callers
  // in this file bring at least one big int or Fraction, so two infinities do not meet here.
  if (is_infinite_float(b)) return b.float_value() > 0 ? Ordering::Less : Ordering::Greater;
  if (is_infinite_float(a)) return a.float_value() > 0 ? Ordering::Greater : Ordering::Less;
  PyResult<std::optional<ExactRatio>> x = read_exact(a);
  if (!x.ok()) return std::move(x).error();
  PyResult<std::optional<ExactRatio>> y = read_exact(b);
  if (!y.ok()) return std::move(y).error();
  // NaN is a result and not an error, so that py_values_equal can read it as "not equal" while
  // py_compare refuses it.
  if (!x.value() || !y.value()) return Ordering::Unordered;
  return order_of(compare(*x.value(), *y.value()));
}

// [2] Equality ---------------------------------------------------------------------------------------

bool py_values_equal(const PyValue& a, const PyValue& b) {
  // Equality has no error result: operands that cannot be compared or converted count as unequal.
  // The tests run from the most specific kinds to plain numbers, and their order decides which
  // rule a mixed pair gets.
  if (a.is(PyKind::None)) return b.is(PyKind::None);
  if (a.is(PyKind::Str)) return b.is(PyKind::Str) && py_str_text(a) == py_str_text(b);
  if (a.is(PyKind::List)) return b.is(PyKind::List) && items_equal(*read_items(a), *read_items(b));
  if (a.is(PyKind::Tuple)) {
    if (!b.is(PyKind::Tuple)) return false;
    return items_equal(py_tuple_items(a), py_tuple_items(b));
  }
  if (a.is(PyKind::Set)) return b.is(PyKind::Set) && sets_equal(a, b);
  // Two polynomials are compared by their own box. A polynomial beside a multi-precision float
  // goes to the float's box, and beside anything else it is unequal, symbolic values included.
  if (a.is(PyKind::Poly) && b.is(PyKind::Poly)) return delegated(a).equals(a, b);
  if (a.is(PyKind::Mpf) || b.is(PyKind::Mpf)) return delegated(a.is(PyKind::Mpf) ? a : b).equals(a, b);
  if (a.is(PyKind::Poly) || b.is(PyKind::Poly)) return false;
  if (a.is(PyKind::Sym) || b.is(PyKind::Sym)) return delegated(a.is(PyKind::Sym) ? a : b).equals(a, b);
  if (a.is(PyKind::Dict) && b.is(PyKind::Dict)) return dicts_equal(a, b);
  // A real operand gets a zero imaginary part, so 2 equals 2+0j. If a big int is too large for a
  // double, the pair falls through to the exact branch, where a complex has no ratio and the
  // answer is false.
  if (a.is(PyKind::Complex) || b.is(PyKind::Complex)) {
    const std::optional<PyComplex> x = to_complex(a), y = to_complex(b);
    if (x && y) return x->re == y->re && x->im == y->im;
  }
  if (is_exact_big(a) || is_exact_big(b)) {
    // Exact, so the big int 2**64 + 1 differs from the float 2**64 although both give the same
    // double. NaN and non-numbers come out as false.
    PyResult<Ordering> o = exact_compare(a, b);
    return o.ok() && o.value() == Ordering::Equal;
  }
  if (is_plain_real(a) && is_plain_real(b)) {
    if (is_small_int(a) && is_small_int(b)) return small_int(a) == small_int(b);
    PyResult<double> x = py_to_float(a), y = py_to_float(b);
    // Plain double equality, which makes NaN unequal to itself.
    return x.ok() && y.ok() && x.value() == y.value();
  }
  return false;
}

// [3] Iteration ----------------------------------------------------------------------------------------

std::optional<PyValue> next_str_char(std::string_view text, std::size_t& pos) {
  // The end of the text leaves pos alone. Otherwise pos moves past the character returned, so a
  // caller loops by passing the same pos again.
  if (pos >= text.size()) return std::nullopt;
  const std::size_t end = utf8_sequence_end(text, pos);
  PyValue ch = new_py_str(text.substr(pos, end - pos));
  pos = end;
  return ch;
}

// The items are copied into a new vector, so the caller can walk them without holding on to the
// container. A dict gives its keys only, in the order of its pairs.
PyResult<std::vector<PyValue>> py_iter_items(const PyValue& v) {
  switch (v.kind()) {
    case PyKind::Str: {
      std::vector<PyValue> out;
      const std::string_view text = py_str_text(v);
      std::size_t pos = 0;
      while (std::optional<PyValue> ch = next_str_char(text, pos)) out.push_back(std::move(*ch));
      return out;
    }
    case PyKind::List:
    case PyKind::Set: return std::vector<PyValue>(*read_items(v));
    case PyKind::Tuple: {
      const std::span<const PyValue> items = py_tuple_items(v);
      return std::vector<PyValue>(items.begin(), items.end());
    }
    case PyKind::Dict: {
      std::vector<PyValue> keys;
      for (const PyPair& p : *read_pairs(v)) keys.push_back(p.key);
      return keys;
    }
    default: return PyError::type("object is not iterable");
  }
}

// [4] Numeric conversion ---------------------------------------------------------------------------------

PyResult<double> py_to_float(const PyValue& v) {
  switch (v.kind()) {
    case PyKind::Bool: return v.bool_value() ? 1.0 : 0.0;
    case PyKind::Int: return static_cast<double>(v.int_value());
    case PyKind::BigInt: {
      // A big int beyond the range of a double converts to infinity, which is reported as an
      // overflow and not passed on as a number.
      const double d = big_int_to_f64(py_big_int(v));
      if (std::isinf(d)) return PyError::overflow();
      return d;
    }
    case PyKind::Float: return v.float_value();
    case PyKind::Fraction: return fraction_to_f64(py_fraction(v));
    case PyKind::Sym:
    case PyKind::Mpf: return delegated(v).to_float();
    // Complex values are refused too, even with a zero imaginary part.
    default: return PyError::type("a number is required");
  }
}

PyResult<ExactRatio> float_as_integer_ratio(double x) {
  // NaN and the infinities have no ratio and get different errors. A finite double converts
  // exactly, for instance 0.5 to 1/2.
  if (std::isnan(x)) return PyError::value("cannot convert NaN to integer ratio");
  if (std::isinf(x)) return PyError::overflow();
  return exact_ratio_of_f64(x);
}

// An empty result means either that the kind is not numeric or that its conversion to double
// failed, for instance a big int out of range. Callers cannot tell the two apart.
std::optional<PyComplex> to_complex(const PyValue& v) {
  if (v.is(PyKind::Complex)) return v.complex_value();
  const bool real = is_plain_real(v) || v.is(PyKind::Fraction) || v.is(PyKind::Mpf) || v.is(PyKind::Sym);
  if (!real) return std::nullopt;
  PyResult<double> x = py_to_float(v);
  if (!x.ok()) return std::nullopt;
  return PyComplex{x.value(), 0.0};
}

// Floats give nullopt although finite ones have an exact ratio; read_exact converts those itself.
std::optional<ExactRatio> to_fraction(const PyValue& v) {
  if (is_integer(v)) return ExactRatio(to_big(v));
  if (v.is(PyKind::Fraction)) return py_fraction(v);
  return std::nullopt;
}

}  // namespace tq

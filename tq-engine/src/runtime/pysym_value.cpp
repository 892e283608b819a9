// Symbolic expressions and polynomials as runtime values: their boxes (printing, truth, float
// value, equality, negation, JSON), conversions of other values into expressions and polynomials,
// and the binary operators on pairs that hold one of them.
#include "pysym.h"

namespace tq {

// [1] Boxes --------------------------------------------------------------------------------------

namespace {

// mpq_set copies without reducing, so q must already be in lowest terms; the tests for a
// denominator of 1 elsewhere depend on that.
Rational to_rational(mpq_srcptr q) {
  Rational r;
  mpq_set(r.get_mpq_t(), q);
  return r;
}

// Holds one expression as a runtime value. Operators and equality work on the two operands passed
// in rather than on expr, because this box may be either side and the order matters for "-", "/"
// and "**".
struct SymBox final : DelegatedBox {
  explicit SymBox(SymExpr x) : expr(std::move(x)) {}
  SymExpr expr;

  std::string repr() const override { return print_sym_expr(expr); }
  // Only the exact number 0 is false; an expression with unknown symbols counts as true.
  bool truthy() const override { return !sym_is_number(expr, 0); }
  PyResult<double> to_float() const override {
    // No lookup is given, so sqrt(2) converts but x ends in the type error.
    std::optional<double> v = eval_sym_f64(expr, nullptr);
    if (!v) return PyError::type("Cannot convert expression to float");
    return *v;
  }
  std::optional<PyResult<PyValue>> binary_op(const PyValue& a, const PyValue& b,
                                             PyBinaryOp op) const override {
    return sym_binary_op(a, b, py_op_text(op));
  }
  // Expressions have no order, not even two that are plain numbers.
  Ordering compare(const PyValue&, const PyValue&) const override { return Ordering::Unordered; }
  // Both sides are converted first, so the integer 2 equals the expression 2. A value that
  // to_sym_expr refuses, polynomials included, is unequal.
  bool equals(const PyValue& a, const PyValue& b) const override {
    std::optional<SymExpr> x = to_sym_expr(a);
    std::optional<SymExpr> y = to_sym_expr(b);
    return x && y && sym_equal(*x, *y);
  }
  std::optional<PyResult<PyValue>> negate() const override {
    return PyResult<PyValue>(new_py_sym(sym_neg(expr)));
  }
  std::optional<PyResult<PyValue>> absolute() const override { return std::nullopt; }
  json::Value to_json() const override {
    std::optional<double> v = eval_sym_f64(expr, nullptr);
    // An expression with a value, such as sqrt(2), is written as a number; x or zoo is written as
    // its text.
    if (v && has_no_symbols(expr)) return py_to_json(PyValue::from_float(*v));
    return print_sym_expr(expr);
  }
};

// Holds one polynomial as a runtime value. Unlike SymBox it does not convert to a float, even when
// it is constant.
struct PolyBox final : DelegatedBox {
  explicit PolyBox(Poly p) : poly(std::move(p)) {}
  Poly poly;

  std::string repr() const override { return print_poly(poly); }
  // Works because the zero polynomial is kept as an empty list; an untrimmed [0] would count as
  // true.
  bool truthy() const override { return !poly.coeffs.empty(); }
  PyResult<double> to_float() const override { return PyError::type("a number is required"); }
  std::optional<PyResult<PyValue>> binary_op(const PyValue& a, const PyValue& b,
                                             PyBinaryOp op) const override {
    return sym_binary_op(a, b, py_op_text(op));
  }
  Ordering compare(const PyValue&, const PyValue&) const override { return Ordering::Unordered; }
  // Both sides must be polynomials, so a constant polynomial 1 does not equal the integer 1.
  bool equals(const PyValue& a, const PyValue& b) const override {
    return a.is(PyKind::Poly) && b.is(PyKind::Poly) && poly_equal(py_poly(a), py_poly(b));
  }
  std::optional<PyResult<PyValue>> negate() const override {
    return PyResult<PyValue>(new_py_poly(poly_neg(poly)));
  }
  std::optional<PyResult<PyValue>> absolute() const override { return std::nullopt; }
  // Writes the expression text alone, without the generator and domain that repr shows.
  json::Value to_json() const override { return print_sym_expr(poly_to_sym(poly)); }
};

}  // namespace

// The kind and the box type must agree here, since py_sym checks the kind and then casts the box
// to SymBox.
PyValue new_py_sym(SymExpr x) { return PyValue::adopt(PyKind::Sym, new SymBox(std::move(x))); }
PyValue new_py_poly(Poly p) { return PyValue::adopt(PyKind::Poly, new PolyBox(std::move(p))); }
// The reference points into the box held by v, so it must not outlive that box.
const SymExpr& py_sym(const PyValue& v) {
  if (!v.is(PyKind::Sym)) py_defect("an expression was expected");
  return v.box_as<SymBox>().expr;
}

const Poly& py_poly(const PyValue& v) {
  if (!v.is(PyKind::Poly)) py_defect("a polynomial was expected");
  return v.box_as<PolyBox>().poly;
}

// [2] Conversions --------------------------------------------------------------------------------

std::optional<SymExpr> to_sym_expr(const PyValue& v) {
  // Exact conversion of numeric values and expressions. Polynomials yield an empty result here;
  // value_to_sym is the one that accepts them.
  switch (v.kind()) {
    case PyKind::Bool: return sym_int(v.bool_value() ? 1 : 0);
    case PyKind::Int: return sym_number(Rational(mpz_class(static_cast<long>(v.int_value()))));
    case PyKind::BigInt: return sym_number(Rational(mpz_class(py_big_int(v).get())));
    case PyKind::Float: {
      // Takes the exact binary value of the float: 0.5 becomes 1/2, but 0.1 becomes
      // 3602879701896397/36028797018963968 rather than 1/10. Infinity and NaN have no such ratio.
      PyResult<ExactRatio> q = float_as_integer_ratio(v.float_value());
      if (!q.ok()) return std::nullopt;
      return sym_number(to_rational(q.value().get()));
    }
    case PyKind::Fraction: return sym_number(to_rational(py_fraction(v).get()));
    case PyKind::Sym: return py_sym(v);
    default: return std::nullopt;
  }
}

// Extends to_sym_expr with polynomials, which become ordinary expressions, and reports a type
// error instead of an empty result.
PyResult<SymExpr> value_to_sym(const PyValue& v) {
  if (v.is(PyKind::Poly)) return poly_to_sym(py_poly(v));
  std::optional<SymExpr> x = to_sym_expr(v);
  if (!x) return PyError::type("cannot use " + std::string(py_type_name(v.kind())) + " as an expression");
  return std::move(*x);
}

std::optional<Poly> to_poly_form(const SymName& gen, const PyValue& v) {
  if (v.is(PyKind::Poly)) return py_poly(v);
  std::optional<SymExpr> x = to_sym_expr(v);
  if (!x) return std::nullopt;
  // A number becomes a constant polynomial. An expression such as sin(x) gives an empty result,
  // which sends polynomial_route to its expression fallback.
  return sym_to_poly_form(gen, *x);
}

// [3] Binary operators ----------------------------------------------------------------------------

namespace {

// Exponents up to this keep a polynomial a polynomial.
constexpr long kMaxPolyExponent = 512;

SymExpr apply_expression_op(SymExpr x, SymExpr y, std::string_view op) {
  if (op == "/") {
    // Division by an exact zero gives complex infinity as a value rather than an error.
    if (sym_is_number(y, 0)) return sym_zoo();
    return sym_div(std::move(x), std::move(y));
  }
  if (op == "*") return sym_mul2(std::move(x), std::move(y));
  if (op == "+") return sym_add2(std::move(x), std::move(y));
  if (op == "-") return sym_sub2(std::move(x), std::move(y));
  return sym_pow(std::move(x), std::move(y));
}

// Tries to keep the result a polynomial and otherwise computes with expressions. At least one
// operand must be a polynomial, because the generator is read from b whenever a is not one.
std::optional<PyResult<PyValue>> polynomial_route(const PyValue& a, const PyValue& b, std::string_view op) {
  const SymName& gen = a.is(PyKind::Poly) ? py_poly(a).gen : py_poly(b).gen;
  if (op == "+" || op == "-" || op == "*") {
    std::optional<Poly> p = to_poly_form(gen, a);
    std::optional<Poly> q = p ? to_poly_form(gen, b) : std::nullopt;
    if (p && q) {
      if (op == "+") return PyResult<PyValue>(new_py_poly(poly_add(*p, q->coeffs)));
      // Subtraction adds the negated coefficients; poly_add takes the second operand as a bare
      // list.
      if (op == "-") return PyResult<PyValue>(new_py_poly(poly_add(*p, poly_neg(*q).coeffs)));
      return PyResult<PyValue>(new_py_poly(poly_mul(*p, q->coeffs)));
    }
  } else if (op == "**" && a.is(PyKind::Poly)) {
    std::optional<SymExpr> e = to_sym_expr(b);
    const Rational* n = e ? sym_number_value(*e) : nullptr;
    // The range is checked on the exact rational before narrowing to 32 bits. An exponent of -1,
    // 1/2 or 513 falls through to the expression form.
    if (n && n->get_den() == 1 && *n >= 0 && *n <= kMaxPolyExponent) {
      auto exponent = static_cast<std::uint32_t>(n->get_num().get_ui());
      return PyResult<PyValue>(new_py_poly(poly_pow(py_poly(a), exponent)));
    }
  }
  // Reached by division, by powers outside the range above and by operands with no polynomial
  // form. The result is then an expression, no longer a polynomial.
  PyResult<SymExpr> x = value_to_sym(a);
  if (!x.ok()) return PyResult<PyValue>(std::move(x).error());
  PyResult<SymExpr> y = value_to_sym(b);
  if (!y.ok()) return PyResult<PyValue>(std::move(y).error());
  return PyResult<PyValue>(new_py_sym(apply_expression_op(std::move(x).value(), std::move(y).value(), op)));
}

}  // namespace

// An empty result means neither operand is symbolic, so the operator is not handled here. Once one
// is symbolic, an unusable partner gives an error inside the result instead.
std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  auto symbolic = [](const PyValue& v) { return v.is(PyKind::Sym) || v.is(PyKind::Poly); };
  if (!symbolic(a) && !symbolic(b)) return std::nullopt;
  // Must come before the conversions below, because to_sym_expr refuses polynomials and the pair
  // would end in a type error.
  if (a.is(PyKind::Poly) || b.is(PyKind::Poly)) return polynomial_route(a, b, op);
  std::optional<SymExpr> x = to_sym_expr(a);
  std::optional<SymExpr> y = x ? to_sym_expr(b) : std::nullopt;
  if (!x || !y) return PyResult<PyValue>(PyError::type("unsupported operand for " + std::string(op)));
  return PyResult<PyValue>(new_py_sym(apply_expression_op(std::move(*x), std::move(*y), op)));
}

}  // namespace tq

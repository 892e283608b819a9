// Symbolic expressions and polynomials of the value runtime: immutable expression nodes that
// share their children, the canonical sum and product, the algebra of powers, polynomials with
// exact rational coefficients in one generator, and their printing.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "py.h"

namespace tq {

// Exact ratio, always in lowest terms with a positive denominator.
using Rational = mpq_class;

enum class SymKind : std::uint8_t {
  Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN,
};

enum class SymFunc : std::uint8_t {
  Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs,
};

struct SymExpr;
using SymName = std::shared_ptr<const std::string>;
using SymList = std::shared_ptr<const std::vector<SymExpr>>;
using SymRef = std::shared_ptr<const SymExpr>;

// One node. Copying a node copies a Number's digits and shares every child.
struct SymExpr {
  struct Number { Rational value; };
  struct Pi {};
  struct E {};
  struct Symbol { SymName name; };
  struct Add { SymList terms; };
  struct Mul { SymList factors; };
  struct Pow { SymRef base; SymRef exp; };
  struct Func { SymFunc fn; SymRef arg; };
  struct ComplexInfinity {};
  struct NaN {};

  // Alternatives in kind order: the index is the SymKind.
  std::variant<Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN> node;

  SymKind kind() const { return static_cast<SymKind>(node.index()); }
  bool is(SymKind k) const { return kind() == k; }
  template <class T> const T& as() const { return std::get<T>(node); }
};

// [1] Node constructors (no canonical form is applied) -----------------------------------------

SymExpr sym_number(Rational value);
SymExpr sym_int(long value);
SymExpr sym_pi();
SymExpr sym_e();
SymExpr sym_symbol(std::string_view name);
SymExpr sym_symbol(SymName name);
SymExpr sym_zoo();
SymExpr sym_nan();
SymExpr sym_add_node(std::vector<SymExpr> terms);
SymExpr sym_mul_node(std::vector<SymExpr> factors);
SymExpr sym_pow_node(SymExpr base, SymExpr exp);
SymExpr sym_func_node(SymFunc fn, SymExpr arg);

inline SymExpr clone_sym(const SymExpr& x) { return x; }

// The Number's value, or nothing for another kind.
const Rational* sym_number_value(const SymExpr& x);
bool sym_is_number(const SymExpr& x, long value);
// The shared vector of an Add or a Mul.
const std::vector<SymExpr>& sym_items(const SymExpr& x);
const char* sym_func_name(SymFunc fn);

// [2] Canonical order, equality, term maps (pysym.cpp) ----------------------------------------

int sym_order(const SymExpr& a, const SymExpr& b);  // -1, 0, 1
struct SymLess {
  bool operator()(const SymExpr& a, const SymExpr& b) const { return sym_order(a, b) < 0; }
};
bool sym_equal(const SymExpr& a, const SymExpr& b);

struct SplitTerm {
  Rational coefficient;
  SymExpr rest;
};
SplitTerm split_coefficient(const SymExpr& x);
SymExpr scale_sym(Rational c, SymExpr x);
std::vector<SymExpr> scale_terms(const std::vector<SymExpr>& terms, const Rational& c);
SymExpr sym_add(std::vector<SymExpr> terms);
SymExpr sym_mul(std::vector<SymExpr> factors);
SymExpr sym_mul2(SymExpr a, SymExpr b);

// [3] Algebra (pysym_algebra.cpp) ---------------------------------------------------------------

SymExpr sym_pow(SymExpr base, SymExpr exp);
SymExpr sym_func(SymFunc fn, SymExpr arg);
std::optional<SymExpr> rational_pow(const Rational& base, const Rational& exp);
struct PerfectPowerSplit {
  mpz_class outside;
  mpz_class inside;
};
PerfectPowerSplit split_perfect_power(const mpz_class& m, std::uint32_t n);
SymExpr sym_neg(SymExpr a);
SymExpr sym_div(SymExpr a, SymExpr b);
SymExpr sym_add2(SymExpr a, SymExpr b);
SymExpr sym_sub2(SymExpr a, SymExpr b);
bool has_negative_sign(const SymExpr& x);
void collect_symbols(const SymExpr& x, std::vector<SymName>& names);
bool has_no_symbols(const SymExpr& x);
bool mentions_symbol(const SymExpr& x, std::string_view name);

// The double value of an expression; nothing when a symbol has no value, a domain is left or a
// value is not finite.
using SymLookup = std::function<std::optional<double>(const std::string&)>;
std::optional<double> eval_sym_f64(const SymExpr& x, const SymLookup& lookup);
// The nearest double of an exact ratio, ties to even (subnormals rounded once).
double rational_to_f64(const Rational& q);

// [4] Polynomials (pysym_poly.cpp) ---------------------------------------------------------------

// A polynomial in one generator: coeffs[i] multiplies gen**i; no trailing zero, so the zero
// polynomial has no coefficients.
struct Poly {
  std::vector<Rational> coeffs;
  SymName gen;
  std::shared_ptr<const std::vector<SymExpr>> extra_exprs;
};

std::optional<std::vector<SymExpr>> sym_coeffs(const SymExpr& x, std::string_view gen);
std::vector<SymExpr> coeff_list_mul(const std::vector<SymExpr>& a, const std::vector<SymExpr>& b);
// An expression as a polynomial over gen: fails when a coefficient is not a Number.
std::optional<Poly> sym_to_poly_form(const SymName& gen, const SymExpr& x);
Poly poly_add(const Poly& p, const std::vector<Rational>& q);
Poly poly_mul(const Poly& p, const std::vector<Rational>& q);
Poly poly_neg(const Poly& p);
Poly poly_pow(const Poly& p, std::uint32_t n);
bool poly_equal(const Poly& a, const Poly& b);

// [5] Printing (pysym_print.cpp) -----------------------------------------------------------------

std::string print_sym_expr(const SymExpr& x);
SymExpr poly_to_sym(const Poly& p);
// "Poly(<expression>, <generator>, domain='QQ')".
std::string print_poly(const Poly& p);

Rational sym_degree(const SymExpr& x);
bool term_order(const SymExpr& a, const SymExpr& b);
void sort_terms(std::vector<const SymExpr*>& terms);
void factor_texts(const std::vector<SymExpr>& factors, std::vector<std::string>& out);

// [6] Values of kinds Expr and Poly (pysym_value.cpp) ----------------------------------------------

PyValue new_py_sym(SymExpr x);
PyValue new_py_poly(Poly p);
// The payloads; each only for its own kind.
const SymExpr& py_sym(const PyValue& v);
const Poly& py_poly(const PyValue& v);

// bool, int, big int, finite float, Fraction and Expr values as an expression; nothing else.
std::optional<SymExpr> to_sym_expr(const PyValue& v);
// As to_sym_expr, and a Poly as its expression; Type "cannot use {} as an expression" otherwise.
PyResult<SymExpr> value_to_sym(const PyValue& v);
// A value as a polynomial over gen; a Poly keeps its own generator and coefficients.
std::optional<Poly> to_poly_form(const SymName& gen, const PyValue& v);

// The arithmetic of pairs with an Expr or a Poly operand ("+", "-", "*", "/", "**"); nothing
// when neither operand is of those kinds.
std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

}  // namespace tq

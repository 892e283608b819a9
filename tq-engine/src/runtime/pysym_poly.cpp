// Polynomials in one generator with exact rational coefficients: the dense coefficient list of
// an expression, and sum, product, negation and integer powers of coefficient vectors.
#include <algorithm>

#include "pysym.h"

namespace tq {

namespace {

// Powers of the generator above this are not expanded into dense lists.
constexpr long kMaxExpandedDegree = 512;

// Drops zeros from the high-degree end, so [1, 2, 0, 0] becomes [1, 2] and the zero polynomial
// becomes an empty list. poly_equal and the truth test of polynomial values rely on this form.
void trim_zeros(std::vector<Rational>& coeffs) {
  while (!coeffs.empty() && coeffs.back() == 0) coeffs.pop_back();
}

// Builds a result in the generator of p, with trimmed coefficients and no extra_exprs. The
// arithmetic below returns its results through here.
Poly with_coeffs(const Poly& p, std::vector<Rational> coeffs) {
  trim_zeros(coeffs);
  return Poly{std::move(coeffs), p.gen, nullptr};
}

}  // namespace

// [1] Coefficient lists of expressions ----------------------------------------------------------

std::vector<SymExpr> coeff_list_mul(const std::vector<SymExpr>& a, const std::vector<SymExpr>& b) {
  // Both lists must be non-empty, or the size is wrong; the lists from sym_coeffs have at least
  // one entry. Entry i times entry j adds to power i + j: [1, 1] times [1, -1] gives [1, 0, -1].
  std::vector<SymExpr> out(a.size() + b.size() - 1, sym_int(0));
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      out[i + j] = sym_add2(std::move(out[i + j]), sym_mul2(a[i], b[j]));
    }
  }
  return out;
}

// Entry k of the result is the coefficient of gen to the power k, and may itself contain other
// symbols. An empty result means that gen occurs in a form not expanded here, such as inside a
// function or in an exponent. Trailing zeros left by cancellation are kept.
std::optional<std::vector<SymExpr>> sym_coeffs(const SymExpr& x, std::string_view gen) {
  // Anything free of gen is a constant coefficient, whatever its kind. The cases below can
  // therefore assume that gen occurs, and a Symbol must be gen itself.
  if (!mentions_symbol(x, gen)) return std::vector<SymExpr>{x};
  switch (x.kind()) {
    case SymKind::Symbol: return std::vector<SymExpr>{sym_int(0), sym_int(1)};
    case SymKind::Add: {
      std::vector<SymExpr> sum{sym_int(0)};
      for (const SymExpr& term : sym_items(x)) {
        std::optional<std::vector<SymExpr>> part = sym_coeffs(term, gen);
        if (!part) return std::nullopt;
        // Both lists are padded to the longer length so that equal indexes mean equal powers.
        std::size_t n = std::max(sum.size(), part->size());
        sum.resize(n, sym_int(0));
        part->resize(n, sym_int(0));
        for (std::size_t i = 0; i < n; ++i) {
          sum[i] = sym_add2(std::move(sum[i]), std::move((*part)[i]));
        }
      }
      return sum;
    }
    case SymKind::Mul: {
      std::vector<SymExpr> product{sym_int(1)};
      for (const SymExpr& factor : sym_items(x)) {
        std::optional<std::vector<SymExpr>> part = sym_coeffs(factor, gen);
        if (!part) return std::nullopt;
        product = coeff_list_mul(product, *part);
      }
      return product;
    }
    case SymKind::Pow: {
      const auto& pw = x.as<SymExpr::Pow>();
      const Rational* e = sym_number_value(*pw.exp);
      // The limit applies to this exponent, not to the degree of the result: (x**2 + 1)**512
      // passes and reaches degree 1024. It also keeps the exponent within a long for the loop
      // below.
      if (!e || e->get_den() != 1 || *e < 0 || *e > kMaxExpandedDegree) return std::nullopt;
      std::optional<std::vector<SymExpr>> base = sym_coeffs(*pw.base, gen);
      if (!base) return std::nullopt;
      std::vector<SymExpr> power{sym_int(1)};
      // Multiplies once per unit of the exponent; exponent 0 leaves the list [1].
      for (long k = e->get_num().get_si(); k > 0; --k) power = coeff_list_mul(power, *base);
      return power;
    }
    default: return std::nullopt;
  }
}

std::optional<Poly> sym_to_poly_form(const SymName& gen, const SymExpr& x) {
  std::optional<std::vector<SymExpr>> list = sym_coeffs(x, *gen);
  if (!list) return std::nullopt;
  std::vector<Rational> coeffs;
  coeffs.reserve(list->size());
  for (const SymExpr& c : *list) {
    const Rational* q = sym_number_value(c);
    // Coefficients must be plain rationals, so pi*x or x*y is refused as a polynomial in x.
    if (!q) return std::nullopt;
    coeffs.push_back(*q);
  }
  // Cancelled top terms can leave zeros behind, which a Poly must not carry.
  trim_zeros(coeffs);
  return Poly{std::move(coeffs), gen, nullptr};
}

// [2] Arithmetic on coefficient vectors ----------------------------------------------------------

Poly poly_add(const Poly& p, const std::vector<Rational>& q) {
  // New entries start at 0, so the shorter list needs no padding. The list q is read as
  // coefficients in the generator of p.
  std::vector<Rational> out(std::max(p.coeffs.size(), q.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i < p.coeffs.size()) out[i] += p.coeffs[i];
    if (i < q.size()) out[i] += q[i];
  }
  return with_coeffs(p, std::move(out));
}

Poly poly_mul(const Poly& p, const std::vector<Rational>& q) {
  // An empty list is the zero polynomial. Returning early also avoids the size formula below,
  // which wraps around when both lists are empty.
  if (p.coeffs.empty() || q.empty()) return with_coeffs(p, {});
  std::vector<Rational> out(p.coeffs.size() + q.size() - 1);
  for (std::size_t i = 0; i < p.coeffs.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) out[i + j] += p.coeffs[i] * q[j];
  }
  return with_coeffs(p, std::move(out));
}

Poly poly_neg(const Poly& p) {
  std::vector<Rational> out;
  out.reserve(p.coeffs.size());
  for (const Rational& c : p.coeffs) out.push_back(-c);
  return with_coeffs(p, std::move(out));
}

// Uses n multiplications starting from the constant 1, so n = 0 gives 1 even for the zero
// polynomial.
Poly poly_pow(const Poly& p, std::uint32_t n) {
  Poly result = with_coeffs(p, {Rational(1)});
  for (std::uint32_t k = 0; k < n; ++k) result = poly_mul(result, p.coeffs);
  return result;
}

// Compares generators by their text and coefficients entry by entry, which works because trimmed
// lists have one form for each polynomial.
bool poly_equal(const Poly& a, const Poly& b) {
  if (*a.gen != *b.gen || a.coeffs != b.coeffs) return false;
  // Covers two null pointers as well as a shared list; after the next line both can be
  // dereferenced.
  if (a.extra_exprs == b.extra_exprs) return true;
  if (!a.extra_exprs || !b.extra_exprs) return false;
  const auto& x = *a.extra_exprs;
  const auto& y = *b.extra_exprs;
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sym_equal);
}

}  // namespace tq

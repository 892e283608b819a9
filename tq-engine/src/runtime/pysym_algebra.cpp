// Algebra of symbolic expressions beyond sums and products: powers with their simplification
// rules, exp and Abs, exact rational powers with perfect powers taken out of radicals, negation,
// division, the sign test, and the symbols an expression mentions.
#include <cstdint>
#include <limits>

#include "pysym.h"

namespace tq {

namespace {

// Exact powers whose numerator or denominator would need more bits than this are left
// unevaluated instead of exhausting memory; the runtime's big products stop at the same size.
constexpr unsigned long kMaxExactPowerBits = 4194304;

bool is_integer(const Rational& q) { return q.get_den() == 1; }
// Zero counts as even, so callers that need a positive power check the sign themselves.
bool is_even_integer(const Rational& q) { return is_integer(q) && mpz_even_p(q.get_num_mpz_t()); }

// mpz_sizeinbase reports 1 for zero, so zero is handled separately.
std::size_t bit_length(const mpz_class& z) { return z == 0 ? 0 : mpz_sizeinbase(z.get_mpz_t(), 2); }

// Bits that a power of |z| grows by per unit of the exponent (0 for 0 and 1, which never grow).
unsigned long growth_bits(const mpz_class& z) { return abs(z) <= 1 ? 0 : bit_length(z); }

// b**n for n >= 0, or nothing when the result would be too large.
std::optional<Rational> bounded_power(const Rational& b, unsigned long n) {
  // The larger growth of the two parts sets the limit. For 3/2 both parts have 2 bits, so n may go
  // up to 4194304 / 2 = 2097152. The bases 0, 1 and -1 have growth 0, which skips both the limit
  // and a division by zero.
  unsigned long growth = std::max(growth_bits(b.get_num()), growth_bits(b.get_den()));
  if (growth != 0 && n > kMaxExactPowerBits / growth) return std::nullopt;
  Rational r;
  mpz_pow_ui(r.get_num_mpz_t(), b.get_num_mpz_t(), n);
  mpz_pow_ui(r.get_den_mpz_t(), b.get_den_mpz_t(), n);
  return r;  // powers of coprime integers stay coprime
}

// b**n for any 64-bit n (b not zero): through 1/b for negative n.
std::optional<Rational> bounded_signed_power(const Rational& b, long n) {
  if (n >= 0) return bounded_power(b, static_cast<unsigned long>(n));
  // Subtracting in unsigned arithmetic gives the right magnitude even for the smallest long, whose
  // negation would overflow as a signed value.
  unsigned long magnitude = 0UL - static_cast<unsigned long>(n);
  Rational inverse = 1 / b;
  return bounded_power(inverse, magnitude);
}

// Depth-first search that ends at the first symbol for which stop returns true. has_no_symbols
// accepts any symbol, mentions_symbol one particular name.
bool find_symbol(const SymExpr& x, const std::function<bool(const std::string&)>& stop) {
  switch (x.kind()) {
    case SymKind::Symbol: return stop(*x.as<SymExpr::Symbol>().name);
    case SymKind::Pow:
      return find_symbol(*x.as<SymExpr::Pow>().base, stop) ||
             find_symbol(*x.as<SymExpr::Pow>().exp, stop);
    case SymKind::Func: return find_symbol(*x.as<SymExpr::Func>().arg, stop);
    case SymKind::Add:
    case SymKind::Mul:
      for (const SymExpr& item : sym_items(x)) {
        if (find_symbol(item, stop)) return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

// [1] Perfect powers and exact rational powers -------------------------------------------------

PerfectPowerSplit split_perfect_power(const mpz_class& m, std::uint32_t n) {
  // Keeps m = outside**n * inside throughout, for positive m. With m = 72 and n = 2, dividing by 4
  // leaves 18 and dividing by 9 leaves 2, so the result is outside 6 and inside 2.
  mpz_class outside = 1;
  mpz_class inside = m;
  mpz_class p;
  for (unsigned long k = 2; k < 100000; ++k) {
    // With n of at least 2, k**n is no smaller than k*k, so once the square passes inside no
    // further candidate can divide it.
    if (mpz_class(k) * k > inside) break;
    // k**n >= 2**(n * (bits(k) - 1)); once that passes inside, no larger candidate divides it.
    std::uint64_t floor_log2_k = bit_length(mpz_class(k)) - 1;
    if (static_cast<std::uint64_t>(n) * floor_log2_k >= bit_length(inside)) break;
    mpz_ui_pow_ui(p.get_mpz_t(), k, n);
    // Repeats because a power can divide more than once: 16 with n = 2 loses 4 twice and gives
    // outside 4. Composite k need no special care, since the powers of their prime factors have
    // already been taken out.
    while (mpz_divisible_p(inside.get_mpz_t(), p.get_mpz_t())) {
      mpz_divexact(inside.get_mpz_t(), inside.get_mpz_t(), p.get_mpz_t());
      outside *= k;
    }
  }
  mpz_class root;
  // mpz_root returns nonzero for an exact root. This catches a remainder that is itself a perfect
  // power of a number beyond the loop's range.
  if (mpz_root(root.get_mpz_t(), inside.get_mpz_t(), n) != 0) {
    outside *= root;
    inside = 1;
  }
  return {outside, inside};
}

// Evaluates b**e exactly, or returns nothing so that the caller can leave the power as it is. For
// 12**(3/2) the exponent splits into 1 + 1/2: the whole part gives 12, the square root gives 2 *
// 3**(1/2), and the result is 24 * 3**(1/2).
std::optional<SymExpr> rational_pow(const Rational& b, const Rational& e) {
  if (is_integer(e)) {
    if (!mpz_fits_slong_p(e.get_num_mpz_t())) return std::nullopt;
    long n = e.get_num().get_si();
    // A zero exponent would give infinity here for base 0; sym_pow answers that case with 1 before
    // it calls this function.
    if (b == 0) return n > 0 ? sym_int(0) : sym_zoo();
    std::optional<Rational> r = bounded_signed_power(b, n);
    if (!r) return std::nullopt;
    return sym_number(std::move(*r));
  }

  // A fractional power of a negative base is left unevaluated.
  if (b < 0) return std::nullopt;
  if (b == 0) return e > 0 ? sym_int(0) : sym_zoo();
  const mpz_class& p = e.get_num();
  const mpz_class& q = e.get_den();
  // The denominator becomes the 32-bit root degree below, so larger ones are refused before the
  // narrowing cast.
  if (q >= (mpz_class(1) << 32)) return std::nullopt;
  mpz_class k;
  // Rounding down keeps the remainder r between 1 and q - 1 for negative exponents too: -1/2
  // splits into k = -1 and r = 1, so 12**(-1/2) becomes 1/12 * 2 * 3**(1/2), that is 1/6 *
  // 3**(1/2).
  mpz_fdiv_q(k.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
  mpz_class r = p - k * q;
  if (!mpz_fits_slong_p(k.get_mpz_t())) return std::nullopt;
  std::optional<Rational> c = bounded_signed_power(b, k.get_si());
  if (!c) return std::nullopt;

  auto degree = static_cast<std::uint32_t>(q.get_ui());
  PerfectPowerSplit top = split_perfect_power(b.get_num(), degree);
  PerfectPowerSplit bottom = split_perfect_power(b.get_den(), degree);
  // outside**q divides the original, so outside**r (r < q) is no larger than it: no bound needed.
  Rational extracted;
  mpz_pow_ui(extracted.get_num_mpz_t(), top.outside.get_mpz_t(), r.get_ui());
  mpz_pow_ui(extracted.get_den_mpz_t(), bottom.outside.get_mpz_t(), r.get_ui());
  extracted.canonicalize();
  Rational coefficient = *c * extracted;

  std::vector<SymExpr> radicals;
  if (top.inside != 1) {
    // Builds the node directly: sym_pow would call rational_pow again with the same kind of
    // radical and never finish for a case like 3**(1/2).
    radicals.push_back(sym_pow_node(sym_number(Rational(top.inside)), sym_number(Rational(r, q))));
  }
  if (bottom.inside != 1) {
    Rational minus_frac(-r, q);
    radicals.push_back(sym_pow_node(sym_number(Rational(bottom.inside)), sym_number(minus_frac)));
  }
  if (radicals.empty()) return sym_number(std::move(coefficient));
  if (radicals.size() == 1) return scale_sym(std::move(coefficient), std::move(radicals.front()));
  return scale_sym(std::move(coefficient), sym_mul_node(std::move(radicals)));
}

// [2] Powers and functions ----------------------------------------------------------------------

SymExpr sym_pow(SymExpr b, SymExpr c) {
  // The rules are tried in order, and the first that fits decides. NaN comes first, so even NaN**0
  // is NaN.
  if (b.is(SymKind::NaN) || c.is(SymKind::NaN)) return sym_nan();
  const Rational* cq = sym_number_value(c);
  const Rational* bq = sym_number_value(b);
  // Tested before the base is examined, so 0**0 and infinity**0 are both 1.
  if (cq && *cq == 0) return sym_int(1);
  if (cq && *cq == 1) return b;
  // Powers of E are held as exp nodes, the form that sym_mul takes apart again when it merges
  // bases.
  if (b.is(SymKind::E)) return sym_func(SymFunc::Exp, std::move(c));
  if (b.is(SymKind::ComplexInfinity)) {
    if (!cq) return sym_nan();
    return *cq > 0 ? sym_zoo() : sym_int(0);
  }
  if (bq && *bq == 1) return sym_int(1);
  // An even power makes the absolute value redundant: Abs(x)**2 becomes x**2.
  if (b.is(SymKind::Func) && b.as<SymExpr::Func>().fn == SymFunc::Abs && cq && is_even_integer(*cq)) {
    return sym_pow(*b.as<SymExpr::Func>().arg, std::move(c));
  }
  if (bq && cq) {
    // When no exact value is returned, the power falls through to the rules below and may end as a
    // plain node.
    if (std::optional<SymExpr> exact = rational_pow(*bq, *cq)) return std::move(*exact);
  }
  // The square root of an even positive power needs an absolute value, since x may be negative:
  // (x**2)**(1/2) is Abs(x), and (x**6)**(1/2) is Abs(x)**3.
  if (b.is(SymKind::Pow) && cq && *cq == Rational(1, 2)) {
    const auto& pw = b.as<SymExpr::Pow>();
    const Rational* n = sym_number_value(*pw.exp);
    if (n && is_even_integer(*n) && *n > 0 && !has_no_symbols(*pw.base)) {
      Rational half = *n / 2;
      return sym_pow(sym_func(SymFunc::Abs, *pw.base), sym_number(half));
    }
  }
  // Reached for base 0 when rational_pow declined an integer exponent that does not fit a long;
  // its sign still settles the answer.
  if (bq && *bq == 0 && cq) return *cq > 0 ? sym_int(0) : sym_zoo();
  // The rules below hold for integer exponents. With a fractional one, multiplying exponents would
  // turn (x**2)**(1/2) into x, which is wrong for negative x.
  if (cq && is_integer(*cq)) {
    if (b.is(SymKind::Pow)) {
      const auto& pw = b.as<SymExpr::Pow>();
      return sym_pow(*pw.base, sym_mul2(*pw.exp, std::move(c)));
    }
    if (b.is(SymKind::Mul)) {
      std::vector<SymExpr> raised;
      // Each factor is raised on its own, so (2*x)**3 becomes 8 * x**3. The exponent is copied
      // because every factor needs it.
      for (const SymExpr& f : sym_items(b)) raised.push_back(sym_pow(f, c));
      return sym_mul(std::move(raised));
    }
    if (b.is(SymKind::Func) && b.as<SymExpr::Func>().fn == SymFunc::Exp) {
      return sym_func(SymFunc::Exp, sym_mul2(*b.as<SymExpr::Func>().arg, std::move(c)));
    }
  }
  return sym_pow_node(std::move(b), std::move(c));
}

namespace {

SymExpr sym_abs(SymExpr x) {
  if (const Rational* q = sym_number_value(x)) return sym_number(abs(*q));
  // Abs(-2*x) and Abs(2*x) should build the same node, so a negative-looking argument is replaced
  // by its negation.
  if (has_negative_sign(x)) {
    // Both signs can read as negative: y**2 - x**2 starts with -x**2 when sorted, and its negation
    // starts with -y**2. Choosing by sym_order gives both the same result and stops the recursion
    // from flipping back and forth.
    SymExpr y = sym_mul2(sym_int(-1), x);
    // When both signs read as negative, the one that sorts first is kept.
    bool keep_x = has_negative_sign(y) && sym_order(y, x) > 0;
    if (!keep_x) return sym_func(SymFunc::Abs, std::move(y));
  }
  if (x.is(SymKind::Pow)) {
    const Rational* e = sym_number_value(*x.as<SymExpr::Pow>().exp);
    // An even power is returned without the Abs wrapper, so Abs(x**2) is x**2.
    if (e && is_even_integer(*e)) return x;
  }
  if (x.is(SymKind::Func) && x.as<SymExpr::Func>().fn == SymFunc::Abs) return x;
  return sym_func_node(SymFunc::Abs, std::move(x));
}

}  // namespace

SymExpr sym_func(SymFunc fn, SymExpr x) {
  // Functions other than exp and Abs get a plain node whatever the argument, including NaN and
  // infinity.
  if (fn != SymFunc::Exp && fn != SymFunc::Abs) return sym_func_node(fn, std::move(x));
  if (x.is(SymKind::ComplexInfinity)) return fn == SymFunc::Exp ? sym_nan() : sym_zoo();
  if (x.is(SymKind::NaN)) return sym_nan();
  if (fn == SymFunc::Abs) return sym_abs(std::move(x));
  if (sym_is_number(x, 0)) return sym_int(1);
  // Gives the same node as sym_pow does for E**1, so both spellings compare equal.
  if (sym_is_number(x, 1)) return sym_e();
  return sym_func_node(SymFunc::Exp, std::move(x));
}

// [3] Negation, division, two-term sums ----------------------------------------------------------

SymExpr sym_neg(SymExpr a) { return sym_mul2(sym_int(-1), std::move(a)); }
// Division is multiplication by b**-1, so a zero divisor gives infinity, and 0/0 becomes 0 times
// infinity, which sym_mul answers with NaN.
SymExpr sym_div(SymExpr a, SymExpr b) { return sym_mul2(std::move(a), sym_pow(std::move(b), sym_int(-1))); }

SymExpr sym_add2(SymExpr a, SymExpr b) {
  std::vector<SymExpr> v;
  v.reserve(2);
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return sym_add(std::move(v));
}

SymExpr sym_sub2(SymExpr a, SymExpr b) { return sym_add2(std::move(a), sym_neg(std::move(b))); }

// [4] Sign and symbols ---------------------------------------------------------------------------

bool has_negative_sign(const SymExpr& x) {
  if (split_coefficient(x).coefficient < 0) return true;
  if (!x.is(SymKind::Add)) return false;
  for (const SymExpr& t : sym_items(x)) {
    // The first term that is not a plain number decides: 3 - x reads as negative because the 3 is
    // skipped. A sum is judged by this one term, not by its value.
    if (!t.is(SymKind::Number)) return split_coefficient(t).coefficient < 0;
  }
  return false;
}

void collect_symbols(const SymExpr& x, std::vector<SymName>& names) {
  std::function<void(const SymExpr&)> walk = [&](const SymExpr& node) {
    switch (node.kind()) {
      case SymKind::Symbol: {
        const SymName& name = node.as<SymExpr::Symbol>().name;
        for (const SymName& seen : names) {
          // Compares the text, not the pointer, because equal names can live in separate strings.
          // Names already in the caller's vector count as seen, and new ones are added in the
          // order they are met.
          if (*seen == *name) return;
        }
        names.push_back(name);
        return;
      }
      case SymKind::Pow:
        walk(*node.as<SymExpr::Pow>().base);
        walk(*node.as<SymExpr::Pow>().exp);
        return;
      case SymKind::Func: walk(*node.as<SymExpr::Func>().arg); return;
      case SymKind::Add:
      case SymKind::Mul:
        for (const SymExpr& item : sym_items(node)) walk(item);
        return;
      default: return;
    }
  };
  walk(x);
}

bool has_no_symbols(const SymExpr& x) {
  return !find_symbol(x, [](const std::string&) { return true; });
}

bool mentions_symbol(const SymExpr& x, std::string_view name) {
  return find_symbol(x, [name](const std::string& s) { return s == name; });
}

}  // namespace tq

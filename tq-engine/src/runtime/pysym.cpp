// Symbolic expression nodes: constructors, the canonical order, and the canonical sum and product
// that merge like terms and like bases through ordered maps, so that the same terms in any order
// build the same tree.
#include "pysym.h"

#include <algorithm>
#include <map>

namespace tq {

// [1] Node constructors ------------------------------------------------------------------------

SymExpr sym_number(Rational value) { return SymExpr{SymExpr::Number{std::move(value)}}; }
SymExpr sym_int(long value) { return sym_number(Rational(value)); }
SymExpr sym_pi() { return SymExpr{SymExpr::Pi{}}; }
SymExpr sym_e() { return SymExpr{SymExpr::E{}}; }
// Copies the text into a new shared string, while the overload below shares the SymName it is
// given. Two symbols with the same name can therefore hold different pointers, so names must be
// compared by text.
SymExpr sym_symbol(std::string_view name) {
  return sym_symbol(std::make_shared<const std::string>(name));
}
SymExpr sym_symbol(SymName name) { return SymExpr{SymExpr::Symbol{std::move(name)}}; }
SymExpr sym_zoo() { return SymExpr{SymExpr::ComplexInfinity{}}; }
SymExpr sym_nan() { return SymExpr{SymExpr::NaN{}}; }

// Wraps the terms as given, with no flattening, merging or sorting. A caller that wants canonical
// form has to pass terms that are already merged and in sym_order.
SymExpr sym_add_node(std::vector<SymExpr> terms) {
  return SymExpr{SymExpr::Add{std::make_shared<const std::vector<SymExpr>>(std::move(terms))}};
}
SymExpr sym_mul_node(std::vector<SymExpr> factors) {
  return SymExpr{SymExpr::Mul{std::make_shared<const std::vector<SymExpr>>(std::move(factors))}};
}
SymExpr sym_pow_node(SymExpr base, SymExpr exp) {
  return SymExpr{SymExpr::Pow{std::make_shared<const SymExpr>(std::move(base)),
                              std::make_shared<const SymExpr>(std::move(exp))}};
}
SymExpr sym_func_node(SymFunc fn, SymExpr arg) {
  return SymExpr{SymExpr::Func{fn, std::make_shared<const SymExpr>(std::move(arg))}};
}

const Rational* sym_number_value(const SymExpr& x) {
  const auto* n = std::get_if<SymExpr::Number>(&x.node);
  return n ? &n->value : nullptr;
}

bool sym_is_number(const SymExpr& x, long value) {
  const Rational* q = sym_number_value(x);
  return q && *q == value;
}

// Valid for an Add or a Mul; for another kind std::get throws. The reference points into the
// node's shared vector, so some owner of that vector must outlive it.
const std::vector<SymExpr>& sym_items(const SymExpr& x) {
  if (x.is(SymKind::Add)) return *x.as<SymExpr::Add>().terms;
  return *x.as<SymExpr::Mul>().factors;
}

const char* sym_func_name(SymFunc fn) {
  // Indexed by the enumerator's value: the texts must stay in SymFunc's order, and a new function
  // needs its entry at the matching place.
  static constexpr const char* names[] = {"sin",  "cos",  "tan",  "sec",  "csc",
                                          "cot",  "asin", "acos", "atan", "sinh",
                                          "cosh", "tanh", "exp",  "log",  "Abs"};
  return names[static_cast<std::size_t>(fn)];
}

// [2] Canonical order and equality -------------------------------------------------------------

namespace {

int sign_of(int c) { return (c > 0) - (c < 0); }

int order_lists(const std::vector<SymExpr>& a, const std::vector<SymExpr>& b) {
  // Nodes share their children, so both arguments can be the same vector; this saves walking the
  // whole subtree.
  if (&a == &b) return 0;
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (int c = sym_order(a[i], b[i])) return c;
  }
  // The lists agree up to the shorter length, so the shorter one sorts first: {x} comes before {x,
  // y}.
  return sign_of(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
}

}  // namespace

int sym_order(const SymExpr& a, const SymExpr& b) {
  // The kind decides first, in enum order, which puts Numbers ahead of every other kind.
  // split_coefficient relies on this to find a sorted product's coefficient at the front.
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
  switch (a.kind()) {
    case SymKind::Number:
      return sign_of(cmp(a.as<SymExpr::Number>().value, b.as<SymExpr::Number>().value));
    case SymKind::Symbol:
      // std::string compares bytes as unsigned characters, a prefix first.
      return sign_of(a.as<SymExpr::Symbol>().name->compare(*b.as<SymExpr::Symbol>().name));
    case SymKind::Add:
    case SymKind::Mul: return order_lists(sym_items(a), sym_items(b));
    case SymKind::Pow: {
      const auto& pa = a.as<SymExpr::Pow>();
      const auto& pb = b.as<SymExpr::Pow>();
      if (int c = sym_order(*pa.base, *pb.base)) return c;
      return sym_order(*pa.exp, *pb.exp);
    }
    case SymKind::Func: {
      const auto& fa = a.as<SymExpr::Func>();
      const auto& fb = b.as<SymExpr::Func>();
      if (fa.fn != fb.fn) return fa.fn < fb.fn ? -1 : 1;
      return sym_order(*fa.arg, *fb.arg);
    }
    // The remaining kinds carry no data, so equal kinds mean equal nodes. NaN equals NaN here,
    // unlike in floating point, which keeps the order usable for map keys.
    default: return 0;
  }
}

// The canonical order is total and compares every part of a node, so it is structural equality.
bool sym_equal(const SymExpr& a, const SymExpr& b) { return sym_order(a, b) == 0; }

// [3] Coefficients -----------------------------------------------------------------------------

SplitTerm split_coefficient(const SymExpr& x) {
  if (const Rational* q = sym_number_value(x)) return {*q, sym_int(1)};
  if (x.is(SymKind::Mul)) {
    const auto& factors = sym_items(x);
    // Looks at the front factor alone, so a number further back in an unsorted product would go
    // unnoticed. The product must have at least one factor.
    if (const Rational* c = sym_number_value(factors.front())) {
      // Unwraps a lone remaining factor: 3*x gives {3, x}, so its rest compares equal to that of a
      // plain x and sym_add can merge the two.
      if (factors.size() == 2) return {*c, factors[1]};
      return {*c, sym_mul_node(std::vector<SymExpr>(factors.begin() + 1, factors.end()))};
    }
  }
  return {Rational(1), x};
}

// Multiplies x by c without a full sym_mul. Except for a sum, x should carry no numeric
// coefficient of its own, as with the rest from split_coefficient, because c is put in front and
// not merged with a number already there.
SymExpr scale_sym(Rational c, SymExpr x) {
  if (c == 0) return sym_int(0);
  if (sym_is_number(x, 1)) return sym_number(std::move(c));
  if (c == 1) return x;
  // A number times a sum is distributed, so 2*(x + 1) becomes 2*x + 2 and not a product holding a
  // sum.
  if (x.is(SymKind::Add)) {
    return sym_add(scale_terms(sym_items(x), c));
  }
  std::vector<SymExpr> factors{sym_number(std::move(c))};
  if (x.is(SymKind::Mul)) {
    const auto& rest = sym_items(x);
    factors.insert(factors.end(), rest.begin(), rest.end());
  } else {
    factors.push_back(std::move(x));
  }
  return sym_mul_node(std::move(factors));
}

std::vector<SymExpr> scale_terms(const std::vector<SymExpr>& terms, const Rational& c) {
  std::vector<SymExpr> out;
  out.reserve(terms.size());
  // Going through sym_mul merges c with the term's own coefficient: c = 2 turns 3*x into 6*x. The
  // results are not added up here; the callers in this file pass them to sym_add.
  for (const SymExpr& t : terms) out.push_back(sym_mul({sym_number(c), t}));
  return out;
}

// [4] Canonical sum ------------------------------------------------------------------------------

namespace {

// Replaces every entry of the given kind by its own entries, one level deep.
std::vector<SymExpr> flatten(std::vector<SymExpr> items, SymKind kind) {
  bool nested = std::any_of(items.begin(), items.end(),
                            [kind](const SymExpr& x) { return x.is(kind); });
  if (!nested) return items;
  std::vector<SymExpr> flat;
  for (SymExpr& x : items) {
    if (x.is(kind)) {
      // The inner entries are copied, not moved, because their vector is const and may be shared
      // with other expressions.
      const auto& inner = sym_items(x);
      flat.insert(flat.end(), inner.begin(), inner.end());
    } else {
      flat.push_back(std::move(x));
    }
  }
  return flat;
}

bool any_of_kind(const std::vector<SymExpr>& items, SymKind kind) {
  return std::any_of(items.begin(), items.end(), [kind](const SymExpr& x) { return x.is(kind); });
}

SymExpr finish_sorted(std::vector<SymExpr> items, bool is_sum) {
  std::stable_sort(items.begin(), items.end(), SymLess{});
  return is_sum ? sym_add_node(std::move(items)) : sym_mul_node(std::move(items));
}

}  // namespace

// Works in stages: flatten nested sums, settle NaN and infinity, add up coefficients per distinct
// rest, then rebuild and sort. An empty input gives 0.
SymExpr sym_add(std::vector<SymExpr> input) {
  std::vector<SymExpr> terms = flatten(std::move(input), SymKind::Add);
  if (any_of_kind(terms, SymKind::NaN)) return sym_nan();
  if (terms.empty()) return sym_int(0);
  auto infinities = std::count_if(terms.begin(), terms.end(), [](const SymExpr& x) {
    return x.is(SymKind::ComplexInfinity);
  });
  // Two infinities have no defined sum, so they give NaN; a single one absorbs all the other
  // terms.
  if (infinities >= 2) return sym_nan();
  if (infinities == 1) return sym_zoo();

  Rational numeric(0);
  // Keyed by the term without its coefficient: 3*x and x/2 share the key x and add up to 7/2.
  // Plain numbers are summed in numeric instead.
  std::map<SymExpr, Rational, SymLess> by_rest;
  for (const SymExpr& t : terms) {
    if (const Rational* q = sym_number_value(t)) {
      numeric += *q;
      continue;
    }
    SplitTerm split = split_coefficient(t);
    // The first term with a given rest stores its coefficient; later ones find the entry and add
    // to it.
    auto [it, inserted] = by_rest.try_emplace(std::move(split.rest), split.coefficient);
    if (!inserted) it->second += split.coefficient;
  }

  std::vector<SymExpr> out;
  if (numeric != 0) out.push_back(sym_number(numeric));
  for (auto& [rest, coefficient] : by_rest) {
    // Cancelled terms such as x + (-1)*x are dropped here. If nothing else is left, the sum is the
    // number 0.
    if (coefficient == 0) continue;
    out.push_back(scale_sym(coefficient, rest));
  }
  if (out.empty()) return sym_int(0);
  if (out.size() == 1) return std::move(out.front());
  return finish_sorted(std::move(out), true);
}

// [5] Canonical product --------------------------------------------------------------------------

SymExpr sym_mul(std::vector<SymExpr> input) {
  std::vector<SymExpr> factors = flatten(std::move(input), SymKind::Mul);
  if (any_of_kind(factors, SymKind::NaN)) return sym_nan();
  // Found before infinity is handled, because zero times infinity is NaN, whereas zero times the
  // other factors is 0.
  bool has_zero = std::any_of(factors.begin(), factors.end(),
                              [](const SymExpr& x) { return sym_is_number(x, 0); });
  if (any_of_kind(factors, SymKind::ComplexInfinity)) return has_zero ? sym_nan() : sym_zoo();
  if (has_zero) return sym_int(0);

  Rational coefficient(1);
  // Collects the exponents of each base, so x * x**2 is held as x with {1, 2} and becomes x**3
  // below. A factor that is not a power counts as exponent 1.
  std::map<SymExpr, std::vector<SymExpr>, SymLess> by_base;
  for (const SymExpr& f : factors) {
    if (const Rational* q = sym_number_value(f)) {
      coefficient *= *q;
      continue;
    }
    SymExpr base = f;
    SymExpr exp = sym_int(1);
    if (f.is(SymKind::Pow)) {
      base = *f.as<SymExpr::Pow>().base;
      exp = *f.as<SymExpr::Pow>().exp;
    } else if (f.is(SymKind::Func) && f.as<SymExpr::Func>().fn == SymFunc::Exp) {
      // exp(a) is treated as E to the power a, so exp(x)*exp(y) merges into exp(x + y); sym_pow
      // turns the result back into an exp node.
      base = sym_e();
      exp = *f.as<SymExpr::Func>().arg;
    }
    by_base[std::move(base)].push_back(std::move(exp));
  }

  std::vector<SymExpr> out;
  for (auto& [base, exps] : by_base) {
    // Adding the exponents can simplify the whole power: x**2 * x**-2 has exponent 0 and comes
    // back as the number 1.
    SymExpr p = sym_pow(base, sym_add(std::move(exps)));
    if (const Rational* q = sym_number_value(p)) {
      coefficient *= *q;
    } else if (p.is(SymKind::Mul)) {
      // A numeric power can return a product: 2**(3/4) * 2**(3/4) has exponent 3/2 and yields 2 *
      // 2**(1/2). Its number joins the coefficient and the radical becomes a factor, so no product
      // is nested.
      for (const SymExpr& g : sym_items(p)) {
        if (const Rational* q = sym_number_value(g)) {
          coefficient *= *q;
        } else {
          out.push_back(g);
        }
      }
    } else if (p.is(SymKind::ComplexInfinity)) {
      return sym_zoo();
    } else {
      out.push_back(std::move(p));
    }
  }

  // A zero can still appear after the earlier check: 0**x * 0**(1 - x) merges to 0**1, which is 0.
  if (coefficient == 0) return sym_int(0);
  if (out.empty()) return sym_number(coefficient);
  if (out.size() == 1 && coefficient == 1) return std::move(out.front());
  // A number is distributed over a sum when that sum is the only other factor: 2*(x + 1) becomes
  // 2*x + 2, while 2*x*(x + 1) stays a product.
  if (out.size() == 1 && out.front().is(SymKind::Add)) {
    return sym_add(scale_terms(sym_items(out.front()), coefficient));
  }
  std::stable_sort(out.begin(), out.end(), SymLess{});
  // Numbers sort before every other kind, so inserting at the front after the sort keeps the list
  // ordered.
  if (coefficient != 1) out.insert(out.begin(), sym_number(coefficient));
  return sym_mul_node(std::move(out));
}

SymExpr sym_mul2(SymExpr a, SymExpr b) {
  std::vector<SymExpr> v;
  v.reserve(2);
  // push_back moves the operands in; a braced initializer list would copy both nodes.
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return sym_mul(std::move(v));
}

}  // namespace tq

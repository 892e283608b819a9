// Expression trees: reading the pack's JSON nodes, and evaluating a tree in complex arithmetic on
// doubles, with the real Lambert W function. The bounds and magnitude analyses are in
// expr_bounds.cpp.
#include "expr.h"

#include <cmath>
#include <limits>

#include "float_text.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Tree ownership

ExprPower::ExprPower(ExprNode b, ExprNode e)
    : base(std::make_unique<ExprNode>(std::move(b))),
      exponent(std::make_unique<ExprNode>(std::move(e))) {}
// Both subtrees are cloned, so the copy and its source can be changed or destroyed independently.
// The source must still hold its children: a moved-from power has null pointers, and dereferencing
// them here is undefined.
ExprPower::ExprPower(const ExprPower& other)
    : base(std::make_unique<ExprNode>(*other.base)),
      exponent(std::make_unique<ExprNode>(*other.exponent)) {}
// Copies in the same deep way as the copy constructor. The self check spares a needless clone of
// two whole subtrees.
ExprPower& ExprPower::operator=(const ExprPower& other) {
  if (this != &other) {
    base = std::make_unique<ExprNode>(*other.base);
    exponent = std::make_unique<ExprNode>(*other.exponent);
  }
  return *this;
}
// The moves and the destructor are defined here because the header only declares ExprNode before
// ExprPower, and unique_ptr needs the complete type to delete its node. After a move the source
// has no children and may only be assigned to or destroyed.
ExprPower::ExprPower(ExprPower&&) noexcept = default;
ExprPower& ExprPower::operator=(ExprPower&&) noexcept = default;
ExprPower::~ExprPower() = default;

namespace {

// The table is read both ways: read_call_into goes from name to function, expr_function_name from
// function to name.
struct FunctionName {
  std::string_view name;
  ExprFunction function;
};

// LambertW is read apart: its second argument picks the branch.
constexpr FunctionName kFunctions[] = {
    {"sin", ExprFunction::Sin},     {"cos", ExprFunction::Cos},     {"tan", ExprFunction::Tan},
    {"asin", ExprFunction::Asin},   {"acos", ExprFunction::Acos},   {"atan", ExprFunction::Atan},
    {"exp", ExprFunction::Exp},     {"expm1", ExprFunction::Expm1}, {"log", ExprFunction::Log},
    {"log1p", ExprFunction::Log1p}, {"Abs", ExprFunction::Abs},     {"sinh", ExprFunction::Sinh},
    {"cosh", ExprFunction::Cosh},   {"tanh", ExprFunction::Tanh},
};

}  // namespace

// The two Lambert values have no row in the table, so they are what falls through to the last
// line. A new function needs its own row, or it would be named LambertW here and refused by the
// reader.
std::string_view expr_function_name(ExprFunction f) {
  for (const FunctionName& n : kFunctions)
    if (n.function == f) return n.name;
  return "LambertW";
}

// ---------------------------------------------------------------------------------------------
// [2] Reading JSON nodes

namespace {

// Infinities and NaN are refused along with values that do not convert, so a number read from the
// pack starts out finite.
std::optional<double> finite_number(const json::Value& v) {
  auto d = v.to_f64();
  if (d && std::isfinite(*d)) return d;
  return std::nullopt;
}

// The index must be in range; the callers check the array's size first. An entry that is not a
// finite number takes the fallback instead of failing the read, so a rational with an unreadable
// denominator is read over 1.
double entry_or(const json::Array& a, std::size_t i, double fallback) {
  return finite_number(a[i]).value_or(fallback);
}

// 1, 0.5, -2, 100000000000000000000: no exponent, no trailing ".0".
std::string plain_number_text(double d) {
  // Values without a decimal form are spelled out before the digits are asked for.
  if (!std::isfinite(d)) return std::isnan(d) ? "nan" : (d < 0 ? "-inf" : "inf");
  std::string s = plain_notation(shortest_decimal(d));
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

// Trees are read straight into the nodes that hold them: the pack has tens of thousands of
// nodes, and a result record moved up at every level would cost more than the reading.
bool read_node_into(const json::Value& value, ExprNode& out, std::string& error);

// The result is false in every case, so a reader can fail with one return statement. Readers stop
// at the first false, which keeps the message of the node that failed first.
bool fail_read(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool set_number(ExprNode& out, double d) {
  out.v.emplace<ExprNumber>(ExprNumber{d});
  return true;
}

// The list is sized once and each child is read into its final place. On failure the nodes after
// the bad one are left as default numbers, so the caller must discard the list. An empty array is
// accepted: as a sum it evaluates to 0, as a product to 1.
bool read_list_into(const json::Value& value, std::vector<ExprNode>& nodes, std::string& error) {
  const json::Array* array = value.as_array();
  if (!array) return fail_read(error, "bad list");
  nodes.resize(array->size());
  for (std::size_t i = 0; i < array->size(); ++i)
    if (!read_node_into((*array)[i], nodes[i], error)) return false;
  return true;
}

// A call is the function's name plus its argument list. For LambertW, [x] and [x, {"n": 0}] mean
// the principal branch and [x, {"n": -1}] the lower one; other branches are refused.
bool read_call_into(const json::Value& f, const json::Value& a, ExprNode& out, std::string& error) {
  const std::string* name = f.as_string();
  if (!name) return fail_read(error, "unsupported function ");
  if (*name == "LambertW") {
    const json::Array* args = a.as_array();
    if (!args || args->empty() || args->size() > 2) return fail_read(error, "bad LambertW arguments");
    ExprFunction branch = ExprFunction::LambertW0;
    if (args->size() == 2) {
      // The branch has to be a literal number node. An expression that would evaluate to -1 is
      // refused, because the branch is fixed while reading.
      const json::Value* n = (*args)[1].get("n");
      if (!n || !n->is_number()) return fail_read(error, "bad LambertW branch");
      // A number that does not fit a double becomes NaN, which differs from both -1 and 0 and so
      // ends in the unsupported branch message.
      const double b = n->to_f64().value_or(std::numeric_limits<double>::quiet_NaN());
      if (b == -1) {
        branch = ExprFunction::LambertWMinus1;
      } else if (b != 0) {
        return fail_read(error, "unsupported LambertW branch " + plain_number_text(b));
      }
    }
    ExprCall& call = out.v.emplace<ExprCall>();
    call.function = branch;
    // The whole list is kept, branch node included, although evaluation uses only the first
    // argument and takes the branch from the function value.
    return read_list_into(a, call.arguments, error);
  }
  for (const FunctionName& fn : kFunctions) {
    if (fn.name != *name) continue;
    ExprCall& call = out.v.emplace<ExprCall>();
    call.function = fn.function;
    if (!read_list_into(a, call.arguments, error)) return false;
    // Evaluation reads the first argument.
    if (call.arguments.empty()) return fail_read(error, "bad " + *name + " arguments");
    return true;
  }
  return fail_read(error, "unsupported function " + *name);
}

// The key that is present decides the kind of node, and the order of the tests decides when
// several are. A bad value under "n", "c" or "s" fails at once, while a "k" that is not a string
// or a "q" that is not an array falls through to the later keys.
bool read_node_into(const json::Value& value, ExprNode& out, std::string& error) {
  const json::Object* o = value.as_object();
  if (!o) return fail_read(error, "an expression node must be an object");

  if (const json::Value* n = o->find("n")) {
    auto d = finite_number(*n);
    if (!d) return fail_read(error, "bad number");
    return set_number(out, *d);
  }
  if (const json::Value* k = o->find("k"); k && k->is_string()) {
    const std::string& name = *k->as_string();
    // Constants become plain number nodes, so nothing after the reading can tell pi from a written
    // number.
    if (name == "e") return set_number(out, 2.718281828459045);
    if (name == "pi") return set_number(out, 3.141592653589793);
    return fail_read(error, "unknown constant " + name);
  }
  if (const json::Value* q = o->find("q"); q && q->is_array()) {
    const json::Array& a = *q->as_array();
    if (a.size() < 2) return fail_read(error, "bad rational");
    // Numerator and denominator stay apart instead of being divided here: eval_power recognises
    // the exponents 1/3 and -1/3 by them.
    out.v.emplace<ExprRational>(ExprRational{entry_or(a, 0, 0), entry_or(a, 1, 1)});
    return true;
  }
  if (const json::Value* c = o->find("c")) {
    const json::Array* a = c->as_array();
    if (!a || a->size() < 2) return fail_read(error, "bad complex");
    out.v.emplace<ExprComplex>(ExprComplex{entry_or(*a, 0, 0), entry_or(*a, 1, 0)});
    return true;
  }
  if (const json::Value* s = o->find("s")) {
    if (!s->is_string()) return fail_read(error, "bad symbol");
    out.v.emplace<ExprSymbol>().name = *s->as_string();
    return true;
  }
  // The node is given its kind first and the children are then read straight into its list.
  if (const json::Value* sum = o->find("+")) return read_list_into(*sum, out.v.emplace<ExprSum>().terms, error);
  if (const json::Value* product = o->find("*"))
    return read_list_into(*product, out.v.emplace<ExprProduct>().factors, error);
  if (const json::Value* power = o->find("^")) {
    // The children go through a temporary list because a power can only be built from two finished
    // nodes.
    std::vector<ExprNode> nodes;
    if (!read_list_into(*power, nodes, error)) return false;
    if (nodes.size() < 2) return fail_read(error, "bad power");
    const std::size_t last = nodes.size() - 1;
    out.v.emplace<ExprPower>(std::move(nodes[last - 1]), std::move(nodes[last]));
    return true;
  }
  // Calls come last, so an object with none of the known keys ends here as unknown.
  const json::Value* f = o->find("f");
  const json::Value* a = o->find("a");
  if (!f || !a) return fail_read(error, "unknown expression node");
  return read_call_into(*f, *a, out, error);
}

}  // namespace

// The list is handed over only after every node was read, so a failed result has a message and no
// partial list.
ExprListResult read_expr_list(const json::Value& value) {
  ExprListResult result;
  std::vector<ExprNode> nodes;
  if (!read_list_into(value, nodes, result.error)) return result;
  result.nodes = std::move(nodes);
  return result;
}

ExprReadResult read_expr_node(const json::Value& value) {
  ExprReadResult result;
  ExprNode node;
  if (!read_node_into(value, node, result.error)) return result;
  result.node = std::move(node);
  return result;
}

// ---------------------------------------------------------------------------------------------
// [3] Complex functions

namespace {

// False for NaN, true for infinities and for every double too large to have a fraction.
bool is_whole(double c) { return c == std::trunc(c); }

}  // namespace

// A real argument returns early so that its imaginary part stays exactly 0. For exp(1000) the
// general line would compute sin(0) times infinity, which is NaN.
Complex complex_exp(Complex z) {
  const double r = std::exp(z.re);
  if (z.im == 0) return {r, 0};
  return {std::cos(z.im) * r, std::sin(z.im) * r};
}

// Gives the principal value: the log of the modulus and an angle between -pi and pi, so log(-1) is
// 0 + pi·i. On the negative real axis the sign of a zero imaginary part picks +pi or -pi, which is
// why the other functions take care to return a plain 0.
Complex complex_log(Complex z) {
  if (z.re > 0 && z.im == 0) return {std::log(z.re), 0};
  return {std::log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

// The shortcut for real arguments, here and in complex_cos, gives an imaginary part of plain 0.
// The general formula can give -0, which complex_log would turn into the angle -pi for a negative
// number.
Complex complex_sin(Complex z) {
  if (z.im == 0) return {std::sin(z.re), 0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

Complex complex_cos(Complex z) {
  if (z.im == 0) return {std::cos(z.re), 0};
  return {std::cos(z.re) * std::cosh(z.im), -(std::sin(z.re) * std::sinh(z.im))};
}

// Real powers with a real result go to std::pow, special cases of a zero base are settled next,
// and the rest is exp(exponent · log(base)) on the principal branch. So (-2)^3 is -8, while
// (-8)^0.5 has the log 2.079 + pi·i and gives about 0 + 2.828i.
Complex complex_pow(Complex base, Complex exponent) {
  const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
  if (b == 0 && d == 0) {
    if (a > 0 || is_whole(c)) return {std::pow(a, c), 0};
    // Here the exponent is not whole, since whole ones, 0^0 = 1 among them, went to std::pow.
    if (a == 0) return c > 0 ? Complex{0, 0} : Complex{HUGE_VAL, 0};
  } else if (b == 0 && a == 0) {
    // The exponent is complex here. The general path would take log(0) = -infinity and then the
    // cosine of an infinite angle, so even 0^(2+i) would come out as NaN instead of 0.
    return c > 0 ? Complex{0, 0} : Complex{std::numeric_limits<double>::quiet_NaN(), 0};
  }
  const Complex l = complex_log(base);
  if (d == 0 && l.im == 0) return {std::exp(c * l.re), 0};
  // m is the modulus of the result and t its angle.
  const double m = std::exp(c * l.re - d * l.im);
  const double t = l.re * d + c * l.im;
  // With a zero angle the result is real; multiplying sin(0) by an infinite m would give NaN.
  if (t == 0) return {m, 0};
  return {std::cos(t) * m, std::sin(t) * m};
}

namespace {

// The logarithm of i·z + sqrt(1 − z²), shared by asin and acos off the real interval [-1, 1].
Complex asin_log(Complex z) {
  const double a = z.re, b = z.im;
  // For a real z the imaginary part is set to plain 0, because the formula would give -0 for a
  // positive z and put the square root on the other side of its cut. For z = 2, u is -3, w about
  // 1.732i and the result about 1.317 + 1.571i.
  const Complex u = b == 0 ? Complex{1 - a * a, 0} : Complex{1 - (a * a - b * b), -(a * b * 2)};
  const Complex w = complex_pow(u, {0.5, 0});
  return complex_log({w.re - b, w.im + a});
}

}  // namespace

// asin is -i times the shared logarithm, which swaps its parts and negates one: asin(2) is about
// 1.571 - 1.317i. Inside [-1, 1] std::asin keeps the result exactly real.
Complex complex_asin(Complex z) {
  if (z.im == 0 && std::fabs(z.re) <= 1) return {std::asin(z.re), 0};
  const Complex l = asin_log(z);
  return {l.im, -l.re};
}

// Off the real interval this is pi/2 - asin(z), so acos(2) is about 0 + 1.317i.
Complex complex_acos(Complex z) {
  if (z.im == 0 && std::fabs(z.re) <= 1) return {std::acos(z.re), 0};
  const Complex l = asin_log(z);
  return {1.5707963267948966 - l.im, l.re};
}

// ---------------------------------------------------------------------------------------------
// [4] Lambert W

namespace {

LambertResult lambert_failure(std::string message) { return {std::nullopt, std::move(message)}; }

// The series of W about the branch point x = -1/e in u = ±sqrt(2(e·x + 1)).
double branch_point_series(double u) {
  // At u = 0 the value is -1, where both branches meet. Positive u leads up the principal branch,
  // negative u down the lower one.
  return (((-1 + u) + (u * u) / (-3)) + 0.1527777777777778 * u * u * u) +
         (-0.07962962962962963) * u * u * u * u;
}

}  // namespace

// Solves w·exp(w) = x. Arguments without a real answer are refused first, then a starting value is
// chosen by region and refined. For x = 1 on the principal branch the start is log(2) = 0.693 and
// the iteration settles at 0.5671.
LambertResult lambert_w(double x, LambertBranch branch) {
  const bool lower = branch == LambertBranch::Lower;
  if (std::isnan(x)) return lambert_failure("LambertW of NaN");
  // e·x + 1 with e carried to about twice the float precision: the distance from -1/e.
  const double t = 1.4456468917292502e-16 * x + (2.718281828459045 * x + 1);
  if (t < 0) {
    // A t this close below 0 is rounding at x = -1/e itself, where both branches are -1.
    if (t >= -1.7763568394002505e-15) return {-1.0, {}};
    return lambert_failure("LambertW below -1/e has no real value");
  }
  if (lower && x >= 0)
    return lambert_failure("the lower branch of LambertW is real only for -1/e <= x < 0");
  if (x == 0) return {0.0, {}};
  // Only +infinity gets here, as -infinity failed the range check. The starting formula would turn
  // it into infinity over infinity.
  if (std::isinf(x)) return {HUGE_VAL, {}};

  const double p = std::sqrt(2 * t);
  const double u = lower ? -p : p;
  // So near the branch point the series is enough: the terms left out start at u^5, below 1e-15.
  // Halley's step would divide by w + 1, which is nearly 0 here.
  if (p < 0.001) return {branch_point_series(u), {}};

  double w;
  if (p < 0.5) {
    w = branch_point_series(u);
  } else if (!lower && x < 3) {
    w = std::log(1 + x);
  } else {
    // Both logarithms are defined in this region. On the principal branch x >= 3 makes l1 greater
    // than 1; on the lower one -x is below 1/e, so -l1 is greater than 1. For x = 10, l1 = 2.303
    // and l2 = 0.834 start w at 1.831, against the solution 1.7455.
    const double l1 = lower ? std::log(-x) : std::log(x);
    const double l2 = lower ? std::log(-l1) : std::log(l1);
    w = l2 / l1 + (l1 - l2);
  }

  // Halley's iteration.
  for (int step = 0; step < 64; ++step) {
    const double e = std::exp(w);
    const double r = w * e - x;
    const double d = e * (w + 1) - (w + 2) * r / ((w + 1) * 2);
    // A useless divisor ends the loop without touching w, which can still pass the check after the
    // loop.
    if (d == 0 || !std::isfinite(d)) break;
    const double delta = r / d;
    w = w - delta;
    // The step is measured against |w| + 1, so the tolerance does not shrink to nothing for w near
    // 0.
    if ((std::fabs(w) + 1) * 8.881784197001252e-16 >= std::fabs(delta)) return {w, {}};
  }
  // Steps that never became small enough are forgiven if w·exp(w) gives x back to 1e-13 relative.
  if (std::isfinite(w) &&
      std::fabs(std::exp(w) * w - x) <= std::fmax(std::fabs(x), 1e-300) * 1e-13)
    return {w, {}};
  return lambert_failure("LambertW did not converge");
}

// ---------------------------------------------------------------------------------------------
// [5] Evaluation

namespace {

EvalResult eval_failure(std::string message) { return {std::nullopt, std::move(message)}; }
EvalResult eval_success(Complex z) { return {z, {}}; }

// Two real factors skip the cross terms: with an infinite factor, infinity times the zero
// imaginary part would make the result NaN.
Complex multiply(Complex x, Complex y) {
  const double a = x.re, b = x.im, c = y.re, d = y.im;
  if (b == 0 && d == 0) return {a * c, 0};
  return {a * c - b * d, c * b + a * d};
}

// log(x^y) from x and y, finite where x^y itself would overflow or underflow.
EvalResult eval_log_of_power(const ExprPower& power, const SymbolValues& values) {
  EvalResult x = eval_expr(*power.base, values);
  if (!x.ok()) return x;
  EvalResult y = eval_expr(*power.exponent, values);
  if (!y.ok()) return y;
  // For 10^400 this gives 400 · 2.302585 = 921.03, though the power itself is infinite. The rule
  // is limited to a positive real base and a real exponent because elsewhere it can leave the
  // principal branch: for (-1)^2 it would give 2·pi·i instead of 0.
  if (x.value->re > 0 && x.value->im == 0 && y.value->im == 0)
    return eval_success({y.value->re * std::log(x.value->re), 0});
  return eval_success(complex_log(complex_pow(*x.value, *y.value)));
}

EvalResult eval_call(const ExprCall& call, const SymbolValues& values) {
  // The reader refuses empty argument lists, but a tree built in code can hold one.
  if (call.arguments.empty())
    return eval_failure("bad " + std::string(expr_function_name(call.function)) + " arguments");
  const ExprNode& argument = call.arguments.front();
  // This has to come before the argument is evaluated, since the overflow happens there. It
  // applies only when the argument itself is a power node.
  if (call.function == ExprFunction::Log) {
    if (const auto* power = std::get_if<ExprPower>(&argument.v))
      return eval_log_of_power(*power, values);
  }
  EvalResult arg = eval_expr(argument, values);
  if (!arg.ok()) return arg;
  const Complex z = *arg.value;
  const double a = z.re, b = z.im;
  switch (call.function) {
    case ExprFunction::Sin: return eval_success(complex_sin(z));
    case ExprFunction::Cos: return eval_success(complex_cos(z));
    // Complex division of sine by cosine: the product with the conjugate of the cosine over its
    // squared modulus n.
    case ExprFunction::Tan: {
      const Complex s = complex_sin(z), c = complex_cos(z);
      const double n = c.im * c.im + c.re * c.re;
      return eval_success({(c.im * s.im + c.re * s.re) / n, (c.re * s.im - c.im * s.re) / n});
    }
    case ExprFunction::Asin: return eval_success(complex_asin(z));
    case ExprFunction::Acos: return eval_success(complex_acos(z));
    case ExprFunction::Atan:
      if (b != 0 || std::isnan(b)) return eval_failure("complex atan");
      return eval_success({std::atan(a), 0});
    case ExprFunction::Exp: return eval_success(complex_exp(z));
    case ExprFunction::Expm1:
      if (b != 0 || std::isnan(b)) {
        const Complex e = complex_exp(z);
        return eval_success({e.re - 1, e.im});
      }
      // Keeps small arguments: for 1e-20, exp(a) - 1 would be 0.
      return eval_success({std::expm1(a), 0});
    case ExprFunction::Log: return eval_success(complex_log(z));
    case ExprFunction::Log1p:
      // Small arguments keep their digits here. From -1 downwards the complex logarithm takes
      // over, so log1p(-3) is log(2) + pi·i.
      if (a > -1 && b == 0) return eval_success({std::log1p(a), 0});
      return eval_success(complex_log({a + 1, b}));
    case ExprFunction::Abs: return eval_success({std::hypot(a, b), 0});
    case ExprFunction::Sinh: return eval_success({std::sinh(a), 0});
    case ExprFunction::Cosh: return eval_success({std::cosh(a), 0});
    case ExprFunction::Tanh: return eval_success({std::tanh(a), 0});
    case ExprFunction::LambertW0:
    case ExprFunction::LambertWMinus1: {
      // An imaginary part within 1e-12 of max(|a|, 1) is taken as rounding residue and dropped;
      // for a = 5 that allows 5e-12.
      if (std::fabs(b) > std::fmax(std::fabs(a), 1) * 1e-12)
        return eval_failure("LambertW of a complex number");
      const auto branch = call.function == ExprFunction::LambertW0 ? LambertBranch::Principal
                                                                   : LambertBranch::Lower;
      LambertResult w = lambert_w(a, branch);
      if (!w.ok()) return eval_failure(std::move(w.error));
      return eval_success({*w.value, 0});
    }
  }
  return eval_failure("unsupported function ");
}

// Only an exponent node that is the rational 1/3 or -1/3 takes the cube root path; a plain number
// 0.333 does not. As 1/3 is not exact in a double, pow(64, 1/3) can land just below 4, where cbrt
// gives 4.
EvalResult eval_power(const ExprPower& power, const SymbolValues& values) {
  // A cube root (or its reciprocal) of a non-negative real is taken exactly with cbrt.
  if (const auto* r = std::get_if<ExprRational>(&power.exponent->v);
      r && r->q == 3 && (r->p == 1 || r->p == -1)) {
    EvalResult base = eval_expr(*power.base, values);
    if (!base.ok()) return base;
    const Complex z = *base.value;
    if (z.re >= 0 && z.im == 0) {
      const double root = std::cbrt(z.re);
      return eval_success({r->p == 1 ? root : 1 / root, 0});
    }
    // Negative and complex bases get the principal root: (-8)^(1/3) is about 1 + 1.732i, not -2.
    return eval_success(complex_pow(z, {r->p / 3, 0}));
  }
  EvalResult base = eval_expr(*power.base, values);
  if (!base.ok()) return base;
  EvalResult exponent = eval_expr(*power.exponent, values);
  if (!exponent.ok()) return exponent;
  return eval_success(complex_pow(*base.value, *exponent.value));
}

}  // namespace

// Walks the tree recursively, children from left to right, and passes the first failure up
// unchanged. The visitor needs an overload for every alternative of the variant, so a new node
// type does not compile until it is handled here.
EvalResult eval_expr(const ExprNode& node, const SymbolValues& values) {
  struct Visitor {
    const SymbolValues& values;
    EvalResult operator()(const ExprNumber& n) const { return eval_success({n.value, 0}); }
    EvalResult operator()(const ExprRational& r) const { return eval_success({r.p / r.q, 0}); }
    EvalResult operator()(const ExprComplex& c) const { return eval_success({c.re, c.im}); }
    EvalResult operator()(const ExprSymbol& s) const {
      auto it = values.find(s.name);
      if (it == values.end()) return eval_failure("no value for " + s.name);
      return eval_success({it->second, 0});
    }
    EvalResult operator()(const ExprSum& sum) const {
      // An empty sum is 0. Terms are added in list order, so the order can affect the rounding.
      Complex total{0, 0};
      for (const ExprNode& term : sum.terms) {
        EvalResult t = eval_expr(term, values);
        if (!t.ok()) return t;
        total.re = total.re + t.value->re;
        total.im = total.im + t.value->im;
      }
      return eval_success(total);
    }
    EvalResult operator()(const ExprProduct& product) const {
      Complex total{1, 0};
      for (const ExprNode& factor : product.factors) {
        EvalResult f = eval_expr(factor, values);
        if (!f.ok()) return f;
        total = multiply(total, *f.value);
      }
      return eval_success(total);
    }
    EvalResult operator()(const ExprPower& power) const { return eval_power(power, values); }
    EvalResult operator()(const ExprCall& call) const { return eval_call(call, values); }
  };
  return std::visit(Visitor{values}, node.v);
}

}  // namespace tq

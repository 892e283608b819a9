// Expression trees of the knowledge pack: their JSON nodes, the tree in memory, its evaluation in
// complex arithmetic (with the real Lambert W function), and the analyses the solve core uses to
// judge a value: rounding-error bounds, decimal magnitudes and signs beyond the float range.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Trees

enum class ExprFunction {
  Sin, Cos, Tan, Asin, Acos, Atan, Exp, Expm1, Log, Log1p, Abs, Sinh, Cosh, Tanh,
  LambertW0,         // principal branch
  LambertWMinus1,    // lower branch
};

// The name a node writes for the function ("LambertW" for both branches).
std::string_view expr_function_name(ExprFunction f);

struct ExprNode;

struct ExprNumber {
  double value = 0;
};
struct ExprRational {
  double p = 0;
  double q = 1;
};
struct ExprComplex {
  double re = 0;
  double im = 0;
};
struct ExprSymbol {
  std::string name;
};
struct ExprSum {
  std::vector<ExprNode> terms;
};
struct ExprProduct {
  std::vector<ExprNode> factors;
};
struct ExprPower {
  std::unique_ptr<ExprNode> base;
  std::unique_ptr<ExprNode> exponent;

  ExprPower(ExprNode base, ExprNode exponent);
  ExprPower(const ExprPower& other);
  ExprPower& operator=(const ExprPower& other);
  ExprPower(ExprPower&&) noexcept;
  ExprPower& operator=(ExprPower&&) noexcept;
  ~ExprPower();
};
struct ExprCall {
  ExprFunction function = ExprFunction::Sin;
  std::vector<ExprNode> arguments;
};

// A node owns its children; trees share nothing.
struct ExprNode {
  std::variant<ExprNumber, ExprRational, ExprComplex, ExprSymbol, ExprSum, ExprProduct, ExprPower,
               ExprCall>
      v;
};

struct ExprReadResult {
  std::optional<ExprNode> node;
  std::string error;
  bool ok() const { return node.has_value(); }
};

struct ExprListResult {
  std::optional<std::vector<ExprNode>> nodes;
  std::string error;
  bool ok() const { return nodes.has_value(); }
};

// A tree is read whole or not at all; the message is that of the first node that fails.
ExprReadResult read_expr_node(const json::Value& value);
ExprListResult read_expr_list(const json::Value& value);

// ---------------------------------------------------------------------------------------------
// [2] Evaluation

struct Complex {
  double re = 0;
  double im = 0;
};

inline double modulus(Complex z) { return std::hypot(z.re, z.im); }

// Symbol name to value, compared byte for byte.
using SymbolValues = std::map<std::string, double, std::less<>>;

struct EvalResult {
  std::optional<Complex> value;
  std::string error;
  bool ok() const { return value.has_value(); }
};

// Overflow, division by zero and invalid operations show as infinities and NaNs in the value;
// only a missing symbol and the functions' own refusals are messages. A non-zero imaginary part
// is the caller's to judge.
EvalResult eval_expr(const ExprNode& node, const SymbolValues& values);

enum class LambertBranch { Principal, Lower };

struct LambertResult {
  std::optional<double> value;
  std::string error;
  bool ok() const { return value.has_value(); }
};

LambertResult lambert_w(double x, LambertBranch branch);

Complex complex_pow(Complex base, Complex exponent);
Complex complex_log(Complex z);
Complex complex_exp(Complex z);
Complex complex_sin(Complex z);
Complex complex_cos(Complex z);
Complex complex_asin(Complex z);
Complex complex_acos(Complex z);

// ---------------------------------------------------------------------------------------------
// [3] Error bounds and magnitude checks

// bound: an upper bound on the absolute rounding error of value; may be +inf.
struct BoundedValue {
  Complex value;
  double bound = 0;
};

struct BoundedResult {
  std::optional<BoundedValue> value;
  std::string error;
  bool ok() const { return value.has_value(); }
};

BoundedResult eval_with_error_bound(const ExprNode& node, const SymbolValues& values);

// The bound is at most half the value's modulus (or both are exactly zero).
bool is_well_determined(const ExprNode& node, const SymbolValues& values);

// log10 of the modulus of the evaluated value, when that is finite and non-zero.
std::optional<double> numeric_log10_magnitude(const ExprNode& node, const SymbolValues& values);

// log10 of the modulus, found through the tree's structure where the value itself overflows or
// underflows.
std::optional<double> log10_magnitude(const ExprNode& node, const SymbolValues& values);

// Whether the magnitude that log10_magnitude gives can be trusted.
bool magnitude_is_reliable(const ExprNode& node, const SymbolValues& values);

// +1 or -1, found through the tree's structure where the value itself is not finite.
std::optional<int> sign_of_expr(const ExprNode& node, const SymbolValues& values);

bool contains_log1p(const ExprNode& node);

struct TermSum {
  double sum = 0;
  double bound = 0;
};

// The real parts and bounds of the terms summed with `symbol` set to x; nothing when a term
// fails, is not finite or is complex.
std::optional<TermSum> sum_terms_with_bound(const std::vector<ExprNode>& terms,
                                            const SymbolValues& values, std::string_view symbol,
                                            double x);

}  // namespace tq

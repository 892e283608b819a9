// Multi-precision floats of the value runtime: the big-float number on MPFR, the per-thread
// context (precision and constant cache), conversions in and out, and the arithmetic that the
// binary operators hand to this kind before their own rules.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "py.h"

namespace tq {

// One MPFR number with its own precision. Copies keep the precision of the original.
class BigFloat {
 public:
  explicit BigFloat(std::uint64_t precision_bits);
  BigFloat(const BigFloat& other);
  BigFloat(BigFloat&& other) noexcept;
  BigFloat& operator=(const BigFloat& other);
  BigFloat& operator=(BigFloat&& other) noexcept;
  ~BigFloat();

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }
  std::uint64_t precision() const { return static_cast<std::uint64_t>(mpfr_get_prec(value_)); }

 private:
  mpfr_t value_;
};

// [1] Per-thread context ---------------------------------------------------------------------

// The thread's precision in bits; 53 until something sets it.
std::uint64_t mpf_precision();
// Only embedders and tests change the precision: nothing in the runtime does.
void set_mpf_precision(std::uint64_t bits);
// Whether the thread's constant cache has been created yet (it is made on first need).
bool mpf_constant_cache_ready();

// [2] Construction ---------------------------------------------------------------------------

BigFloat mpf_from_i64(std::int64_t v, std::uint64_t precision_bits);
// Exact value of a double (NaN and the infinities carry over).
BigFloat mpf_from_f64(double v, std::uint64_t precision_bits);
// Reads an optionally signed decimal integer text at the given precision, to nearest.
BigFloat parse_mpf_decimal(std::string_view text, std::uint64_t precision_bits);
// The precision at which other numbers are converted for mixed operations and comparisons.
std::uint64_t mpf_conversion_precision();
// A big integer through its full decimal text, at the conversion precision.
BigFloat mpf_from_mpz(mpz_srcptr v);
// A fraction: numerator and denominator each read at the conversion precision, then divided.
BigFloat mpf_from_mpq(mpq_srcptr v);

// [3] Arithmetic -----------------------------------------------------------------------------

enum class MpfOp : std::uint8_t { Add, Sub, Mul, Div, Pow };
enum class MpfFailure : std::uint8_t { ZeroDivision, ComplexPower };

// Reads the operator text "+", "-", "*", "/" or "**"; false for any other text.
bool mpf_op_from_text(std::string_view text, MpfOp& op);

// a op b at the working precision (context precision, at least 53, plus 64 guard bits); the
// result is not yet rounded to the context precision (see mpf_result).
std::variant<BigFloat, MpfFailure> mpf_arith(const BigFloat& a, const BigFloat& b, MpfOp op);

// Order of a against b: -1, 0, 1, or kMpfUnordered when a NaN takes part.
inline constexpr int kMpfUnordered = 254;
int mpf_order(const BigFloat& a, const BigFloat& b);

// [4] Results --------------------------------------------------------------------------------

// The nearest double, ties to even, from the top 64 mantissa bits and a sticky bit; a zero
// gives +0.0 whatever its sign.
double mpf_to_f64(const BigFloat& x);

// What an mpf result becomes for the caller: at a context precision of 53 bits or less the
// nearest double, otherwise the number rounded to the context precision.
std::variant<double, BigFloat> mpf_result(BigFloat x);

// [5] Values of kind mpf ------------------------------------------------------------------------

// The number an mpf value holds.
const BigFloat& py_mpf(const PyValue& v);

// bool, int, big int, float, Fraction and mpf as a big float (at the conversion precision; an
// mpf keeps its own); nothing for any other kind.
std::optional<BigFloat> mpf_from_value(const PyValue& v);

// Takes a pair with an mpf and no complex operand: the result of "+", "-", "*", "/" or "**" as
// a value or an error. Nothing when the pair is not for this kind.
std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

// Numeric order of two values read as big floats; Unordered when either does not convert or is
// NaN.
Ordering mpf_compare(const PyValue& a, const PyValue& b);

// A float at the initial precision, else an mpf rounded to the context precision.
PyValue new_py_mpf(BigFloat x);
// An mpf value holding x as it is, whatever the context precision.
PyValue box_py_mpf(BigFloat x);

}  // namespace tq

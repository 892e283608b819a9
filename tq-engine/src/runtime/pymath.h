// The math module of the value runtime: Python's math functions of one argument, with Python's
// domain and overflow rules. The kernels work on doubles (and on big integers for the logarithms)
// and report failures as plain kinds; `call_py_math` applies them to runtime values.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <string_view>

#include "py.h"

namespace tq {

// math.<name>(x) for one of the 32 names the module answers. The argument is only read.
PyResult<PyValue> call_py_math(std::string_view name, const PyValue& x);

// An int with the value of an integral finite double, or a big int beyond the 64-bit range.
PyValue float_to_py_int(double y);

// What one math function made of a double.
struct MathResult {
  enum class Kind : std::uint8_t {
    Float,         // value
    Bool,          // value is 0.0 or 1.0
    Integral,      // value is integral and finite; it becomes an exact integer
    DomainError,   // "math domain error"
    NanToInteger,  // "cannot convert float NaN to integer"
    Overflow,
    UnknownName,
  };
  Kind kind = Kind::Float;
  double value = 0.0;
};

// math.<name>(v) for the 32 names the module answers; any other name gives UnknownName.
MathResult float_math(std::string_view name, double v);

// Whether the name is one of the 32.
bool is_math_name(std::string_view name);

// A result computed from a finite or non-finite argument: NaN from a finite argument is a domain
// error, an infinity from a finite argument an overflow.
MathResult check_math_result(double r, bool argument_finite);

double log_by_name(std::string_view name, double v);
MathResult math_gamma(double v);
MathResult math_lgamma(double v);
double lanczos_sum(double x);
double sin_pi(double x);

// Whether |n| is too large to become a finite double, judged (as the logarithms do) from its top
// 64 bits scaled by the bits below them.
bool big_int_beyond_double(mpz_srcptr n);

// log, log2 or log10 of an integer of any size, through its nearest double mantissa and its
// bit length, so that integers beyond the double range still have logarithms.
MathResult big_int_log(std::string_view name, mpz_srcptr n);

}  // namespace tq

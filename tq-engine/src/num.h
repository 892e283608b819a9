// Number texts of the value runtime: Python's repr of floats and the decimal text of integers.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

// Python's repr of a double: shortest round-trip digits, exponent form below 1e-4 and from 1e16
// with at least two exponent digits ("1e-05", "1e+16"), "inf", "-inf", "nan".
std::string format_py_float(double d);

// The decimal text of an integer.
std::string format_py_int(std::int64_t i);

}  // namespace tq

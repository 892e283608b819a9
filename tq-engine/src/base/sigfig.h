// The one formatter of numbers shown to users with a chosen count of significant digits, the
// same text as C's "%.{n}g": trailing zeros removed, "1e+03" style exponents, "nan" and "inf".
#pragma once

#include <string>

namespace tq {

// n is the count of significant digits, 1 or more (0 is taken as 1).
std::string format_significant(double x, unsigned n);

}  // namespace tq

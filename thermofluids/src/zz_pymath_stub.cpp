// Stand-in for the math module's value entry: the six functions the procedures call.
#include <cmath>
#include "pymath_stub.h"
namespace tq {
PyResult<PyValue> call_py_math(std::string_view name, const PyValue& x) {
  PyResult<double> d = py_to_float(x);
  if (!d.ok()) return std::move(d).error();
  const double v = d.value();
  const PyError dom = PyError::value("math domain error");
  // Zero is accepted here but refused by both logarithms. NaN fails these comparisons, so it
  // passes through as NaN instead of raising the domain error.
  if (name == "sqrt") { if (v < 0) return dom; return PyValue::from_float(std::sqrt(v)); }
  // Only a finite argument can overflow: exp(710) exceeds the double range and is an error, while
  // exp of infinity returns infinity.
  if (name == "exp") { double r = std::exp(v); if (std::isinf(r) && std::isfinite(v)) return PyError::overflow(); return PyValue::from_float(r); }
  if (name == "log") { if (v <= 0) return dom; return PyValue::from_float(std::log(v)); }
  if (name == "log10") { if (v <= 0) return dom; return PyValue::from_float(std::log10(v)); }
  if (name == "tanh") return PyValue::from_float(std::tanh(v));
  if (name == "isfinite") return PyValue::from_bool(std::isfinite(v));
  return PyError::unsupported("math." + std::string(name));
}
}

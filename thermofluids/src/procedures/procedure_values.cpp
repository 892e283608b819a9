// Shorthands of the native procedures over the value runtime's operations.
#include "procedure_values.h"

#include <vector>

#include "pymath.h"

namespace tq::procedure_values {

PyResult<PyValue> math(std::string_view name, const PyValue& x) { return call_py_math(name, x); }

PyResult<PyValue> item(const PyValue& dict, std::string_view key) { return py_getitem(dict, new_py_str(key)); }

// The first failing step returns its error and the later ones do not run. Only the difference
// loses its sign: a=9, b=10 gives 0.1 for c=10 but -0.1 for c=-10.
PyResult<PyValue> relative_gap(const PyValue& a, const PyValue& b, const PyValue& c) {
  TQ_LET(difference, py_sub(a, b));
  TQ_LET(magnitude, py_abs(difference));
  return py_truediv(magnitude, c);
}

PyValue str_dict(std::initializer_list<std::pair<std::string_view, PyValue>> pairs) {
  std::vector<PyPair> items;
  items.reserve(pairs.size());
  // Elements of an initializer list are const, so each value is copied, not moved.
  for (const auto& [key, value] : pairs) items.push_back({new_py_str(key), value});
  return new_py_dict(std::move(items));
}

}  // namespace tq::procedure_values

// Shorthands for writing the native procedures on the value runtime: every step is a runtime
// operation whose error ends the computation at once, so the procedures read as the formulas they
// compute while the work meter and the kind rules stay those of the runtime.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "py.h"

// Binds `name` to the value of a PyResult<PyValue> expression, or returns its error.
#define TQ_LET(name, expr)                                     \
  ::tq::PyValue name;                                          \
  if (auto tq_let_##name = (expr); !tq_let_##name.ok())        \
    return std::move(tq_let_##name).error();                   \
  else                                                         \
    name = std::move(tq_let_##name).value()

// Binds `name` to the truth of a PyResult<PyValue> expression (a comparison), or returns its error.
#define TQ_TRUTH(name, expr)                                   \
  bool name = false;                                           \
  if (auto tq_truth_##name = (expr); !tq_truth_##name.ok())    \
    return std::move(tq_truth_##name).error();                 \
  else                                                         \
    name = ::tq::py_truthy(tq_truth_##name.value())

// Assigns the value of a PyResult<PyValue> expression to an existing `target`, or returns its error.
#define TQ_SET(target, expr)                                   \
  if (auto tq_set_r = (expr); !tq_set_r.ok())                  \
    return std::move(tq_set_r).error();                        \
  else                                                         \
    target = std::move(tq_set_r).value()

namespace tq::procedure_values {

inline PyValue fv(double x) { return PyValue::from_float(x); }
inline PyValue iv(std::int64_t n) { return PyValue::from_int(n); }

// The maths module on one value.
PyResult<PyValue> math(std::string_view name, const PyValue& x);

// d[key] for a str key.
PyResult<PyValue> item(const PyValue& dict, std::string_view key);

// |a - b| / c, the form of most residual terms.
PyResult<PyValue> relative_gap(const PyValue& a, const PyValue& b, const PyValue& c);

// A dict with str keys, in the order given.
PyValue str_dict(std::initializer_list<std::pair<std::string_view, PyValue>> pairs);

}  // namespace tq::procedure_values

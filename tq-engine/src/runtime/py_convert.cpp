// The runtime's border with the engine: coerced inputs become values for the native procedures,
// their results become JSON values; and the min() and max() built-ins.
#include <cmath>

#include "py_convert.h"
#include "py_internal.h"

namespace tq {

using namespace py_detail;

namespace {

// Visitor for input_to_py with one overload for each alternative of the input. std::visit does not
// compile if an alternative is left without one, so a new input type has to be added here.
struct InputToPy {
  PyValue operator()(const CoercedInput::Number& n) const { return PyValue::from_float(n.value); }
  PyValue operator()(const CoercedInput::Integer& n) const { return PyValue::from_int(n.value); }
  PyValue operator()(const CoercedInput::Text& t) const { return new_py_str(std::string_view(t.value)); }
  PyValue operator()(const CoercedInput::Boolean& b) const { return PyValue::from_bool(b.value); }
  PyValue operator()(const CoercedInput::Vector& v) const { return new_py_float_list(v.values); }
  // Each row becomes its own list inside an outer list. Row lengths are not compared, so uneven
  // rows pass through as they are.
  PyValue operator()(const CoercedInput::Matrix& m) const {
    std::vector<PyValue> rows;
    rows.reserve(m.rows.size());
    for (const std::vector<double>& row : m.rows) rows.push_back(new_py_float_list(row));
    return new_py_list(std::move(rows));
  }
  PyValue operator()(const CoercedInput::Edges& e) const {
    std::vector<PyValue> edges;
    edges.reserve(e.edges.size());
    for (const InputEdge& edge : e.edges) {
      // An edge is a tuple of two or three items: ("a", "b") without a weight and ("a", "b", 2.0)
      // with one. Code that unpacks edges has to expect both lengths.
      std::vector<PyValue> parts{new_py_str(std::string_view(edge.u)), new_py_str(std::string_view(edge.v))};
      if (edge.weight) parts.push_back(PyValue::from_float(*edge.weight));
      edges.push_back(new_py_tuple(std::move(parts)));
    }
    return new_py_list(std::move(edges));
  }
};

json::Value float_json(double x) {
  // Adding 0.0 turns -0.0 into 0.0; from_f64 makes non-finite values null.
  return json::Value::from_f64(x + 0.0);
}

// The decimal text is used as the JSON number, so every digit survives where a double would round.
// If the text cannot be made, the result is null.
json::Value big_int_json(const BigInt& n) {
  PyResult<std::string> text = bigint_to_decimal(n);
  if (!text.ok()) return json::Null{};
  return json::Number{std::move(text).value()};
}

// JSON names must be text, so keys go through py_str: the keys 1 and "1" both ask for the name
// "1".
json::Value dict_json(const PyValue& dict) {
  json::Object out;
  for (const PyPair& p : *read_pairs(dict)) out.insert(py_str(p.key), py_to_json(p.value));
  return out;
}

}  // namespace

PyValue input_to_py(const CoercedInput& input) { return std::visit(InputToPy{}, input.value); }

// Has no error result: what JSON cannot hold, such as functions and patterns, becomes null.
// Containers recurse through json_items and dict_json, so the call depth follows the nesting of
// the value.
json::Value py_to_json(const PyValue& v) {
  switch (v.kind()) {
    case PyKind::None:
    case PyKind::Absent: return json::Null{};
    case PyKind::Bool: return v.bool_value();
    case PyKind::Int: return json::Value::from_i64(v.int_value());
    case PyKind::BigInt: return big_int_json(py_big_int(v));
    case PyKind::Float: return float_json(v.float_value());
    case PyKind::Complex: {
      json::Object parts;
      parts.insert("re", float_json(v.complex_value().re));
      parts.insert("im", float_json(v.complex_value().im));
      return parts;
    }
    // A Fraction is rounded to a double, so 1/3 loses its exactness here while a big int keeps its
    // own.
    case PyKind::Fraction: return float_json(fraction_to_f64(py_fraction(v)));
    case PyKind::Str: return std::string(py_str_text(v));
    case PyKind::List:
    case PyKind::Set: return json_items(*read_items(v));
    case PyKind::Tuple: return json_items(py_tuple_items(v));
    case PyKind::Dict: return dict_json(v);
    case PyKind::Function:
    case PyKind::Pattern:
    case PyKind::Match: return json::Null{};
    case PyKind::Sym:
    case PyKind::Poly:
    case PyKind::Mpf: return delegated(v).to_json();
  }
  // The switch has no default, which lets a compiler warn when a new kind is left out. This line
  // covers a value outside the listed kinds.
  return json::Null{};
}

json::Array json_items(std::span<const PyValue> items) {
  json::Array out;
  out.reserve(items.size());
  for (const PyValue& item : items) out.push_back(py_to_json(item));
  return out;
}

// Scans from left to right and replaces best only on a strict improvement, so among equal values
// the first one wins: the smaller of 1 and 1.0 is the int 1 when it comes first. The first failing
// comparison ends the scan with its error.
PyResult<PyValue> py_min_max(std::span<const PyValue> values, bool want_max) {
  if (values.empty()) return PyError::value("min() arg is an empty sequence");
  PyValue best = values[0];
  for (const PyValue& v : values.subspan(1)) {
    // The operands are swapped for the maximum so that py_lt serves both. A float NaN makes py_lt
    // false, so the maximum of NaN and 2.0 is NaN, and of 2.0 and NaN it is 2.0.
    PyResult<PyValue> better = want_max ? py_lt(best, v) : py_lt(v, best);
    if (!better.ok()) return std::move(better).error();
    if (better.value().bool_value()) best = v;
  }
  return best;
}

}  // namespace tq

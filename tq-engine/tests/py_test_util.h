// Small builders and a result printer shared by the value runtime's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "py.h"

namespace tq::test {

inline PyValue N() { return PyValue::none(); }
inline PyValue B(bool b) { return PyValue::from_bool(b); }
inline PyValue I(std::int64_t i) { return PyValue::from_int(i); }
inline PyValue F(double d) { return PyValue::from_float(d); }
inline PyValue C(double re, double im) { return PyValue::from_complex(re, im); }
inline PyValue S(std::string_view s) { return new_py_str(s); }
inline PyValue L(std::vector<PyValue> items) { return new_py_list(std::move(items)); }
inline PyValue T(std::vector<PyValue> items) { return new_py_tuple(std::move(items)); }
inline PyValue Set(std::vector<PyValue> items) { return new_py_set(std::move(items)); }
inline PyValue D(std::vector<PyPair> pairs) { return new_py_dict(std::move(pairs)); }
// An integer from its decimal text, narrowed to an int when it fits.
inline PyValue Big(std::string_view decimal) { return shrink_big_int(*BigInt::from_decimal(decimal)); }
// base ** e as an exact integer.
inline PyValue Pow2(unsigned long e, long add = 0) {
  BigInt n;
  mpz_ui_pow_ui(n.get(), 2, e);
  if (add >= 0)
    mpz_add_ui(n.get(), n.get(), static_cast<unsigned long>(add));
  else
    mpz_sub_ui(n.get(), n.get(), static_cast<unsigned long>(-add));
  return shrink_big_int(std::move(n));
}
inline PyValue Frac(std::string_view num, std::string_view den) {
  return box_fraction(ExactRatio(*BigInt::from_decimal(num), *BigInt::from_decimal(den)));
}

inline std::string show_error(const PyError& e) {
  std::string out(py_error_kind_name(e.kind));
  if (!e.message.empty()) out += ": " + e.message;
  return out;
}

// The repr of a result, or "Kind: message" for an error.
template <class T>
std::string show(const PyResult<T>& r) {
  if (!r.ok()) return show_error(r.error());
  if constexpr (std::is_same_v<T, PyValue>)
    return py_repr(r.value());
  else if constexpr (std::is_same_v<T, double>)
    return py_repr(PyValue::from_float(r.value()));
  else
    return std::to_string(r.value());
}

}  // namespace tq::test

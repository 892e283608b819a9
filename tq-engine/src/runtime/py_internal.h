// Kind tests shared by the runtime's own files (not part of its interface).
#pragma once

#include "py.h"

namespace tq::py_detail {

// bool or int: a 64-bit integer, a bool counting as 0 or 1.
inline bool is_small_int(const PyValue& v) { return v.is(PyKind::Bool) || v.is(PyKind::Int); }
inline std::int64_t small_int(const PyValue& v) {
  return v.is(PyKind::Bool) ? std::int64_t{v.bool_value()} : v.int_value();
}
inline bool is_integer(const PyValue& v) { return is_small_int(v) || v.is(PyKind::BigInt); }
inline bool is_exact_big(const PyValue& v) { return v.is(PyKind::BigInt) || v.is(PyKind::Fraction); }
// bool, int, big int or float.
inline bool is_plain_real(const PyValue& v) { return is_integer(v) || v.is(PyKind::Float); }
inline bool is_delegated(const PyValue& v) {
  return v.is(PyKind::Sym) || v.is(PyKind::Poly) || v.is(PyKind::Mpf);
}
inline const DelegatedBox& delegated(const PyValue& v) { return v.box_as<DelegatedBox>(); }

inline BigInt to_big(const PyValue& v) {
  return v.is(PyKind::BigInt) ? py_big_int(v) : BigInt(small_int(v));
}

inline Ordering order_of(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

}  // namespace tq::py_detail

namespace tq::py_detail {

// The hand-off of a binary operator to multi-precision floats, then to symbolic values and
// polynomials; nullopt when neither takes the pair.
std::optional<PyResult<PyValue>> delegated_binary_op(const PyValue& a, const PyValue& b, PyBinaryOp op);

}  // namespace tq::py_detail

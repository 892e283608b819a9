// The value runtime: dynamic values with Python's semantics. This header holds the value model
// (kinds, shared boxes, borrows, errors, the work meter) and declares the operations, whose
// bodies live in the py_*.cpp files named in each section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json.h"
#include "num.h"
#include "panic.h"

namespace tq {

// [1] Kinds and errors ---------------------------------------------------------------------------

enum class PyKind : std::uint8_t {
  None = 0,
  Bool = 1,
  Int = 2,
  BigInt = 3,
  Float = 4,
  Complex = 5,
  Fraction = 6,
  Str = 7,
  List = 8,
  Tuple = 9,
  Dict = 10,
  Set = 11,
  Function = 12,
  Pattern = 13,
  Match = 14,
  Sym = 15,
  Poly = 16,
  Mpf = 17,
  Absent = 18,  // where an optional value is meant: no value
};

// Python's name of a kind ("int" for both integer kinds).
std::string_view py_type_name(PyKind kind);

enum class PyErrorKind : std::uint64_t {
  Value = 0,
  ZeroDivision = 1,
  Overflow = 2,
  Type = 3,
  Key = 4,
  Index = 5,
  Unsupported = 6,
  Other = 7,
};

std::string_view py_error_kind_name(PyErrorKind kind);

// The error of every fallible operation. ZeroDivision, Overflow and Index carry no message.
struct PyError {
  PyErrorKind kind = PyErrorKind::Other;
  std::string message;

  static PyError value(std::string m) { return {PyErrorKind::Value, std::move(m)}; }
  static PyError zero_division() { return {PyErrorKind::ZeroDivision, {}}; }
  static PyError overflow() { return {PyErrorKind::Overflow, {}}; }
  static PyError type(std::string m) { return {PyErrorKind::Type, std::move(m)}; }
  static PyError key(std::string m) { return {PyErrorKind::Key, std::move(m)}; }
  static PyError index() { return {PyErrorKind::Index, {}}; }
  static PyError unsupported(std::string m) { return {PyErrorKind::Unsupported, std::move(m)}; }
  static PyError other(std::string m) { return {PyErrorKind::Other, std::move(m)}; }
  // Type "unsupported operand for {}" with the operator's text.
  static PyError unsupported_operand(std::string_view op);

  bool operator==(const PyError&) const = default;
};

// A result or the error that took its place.
template <class T>
class [[nodiscard]] PyResult {
 public:
  PyResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  PyResult(PyError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  PyError& error() & { return std::get<1>(v_); }
  const PyError& error() const& { return std::get<1>(v_); }
  PyError&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, PyError> v_;
};

// Order of two values; Unordered only from the comparisons that admit it (a NaN took part).
enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// [2] Values and shared boxes --------------------------------------------------------------------

// A heap block shared by reference count. Counts are plain: values never leave their thread.
struct PyBox {
  std::size_t refs = 1;
  PyBox() = default;
  PyBox(const PyBox&) = delete;
  PyBox& operator=(const PyBox&) = delete;
  virtual ~PyBox() = default;
};

struct PyComplex {
  double re = 0.0, im = 0.0;
};

// A small value copied by value: a kind and its payload. None, bool, int, float and complex are
// held inline; every other kind refers to a shared box. Copying shares the box (a copy of a list
// is the same list); the last copy to go releases it.
class PyValue {
 public:
  PyValue() noexcept : kind_(PyKind::None), flag_(false), c_{} {}
  PyValue(const PyValue& o) noexcept : kind_(o.kind_), flag_(o.flag_) {
    copy_payload(o);
    if (is_boxed()) ++box_->refs;
  }
  PyValue(PyValue&& o) noexcept : kind_(o.kind_), flag_(o.flag_) {
    copy_payload(o);
    o.kind_ = PyKind::None;
  }
  PyValue& operator=(PyValue o) noexcept {
    swap(o);
    return *this;
  }
  ~PyValue() {
    if (is_boxed()) release();
  }

  static PyValue none() { return PyValue(); }
  static PyValue absent() { return with_kind(PyKind::Absent); }
  static PyValue from_bool(bool b);
  static PyValue from_int(std::int64_t i);
  static PyValue from_float(double f);
  static PyValue from_complex(double re, double im);
  // Takes over a box that holds one reference for a boxed kind (3, 6 to 17).
  static PyValue adopt(PyKind kind, PyBox* box);

  PyKind kind() const { return kind_; }
  bool is(PyKind k) const { return kind_ == k; }
  // Kinds 3 and 6 to 17 hold a box.
  bool is_boxed() const {
    return kind_ == PyKind::BigInt || (kind_ >= PyKind::Fraction && kind_ <= PyKind::Mpf);
  }

  // Payload readers; each is only for its own kind.
  bool bool_value() const { return flag_; }
  std::int64_t int_value() const { return i_; }
  double float_value() const { return f_; }
  PyComplex complex_value() const { return c_; }
  PyBox& box() const { return *box_; }
  template <class B>
  B& box_as() const {
    return static_cast<B&>(*box_);
  }
  // Values sharing this value's box, this one included; 0 for inline kinds.
  std::size_t share_count() const { return is_boxed() ? box_->refs : 0; }

  void swap(PyValue& o) noexcept;

 private:
  static PyValue with_kind(PyKind k) {
    PyValue v;
    v.kind_ = k;
    return v;
  }
  void copy_payload(const PyValue& o) noexcept { std::memcpy(&c_, &o.c_, sizeof c_); }
  void release() noexcept;

  PyKind kind_;
  bool flag_;
  union {
    std::int64_t i_;
    double f_;
    PyComplex c_;
    PyBox* box_;
  };
};

struct PyPair {
  PyValue key;
  PyValue value;
};

// The run-time borrow flag of a list, dict or set: free, a count of readers, or one writer.
// A conflicting borrow is a defect of the caller and ends the computation (py_defect).
class BorrowFlag {
 public:
  void acquire_shared();
  void release_shared() { --state_; }
  void acquire_unique();
  void release_unique() { state_ = 0; }
  bool is_free() const { return state_ == 0; }

 private:
  std::int32_t state_ = 0;  // > 0 readers, -1 a writer
};

// The abnormal end of a computation: a borrow conflict, or a value of the wrong kind handed to a
// kind's accessor. These are defects of the caller, never results, so they are not PyErrors; they
// go through the engine's panic, so that the panic hook reports them and the threads that catch
// panics end the computation instead of the process.
[[noreturn]] void py_defect(const std::string& what, SourcePlace where = SourcePlace::current());

struct BigIntBox : PyBox {
  BigInt value;
};
struct FractionBox : PyBox {
  ExactRatio value;
};
struct StrBox : PyBox {
  std::string text;
};
// list (kind 8) and set (kind 11): a set holds distinct items in insertion order.
struct ListBox : PyBox {
  std::vector<PyValue> items;
  BorrowFlag borrow;
};
struct TupleBox : PyBox {
  std::vector<PyValue> items;
};
struct DictBox : PyBox {
  std::vector<PyPair> pairs;  // insertion order, no hashing
  BorrowFlag borrow;
};

using PyCallable = std::function<PyResult<PyValue>(std::span<const PyValue>)>;
struct FunctionBox : PyBox {
  PyCallable call;
};

// The regular-expression module derives its compiled pattern from this box; printing needs
// only the pattern text as written.
struct PatternBox : PyBox {
  std::string pattern;
};

// A match: its groups' byte spans in the subject text (group 0 first; absent when a group did
// not take part), the pattern's named groups, and the subject str itself (shared, not copied).
struct MatchBox : PyBox {
  std::vector<std::optional<std::pair<std::size_t, std::size_t>>> spans;
  std::vector<std::pair<std::string, std::size_t>> named_groups;
  PyValue subject;
};

enum class PyBinaryOp : std::uint8_t { Add, Sub, Mul, TrueDiv, Pow };
// "+", "-", "*", "/", "**".
std::string_view py_op_text(PyBinaryOp op);

// Symbolic expressions (15), polynomials (16) and multi-precision floats (17) keep their
// payloads, arithmetic, printing and comparison in their own files. The generic operations
// reach them only through this box, in the order the runtime's rules give: multi-precision
// floats first, then symbolic values and polynomials, then the generic tables.
struct DelegatedBox : PyBox {
  virtual std::string repr() const = 0;
  virtual bool truthy() const = 0;
  // float(x); a symbolic value that does not evaluate fails with Type
  // "Cannot convert expression to float".
  virtual PyResult<double> to_float() const = 0;
  // a op b where this box's value is a or b; nullopt when this kind leaves the pair to the
  // generic rules.
  virtual std::optional<PyResult<PyValue>> binary_op(const PyValue& a, const PyValue& b,
                                                     PyBinaryOp op) const = 0;
  // Numeric order of a pair holding this box's value (asked of multi-precision floats only).
  virtual Ordering compare(const PyValue& a, const PyValue& b) const = 0;
  virtual bool equals(const PyValue& a, const PyValue& b) const = 0;
  // -x and abs(x); nullopt when the kind has no such operation.
  virtual std::optional<PyResult<PyValue>> negate() const = 0;
  virtual std::optional<PyResult<PyValue>> absolute() const = 0;
  virtual json::Value to_json() const = 0;
};

// [3] Constructors, copies, truth, integers (py_value.cpp) -----------------------------------------

PyValue new_py_str(std::string_view bytes);
PyValue new_py_str(std::string&& text);
PyValue new_py_list(std::vector<PyValue> items);
PyValue new_py_tuple(std::vector<PyValue> items);
// The pairs are kept as given, repeated keys included; lookups find the first.
PyValue new_py_dict(std::vector<PyPair> pairs);
// Later items equal to an earlier one are dropped.
PyValue new_py_set(std::vector<PyValue> items);
PyValue new_py_float_list(std::span<const double> values);
PyValue new_py_function(PyCallable call);
PyValue new_py_match(std::vector<std::optional<std::pair<std::size_t, std::size_t>>> spans,
                     std::vector<std::pair<std::string, std::size_t>> named_groups, PyValue subject);
// Calls a function value with the given arguments.
PyResult<PyValue> py_call(const PyValue& function, std::span<const PyValue> args);

inline PyValue clone_py_value(const PyValue& v) { return v; }
inline void drop_py_value(PyValue v) {}
inline void drop_py_dict_entries(std::vector<PyPair> pairs) {}
inline void drop_py_error(PyError e) {}

bool py_truthy(const PyValue& v);
// bool and int; Unsupported "an integer beyond 64 bits" for a big int, Type "an integer is
// required" for anything else.
PyResult<std::int64_t> py_to_i64(const PyValue& v);

// Readers of boxed payloads; each is only for its own kind.
const BigInt& py_big_int(const PyValue& v);
const ExactRatio& py_fraction(const PyValue& v);
std::string_view py_str_text(const PyValue& v);
std::span<const PyValue> py_tuple_items(const PyValue& v);

// A shared (read) or the unique (write) borrow of a list's, set's or dict's contents, held for
// the borrow's lifetime.
template <class T>
class ReadBorrow {
 public:
  ReadBorrow(const T& data, BorrowFlag& flag) : data_(&data), flag_(&flag) { flag_->acquire_shared(); }
  ReadBorrow(const ReadBorrow&) = delete;
  ReadBorrow& operator=(const ReadBorrow&) = delete;
  ~ReadBorrow() { flag_->release_shared(); }
  const T& operator*() const { return *data_; }
  const T* operator->() const { return data_; }

 private:
  const T* data_;
  BorrowFlag* flag_;
};

template <class T>
class WriteBorrow {
 public:
  WriteBorrow(T& data, BorrowFlag& flag) : data_(&data), flag_(&flag) { flag_->acquire_unique(); }
  WriteBorrow(const WriteBorrow&) = delete;
  WriteBorrow& operator=(const WriteBorrow&) = delete;
  ~WriteBorrow() { flag_->release_unique(); }
  T& operator*() const { return *data_; }
  T* operator->() const { return data_; }

 private:
  T* data_;
  BorrowFlag* flag_;
};

// Items of a list or set.
ReadBorrow<std::vector<PyValue>> read_items(const PyValue& list_or_set);
WriteBorrow<std::vector<PyValue>> write_items(const PyValue& list_or_set);
// Pairs of a dict.
ReadBorrow<std::vector<PyPair>> read_pairs(const PyValue& dict);
WriteBorrow<std::vector<PyPair>> write_pairs(const PyValue& dict);

// [4] The work meter (py_arith.cpp) --------------------------------------------------------------

// Counts the metered operations of the calling thread. A caller with a budget sets `limit` and
// reads `tripped`; the runtime only counts and trips.
struct WorkMeter {
  std::uint64_t counter = 0;
  std::uint64_t limit = ~std::uint64_t{0};  // all ones: unlimited
  bool tripped = false;
};

WorkMeter& work_meter();
// Counts one operation; past the limit, trips the meter and gives Unsupported "work limit".
std::optional<PyError> tick_work_meter();

// [5] Printing (py_print.cpp) ----------------------------------------------------------------------

std::string py_str(const PyValue& v);
std::string py_repr(const PyValue& v);
// One part of a complex number: format_py_float without a final ".0".
std::string format_py_complex_part(double x);
std::string quote_py_str(std::string_view text);
// The decimal text, or Value error past Python's 4300-digit limit.
PyResult<std::string> bigint_to_decimal(const BigInt& n);
std::vector<std::string> repr_items(std::span<const PyValue> items);

// [6] Comparison, equality, iteration, numeric conversion (py_compare.cpp) -------------------------

PyResult<Ordering> py_compare(const PyValue& a, const PyValue& b);
bool py_values_equal(const PyValue& a, const PyValue& b);
PyResult<std::vector<PyValue>> py_iter_items(const PyValue& v);
PyResult<double> py_to_float(const PyValue& v);
PyResult<ExactRatio> float_as_integer_ratio(double x);
// At least one operand a big int or Fraction; may answer Unordered.
PyResult<Ordering> exact_compare(const PyValue& a, const PyValue& b);
// The one-character str at pos, moving pos past it; nullopt at the end of the text.
std::optional<PyValue> next_str_char(std::string_view text, std::size_t& pos);
std::optional<PyComplex> to_complex(const PyValue& v);
std::optional<ExactRatio> to_fraction(const PyValue& v);

// [7] Arithmetic (py_arith.cpp) -------------------------------------------------------------------

PyResult<PyValue> py_add(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b);

// An int when n fits in 64 bits, else a big int.
PyValue shrink_big_int(BigInt n);
PyValue box_fraction(ExactRatio q);
std::optional<std::pair<BigInt, BigInt>> promote_big_pair(const PyValue& a, const PyValue& b);
std::optional<std::pair<PyComplex, PyComplex>> promote_complex_pair(const PyValue& a, const PyValue& b);
std::optional<std::pair<ExactRatio, ExactRatio>> promote_fraction_pair(const PyValue& a, const PyValue& b);
std::optional<std::pair<PyValue, PyValue>> fraction_float_pair(const PyValue& a, const PyValue& b);
// |x + iy| from |x|, |y|, their maximum and whether either is NaN.
double complex_magnitude(double ax, double ay, double m, bool has_nan);

// [8] Power, negation, absolute value, ordering, subscripts (py_power.cpp) ----------------------------

PyResult<PyValue> py_pow(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_neg(const PyValue& a);
PyResult<PyValue> py_abs(const PyValue& a);
PyResult<PyValue> py_lt(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_le(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_getitem(const PyValue& container, const PyValue& key);

PyResult<PyValue> float_pow(double x, double y);
PyResult<PyValue> complex_pow(PyComplex z, PyComplex w);
PyResult<PyValue> big_int_pow(BigInt n, std::uint64_t e);
PyResult<ExactRatio> fraction_pow(ExactRatio q, std::int64_t e);
PyResult<std::int64_t> big_int_to_i64(const BigInt& n);
bool set_is_subset(const PyValue& s, const PyValue& t);

// [9] Conversions at the engine's border and collection built-ins (py_convert.cpp) -------------------

json::Value py_to_json(const PyValue& v);
json::Array json_items(std::span<const PyValue> items);
// min(...) or max(...): among equal values the first wins.
PyResult<PyValue> py_min_max(std::span<const PyValue> values, bool want_max);

}  // namespace tq

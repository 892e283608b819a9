// The value model of the runtime: kinds and their names, shared boxes and their release,
// constructors, borrows, truth values and reading a value as a 64-bit integer.
#include <cmath>

#include "py.h"

namespace tq {

// [1] Names --------------------------------------------------------------------------------------

std::string_view py_type_name(PyKind kind) {
  switch (kind) {
    case PyKind::None: return "NoneType";
    case PyKind::Bool: return "bool";
    // Small and big integers are two kinds inside the runtime but one type to Python, so both
    // report "int".
    case PyKind::Int:
    case PyKind::BigInt: return "int";
    case PyKind::Float: return "float";
    case PyKind::Complex: return "complex";
    case PyKind::Fraction: return "Fraction";
    case PyKind::Str: return "str";
    case PyKind::List: return "list";
    case PyKind::Tuple: return "tuple";
    case PyKind::Dict: return "dict";
    case PyKind::Set: return "set";
    case PyKind::Function: return "function";
    case PyKind::Pattern: return "re.Pattern";
    case PyKind::Match: return "re.Match";
    case PyKind::Sym: return "Expr";
    case PyKind::Poly: return "Poly";
    case PyKind::Mpf: return "mpf";
    case PyKind::Absent: break;
  }
  return "absent";
}

std::string_view py_error_kind_name(PyErrorKind kind) {
  switch (kind) {
    case PyErrorKind::Value: return "Value";
    case PyErrorKind::ZeroDivision: return "ZeroDivision";
    case PyErrorKind::Overflow: return "Overflow";
    case PyErrorKind::Type: return "Type";
    case PyErrorKind::Key: return "Key";
    case PyErrorKind::Index: return "Index";
    case PyErrorKind::Unsupported: return "Unsupported";
    case PyErrorKind::Other: break;
  }
  return "Other";
}

PyError PyError::unsupported_operand(std::string_view op) {
  return type("unsupported operand for " + std::string(op));
}

std::string_view py_op_text(PyBinaryOp op) {
  switch (op) {
    case PyBinaryOp::Add: return "+";
    case PyBinaryOp::Sub: return "-";
    case PyBinaryOp::Mul: return "*";
    case PyBinaryOp::TrueDiv: return "/";
    case PyBinaryOp::Pow: break;
  }
  return "**";
}

// [2] Values and boxes ------------------------------------------------------------------------------

namespace {

// Callers read the payload straight after their kind check, so this must not return. A wrong kind
// is a defect of the calling code and panics; it is not a Python error that a PyResult could
// carry.
[[noreturn]] void wrong_kind(const char* wanted, const PyValue& v) {
  py_defect(std::string("expected a ") + wanted + " value, got " + std::string(py_type_name(v.kind())));
}

}  // namespace

void py_defect(const std::string& what, SourcePlace where) { panic(what, where); }

PyValue PyValue::from_bool(bool b) {
  PyValue v = with_kind(PyKind::Bool);
  v.flag_ = b;
  return v;
}

PyValue PyValue::from_int(std::int64_t i) {
  PyValue v = with_kind(PyKind::Int);
  v.i_ = i;
  return v;
}

PyValue PyValue::from_float(double f) {
  PyValue v = with_kind(PyKind::Float);
  v.f_ = f;
  return v;
}

PyValue PyValue::from_complex(double re, double im) {
  PyValue v = with_kind(PyKind::Complex);
  v.c_ = {re, im};
  return v;
}

// Takes over a raw box without touching its count. As release deletes at zero, a fresh box must
// arrive with a count that already covers this one value.
PyValue PyValue::adopt(PyKind kind, PyBox* box) {
  PyValue v = with_kind(kind);
  v.box_ = box;
  // For an inline kind the value is first made a plain None and the box is deleted, so the box
  // neither leaks nor stays reachable as a payload once the defect is reported.
  if (!v.is_boxed()) {
    v.kind_ = PyKind::None;
    delete box;
    py_defect("a box adopted for an inline kind");
  }
  return v;
}

void PyValue::swap(PyValue& o) noexcept {
  std::swap(kind_, o.kind_);
  std::swap(flag_, o.flag_);
  // The payload is swapped as raw bytes, whichever field is in use. This relies on i_, f_ and box_
  // lying within the storage of c_; a payload field outside it would stay behind while the kind
  // moved. No reference count changes, since the shares just trade places.
  PyComplex tmp;
  std::memcpy(&tmp, &c_, sizeof tmp);
  std::memcpy(&c_, &o.c_, sizeof tmp);
  std::memcpy(&o.c_, &tmp, sizeof tmp);
}

void PyValue::release() noexcept {
  // A box's contents may hold the last share of other boxes: deleting runs their releases in
  // turn, items in order, as the vectors destroy them.
  if (--box_->refs == 0) delete box_;
}

void BorrowFlag::acquire_shared() {
  // state_ counts the readers when positive, is 0 when free and -1 while one writer holds the
  // container. Two nested reads bring it to 2, and a read during a write is a defect.
  if (state_ < 0) py_defect("read of a container that is being changed");
  ++state_;
}

void BorrowFlag::acquire_unique() {
  // A writer needs the container entirely free: a single live reader, or another writer, is enough
  // to stop it. This catches code that changes a list while walking over it, where the vector
  // could reallocate under the reader.
  if (state_ != 0) py_defect("change of a container that is in use");
  state_ = -1;
}

// [3] Constructors ----------------------------------------------------------------------------------

PyValue new_py_str(std::string_view bytes) { return new_py_str(std::string(bytes)); }

PyValue new_py_str(std::string&& text) {
  auto* box = new StrBox;
  box->text = std::move(text);
  return PyValue::adopt(PyKind::Str, box);
}

// The vector comes by value and is moved into the box, so a caller that moves its own vector in
// pays for no copy of the items.
PyValue new_py_list(std::vector<PyValue> items) {
  auto* box = new ListBox;
  box->items = std::move(items);
  return PyValue::adopt(PyKind::List, box);
}

PyValue new_py_tuple(std::vector<PyValue> items) {
  auto* box = new TupleBox;
  box->items = std::move(items);
  return PyValue::adopt(PyKind::Tuple, box);
}

PyValue new_py_dict(std::vector<PyPair> pairs) {
  auto* box = new DictBox;
  // Pairs are stored as given, in their order. Unlike new_py_set this does not look for
  // duplicates, so the caller must pass distinct keys.
  box->pairs = std::move(pairs);
  return PyValue::adopt(PyKind::Dict, box);
}

PyValue new_py_set(std::vector<PyValue> items) {
  std::vector<PyValue> distinct;
  distinct.reserve(items.size());
  for (PyValue& item : items) {
    bool seen = false;
    // Each item is compared with those kept so far, so the first of several equal values stays and
    // the order of first appearance holds: 1, 2, 1 gives 1, 2. The cost grows with the square of
    // the number of distinct items.
    for (const PyValue& kept : distinct)
      if (py_values_equal(kept, item)) {
        seen = true;
        break;
      }
    if (!seen) distinct.push_back(std::move(item));
  }
  // A set is held in a ListBox, the same box type as a list. That is what lets read_items and
  // write_items serve both kinds; the kind on the value alone tells them apart.
  auto* box = new ListBox;
  box->items = std::move(distinct);
  return PyValue::adopt(PyKind::Set, box);
}

PyValue new_py_float_list(std::span<const double> values) {
  std::vector<PyValue> items;
  items.reserve(values.size());
  for (double d : values) items.push_back(PyValue::from_float(d));
  return new_py_list(std::move(items));
}

PyValue new_py_function(PyCallable call) {
  auto* box = new FunctionBox;
  box->call = std::move(call);
  return PyValue::adopt(PyKind::Function, box);
}

PyValue new_py_match(std::vector<std::optional<std::pair<std::size_t, std::size_t>>> spans,
                     std::vector<std::pair<std::string, std::size_t>> named_groups, PyValue subject) {
  // The spans are byte offsets into the subject, and repr_match slices its text by them, so
  // anything but a str is refused. The check comes before the box is allocated. A span without a
  // value stands for a group that took no part in the match.
  if (!subject.is(PyKind::Str)) wrong_kind("str", subject);
  auto* box = new MatchBox;
  box->spans = std::move(spans);
  box->named_groups = std::move(named_groups);
  box->subject = std::move(subject);
  return PyValue::adopt(PyKind::Match, box);
}

PyResult<PyValue> py_call(const PyValue& function, std::span<const PyValue> args) {
  // Calling something that is not a function panics here, so callers must test the kind first if
  // the value comes from a program. Errors of the function itself come back in the result.
  if (!function.is(PyKind::Function)) wrong_kind("function", function);
  return function.box_as<FunctionBox>().call(args);
}

// [4] Truth and integers -----------------------------------------------------------------------------

bool py_truthy(const PyValue& v) {
  switch (v.kind()) {
    case PyKind::None:
    case PyKind::Absent: return false;
    case PyKind::Bool: return v.bool_value();
    case PyKind::Int: return v.int_value() != 0;
    case PyKind::BigInt: return true;  // never zero: zero is an int
    // NaN differs from 0.0 and so counts as true, as in Python, while -0.0 equals it and counts as
    // false.
    case PyKind::Float: return v.float_value() != 0.0;
    case PyKind::Complex: return v.complex_value().re != 0.0 || v.complex_value().im != 0.0;
    case PyKind::Fraction: return py_fraction(v).sign() != 0;
    case PyKind::Str: return !py_str_text(v).empty();
    case PyKind::List:
    // The borrow ends with this statement, so a truth test leaves the container free to be
    // changed.
    case PyKind::Set: return !read_items(v)->empty();
    case PyKind::Dict: return !read_pairs(v)->empty();
    case PyKind::Tuple: return !py_tuple_items(v).empty();
    case PyKind::Function:
    case PyKind::Pattern:
    case PyKind::Match: return true;
    // These kinds keep their own notion of zero, so the box decides.
    case PyKind::Sym:
    case PyKind::Poly:
    case PyKind::Mpf: return v.box_as<DelegatedBox>().truthy();
  }
  return false;
}

PyResult<std::int64_t> py_to_i64(const PyValue& v) {
  switch (v.kind()) {
    // A bool reads as 0 or 1, because Python's bool is an integer type.
    case PyKind::Bool: return std::int64_t{v.bool_value()};
    case PyKind::Int: return v.int_value();
    // Refused by kind, without looking at the size, so integers that fit 64 bits must already be
    // stored as Int. The error is "unsupported" and not a type error: the value is an integer,
    // just too large for this reader.
    case PyKind::BigInt: return PyError::unsupported("an integer beyond 64 bits");
    // Floats are refused even when whole, so 2.0 is an error here.
    default: return PyError::type("an integer is required");
  }
}

// [5] Payload readers and borrows ---------------------------------------------------------------------

const BigInt& py_big_int(const PyValue& v) {
  if (!v.is(PyKind::BigInt)) wrong_kind("big int", v);
  // The reference points into the box and holds no share of it. Some value must keep the box alive
  // for as long as the reference is used; the same goes for the fraction, text and tuple readers
  // below.
  return v.box_as<BigIntBox>().value;
}

const ExactRatio& py_fraction(const PyValue& v) {
  if (!v.is(PyKind::Fraction)) wrong_kind("Fraction", v);
  return v.box_as<FractionBox>().value;
}

std::string_view py_str_text(const PyValue& v) {
  if (!v.is(PyKind::Str)) wrong_kind("str", v);
  return v.box_as<StrBox>().text;
}

std::span<const PyValue> py_tuple_items(const PyValue& v) {
  if (!v.is(PyKind::Tuple)) wrong_kind("tuple", v);
  // A tuple is handed out as a plain span without a borrow flag, and no write counterpart exists
  // here, unlike for lists, sets and dicts.
  return v.box_as<TupleBox>().items;
}

ReadBorrow<std::vector<PyValue>> read_items(const PyValue& list_or_set) {
  if (!list_or_set.is(PyKind::List) && !list_or_set.is(PyKind::Set)) wrong_kind("list or set", list_or_set);
  auto& box = list_or_set.box_as<ListBox>();
  // The guard gets the vector together with the flag of its own box. Values that share one box
  // therefore meet at one flag, and a write through one is noticed while another is being read.
  return {box.items, box.borrow};
}

WriteBorrow<std::vector<PyValue>> write_items(const PyValue& list_or_set) {
  if (!list_or_set.is(PyKind::List) && !list_or_set.is(PyKind::Set)) wrong_kind("list or set", list_or_set);
  auto& box = list_or_set.box_as<ListBox>();
  // Keep the guard short-lived: calling code that may read the same container, such as printing or
  // comparing it, while the guard is held is a defect.
  return {box.items, box.borrow};
}

ReadBorrow<std::vector<PyPair>> read_pairs(const PyValue& dict) {
  if (!dict.is(PyKind::Dict)) wrong_kind("dict", dict);
  auto& box = dict.box_as<DictBox>();
  // Dicts follow the same borrow rules as lists, with a flag in their own box type.
  return {box.pairs, box.borrow};
}

WriteBorrow<std::vector<PyPair>> write_pairs(const PyValue& dict) {
  if (!dict.is(PyKind::Dict)) wrong_kind("dict", dict);
  auto& box = dict.box_as<DictBox>();
  return {box.pairs, box.borrow};
}

}  // namespace tq

// The one JSON value type of the system, its reader and its compact writer.
// Objects keep their members in insertion order; numbers keep their decimal text until read,
// so 1e999, 18446744073709551616 and 2.0 versus 2 survive a read and a write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tq::json {

struct Value;
struct Member;

struct Null {
  bool operator==(const Null&) const = default;
};

// A number as its JSON text: "1e999", "-0", "2.0".
struct Number {
  std::string text;
  bool operator==(const Number&) const = default;
};

using Array = std::vector<Value>;

struct Object {
  std::vector<Member> members;

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Sets key to value; an existing key keeps its place.
  Value& insert(std::string key, Value value);
  bool operator==(const Object&) const;
};

struct Value {
  std::variant<Null, bool, Number, std::string, Array, Object> v;

  // Defined below Member: building the variant needs every alternative complete, and clang
  // checks that at the end of this class.
  Value() = default;
  Value(Null);
  Value(bool b);
  Value(Number n);
  Value(std::string s);
  Value(std::string_view s);
  Value(const char* s);
  Value(Array a);
  Value(Object o);
  // Numbers from native values; a non-finite double becomes null.
  static Value from_f64(double d);
  static Value from_i64(std::int64_t i);

  bool is_null() const { return std::holds_alternative<Null>(v); }
  bool is_bool() const { return std::holds_alternative<bool>(v); }
  bool is_number() const { return std::holds_alternative<Number>(v); }
  bool is_string() const { return std::holds_alternative<std::string>(v); }
  bool is_array() const { return std::holds_alternative<Array>(v); }
  bool is_object() const { return std::holds_alternative<Object>(v); }

  const bool* as_bool() const { return std::get_if<bool>(&v); }
  const Number* as_number() const { return std::get_if<Number>(&v); }
  const std::string* as_string() const { return std::get_if<std::string>(&v); }
  const Array* as_array() const { return std::get_if<Array>(&v); }
  Array* as_array() { return std::get_if<Array>(&v); }
  const Object* as_object() const { return std::get_if<Object>(&v); }
  Object* as_object() { return std::get_if<Object>(&v); }

  // Member lookup on an object; nullptr for a missing key or a value that is not an object.
  const Value* get(std::string_view key) const;

  // The number as a double (out-of-range magnitudes become ±inf or ±0); nullopt when not a number.
  std::optional<double> to_f64() const;
  // The number as an integer when its text is an integer that fits.
  std::optional<std::int64_t> to_i64() const;
  std::optional<std::uint64_t> to_u64() const;

  bool operator==(const Value&) const = default;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member&) const = default;
};

inline bool Object::operator==(const Object& o) const { return members == o.members; }

inline Value::Value(Null) {}
inline Value::Value(bool b) : v(b) {}
inline Value::Value(Number n) : v(std::move(n)) {}
inline Value::Value(std::string s) : v(std::move(s)) {}
inline Value::Value(std::string_view s) : v(std::string(s)) {}
inline Value::Value(const char* s) : v(std::string(s)) {}
inline Value::Value(Array a) : v(std::move(a)) {}
inline Value::Value(Object o) : v(std::move(o)) {}

// Number text helpers, usable without a Value.
std::optional<double> number_to_f64(std::string_view text);
std::optional<std::int64_t> number_to_i64(std::string_view text);
std::optional<std::uint64_t> number_to_u64(std::string_view text);
// A double in the system's JSON convention: shortest round-trip digits, plain notation with at
// least one fractional digit while the decimal exponent is -5..15, else 1e+16 / 1.5e-7 form.
// Only for finite values.
std::string format_f64(double d);

struct ParseError {
  std::string message;  // "<description> at line L column C"
  std::string description;
  std::size_t line = 0, column = 0;
};

struct ParseResult {
  std::optional<Value> value;
  ParseError error;
  bool ok() const { return value.has_value(); }
};

struct ParseOptions {
  // Objects keep every member as read, a repeated key included, for readers that refuse a key
  // given twice; otherwise a later member replaces the earlier one in its place.
  bool keep_repeated_keys = false;
};

// Reads one JSON document; only white space may follow the top-level value.
ParseResult parse(std::string_view text);
ParseResult parse(std::string_view text, ParseOptions options);

// A long list handed on item by item while the document is read, so that it never exists twice
// (as values and as what the caller makes of them): the items of the top-level list, or of the
// list under `key` in a top-level object. `start` is called where such a list begins (a key given
// twice starts its list again, as the later member wins); `take` gets each item as soon as it is
// read. The list is left empty in the result.
struct ListItems {
  std::string_view key;
  std::function<void()> start;
  std::function<void(Value&&)> take;
};
ParseResult parse(std::string_view text, const ListItems& items);

// Compact JSON text: no white space, members in order, strings with JSON escapes and raw UTF-8.
std::string write(const Value& value);
void write_to(std::string& out, const Value& value);
void write_string(std::string& out, std::string_view s);

}  // namespace tq::json

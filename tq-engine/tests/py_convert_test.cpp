// Values at the engine's border (coerced inputs in, JSON out) and the min/max built-ins.
#include <gtest/gtest.h>

#include <cmath>

#include "py_convert.h"
#include "py_test_util.h"

using namespace tq;
using namespace tq::test;

namespace {

// Runs the conversion and the writer together, so the expected texts also fix how numbers and
// strings are written.
std::string json_text(const PyValue& v) { return json::write(py_to_json(v)); }

}  // namespace

// JSON has no infinity or NaN, so these become null, also inside a complex number. Functions and
// matches become null too.
TEST(PyToJson, Kinds) {
  struct Case {
    PyValue v;
    const char* json;
  };
  // 10^4300 has 4301 digits and is written as null, while 2^64 keeps all of its digits.
  BigInt ten_4300;
  mpz_ui_pow_ui(ten_4300.get(), 10, 4300);
  // Dict keys become strings, so 1 and "1" fall on the same key. The later value replaces the
  // earlier one, which leaves "1" with "b". A Fraction key is written as 1/2, although a Fraction
  // value becomes a float.
  const Case cases[] = {
      {N(), "null"},
      {B(false), "false"},
      {I(-12), "-12"},
      {Pow2(64), "18446744073709551616"},
      {shrink_big_int(ten_4300), "null"},
      {F(-0.0), "0.0"},
      {F(0.1), "0.1"},
      {F(NAN), "null"},
      {F(-INFINITY), "null"},
      {C(1, INFINITY), "{\"re\":1.0,\"im\":null}"},
      {Frac("1", "3"), "0.3333333333333333"},
      {Frac("1", "1"), "1.0"},
      {S("t\xC3\xA9xt"), "\"t\xC3\xA9xt\""},
      {T({I(1), S("a")}), "[1,\"a\"]"},
      {L({I(1), S("a")}), "[1,\"a\"]"},
      {Set({I(2), I(1)}), "[2,1]"},
      {D({{I(1), S("a")}, {S("1"), S("b")}, {N(), L({})}}), "{\"1\":\"b\",\"None\":[]}"},
      {D({{Frac("1", "2"), I(1)}, {F(2.0), I(2)}}), "{\"1/2\":1,\"2.0\":2}"},
      {new_py_function([](std::span<const PyValue>) -> PyResult<PyValue> { return N(); }), "null"},
      {new_py_match({std::nullopt}, {}, S("")), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_text(c.v), c.json) << py_repr(c.v);
  EXPECT_EQ(py_to_json(Frac("1", "3")), py_to_json(F(1.0 / 3.0)));
}

// Numbers in vectors, matrices and edges arrive as floats. An edge without a weight becomes a pair
// instead of a triple holding None, so its length tells the two apart.
TEST(InputToPy, EveryVariant) {
  struct Case {
    CoercedInput input;
    const char* repr;
  };
  const Case cases[] = {
      {{CoercedInput::Number{2.5}}, "2.5"},
      {{CoercedInput::Integer{-3}}, "-3"},
      {{CoercedInput::Text{"it's"}}, "\"it's\""},
      {{CoercedInput::Boolean{true}}, "True"},
      {{CoercedInput::Vector{{1.0, 2.5}}}, "[1.0, 2.5]"},
      {{CoercedInput::Vector{{}}}, "[]"},
      {{CoercedInput::Matrix{{{1.0, 2.0}, {3.0, 4.0}}}}, "[[1.0, 2.0], [3.0, 4.0]]"},
      {{CoercedInput::Edges{{{"A", "B", 4.0}, {"B", "C", std::nullopt}}}}, "[('A', 'B', 4.0), ('B', 'C')]"},
  };
  for (const Case& c : cases) EXPECT_EQ(py_repr(input_to_py(c.input)), c.repr);
}

TEST(PyMinMax, FirstOfEqualsWinsAndErrorsPassThrough) {
  const auto min_max = [](std::vector<PyValue> values, bool want_max) { return show(py_min_max(values, want_max)); };
  EXPECT_EQ(min_max({I(2), F(1.0), I(1)}, false), "1.0");
  EXPECT_EQ(min_max({I(1), B(true)}, true), "1");
  EXPECT_EQ(min_max({I(3), Frac("7", "2"), F(3.25)}, true), "Fraction(7, 2)");
  EXPECT_EQ(min_max({S("b"), S("a"), S("c")}, false), "'a'");
  EXPECT_EQ(min_max({S("a"), I(1)}, false), "Type: '<' not supported");
  EXPECT_EQ(min_max({F(NAN), F(1.0)}, false), "nan");
  EXPECT_EQ(min_max({F(1.0), F(NAN)}, false), "1.0");
  EXPECT_EQ(min_max({}, true), "Value: min() arg is an empty sequence");
  EXPECT_EQ(min_max({Pow2(100)}, false), "1267650600228229401496703205376");

  WorkMeter& m = work_meter();
  // Three values need two comparisons, one more than the budget allows.
  m.limit = m.counter + 1;
  EXPECT_EQ(min_max({I(1), I(2), I(3)}, true), "Unsupported: work limit");
  // Reset by hand, since no guard is used here. Later tests on this thread would otherwise fail at
  // the work limit.
  m.limit = ~std::uint64_t{0};
  m.tripped = false;
}

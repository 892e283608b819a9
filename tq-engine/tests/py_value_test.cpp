// Values of the runtime: truth, integers, sharing of boxes, borrows, and how values print.
#include <gtest/gtest.h>

#include <cmath>

#include "py_test_util.h"

using namespace tq;
using namespace tq::test;

// Pins the runtime's value model and its printing to exact texts. Values are built with the short
// helpers of py_test_util.h, go through a runtime function, and come back as a repr or as "Kind:
// message" to compare. Beyond such tables, tests watch the share counts of boxes, count borrow
// panics through a replaced hook, and use a fake box that logs calls reaching it. The panic hook
// and the work meter outlive a single test, so the hook is put back afterwards and the meter is
// read as a difference.
TEST(PyValueModel, Truthiness) {
  struct Case {
    PyValue v;
    bool truthy;
  };
  // A float or complex is false only when all of it is zero, with either sign, so nan is true.
  // Containers go by their length and not by their items: [None] and (0,) are true.
  const Case cases[] = {
      {N(), false}, {B(true), true}, {B(false), false}, {I(0), false}, {I(-3), true}, {Pow2(64), true},
      {F(0.0), false}, {F(-0.0), false}, {F(NAN), true}, {C(0.0, 0.0), false}, {C(0.0, NAN), true},
      {C(-0.0, 1.0), true}, {Frac("0", "1"), false}, {Frac("1", "3"), true}, {S(""), false}, {S("a"), true},
      {L({}), false}, {L({N()}), true}, {T({}), false}, {T({I(0)}), true}, {D({}), false},
      {D({{N(), N()}}), true}, {Set({}), false}, {Set({I(0)}), true}, {new_py_float_list({}), false},
      {new_py_function([](std::span<const PyValue>) -> PyResult<PyValue> { return N(); }), true},
  };
  for (const Case& c : cases) EXPECT_EQ(py_truthy(c.v), c.truthy) << py_repr(c.v);
}

// A bool reads as 0 or 1, but a float is refused even when it is whole, as 3.0 is. 2^63 is one
// past the largest 64-bit integer and gives its own error kind, while 2^63 - 1 still fits.
TEST(PyValueModel, ReadingAnInteger) {
  EXPECT_EQ(show(py_to_i64(B(true))), "1");
  EXPECT_EQ(show(py_to_i64(I(-7))), "-7");
  EXPECT_EQ(show(py_to_i64(F(3.0))), "Type: an integer is required");
  EXPECT_EQ(show(py_to_i64(S("3"))), "Type: an integer is required");
  EXPECT_EQ(show(py_to_i64(Pow2(63))), "Unsupported: an integer beyond 64 bits");
  EXPECT_EQ(show(py_to_i64(Pow2(63, -1))), "9223372036854775807");
}

TEST(PyValueModel, CopiesShareBoxesAndReleaseThem) {
  EXPECT_TRUE(clone_py_value(PyValue::absent()).is(PyKind::Absent));

  PyValue text = S("shared");
  PyValue list = L({text, I(1)});
  EXPECT_EQ(text.share_count(), 2u);
  EXPECT_EQ(list.share_count(), 1u);
  {
    PyValue copy = clone_py_value(list);
    EXPECT_EQ(list.share_count(), 2u);
    // A change through one copy is seen through the other: they are one list.
    write_items(copy)->push_back(I(2));
    // The guard from write_items was a temporary and ended with its statement; held any longer, it
    // would make this py_repr panic.
    EXPECT_EQ(py_repr(list), "['shared', 1, 2]");
    drop_py_value(std::move(copy));
    EXPECT_EQ(list.share_count(), 1u);
  }
  // Dropping the last share of the list releases its items too, which brings text back to one
  // share.
  drop_py_value(std::move(list));
  EXPECT_EQ(text.share_count(), 1u);
}

// Building a dict does not merge equal keys, and a lookup stops at the first match, so the answer
// is 1 where a Python dict literal would give 2.
TEST(PyValueModel, DictKeepsRepeatedKeysInOrderAndFindsTheFirst) {
  PyValue d = D({{S("k"), I(1)}, {S("k"), I(2)}});
  EXPECT_EQ(py_repr(d), "{'k': 1, 'k': 2}");
  EXPECT_EQ(show(py_getitem(d, S("k"))), "1");
}

// 1, 1.0 and True are equal, so the first one stays and the six items shrink to three in the order
// they came.
TEST(PyValueModel, SetsDropLaterDuplicates) {
  EXPECT_EQ(py_repr(Set({I(1), F(1.0), B(true), S("a"), I(2), S("a")})), "{1, 'a', 2}");
}

namespace {

// Counts the panics that reach the hook, so a test sees that a defect went through the panic.
int panics_seen = 0;
void count_panic(const PanicInfo&) { ++panics_seen; }

}  // namespace

// Readers may share a box, but a writer excludes both readers and other writers. A guard holds its
// borrow until its block ends, which is why each conflict is tried inside one.
TEST(PyValueModel, BorrowConflictsPanicThroughTheHook) {
  const PanicHook previous = set_panic_hook(count_panic);
  panics_seen = 0;
  PyValue list = L({I(1)});
  {
    auto writer = write_items(list);
    EXPECT_THROW(py_repr(list), Panic);
    EXPECT_THROW(write_items(list), Panic);
  }
  {
    auto reader = read_items(list);
    auto second_reader = read_items(list);
    EXPECT_THROW(write_items(list), Panic);
  }
  EXPECT_EQ(py_repr(list), "[1]");
  PyValue d = D({});
  {
    auto reader = read_pairs(d);
    EXPECT_THROW(write_pairs(d), Panic);
  }
  set_panic_hook(previous);
  // Two panics come from the writer block, one from the reader block and one from the dict.
  EXPECT_EQ(panics_seen, 4);
}

TEST(PyPrinting, FloatRepr) {
  struct Case {
    double x;
    const char* text;
  };
  // Exponent form starts at 1e16 and below 0.0001: 9999999999999998.0 is still plain, while
  // 0.00001 becomes 1e-05 with a two-digit exponent. The sign of a nan is dropped.
  const Case cases[] = {
      {1e16, "1e+16"}, {1e15, "1000000000000000.0"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
      {0.1, "0.1"}, {2.0, "2.0"}, {12.5, "12.5"}, {0.00123, "0.00123"},
      {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"}, {-0.0, "-0.0"},
      {0.0, "0.0"}, {1e100, "1e+100"}, {-2.5e-300, "-2.5e-300"}, {1.5e-5, "1.5e-05"},
      {9999999999999998.0, "9999999999999998.0"}, {INFINITY, "inf"}, {-INFINITY, "-inf"},
      {-NAN, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_py_float(c.x), c.text);
}

TEST(PyPrinting, ComplexParts) {
  struct Case {
    double x;
    const char* text;
  };
  // Unlike format_py_float, a whole number gets no .0 here: 3.0 gives 3, and -0.0 gives -0.
  const Case cases[] = {{3.0, "3"}, {0.1, "0.1"}, {-INFINITY, "-inf"}, {NAN, "nan"},
                        {-0.0, "-0"}, {2.5, "2.5"}, {1e16, "1e+16"}};
  for (const Case& c : cases) EXPECT_EQ(format_py_complex_part(c.x), c.text);
}

TEST(PyPrinting, Repr) {
  struct Case {
    PyValue v;
    const char* text;
  };
  // A real part of +0.0 is left out together with the parentheses, but -0.0 is kept, so (-0+1j)
  // differs from 1j.
  const Case cases[] = {
      {N(), "None"}, {B(true), "True"}, {I(-5), "-5"}, {Pow2(64), "18446744073709551616"},
      {C(0.0, 1.0), "1j"}, {C(0.0, -1.0), "-1j"}, {C(1.0, 2.0), "(1+2j)"}, {C(1.5, -2.0), "(1.5-2j)"},
      {C(-0.0, 1.0), "(-0+1j)"}, {C(0.0, -0.0), "-0j"}, {C(NAN, 1.0), "(nan+1j)"},
      {C(1e16, INFINITY), "(1e+16+infj)"},
      {Frac("6", "3"), "Fraction(2, 1)"}, {Frac("-3", "4"), "Fraction(-3, 4)"},
      {T({I(1)}), "(1,)"}, {T({}), "()"}, {T({I(1), S("x")}), "(1, 'x')"},
      {Set({}), "set()"}, {D({}), "{}"}, {D({{S("a"), N()}}), "{'a': None}"},
      {L({S("ab"), I(1), L({}), T({F(0.5)})}), "['ab', 1, [], (0.5,)]"},
      {new_py_function([](std::span<const PyValue>) -> PyResult<PyValue> { return N(); }), "<function>"},
  };
  for (const Case& c : cases) EXPECT_EQ(py_repr(c.v), c.text);
}

// Only the outermost value changes its form: a text inside a list keeps its quotes.
TEST(PyPrinting, StrDiffersFromReprForTextsAndFractions) {
  EXPECT_EQ(py_str(S("it's")), "it's");
  EXPECT_EQ(py_str(Frac("6", "3")), "2");
  EXPECT_EQ(py_str(Frac("-3", "4")), "-3/4");
  EXPECT_EQ(py_str(L({S("a")})), "['a']");
  EXPECT_EQ(py_str(F(2.0)), "2.0");
}

TEST(PyPrinting, QuotingTexts) {
  struct Case {
    std::string_view text;
    const char* quoted;
  };
  // Single quotes are used unless the text has a single quote and no double one; with both, the
  // single quote is escaped.
  const Case cases[] = {
      {"", "''"}, {"it's", "\"it's\""}, {"say \"hi\"", "'say \"hi\"'"}, {"it's \"x\"", "'it\\'s \"x\"'"},
      {"a\nb\tc\rd", "'a\\nb\\tc\\rd'"}, {"back\\slash", "'back\\\\slash'"}, {"\xC3\xA9", "'\xC3\xA9'"},
      {"\x1b[0m", "'\\x1b[0m'"}, {std::string_view("\0\x7f", 2), "'\\x00\\x7f'"},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_py_str(c.text), c.quoted);
}

TEST(PyPrinting, BigIntDigitLimit) {
  PyValue at_limit = Pow2(14284);  // 14285 bits, 4300 digits
  EXPECT_EQ(py_repr(at_limit).size(), 4300u);
  PyValue negative = py_neg(at_limit).value();
  EXPECT_EQ(py_repr(negative).size(), 4301u);

  BigInt ten_4300;
  mpz_ui_pow_ui(ten_4300.get(), 10, 4300);  // also 14285 bits, but 4301 digits
  // The bit length equals that of at_limit, so it cannot decide alone which of the two may be
  // printed; the digit count has to.
  EXPECT_EQ(ten_4300.bit_length(), 14285u);
  EXPECT_EQ(py_repr(shrink_big_int(ten_4300)), "<int of 14285 bits>");
  EXPECT_EQ(show_error(bigint_to_decimal(ten_4300).error()),
            "Value: Exceeds the limit (4300 digits) for integer string conversion; use "
            "sys.set_int_max_str_digits() to increase the limit");
  EXPECT_EQ(py_repr(Pow2(1000000)), "<int of 1000001 bits>");
  // Printing a Fraction has no limit.
  EXPECT_EQ(py_str(box_fraction(ExactRatio(ten_4300))).size(), 4301u);
}

TEST(PyPrinting, MatchSpansCountCharacters) {
  // é is two bytes; the span counts it once.
  PyValue m = new_py_match({std::pair<std::size_t, std::size_t>{0, 2}}, {}, S("\xC3\xA9" "a"));
  EXPECT_EQ(py_repr(m), "<re.Match object; span=(0, 1), match='\xC3\xA9'>");
  // Bytes 2 to 3 are the second character. The literal is in two pieces because \xA9a would be
  // read as one longer escape.
  PyValue later = new_py_match({std::pair<std::size_t, std::size_t>{2, 3}}, {}, S("\xC3\xA9" "a"));
  EXPECT_EQ(py_repr(later), "<re.Match object; span=(1, 2), match='a'>");
  PyValue absent = new_py_match({std::nullopt}, {}, S("abc"));
  EXPECT_EQ(py_repr(absent), "<re.Match object; span=(0, 0), match=''>");
}

namespace {

// A stand-in for a kind whose operations live in its own file: it records what reached it.
struct FakeMpf : DelegatedBox {
  double x;
  mutable std::vector<std::string>* log;
  FakeMpf(double x, std::vector<std::string>* log) : x(x), log(log) {}
  std::string repr() const override { return "mpf('" + format_py_float(x) + "')"; }
  bool truthy() const override { return x != 0.0; }
  PyResult<double> to_float() const override { return x; }
  // The call is logged before the box declines, so an operator that ends in nullopt still shows in
  // the log.
  std::optional<PyResult<PyValue>> binary_op(const PyValue& a, const PyValue& b, PyBinaryOp op) const override {
    log->push_back(std::string(py_op_text(op)));
    if (a.is(PyKind::Complex) || b.is(PyKind::Complex)) return std::nullopt;
    return PyResult<PyValue>(PyValue::from_float(x));
  }
  Ordering compare(const PyValue&, const PyValue&) const override {
    log->push_back("compare");
    return std::isnan(x) ? Ordering::Unordered : Ordering::Less;
  }
  bool equals(const PyValue&, const PyValue&) const override {
    log->push_back("equals");
    return true;
  }
  std::optional<PyResult<PyValue>> negate() const override { return PyResult<PyValue>(PyValue::from_float(-x)); }
  std::optional<PyResult<PyValue>> absolute() const override { return std::nullopt; }
  json::Value to_json() const override { return json::Value::from_f64(x); }
};

}  // namespace

TEST(PyValueModel, KindsWithTheirOwnFilesAreReachedThroughTheirBox) {
  std::vector<std::string> log;
  PyValue m = PyValue::adopt(PyKind::Mpf, new FakeMpf(0.5, &log));
  PyValue nan_m = PyValue::adopt(PyKind::Mpf, new FakeMpf(NAN, &log));
  const std::uint64_t before = work_meter().counter;

  EXPECT_EQ(py_repr(L({m})), "[mpf('0.5')]");
  EXPECT_TRUE(py_truthy(m));
  EXPECT_EQ(show(py_add(S("no table takes this"), m)), "0.5");
  EXPECT_EQ(show(py_pow(m, I(2))), "0.5");
  // With a complex operand the box declines, and the generic complex rule applies.
  EXPECT_EQ(show(py_mul(m, C(0, 2))), "1j");
  EXPECT_EQ(work_meter().counter - before, 2u);  // "+" and "*" count, "**" does not

  EXPECT_EQ(show(py_to_float(m)), "0.5");
  EXPECT_EQ(show(py_neg(m)), "-0.5");
  EXPECT_EQ(show(py_abs(m)), "Type: unsupported operand for abs");
  EXPECT_FALSE(py_values_equal(S("x"), m));  // a str is only ever equal to a str
  EXPECT_TRUE(py_values_equal(I(1), m));
  EXPECT_EQ(show(py_lt(I(1), m)), "True");
  // Unordered makes < plain False, while py_compare below turns it into an error.
  EXPECT_EQ(show(py_lt(I(1), nan_m)), "False");
  EXPECT_TRUE(py_compare(I(1), m).ok());
  EXPECT_EQ(show_error(py_compare(I(1), nan_m).error()), "Unsupported: nan or not a number");
  EXPECT_EQ(json::write(py_to_json(m)), "0.5");
  // The log also shows what did not arrive: the comparison with a str is answered without the box,
  // so there is one equals. The four compares come from two py_lt and two py_compare calls.
  EXPECT_EQ(log, (std::vector<std::string>{"+", "**", "*", "equals", "compare", "compare", "compare", "compare"}));
}

// Input coercion: each declared type on texts as users type them and on JSON as requests send
// it, every refusal clause word for word, and the raw values' conversion and display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coerce.h"
#include "num.h"

using namespace tq;

namespace {

// Four small builders, one for each form an input value takes here: typed text, a 64-bit integer,
// a double, and a parsed JSON value. The tables below pair such a value with the expected line,
// check coerces it against a declared input, and outcome renders the result so that one string
// comparison covers both success and refusal.
InputValue text(std::string s) { return InputValue{std::move(s)}; }
InputValue integer(std::int64_t i) { return InputValue{i}; }
InputValue real(double d) { return InputValue{d}; }
// JSON that does not parse fails the test at once but still yields a default value, so the rest of
// the table runs.
InputValue raw(std::string_view json_text) {
  json::ParseResult r = json::parse(json_text);
  EXPECT_TRUE(r.ok()) << json_text;
  return InputValue{r.ok() ? *r.value : json::Value()};
}

// The symbol is fixed to x, which is why the refusals below begin with "x: " unless a test renames
// the input.
ProcedureInput declared(std::string type) {
  ProcedureInput in;
  in.symbol = "x";
  in.type = std::move(type);
  return in;
}

// Each number brings its own leading space, so an empty list leaves the bare word "vec" with
// nothing trailing.
std::string numbers(const std::vector<double>& values) {
  std::string out;
  for (double v : values) out += " " + format_py_float(v);
  return out;
}

// The outcome in one line: "int 5", "vec 1.0 2.0", "mat 1.0 2.0 | 3.0 4.0", "edges A-B:4.0",
// "error <message>" or "mismatch".
std::string outcome(const CoerceResult& r) {
  // A refusal without a message is shown as "mismatch", which keeps it apart from the refusals
  // that carry a text for the user.
  if (!r.ok()) return r.failure.message ? "error " + *r.failure.message : "mismatch";
  // One overload for each coerced form; std::visit needs them all, so a new alternative in the
  // variant will not compile until it has its rendering here.
  struct Render {
    std::string operator()(const CoercedInput::Number& n) { return "num " + format_py_float(n.value); }
    std::string operator()(const CoercedInput::Integer& i) { return "int " + format_py_int(i.value); }
    std::string operator()(const CoercedInput::Text& t) { return "text <" + t.value + ">"; }
    std::string operator()(const CoercedInput::Boolean& b) { return b.value ? "bool true" : "bool false"; }
    std::string operator()(const CoercedInput::Vector& v) { return "vec" + numbers(v.values); }
    std::string operator()(const CoercedInput::Matrix& m) {
      std::string out = "mat";
      // The bar goes before each row but the first, and numbers supplies the space after it: rows
      // {1, 2} and {3, 4} give "mat 1.0 2.0 | 3.0 4.0".
      for (std::size_t i = 0; i < m.rows.size(); ++i) out += (i ? " |" : "") + numbers(m.rows[i]);
      return out;
    }
    std::string operator()(const CoercedInput::Edges& e) {
      std::string out = "edges";
      for (const InputEdge& edge : e.edges) {
        out += " " + edge.u + "-" + edge.v;
        // The weight is optional, so an unweighted edge prints as "A-B" and stays distinct from
        // one weighted zero, "A-B:0.0".
        if (edge.weight) out += ":" + format_py_float(*edge.weight);
      }
      return out;
    }
  };
  return std::visit(Render{}, r.value->value);
}

struct Case {
  InputValue value;
  std::string expected;
};

// Runs a table against one declared input. The value is rendered as well, because a failing row
// would otherwise show only the two outcomes and not which input caused them.
void check(const ProcedureInput& in, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The last branch hands the value to std::to_string, so it serves just the integer and the
    // double; text and JSON must be picked out before it.
    std::string shown = std::visit([](const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, json::Value>) return "json " + json::write(v);
      else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return "text " + v;
      else return "number " + std::to_string(v);
    }, c.value.v);
    EXPECT_EQ(outcome(coerce_inputs(in, c.value)), c.expected) << in.type << " of " << shown;
  }
}

}  // namespace

TEST(Coerce, Integer) {
  // Text may carry grouping commas, underscores, a plus or the Unicode minus U+2212, and "2.0" or
  // "1e3" pass because their value is whole. A double passes at 2^53 = 9007199254740992 but not at
  // 1e16, although that is whole too. The twenty nines are beyond the 64-bit maximum of
  // 9223372036854775807. A JSON true is refused and not read as 1.
  check(declared("integer"), {
      {text(" 1,000 "), "int 1000"},
      {text("\u22127"), "int -7"},
      {text("+1_000"), "int 1000"},
      {text("2.0"), "int 2"},
      {text("1e3"), "int 1000"},
      {integer(-5), "int -5"},
      {real(3.0), "int 3"},
      {real(9007199254740992.0), "int 9007199254740992"},
      {raw("12"), "int 12"},
      {real(2.5), "error x: expected a whole number written exactly, got 2.5"},
      {real(1e16), "error x: expected a whole number written exactly, got 1e+16"},
      {text("99999999999999999999"), "error x: expected a whole number written exactly, got '99999999999999999999'"},
      {raw("true"), "error x: expected a whole number, got True"},
      {text("abc"), "error x: 'abc' is not a number"},
      {text("1.5e"), "error x: '1.5e' is not a number"},
      {raw("null"), "error x: None is not a number"},
      {raw("[1]"), "error x: [1] is not a number"},
      {real(NAN), "error x: nan is not a finite number"},
      {text("-inf"), "error x: '-inf' is not a finite number"},
  });

  ProcedureInput limited = declared("integer");
  // A limit holds the number to compare with and the text to show. It may be fractional for an
  // integer input: 2 is refused against 2.5. The limits are inclusive, so 10 passes, and the
  // refused value is written with six significant digits, hence 1.23457e+06 for 1234567.
  limited.min = InputLimit{2.5, "2.5"};
  limited.max = InputLimit{10, "10"};
  check(limited, {
      {integer(11), "error x: must be at most 10, got 11"},
      {integer(2), "error x: must be at least 2.5, got 2"},
      {integer(1234567), "error x: must be at most 10, got 1.23457e+06"},
      {integer(10), "int 10"},
  });
  // The lower limit is checked first.
  limited.min = InputLimit{20, "20"};
  // With a minimum of 20 above the maximum of 10, the value 15 breaks both limits, so the message
  // reveals which one is tested first.
  check(limited, {{integer(15), "error x: must be at least 20, got 15"}});
}

TEST(Coerce, BooleanChoiceAndText) {
  // The words match in either case and with spaces around them. The integers 0 and 1 count as
  // booleans, but the double 1.0 does not.
  check(declared("boolean"), {
      {text(" YES "), "bool true"},
      {text("False"), "bool false"},
      {integer(0), "bool false"},
      {integer(1), "bool true"},
      {raw("true"), "bool true"},
      {text("y"), "error x: expected true or false, got 'y'"},
      {real(1.0), "error x: expected true or false, got 1.0"},
      {raw("null"), "error x: expected true or false, got None"},
  });

  ProcedureInput arrangement = declared("choice");
  arrangement.symbol = "arrangement";
  arrangement.choices = {"counterflow", "parallel", "2", "\u00DCber"};
  // A match ignores case and surrounding spaces and returns the declared spelling, beyond ASCII
  // too: "üBER" gives "Über". An integer is compared by its text, so 2 finds the choice "2". The
  // refusal quotes the text as typed, spaces included.
  check(arrangement, {
      {text("Parallel"), "text <parallel>"},
      {text(" Counterflow "), "text <counterflow>"},
      {integer(2), "text <2>"},
      {text("\u00FCBER"), "text <\u00DCber>"},
      {text("cross"), "error arrangement: one of counterflow, parallel, 2, \u00DCber; got 'cross'"},
      {text(" cross "), "error arrangement: one of counterflow, parallel, 2, \u00DCber; got ' cross '"},
  });

  ProcedureInput name = declared("text");
  // Length counts characters and not UTF-8 bytes: three é take six bytes yet pass a maximum of 4.
  // Text is not trimmed either, so " ab " has length 4 and passes where "ab" is too short.
  name.min_length = 3;
  name.max_length = 4;
  check(name, {
      {text(" ab "), "text < ab >"},
      {text("ab"), "error x: needs at least 3 entries, got 2"},
      {text("\u00E9\u00E9\u00E9"), "text <\u00E9\u00E9\u00E9>"},
      {text("\u00E9\u00E9\u00E9\u00E9\u00E9"), "error x: allows at most 4 entries, got 5"},
      {integer(5), "error x: expected text, got 5"},
      {raw(R"({"a": 1})"), "error x: expected text, got {'a': 1}"},
  });
}

TEST(Coerce, Vector) {
  // In typed text a comma separates entries, so "1,000" is the two numbers 1 and 0, while the same
  // string as one element of a JSON list is 1000. A JSON object is read by its keys. Empty text is
  // an empty vector, but a bare number is a mismatch and does not become a vector of one.
  check(declared("vector"), {
      {text("[1, 2; 3]"), "vec 1.0 2.0 3.0"},
      {text(" 1  2\u00A03\t4 "), "vec 1.0 2.0 3.0 4.0"},
      {text(""), "vec"},
      {text("[]"), "vec"},
      {text("1,000"), "vec 1.0 0.0"},
      {text("\u22121.5 .5 5. 1E+3 1_0"), "vec -1.5 0.5 5.0 1000.0 10.0"},
      {raw(R"(["1,000", 2, 2.5, "1e-3"])"), "vec 1000.0 2.0 2.5 0.001"},
      {raw(R"({"1": "a", "2": "b"})"), "vec 1.0 2.0"},
      {raw("[1, true]"), "error x: expected a number, got True"},
      {raw(R"(["inf"])"), "error x: 'inf' is not a finite number"},
      {raw("[1e400]"), "error x: nan is not a finite number"},
      {raw("[null]"), "error x: None is not a number"},
      {raw("[[1]]"), "error x: [1] is not a number"},
      {text("1 2 x"), "error x: 'x' is not a number"},
      {text("1__0"), "error x: '1__0' is not a number"},
      {text("_1"), "error x: '_1' is not a number"},
      {text("--1"), "error x: '--1' is not a number"},
      {text("1.2.3"), "error x: '1.2.3' is not a number"},
      {text("e5"), "error x: 'e5' is not a number"},
      {raw("true"), "mismatch"},
      {integer(5), "mismatch"},
      {raw("null"), "mismatch"},
  });

  // Both bounds are inclusive, so two or three entries would pass.
  ProcedureInput sized = declared("vector");
  sized.min_length = 2;
  sized.max_length = 3;
  check(sized, {
      {text("1"), "error x: needs at least 2 entries, got 1"},
      {text("1 2 3 4"), "error x: allows at most 3 entries, got 4"},
      // Numbers are read before the count is looked at.
      {text("1 x 3 4"), "error x: 'x' is not a number"},
  });
}

TEST(Coerce, Matrix) {
  // Rows may come bracketed or split by semicolons, and a trailing semicolon adds no row. A JSON
  // string used as a row is read character by character, so "12" is the row 1, 2; an object gives
  // its keys. Unlike a vector, a matrix may not be empty. A flat JSON list is a mismatch, since
  // its elements are not rows.
  check(declared("matrix"), {
      {text("[[1, 2], [3, 4]]"), "mat 1.0 2.0 | 3.0 4.0"},
      {text("[[1 2],[3 4]]"), "mat 1.0 2.0 | 3.0 4.0"},
      {text("1 2; 3 4;"), "mat 1.0 2.0 | 3.0 4.0"},
      {text("[[1, 2]\n [3, 4]]"), "mat 1.0 2.0 | 3.0 4.0"},
      {text("[[5]]"), "mat 5.0"},
      {raw(R"(["12", "34"])"), "mat 1.0 2.0 | 3.0 4.0"},
      {raw("[[1, 2], [3, 4]]"), "mat 1.0 2.0 | 3.0 4.0"},
      {raw(R"([{"1": 0, "2": 0}, ["3", 4]])"), "mat 1.0 2.0 | 3.0 4.0"},
      {text("[[1,2],[3]]"), "error x: expected a rectangular matrix (rows of equal length)"},
      {text(""), "error x: expected a rectangular matrix (rows of equal length)"},
      {raw("[[]]"), "error x: expected a rectangular matrix (rows of equal length)"},
      {raw("[]"), "error x: expected a rectangular matrix (rows of equal length)"},
      {text("[[1, 2] x [3, 4]]"), "error x: '2]' is not a number"},
      {raw("[[1, 2], [3, true]]"), "error x: expected a number, got True"},
      {raw("[1, 2]"), "mismatch"},
      {real(1.0), "mismatch"},
  });
}

TEST(Coerce, Edges) {
  // Commas and semicolons both separate edges, and empty pieces between them are dropped. Nodes
  // are joined by a hyphen, an en dash or a space. Weights are all or nothing over the whole list.
  // A JSON string is taken apart by character, so "AB4" is the edge A-B with weight 4, and names
  // are trimmed, with the number 1 becoming the name "1".
  check(declared("edges"), {
      {text(""), "edges"},
      {text(" ;, , "), "edges"},
      {text("A-B 4, B\u2013C 2"), "edges A-B:4.0 B-C:2.0"},
      {text("A - B \u22121.5e1; B-C +2"), "edges A-B:-15.0 B-C:2.0"},
      {text("A B; C D"), "edges A-B C-D"},
      {text("A B 4;B C 1.5"), "edges A-B:4.0 B-C:1.5"},
      {text("A-B 4, B-C"), "error x: give a weight for every edge or for none"},
      {text("A"), "error x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'"},
      {text("A-B, C D E F"), "error x: cannot read the edge 'C D E F'; write 'A-B 4' or 'A B 4'"},
      {text("A-B 1.2.3"), "error x: '1.2.3' is not a number"},
      {raw(R"([["A", "B", "\u22121.5"]])"), "edges A-B:-1.5"},
      {raw(R"(["AB", "BC"])"), "edges A-B B-C"},
      {raw(R"(["AB4"])"), "edges A-B:4.0"},
      {raw(R"([[" A ", 1]])"), "edges A-1"},
      {raw(R"([["A", ""]])"), "error x: an edge needs two node names; got ['A', '']"},
      {raw(R"([["A", "B", "C", "D"]])"), "error x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
      {raw(R"(["A"])"), "error x: each edge is (u, v) or (u, v, weight); got ['A']"},
      {raw(R"([["A", "B", true]])"), "error x: expected a number, got True"},
      {raw("[5]"), "mismatch"},
      {raw("5"), "mismatch"},
  });

  // Here the length limits count edges, not nodes: "A-B, B-C" names three nodes but is reported as
  // 2 entries.
  ProcedureInput sized = declared("edges");
  sized.min_length = 1;
  sized.max_length = 1;
  check(sized, {
      {text(""), "error x: needs at least 1 entries, got 0"},
      {text("A-B, B-C"), "error x: allows at most 1 entries, got 2"},
  });
}

TEST(Coerce, UnknownTypes) {
  // Type names are matched exactly, so "Text" is unknown although "text" is valid.
  for (const char* type : {"number", "", "Text", "list"})
    EXPECT_EQ(outcome(coerce_inputs(declared(type), integer(1))),
              "error x: unknown input type '" + std::string(type) + "'");
}

TEST(Coerce, NumberAndWholeNumberTexts) {
  // This check looks at the notation and not the value: "1.0" and "1e3" fail it, even though the
  // integer coercion above accepts such texts.
  for (const char* t : {"1,000", "\u22125", "1_000", " +7 ", "-0"}) EXPECT_TRUE(is_whole_number_text(t)) << t;
  for (const char* t : {"1.0", "1e3", "+", ",5", "", "--1", "1 000"}) EXPECT_FALSE(is_whole_number_text(t)) << t;

  // Parsing accepts infinities and NaN, and an overflowing "1e999" becomes infinity; turning away
  // values that are not finite is left to the coercion. An empty result means that the text is not
  // a number at all.
  EXPECT_EQ(parse_number_text(" 5. "), 5.0);
  EXPECT_EQ(parse_number_text("-.5"), -0.5);
  EXPECT_EQ(parse_number_text("1E+3"), 1000.0);
  EXPECT_EQ(parse_number_text("-Infinity"), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(*parse_number_text("-nan")));
  EXPECT_EQ(parse_number_text("1e999"), HUGE_VAL);
  for (const char* t : {"", "-", "+-1", "1e", "1_", "1_.5", ".", "0x10", "1.2.3", "e1", "1 2"})
    EXPECT_FALSE(parse_number_text(t)) << t;

  // One enclosing pair of brackets is removed, so "[[1]]" keeps its inner pair, and a lone "[" has
  // no partner and stays as an entry.
  EXPECT_EQ(split_vector_text("[1, 2; 3]"), (std::vector<std::string_view>{"1", "2", "3"}));
  EXPECT_EQ(split_vector_text("[[1]]"), (std::vector<std::string_view>{"[1]"}));
  EXPECT_EQ(split_vector_text("["), (std::vector<std::string_view>{"["}));
}

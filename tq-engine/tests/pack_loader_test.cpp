// The pack loader on small documents: every record filled, mistyped keys at their defaults, the
// checks the engine relies on, and the order in which failures are found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pack.h"

using namespace tq;

namespace {

// A relation P = rho*g*h with the given pieces spliced in.
std::string relation(std::string_view symbols = R"({"P": {"kind": "pressure"}})",
                     std::string_view order = R"(["P"])",
                     std::string_view forms = R"({"P": [{"form": {"s": "P"}, "terms": [], "bounded_terms": []}]})",
                     std::string_view extra = R"("residual_terms": [], "residual_bounded": [])") {
  // The JSON is spliced as plain text instead of being built from values, so a test can put a
  // mistyped or incomplete piece in any of the four places. The key is fixed at "rel", which is
  // the prefix seen in the expected error messages.
  std::string r = R"({"key": "rel", "symbols": )";
  r += symbols;
  r += R"(, "order": )";
  r += order;
  // An empty argument leaves the "forms" key out altogether. That is a different case from passing
  // "[]", where the key is present with the wrong type.
  if (!forms.empty()) {
    r += R"(, "forms": )";
    r += forms;
  }
  // The extra text is a run of whole key and value pairs without a leading comma. Passing one here
  // replaces the two default residual lists, so a caller that still needs them must repeat them.
  if (!extra.empty()) {
    r += ", ";
    r += extra;
  }
  return r + "}";
}

// The relations are given as a complete JSON value, brackets included, so a test can also pass
// something that is not a list of relations. The optional rest follows as further top-level pairs.
std::string document(std::string_view relations, std::string_view rest = "") {
  std::string d = R"({"kinds": {}, "relations": )";
  d += relations;
  if (!rest.empty()) {
    d += ", ";
    d += rest;
  }
  return d + "}";
}

// A failed load is reported with the loader's message and the document, and an empty pack is
// returned in its place, because EXPECT_TRUE does not end the test.
Pack load_ok(const std::string& doc) {
  PackResult r = load_pack_text(doc);
  EXPECT_TRUE(r.ok()) << r.error << "\n" << doc;
  return r.ok() ? std::move(*r.pack) : Pack{};
}

// Returns the message itself, so callers compare its exact wording and not just the fact of
// failure.
std::string load_error(const std::string& doc) {
  PackResult r = load_pack_text(doc);
  EXPECT_FALSE(r.ok()) << doc;
  return r.error;
}

// Joins the exponents with single spaces in stored order. Whole numbers show without a denominator
// and fractions with one, as in "1/2 1/2 -3/2 0 0 0 0 0", which lets one string comparison check
// the whole dimension.
std::string dims_text(const QuantityKind& k) {
  std::string out;
  for (const Ratio& r : k.dim) {
    if (!out.empty()) out += ' ';
    out += format_ratio(r);
  }
  return out;
}

}  // namespace

TEST(PackLoader, ReadsEveryRecordOfADocument) {
  // The raw string needs the delimiter J because the text contains a parenthesis followed by a
  // quote, in "solve('lmtd')", which would end an undelimited raw string early. Some values are
  // odd on purpose: a number among the assumptions, a null default, a number among the forms, and
  // keys such as "skipped" that have no field to go to.
  const std::string doc = R"J({
    "model": "thermofluids", "distribution": "thermofluids-velkor", "version": "1.5.0",
    "kinds": {
      "pressure": {"dim": ["1", "-1", "-2", "0", "0", "0", "0", "0"], "unit": "Pa"},
      "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true}
    },
    "relations": [{
      "key": "hydrostatic_gauge_pressure", "name": "Gauge pressure", "equation": "P = rho*g*h",
      "lhs": "P", "family": "fluid_statics", "dimensions_consistent": true,
      "assumptions": ["uniform gravity", 7], "requires": ["liquid"], "excludes": ["moving"],
      "examples": ["How deep?"],
      "conditions": [{"text": "P >= 0", "diff": {"s": "P"}, "op": ">="}, {"diff": {"n": 1.0}}],
      "outer_conditions": [{"text": "P < rho", "diff": {"s": "P"}, "op": "<", "order": ["rho"],
                            "symbols": {"rho": {"kind": "density", "sign": "positive", "desc": "of the liquid"}}}],
      "symbols": {
        "g": {"kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "gravity",
              "default": {"value": 9.80665, "unit": "m/s^2", "assumption": "standard gravity",
                          "unless": ["non_earth"]}},
        "P": {"kind": "pressure", "role": "gauge", "default": null}
      },
      "order": ["P", "g"],
      "forms": {
        "P": [{"form": {"*": [{"s": "g"}, {"s": "h"}]}, "alt": {"s": "P"},
               "variants": [{"s": "a"}, {"s": "b"}], "terms": [{"s": "t"}],
               "bounded_terms": [{"s": "u"}, {"s": "v"}], "rational": "ignored"}],
        "g": []
      },
      "residual_terms": [{"s": "P"}, {"n": -1.0}], "residual_bounded": [{"s": "P"}]
    }],
    "procedures": [{
      "key": "lmtd", "name": "LMTD", "method": "m", "primary": "lmtd", "native": true,
      "topic": "heat exchangers", "structured_example": "solve('lmtd')",
      "keywords": ["k"], "templates": ["t"], "questions": ["q"], "assumptions": ["a"],
      "inputs": [{"symbol": "arrangement", "kind": "number", "meaning": "m", "required": false,
                  "type": "choice", "choices": ["counterflow", "parallel"], "min": 1, "max": 2.5,
                  "min_length": 2, "max_length": 4}],
      "outputs": [{"symbol": "lmtd", "kind": "temperature_difference", "meaning": "m", "expr": null},
                  {"symbol": "x", "expr": {"+": [{"s": "a"}, {"n": 1.0}]}}],
      "conditions": [{"text": "a > 0", "diff": {"s": "a"}, "op": ">"}],
      "equations": [{"lhs": {"s": "a"}, "rhs": {"n": 2.0}}]
    }],
    "labels": {"gauge pressure": ["pressure", "gauge"], "one": ["pressure"], "odd": ["pressure", 5]},
    "terms": {"context": {"on the moon": ["non_earth"]}},
    "forms": [{"q": "How deep?", "key": "hydrostatic_gauge_pressure"}, 3],
    "skipped": "anything"
  })J";
  const Pack pack = load_ok(doc);
  EXPECT_EQ(pack.model, "thermofluids");
  EXPECT_EQ(pack.distribution, "thermofluids-velkor");
  EXPECT_EQ(pack.version, "1.5.0");

  ASSERT_EQ(pack.kinds.size(), 2u);
  const QuantityKind* pressure = find_kind(pack, "pressure");
  ASSERT_NE(pressure, nullptr);
  EXPECT_EQ(pressure->name, "pressure");
  EXPECT_EQ(pressure->unit, "Pa");
  EXPECT_EQ(dims_text(*pressure), "1 -1 -2 0 0 0 0 0");
  // The document gives no "difference" for pressure, so this checks the default, and the next line
  // checks the flag when it is set.
  EXPECT_FALSE(pressure->difference);
  EXPECT_TRUE(find_kind(pack, "temperature_difference")->difference);
  // Kind names are matched with their case, and an unknown name gives a null pointer, so a lookup
  // result has to be checked before it is used.
  EXPECT_EQ(find_kind(pack, "Pressure"), nullptr);

  ASSERT_EQ(pack.relations.size(), 1u);
  const Relation& r = pack.relations[0];
  EXPECT_EQ(r.key, "hydrostatic_gauge_pressure");
  EXPECT_EQ(r.name, "Gauge pressure");
  EXPECT_EQ(r.equation, "P = rho*g*h");
  EXPECT_EQ(r.lhs, "P");
  EXPECT_EQ(r.family, "fluid_statics");
  EXPECT_TRUE(r.dimensions_consistent);
  // The list in the document also holds the number 7. An element that is not text is dropped by
  // itself; it neither fails the load nor empties the list.
  EXPECT_EQ(r.assumptions, std::vector<std::string>{"uniform gravity"});
  EXPECT_EQ(r.requires_tags, std::vector<std::string>{"liquid"});
  EXPECT_EQ(r.excludes_tags, std::vector<std::string>{"moving"});
  EXPECT_EQ(r.examples, std::vector<std::string>{"How deep?"});
  // A limit that needs a quantity beyond the relation carries that quantity's symbol.
  ASSERT_EQ(r.outer_conditions.size(), 1u);
  EXPECT_EQ(r.outer_conditions[0].condition.text, "P < rho");
  // The outer condition has its own "symbols" and "order", read by the same rules as those of a
  // relation, so a symbol without a "role" gets "plain" here as well.
  ASSERT_EQ(r.outer_conditions[0].symbols.size(), 1u);
  EXPECT_EQ(r.outer_conditions[0].symbols[0].name, "rho");
  EXPECT_EQ(r.outer_conditions[0].symbols[0].kind, "density");
  EXPECT_EQ(r.outer_conditions[0].symbols[0].role, "plain");
  // A relation's conditions read like a procedure's; missing fields are empty texts.
  ASSERT_EQ(r.conditions.size(), 2u);
  EXPECT_EQ(r.conditions[0].text, "P >= 0");
  EXPECT_EQ(r.conditions[0].op, ">=");
  EXPECT_EQ(std::get<ExprSymbol>(r.conditions[0].diff.v).name, "P");
  // The second condition gives nothing but "diff". That is the one field a condition cannot do
  // without: leaving it out fails the load, as the refusal cases show.
  EXPECT_EQ(r.conditions[1].text, "");
  EXPECT_EQ(r.conditions[1].op, "");
  // The two residual lists may differ in length, here two entries against one; the loader does not
  // pair them up.
  EXPECT_EQ(r.residual_terms.size(), 2u);
  EXPECT_EQ(r.residual_bounded.size(), 1u);

  // The symbols follow "order", not the object's own order.
  ASSERT_EQ(r.symbols.size(), 2u);
  EXPECT_EQ(r.symbols[0].name, "P");
  EXPECT_EQ(r.symbols[0].role, "gauge");
  // P states no sign, so it reads as "any", whereas g keeps the "positive" it was given.
  EXPECT_EQ(r.symbols[0].sign, "any");
  // A null default means that the symbol has none. This is not the same as a default object whose
  // value is null, which is refused as a bad default.
  EXPECT_FALSE(r.symbols[0].default_value);
  const RelationSymbol& g = r.symbols[1];
  EXPECT_EQ(g.name, "g");
  EXPECT_EQ(g.kind, "acceleration");
  EXPECT_EQ(g.role, "gravity");
  EXPECT_EQ(g.sign, "positive");
  EXPECT_EQ(g.desc, "gravity");
  ASSERT_TRUE(g.default_value);
  // Exact equality holds because both sides come from the same decimal literal, each rounded to
  // the nearest double.
  EXPECT_EQ(g.default_value->value, 9.80665);
  EXPECT_EQ(g.default_value->unit, "m/s^2");
  EXPECT_EQ(g.default_value->assumption, "standard gravity");
  EXPECT_EQ(g.default_value->unless, std::vector<std::string>{"non_earth"});

  ASSERT_EQ(r.forms.size(), 2u);
  // The forms are looked up by the symbol they solve for, and each symbol has a list of them,
  // since one unknown can have more than one closed form.
  const std::vector<SolvedForm>& p_forms = r.forms.find("P")->second;
  ASSERT_EQ(p_forms.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ExprProduct>(p_forms[0].form.v));
  // "alt" is optional and must be tested before it is dereferenced. The refusal cases show that
  // "form", "terms" and "bounded_terms" have to be present, so they need no such test.
  ASSERT_TRUE(p_forms[0].alt);
  EXPECT_EQ(std::get<ExprSymbol>(p_forms[0].alt->v).name, "P");
  EXPECT_EQ(p_forms[0].variants.size(), 2u);
  EXPECT_EQ(p_forms[0].terms.size(), 1u);
  EXPECT_EQ(p_forms[0].bounded_terms.size(), 2u);
  // An empty list: the relation has no closed form for g.
  EXPECT_TRUE(r.forms.find("g")->second.empty());

  ASSERT_EQ(pack.procedures.size(), 1u);
  const Procedure& p = pack.procedures[0];
  EXPECT_EQ(p.key, "lmtd");
  EXPECT_EQ(p.name, "LMTD");
  EXPECT_EQ(p.method, "m");
  EXPECT_EQ(p.primary, "lmtd");
  EXPECT_TRUE(p.native);
  EXPECT_EQ(p.topic, "heat exchangers");
  EXPECT_EQ(p.structured_example, "solve('lmtd')");
  EXPECT_EQ(p.keywords, std::vector<std::string>{"k"});
  EXPECT_EQ(p.templates, std::vector<std::string>{"t"});
  EXPECT_EQ(p.questions, std::vector<std::string>{"q"});
  EXPECT_EQ(p.assumptions, std::vector<std::string>{"a"});
  ASSERT_EQ(p.inputs.size(), 1u);
  const ProcedureInput& in = p.inputs[0];
  EXPECT_EQ(in.symbol, "arrangement");
  EXPECT_EQ(in.kind, "number");
  EXPECT_EQ(in.meaning, "m");
  EXPECT_FALSE(in.required);
  EXPECT_EQ(in.type, "choice");
  EXPECT_EQ(in.choices, (std::vector<std::string>{"counterflow", "parallel"}));
  // A limit carries both a number and the text it is shown with. The text is checked for the lower
  // limit and the number for the upper one.
  EXPECT_EQ(in.min->text, "1");
  EXPECT_EQ(in.max->value, 2.5);
  EXPECT_EQ(in.min_length, 2u);
  EXPECT_EQ(in.max_length, 4u);
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_EQ(p.outputs[0].kind, "temperature_difference");
  // An output with a null "expr" is accepted and has no expression, unlike a condition, where a
  // missing expression fails the load.
  EXPECT_FALSE(p.outputs[0].expr);
  // The presence test comes first so that the variant is not read through an empty optional.
  EXPECT_TRUE(p.outputs[1].expr && std::holds_alternative<ExprSum>(p.outputs[1].expr->v));
  ASSERT_EQ(p.conditions.size(), 1u);
  EXPECT_EQ(p.conditions[0].text, "a > 0");
  EXPECT_EQ(p.conditions[0].op, ">");
  ASSERT_EQ(p.equations.size(), 1u);
  EXPECT_EQ(std::get<ExprNumber>(p.equations[0].rhs.v).value, 2.0);

  // Labels of other than two elements are left out; a non-text element reads as empty.
  EXPECT_EQ(pack.labels.size(), 2u);
  EXPECT_EQ(find_label(pack, "gauge pressure")->role, "gauge");
  // A label with a single element is passed over without failing the load, so looking it up gives
  // null.
  EXPECT_EQ(find_label(pack, "one"), nullptr);
  // "odd" has two elements and is therefore kept, although its second one is the number 5.
  EXPECT_EQ(find_label(pack, "odd")->kind, "pressure");
  EXPECT_EQ(find_label(pack, "odd")->role, "");

  // The terms are kept as a JSON value and not turned into records. Writing them back gives
  // compact text without the spaces of the source.
  EXPECT_EQ(json::write(pack.terms), R"({"context":{"on the moon":["non_earth"]}})");
  ASSERT_EQ(pack.forms.size(), 2u);
  // Top-level forms are kept as JSON values too, so the bare 3 stays in the list and keeps its
  // place. A JSON number is compared by its text here.
  EXPECT_EQ(pack.forms[1], json::Value(json::Number{"3"}));
}

TEST(PackLoader, MissingOrMistypedKeysTakeTheirDefaults) {
  // The smallest document that loads: both keys must be there with the right type, but each may be
  // empty.
  const Pack empty = load_ok(R"({"kinds": {}, "relations": []})");
  EXPECT_TRUE(empty.kinds.empty());
  EXPECT_TRUE(empty.relations.empty());
  EXPECT_TRUE(empty.procedures.empty());
  EXPECT_TRUE(empty.forms.empty());
  // Absent terms are a null value, not an empty object, so code that reads them has to allow for
  // null.
  EXPECT_TRUE(empty.terms.is_null());
  EXPECT_EQ(empty.model, "");

  // Nearly every value here has the wrong type for its key, and the document must still load. A
  // mistyped value is treated like a missing one unless the engine depends on it.
  const Pack pack = load_ok(R"({
    "kinds": {"a": {"difference": "true", "unit": 5}, "b": 7},
    "relations": [)" + relation(R"({"P": {"role": "", "sign": "", "kind": 3}, "Q": {}})", R"(["P"])") +
                            R"(],
    "procedures": [5, {"inputs": [{"required": 0, "min": "5", "max": 1e400, "min_length": 2.0,
                                    "max_length": -1, "choices": "a"}]}],
    "labels": [], "forms": {}, "model": 3
  })");
  // The text "true" is not the boolean true, so the flag keeps its default of false. The number 5
  // is likewise no unit.
  EXPECT_FALSE(find_kind(pack, "a")->difference);
  EXPECT_EQ(find_kind(pack, "a")->unit, "");
  // Kind "b" is the number 7 and not an object. It is still entered under its name, with eight
  // zero exponents.
  EXPECT_EQ(dims_text(*find_kind(pack, "b")), "0 0 0 0 0 0 0 0");

  // Only the symbols named in "order" are loaded.
  const Relation& r = pack.relations[0];
  ASSERT_EQ(r.symbols.size(), 1u);
  // An empty "role" or "sign" counts as missing and gets the same default word as an absent key.
  // An empty or mistyped "kind" has no such word to fall back on and stays empty.
  EXPECT_EQ(r.symbols[0].role, "plain");
  EXPECT_EQ(r.symbols[0].sign, "any");
  EXPECT_EQ(r.symbols[0].kind, "");
  EXPECT_FALSE(r.dimensions_consistent);
  EXPECT_TRUE(r.conditions.empty());

  // The bare 5 still yields a procedure with default fields, so positions in the loaded list match
  // those in the document.
  ASSERT_EQ(pack.procedures.size(), 2u);
  EXPECT_EQ(pack.procedures[0].key, "");
  EXPECT_FALSE(pack.procedures[0].native);
  const ProcedureInput& in = pack.procedures[1].inputs[0];
  // An input is required unless the document says false. The number 0 is not a boolean, so the
  // default of true stands.
  EXPECT_TRUE(in.required);
  // "5" is text, and a limit has to be a JSON number.
  EXPECT_FALSE(in.min);
  // 1e400 is beyond the range of a double, so the upper limit is left out and not stored as
  // infinity.
  EXPECT_FALSE(in.max);
  // A length has to be written as a whole number: 2.0 is refused for its form although its value
  // is whole, and -1 on the next line because it is negative.
  EXPECT_FALSE(in.min_length);
  EXPECT_FALSE(in.max_length);
  // A single text is not taken as a list of one.
  EXPECT_TRUE(in.choices.empty());
  // Here "labels" is a list and "forms" an object, each the opposite of what is read, and both
  // come out empty.
  EXPECT_TRUE(pack.labels.empty());
  EXPECT_TRUE(pack.forms.empty());
  EXPECT_EQ(pack.model, "");
}

TEST(PackLoader, LimitsKeepTheTextTheyAreShownWith) {
  struct Case {
    const char* json;
    double value;
    const char* text;
  };
  // A whole number within the 64-bit range keeps its plain form, while one with a point or
  // exponent is rewritten as the shortest text that reads back to the same double: 5.0 keeps its
  // ".0", 1e3 becomes "1000.0" and 0.00001 becomes "1e-05". -0 loses its sign. 9223372036854775808
  // is 2^63, one more than a signed 64-bit integer can hold, so it is shown as a double.
  const Case cases[] = {
      {"5", 5, "5"},           {"5.0", 5, "5.0"},   {"0.00001", 1e-5, "1e-05"},
      {"-3", -3, "-3"},        {"-0", 0, "0"},      {"1e3", 1000, "1000.0"},
      {"9223372036854775808", 9223372036854775808.0, "9.223372036854776e+18"},
  };
  for (const Case& c : cases) {
    const Pack pack = load_ok(document("[]", std::string(R"("procedures": [{"inputs": [{"min": )") +
                                                 c.json + "}]}]"));
    const std::optional<InputLimit>& min = pack.procedures[0].inputs[0].min;
    ASSERT_TRUE(min) << c.json;
    EXPECT_EQ(min->value, c.value) << c.json;
    EXPECT_EQ(min->text, c.text) << c.json;
  }
}

TEST(PackLoader, DimensionsAndDefaultValues) {
  struct DimCase {
    const char* dim;
    const char* exponents;
  };
  // Short lists are filled up with zeros to eight exponents, and fractions and decimals reduce to
  // the same ratios, so "0.5" equals "1/2" and "-1.5" becomes -3/2. A ninth element is not read,
  // which is why its "x" does no harm. The number 1 in the last case is dropped before places are
  // given out, so "2" moves to the front.
  const DimCase dims[] = {
      {R"(["1", "-2"])", "1 -2 0 0 0 0 0 0"},
      {R"(["1/2", "0.5", "-1.5"])", "1/2 1/2 -3/2 0 0 0 0 0"},
      {R"(["0", "0", "0", "0", "0", "0", "0", "1", "x"])", "0 0 0 0 0 0 0 1"},
      {R"([1, "2"])", "2 0 0 0 0 0 0 0"},
  };
  for (const DimCase& c : dims) {
    const Pack pack = load_ok(std::string(R"({"kinds": {"k": {"dim": )") + c.dim + R"(}}, "relations": []})");
    EXPECT_EQ(dims_text(*find_kind(pack, "k")), c.exponents) << c.dim;
  }

  struct DefaultCase {
    const char* value;
    double expected;
  };
  // The value may be text or a JSON number. Text may have spaces around it, a plus sign, or a
  // point with digits on one side. The unquoted 1e999 is a number too large for a double and
  // becomes 0, while the quoted "inf" gives infinity. This differs from the limits of an input,
  // where a number that overflows means no limit.
  const DefaultCase defaults[] = {
      {R"(" 9.81 ")", 9.81}, {R"("+5.")", 5}, {R"(".5e1")", 5}, {R"("-1E-3")", -1e-3},
      {"1e999", 0},          {"-2", -2},      {R"("inf")", HUGE_VAL},
  };
  for (const DefaultCase& c : defaults) {
    const std::string symbols = std::string(R"({"P": {"default": {"value": )") + c.value + "}}}";
    const Pack pack = load_ok(document("[" + relation(symbols) + "]"));
    const auto& d = pack.relations[0].symbols[0].default_value;
    ASSERT_TRUE(d) << c.value;
    EXPECT_EQ(d->value, c.expected) << c.value;
    // The assumption is optional and stays absent when the key is missing, whereas a missing unit
    // becomes an empty text.
    EXPECT_FALSE(d->assumption);
    EXPECT_EQ(d->unit, "");
  }
  // An assumption that is given but empty is present with no text, so the two states can be told
  // apart.
  const Pack pack = load_ok(document("[" + relation(R"({"P": {"default": {"value": 1, "assumption": ""}}})") + "]"));
  EXPECT_EQ(pack.relations[0].symbols[0].default_value->assumption, "");
}

TEST(PackLoader, RefusesWhatTheEngineReliesOn) {
  // A valid set of forms for the cases that break something read after them. With faulty forms
  // those cases would stop at the forms and never reach the part they test.
  const std::string good_forms = R"({"P": [{"form": {"s": "P"}, "terms": [], "bounded_terms": []}]})";
  // Changes nothing but the default of P, so a failure can come from nowhere else.
  const auto with_default = [](std::string_view value) {
    return relation(std::string(R"({"P": {"default": )") + std::string(value) + "}}");
  };
  // Wraps a single form object in the list for P and leaves the rest of the relation valid.
  const auto with_form = [](std::string_view form) {
    return relation(R"({"P": {}})", R"(["P"])", std::string(R"({"P": [)") + std::string(form) + "]}");
  };
  struct Case {
    std::string doc;
    const char* error;
  };
  // Loading stops at the first failure, so the message also shows the order of the checks: "[]"
  // lacks both keys and reports the kinds. Columns count from 1 to the last character read: the
  // cut-off document has 12 characters, and the stray x is the 32nd. An "x" in third place spoils
  // a dimension, although as a ninth element it would be ignored. Messages about a default or a
  // symbol order begin with the relation's key; those about expressions do not.
  const Case cases[] = {
      {"{\"kinds\": {}", "EOF while parsing an object at line 1 column 12"},
      {R"({"kinds": {}, "relations": []} x)", "trailing characters at line 1 column 32"},
      {"[]", "no kinds"},
      {"5", "no kinds"},
      {R"({"kinds": [], "relations": []})", "no kinds"},
      {R"({"kinds": {"speed": {"dim": ["1/2", "0.5", "x"]}}, "relations": []})", "bad dimension of speed"},
      {R"({"kinds": {"k": {"dim": ["1/0"]}}, "relations": []})", "bad dimension of k"},
      {R"({"kinds": {}})", "no relations"},
      {R"({"kinds": {}, "relations": {}})", "no relations"},
      {document("[5]"), "no symbols"},
      {document("[" + relation("[]") + "]"), "no symbols"},
      {document("[" + with_default(R"({"value": true})") + "]"), "rel: bad default"},
      {document("[" + with_default(R"({"unit": "m"})") + "]"), "rel: bad default"},
      {document("[" + with_default(R"({"value": ""})") + "]"), "cannot parse float from empty string"},
      {document("[" + with_default(R"({"value": "  "})") + "]"), "cannot parse float from empty string"},
      {document("[" + with_default(R"({"value": "abc"})") + "]"), "invalid float literal"},
      {document("[" + with_default(R"({"value": "1e"})") + "]"), "invalid float literal"},
      {document("[" + with_default(R"({"value": "."})") + "]"), "invalid float literal"},
      {document("[" + with_default(R"({"value": "1_0"})") + "]"), "invalid float literal"},
      // Symbols are read before forms.
      {document("[" + relation(R"({"P": {"default": {"value": null}}})", R"(["P"])", "") + "]"),
       "rel: bad default"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", "") + "]"), "no forms"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", "[]") + "]"), "no forms"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", R"({"P": {}})") + "]"), "bad forms"},
      {document("[" + with_form(R"({"form": {"s": "P"}, "bounded_terms": []})") + "]"), "expected a list"},
      {document("[" + with_form(R"({"form": {"s": "P"}, "terms": []})") + "]"), "expected a list"},
      {document("[" + with_form(R"({"terms": [], "bounded_terms": []})") + "]"),
       "an expression node must be an object"},
      {document("[" + with_form(R"({"form": {"s": "P"}, "alt": {"k": "tau"}, "terms": [], "bounded_terms": []})") + "]"),
       "unknown constant tau"},
      {document("[" + with_form(R"({"form": {"s": "P"}, "variants": [{"s": 1}], "terms": [], "bounded_terms": []})") + "]"),
       "bad symbol"},
      {document("[" + with_form(R"({"form": {"s": "P"}, "terms": [{"+": [{"n": "1"}]}], "bounded_terms": []})") + "]"),
       "bad number"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms, R"("residual_bounded": [])") + "]"),
       "expected a list"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms, R"("residual_terms": [])") + "]"),
       "expected a list"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms,
                               R"("residual_terms": [{"f": "sqrt", "a": [{"s": "x"}]}], "residual_bounded": [])") + "]"),
       "unsupported function sqrt"},
      // Short node lists are refused where they are read, never read past their end.
      {document("[" + with_form(R"({"form": {"^": [{"s": "P"}]}, "terms": [], "bounded_terms": []})") + "]"),
       "bad power"},
      {document("[" + with_form(R"({"form": {"f": "exp", "a": []}, "terms": [], "bounded_terms": []})") + "]"),
       "bad exp arguments"},
      {document("[" + with_form(R"({"form": {"q": [1]}, "terms": [], "bounded_terms": []})") + "]"), "bad rational"},
      {document("[" + with_form(R"({"form": {"c": [0.0]}, "terms": [], "bounded_terms": []})") + "]"), "bad complex"},
      // A name in "order" must be one of the relation's symbols.
      {document("[" + relation(R"({"P": {}})", R"(["P", "Q"])") + "]"), "rel: symbol Q in order is not declared"},
      {document("[]", R"("procedures": [{"outputs": [{"expr": 5}]}])"), "an expression node must be an object"},
      {document("[]", R"("procedures": [{"conditions": [{"text": "x"}]}])"), "an expression node must be an object"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms,
                               R"("residual_terms": [], "residual_bounded": [], "conditions": [{"text": "x"}])") + "]"),
       "an expression node must be an object"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms,
                               R"("residual_terms": [], "residual_bounded": [], "conditions": [{"diff": {"^": [{"s": "P"}]}}])") + "]"),
       "bad power"},
      {document("[]", R"("procedures": [{"equations": [{"lhs": {"s": "a"}}]}])"),
       "an expression node must be an object"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms,
                               R"("residual_terms": [], "residual_bounded": [],
                                  "outer_conditions": [{"text": "x", "diff": {"s": "P"}}])") + "]"),
       "rel: an outer condition declares no symbols"},
      {document("[" + relation(R"({"P": {}})", R"(["P"])", good_forms,
                               R"("residual_terms": [], "residual_bounded": [],
                                  "outer_conditions": [{"diff": {"s": "P"}, "symbols": {}, "order": ["rho"]}])") + "]"),
       "rel: symbol rho in order is not declared"},
  };
  // A mismatch does not end the loop, so a single run shows each case whose message has changed,
  // together with its document.
  for (const Case& c : cases) EXPECT_EQ(load_error(c.doc), c.error) << c.doc;
}

TEST(PackLoader, FindsACapabilityByItsExactKey) {
  // Keys need not be unique: two relations and two procedures with equal keys load without an
  // error.
  const Pack pack = load_ok(document("[" + relation() + ", " + relation() + "]",
                                     R"("procedures": [{"key": "lmtd", "name": "first"}, {"key": "lmtd", "name": "second"}])"));
  // The addresses are compared because the two relations have the same content. This shows that
  // the first one is found, and that the result points into the pack's own list, so it is usable
  // only as long as that list is.
  EXPECT_EQ(find_capability_record(pack.relations, "rel"), &pack.relations[0]);
  // Neither a different case nor a trailing space is forgiven.
  EXPECT_EQ(find_capability_record(pack.relations, "Rel"), nullptr);
  EXPECT_EQ(find_capability_record(pack.relations, "rel "), nullptr);
  EXPECT_EQ(find_capability_record(pack.procedures, "lmtd")->name, "first");
  EXPECT_EQ(find_capability_record(std::vector<Procedure>{}, "lmtd"), nullptr);
}

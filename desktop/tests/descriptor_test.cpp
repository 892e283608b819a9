// The model descriptor: the built-in document, the reading rules on small documents, and the
// once-per-process slot.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "model_data.h"
#include "subject_model.h"

namespace velkor {
namespace {

using tq::json::Value;

// Model descriptors are checked from two sides: the built-in one against fixed counts and a few
// sample records, and small documents against one reading rule at a time. For the small ones,
// cap_with builds a capability and document wraps it, so a case spells out just the part it is
// about. A failed read shows as a descriptor with an empty id, which is what reads looks at. The
// built-in descriptor is one shared object, so this reference can be fetched again at will and its
// address compared between threads.
const ModelDescriptor& built_in() { return model_descriptors(0); }

TEST(DescriptorBuiltIn, ModelAndCounts) {
  const ModelDescriptor& d = built_in();
  EXPECT_EQ(d.id, "thermofluids");
  EXPECT_EQ(d.dist, "thermofluids-velkor");
  EXPECT_EQ(d.display, "Thermofluids");
  EXPECT_EQ(d.version, "1.5.0");
  std::size_t formulas = 0, procedures = 0, formula_outputs = 0;
  for (const auto& [id, cap] : d.caps) {
    // The comparison adds 1 or 0, so these lines count the records of each kind.
    formulas += cap.kind == "formula";
    procedures += cap.kind == "procedure";
    if (cap.kind == "formula") formula_outputs += cap.outputs.size();
    if (cap.kind == "procedure") {
      EXPECT_FALSE(cap.outputs.empty()) << id;
    }
    EXPECT_FALSE(cap.eq.empty()) << id;
    EXPECT_TRUE(cap.math.has_value()) << id;
    // The trees belong to the conditions by position, so a record has either none or one entry for
    // each condition.
    EXPECT_TRUE(cap.cond_math.empty() || cap.cond_math.size() == cap.conditions.size()) << id;
    EXPECT_EQ(cap.target.has_value(), cap.kind == "formula") << id;
  }
  EXPECT_EQ(formulas, 86u);
  EXPECT_EQ(procedures, 13u);
  // 86 and 13 make 99, so no record has a third kind.
  EXPECT_EQ(d.caps.size(), 99u);
  EXPECT_EQ(d.explain.size(), d.caps.size());
  // One output per formula, except the ideal gas law whose left side is no single symbol.
  EXPECT_TRUE(d.caps.at("ideal_gas_law").outputs.empty());
  // That is 85 of the 112 outputs counted below, which leaves 27 for the 13 procedures.
  EXPECT_EQ(formula_outputs, formulas - 1);
  std::size_t outputs = 0, unitless = 0;
  for (const auto& [id, cap] : d.caps)
    for (const Output& output : cap.outputs) {
      ++outputs;
      unitless += output.unit.empty();
    }
  EXPECT_EQ(outputs, 112u);
  EXPECT_EQ(unitless, 47u);
}

TEST(DescriptorBuiltIn, RecordsCarryTreesLinesAndExamples) {
  const CapData& lift = built_in().caps.at("thin_airfoil_lift_coefficient");
  EXPECT_EQ(lift.name, "Lift coefficient of a thin symmetric airfoil");
  EXPECT_EQ(tq::json::write(*lift.math),
            R"(["g",[["_",["i","C"],["g",[["i","L"]]]],["o","="],["n","2"],["i","π"],["i","α"]]])");
  // The target is the plain name, while the tree above keeps C and its subscript L apart.
  EXPECT_EQ(lift.target, "CL");
  EXPECT_EQ(lift.example.at("alpha"), (ExampleValue{"5", "deg"}));

  const CapData& isentropic = built_in().caps.at("isentropic_temperature_pressure_air");
  // The second member is the piece's style: the plain text below writes style 2 as _( ) and style
  // 1 as ^( ), while style 0 is copied as it is.
  const std::vector<EquationPiece> expected = {{"T", 0},    {"2", 2}, {" = T", 0}, {"1", 2}, {" (P", 0},
                                               {"2", 2},    {"/P", 0}, {"1", 2},   {")", 0}, {"2/7", 1}};
  EXPECT_EQ(isentropic.eq, expected);
  EXPECT_EQ(equation_plain_text(isentropic.eq), "T_(2) = T_(1) (P_(2)/P_(1))^(2/7)");

  const CapData& gauge = built_in().caps.at("hydrostatic_gauge_pressure");
  EXPECT_EQ(gauge.outputs, (std::vector<Output>{{"P", "gauge pressure at the depth", "Pa"}}));
  EXPECT_EQ(gauge.example.size(), 2u);  // g has a default, P is asked for
  EXPECT_EQ(gauge.example.at("h"), (ExampleValue{"12", "m"}));
}

// [1] Reading rules -----------------------------------------------------------------------------

std::string cap_with(const std::string& members) {
  // The members are pasted in front of "eq", so the argument must be empty or end with a comma, or
  // the document is no longer valid JSON.
  return R"({"name":"Area","kind":"formula",)" + members + R"("eq":[["A",0],[" = l w",0]]})";
}

// The same holds for top. The explain part is fixed and speaks of "a", which is why the cases name
// their capability so.
std::string document(const std::string& caps, const std::string& top = R"("dist":"d","version":"2",)") {
  return R"({"id":"m","display":"M",)" + top + R"("caps":{)" + caps + R"(},"explain":{"a":{"short":"s","standard":null}}})";
}

bool reads(const std::string& text) { return !load_model_descriptor(text).id.empty(); }

TEST(DescriptorReading, AWellFormedDocument) {
  const ModelDescriptor d = load_model_descriptor(document(R"("a":)" + cap_with(
      R"("math":["g",[["i","A"]]],"conditions":["dry",5],"cond_math":[null,["g",[]]],"target":"A",)"
      R"("example":{"l":["2","m"],"w":["3","m"]},"outputs":[{"symbol":"A","unit":"m^2"}],)")));
  ASSERT_EQ(d.id, "m");
  EXPECT_EQ(d.dist, "d");
  EXPECT_EQ(d.version, "2");
  const CapData& cap = d.caps.at("a");
  EXPECT_EQ(cap.kind, "formula");
  EXPECT_EQ(cap.purpose, "");
  // A condition need not be text: the 5 is kept as a number that holds its own digits.
  EXPECT_EQ(cap.conditions, (std::vector<Value>{Value("dry"), Value(tq::json::Number{"5"})}));
  ASSERT_EQ(cap.cond_math.size(), 2u);
  // The null keeps its place, so "dry" has no tree and the second tree still belongs to the second
  // condition.
  EXPECT_FALSE(cap.cond_math[0].has_value());
  EXPECT_TRUE(cap.cond_math[1].has_value());
  EXPECT_EQ(cap.outputs, (std::vector<Output>{{"A", "", "m^2"}}));
  EXPECT_EQ(cap.example.at("w"), (ExampleValue{"3", "m"}));
  EXPECT_EQ(d.explain.at("a").short_text, "s");
  EXPECT_FALSE(d.explain.at("a").standard.has_value());
}

TEST(DescriptorReading, WhatIsSkippedOrDefaulted) {
  const std::string plain = document(R"("a":)" + cap_with(""));
  const ModelDescriptor base = load_model_descriptor(plain);
  ASSERT_EQ(base.caps.size(), 1u);
  // Keys the reader does not know are passed over at both levels, whatever they hold, and the
  // known ones around them read as before.
  const ModelDescriptor with_headings = load_model_descriptor(document(
      R"("a":)" + cap_with(R"("extra":{"deep":[1,{"x":null}]},)"),
      R"("dist":"d","version":"2","field":"F","summary":"S","topics":[{"name":"T","caps":["a"]}],)"));
  EXPECT_EQ(with_headings.caps.size(), 1u);
  EXPECT_EQ(with_headings.caps.at("a").eq, base.caps.at("a").eq);

  // Only id, display and caps are needed at the top and only a name in a record. The order of keys
  // is free, as id comes last here.
  const ModelDescriptor bare = load_model_descriptor(R"({"caps":{"a":{"name":"N"}},"display":"M","id":"m"})");
  EXPECT_EQ(bare.dist, "");
  EXPECT_EQ(bare.version, "");
  EXPECT_TRUE(bare.explain.empty());
  EXPECT_EQ(bare.caps.at("a").kind, "");

  // A null here means the same as leaving the key out; for eq, cond_math and question it makes the
  // whole read fail, as the next test shows.
  const ModelDescriptor nulls = load_model_descriptor(document(R"("a":)" + cap_with(R"("math":null,"target":null,)")));
  EXPECT_FALSE(nulls.caps.at("a").math.has_value());
  EXPECT_FALSE(nulls.caps.at("a").target.has_value());

  // For a capability given twice the later one replaces the earlier. A key repeated inside one
  // record is an error instead.
  const ModelDescriptor twice = load_model_descriptor(document(R"("a":{"name":"old"},"a":{"name":"new"})"));
  EXPECT_EQ(twice.caps.at("a").name, "new");

  // Style 3 is accepted, but the plain text adds no mark for it.
  const ModelDescriptor style3 = load_model_descriptor(document(R"("a":{"name":"N","eq":[["x",3],["2",1]]})"));
  EXPECT_EQ(equation_plain_text(style3.caps.at("a").eq), "x^(2)");
}

TEST(DescriptorReading, AnyFailureGivesTheEmptyDescriptor) {
  // Each row breaks one rule. An unknown key is skipped, yet its value must still be valid JSON,
  // and a style must be written as a whole number: 256 is one more than eight bits hold, and 1.0
  // is refused although its value is whole.
  const std::pair<const char*, std::string> failures[] = {
      {"syntax error inside an unknown key", document(R"("a":)" + cap_with(R"("extra":[1,,2],)"))},
      {"cond_math null", document(R"("a":)" + cap_with(R"("cond_math":null,)"))},
      {"eq null", document(R"("a":{"name":"N","eq":null})")},
      {"style 256", document(R"("a":{"name":"N","eq":[["x",256]]})")},
      {"negative style", document(R"("a":{"name":"N","eq":[["x",-1]]})")},
      {"style 1.0", document(R"("a":{"name":"N","eq":[["x",1.0]]})")},
      {"style as text", document(R"("a":{"name":"N","eq":[["x","1"]]})")},
      {"piece of three", document(R"("a":{"name":"N","eq":[["x",1,2]]})")},
      {"example as a number", document(R"("a":{"name":"N","example":{"l":[5,"m"]}})")},
      {"example of one element", document(R"("a":{"name":"N","example":{"l":["5"]}})")},
      {"capability without name", document(R"("a":{"kind":"formula"})")},
      {"key twice in a record", document(R"("a":{"name":"N","kind":"a","kind":"b"})")},
      {"number for a text", document(R"("a":{"name":7})")},
      {"question null", document(R"("a":{"name":"N","question":null})")},
      {"no id", R"({"display":"M","caps":{}})"},
      {"no display", R"({"id":"m","caps":{}})"},
      {"no caps", R"({"id":"m","display":"M"})"},
      {"text after the document", document(R"("a":{"name":"N"})") + " x"},
      {"not an object", R"(["id","m"])"},
  };
  for (const auto& [label, text] : failures) {
    const ModelDescriptor d = load_model_descriptor(text);
    // One bad record empties everything, so a caller cannot end up with a half-read model.
    EXPECT_TRUE(d.id.empty() && d.display.empty() && d.caps.empty() && d.explain.empty()) << label;
  }
  // White space may follow the document. This also shows that the template reads well by itself,
  // so the failures above come from what each row changes.
  EXPECT_TRUE(reads(document(R"("a":{"name":"N"})") + " \n\t"));
}

TEST(DescriptorSlots, ParsedOnceForAllThreads) {
  // Each thread writes its own element and both are joined before the comparison, so the test
  // needs no lock. Equal addresses, not equal contents, show that there is one object.
  const ModelDescriptor* seen[2] = {};
  std::thread a([&] { seen[0] = &model_descriptors(0); });
  std::thread b([&] { seen[1] = &model_descriptors(0); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &built_in());
  ASSERT_EQ(built_in_models().size(), 1u);
  EXPECT_EQ(built_in_models()[0].id, "thermofluids");
  // The entry reaches the engine's one model, not a copy of its pack.
  EXPECT_EQ(&built_in_models()[0].subject_model(), &tq::subject_model());
}

}  // namespace
}  // namespace velkor

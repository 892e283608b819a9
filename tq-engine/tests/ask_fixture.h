// A small knowledge pack for the question-interpretation tests: a few formulas (gauge pressure,
// kinetic energy, final speed, laminar friction factor), procedures solved from their output
// expressions (a cylinder convection correlation, a heat exchanger, momentum, two with the same
// inputs) and one with list, integer and choice inputs, labels, terms and documented questions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ask_index.h"
#include "pack.h"

namespace tq::fixture {

// Keeps the pack as JSON fragments, then joins, parses and indexes them for the tests. Symbols,
// inputs and labels refer to the kinds below by name, and the formulas, procedures and reader
// tables refer to each other by key or tag, so a rename has to be made in each fragment that uses
// it. ask_fixture_document joins the fragments, load_ask_fixture turns the text into a Pack, and
// indexed_fixture shares one loaded copy with its index. The dim entries are exponents written as
// strings: pressure starts with 1, -1, -2 for mass, length and time, which is kg/(m*s^2), or Pa.
inline constexpr std::string_view kAskFixtureKinds = R"J(
  "kinds": {
    "pressure": {"dim": ["1", "-1", "-2", "0", "0", "0", "0", "0"], "unit": "Pa"},
    "density": {"dim": ["1", "-3", "0", "0", "0", "0", "0", "0"], "unit": "kg/m^3"},
    "acceleration": {"dim": ["0", "1", "-2", "0", "0", "0", "0", "0"], "unit": "m/s^2"},
    "depth": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"},
    "mass": {"dim": ["1", "0", "0", "0", "0", "0", "0", "0"], "unit": "kg"},
    "speed": {"dim": ["0", "1", "-1", "0", "0", "0", "0", "0"], "unit": "m/s"},
    "time": {"dim": ["0", "0", "1", "0", "0", "0", "0", "0"], "unit": "s"},
    "energy": {"dim": ["1", "2", "-2", "0", "0", "0", "0", "0"], "unit": "J"},
    "angle": {"dim": ["0", "0", "0", "0", "0", "0", "0", "1"], "unit": "rad"},
    "temperature": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "unit": "K"},
    "heat_capacity_rate": {"dim": ["1", "2", "-3", "0", "-1", "0", "0", "0"], "unit": "W/K"},
    "heat_rate": {"dim": ["1", "2", "-3", "0", "0", "0", "0", "0"], "unit": "W"},
    "momentum": {"dim": ["1", "1", "-1", "0", "0", "0", "0", "0"], "unit": "kg*m/s"},
    "ratio": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}
  })J";

// Each formula is stored several ways that must agree: the equation text, an expression tree under
// "forms" for the left-hand symbol, and a residual whose terms sum to zero when the equation
// holds. In the trees "s" is a symbol, "n" a number and "^" a base with its exponent. Kinetic
// energy is 0.5*m*v^2, so 3 kg at 4 m/s gives 24 J, and its residual repeats the product with
// -0.5. The default for g lets a question leave gravity out; its "unless" tag, like those in
// "requires" and "excludes", is matched by a context phrase in kAskFixtureReader.
inline constexpr std::string_view kAskFixtureRelations = R"J(
  "relations": [
    {"key": "hydrostatic_gauge_pressure", "name": "Gauge pressure at a depth in a liquid",
     "equation": "P = rho*g*h", "lhs": "P", "family": "fluid_statics",
     "symbols": {
       "P": {"kind": "pressure", "role": "gauge", "sign": "any", "desc": "gauge pressure at the depth"},
       "rho": {"kind": "density", "role": "plain", "sign": "positive", "desc": "density of the liquid"},
       "g": {"kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "",
             "default": {"value": 9.80665, "unit": "m/s^2", "assumption": "standard gravity", "unless": ["non_earth"]}},
       "h": {"kind": "depth", "role": "plain", "sign": "positive", "desc": "depth below the free surface"}},
     "order": ["P", "rho", "g", "h"],
     "forms": {"P": [{"form": {"*": [{"s": "g"}, {"s": "h"}, {"s": "rho"}]}, "variants": [],
                      "terms": [{"*": [{"s": "g"}, {"s": "h"}, {"s": "rho"}]}],
                      "bounded_terms": [{"*": [{"s": "g"}, {"s": "h"}, {"s": "rho"}]}]}]},
     "assumptions": ["fluid at rest"], "requires": ["hydrostatic"], "excludes": [], "dimensions_consistent": true,
     "residual_terms": [{"s": "P"}, {"*": [{"n": -1.0}, {"s": "g"}, {"s": "h"}, {"s": "rho"}]}],
     "residual_bounded": [{"s": "P"}, {"*": [{"n": -1.0}, {"s": "g"}, {"s": "h"}, {"s": "rho"}]}],
     "examples": ["What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?"]},
    {"key": "kinetic_energy", "name": "Kinetic energy", "equation": "E = m*v^2/2", "lhs": "E", "family": "mechanics",
     "symbols": {
       "E": {"kind": "energy", "role": "plain", "sign": "nonnegative", "desc": "kinetic energy of the body"},
       "m": {"kind": "mass", "role": "plain", "sign": "positive", "desc": "mass of the body"},
       "v": {"kind": "speed", "role": "plain", "sign": "any", "desc": "speed of the body"}},
     "order": ["E", "m", "v"],
     "forms": {"E": [{"form": {"*": [{"n": 0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2.0}]}]}, "variants": [],
                      "terms": [{"*": [{"n": 0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2.0}]}]}],
                      "bounded_terms": [{"*": [{"n": 0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2.0}]}]}]}]},
     "assumptions": [], "requires": [], "excludes": [], "dimensions_consistent": true,
     "residual_terms": [{"s": "E"}, {"*": [{"n": -0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2.0}]}]}],
     "residual_bounded": [{"s": "E"}, {"*": [{"n": -0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2.0}]}]}],
     "examples": ["A 3 kg object moves at 4 m/s. What is its kinetic energy?"]},
    {"key": "final_speed", "name": "Final speed under constant acceleration", "equation": "v = u + a*t", "lhs": "v",
     "family": "kinematics",
     "symbols": {
       "v": {"kind": "speed", "role": "final", "sign": "any", "desc": "final speed"},
       "u": {"kind": "speed", "role": "initial", "sign": "any", "desc": "initial speed"},
       "a": {"kind": "acceleration", "role": "plain", "sign": "any", "desc": "constant acceleration"},
       "t": {"kind": "time", "role": "plain", "sign": "positive", "desc": "elapsed time"}},
     "order": ["v", "u", "a", "t"],
     "forms": {"v": [{"form": {"+": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}]}, "variants": [],
                      "terms": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}],
                      "bounded_terms": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}]}]},
     "assumptions": [], "requires": [], "excludes": [], "dimensions_consistent": true,
     "residual_terms": [{"s": "v"}, {"*": [{"n": -1.0}, {"s": "u"}]}, {"*": [{"n": -1.0}, {"s": "a"}, {"s": "t"}]}],
     "residual_bounded": [{"s": "v"}, {"*": [{"n": -1.0}, {"s": "u"}]}, {"*": [{"n": -1.0}, {"s": "a"}, {"s": "t"}]}],
     "examples": ["A cart starts from rest and accelerates at 2 m/s^2 for 5 s. What is its final speed?"]},
    {"key": "laminar_friction_factor", "name": "Laminar friction factor", "equation": "f = 64/Re", "lhs": "f",
     "family": "pipe_flow",
     "symbols": {
       "f": {"kind": "ratio", "role": "friction", "sign": "positive", "desc": "Darcy friction factor"},
       "Re": {"kind": "ratio", "role": "reynolds", "sign": "positive", "desc": "Reynolds number of the flow"}},
     "order": ["f", "Re"],
     "forms": {"f": [{"form": {"*": [{"n": 64.0}, {"^": [{"s": "Re"}, {"n": -1.0}]}]}, "variants": [],
                      "terms": [{"*": [{"n": 64.0}, {"^": [{"s": "Re"}, {"n": -1.0}]}]}],
                      "bounded_terms": [{"*": [{"n": 64.0}, {"^": [{"s": "Re"}, {"n": -1.0}]}]}]}]},
     "assumptions": [], "requires": [], "excludes": ["turbulent"], "dimensions_consistent": true,
     "residual_terms": [{"s": "f"}, {"*": [{"n": -64.0}, {"^": [{"s": "Re"}, {"n": -1.0}]}]}],
     "residual_bounded": [{"s": "f"}, {"*": [{"n": -64.0}, {"^": [{"s": "Re"}, {"n": -1.0}]}]}],
     "examples": ["What is the friction factor of laminar pipe flow at a Reynolds number of 1000?"]}
  ])J";

// Procedures compute outputs from inputs through "expr" trees, where "q": [1, 3] is the exact
// fraction 1/3. The exchanger expressions balance: with C_hot 2000, C_cold 1500, UA 1000 and
// inlets of 400 K and 300 K, q is 0.5*1000*100 = 50000 W, the hot outlet is 400 - 25 = 375 K and
// the cold outlet is about 333.3 K, so both streams exchange the same heat. sample_mean has no
// expression because it is marked native; of its inputs x alone is required. momentum takes the
// same m and v as kinetic_energy, and the two plate procedures differ in expression but not in
// inputs or output.
inline constexpr std::string_view kAskFixtureProcedures = R"J(
  "procedures": [
    {"key": "churchill_bernstein", "name": "Churchill-Bernstein correlation", "method": "Nu = 0.3 + 0.62 Re^0.5 Pr^(1/3)",
     "primary": "Nu", "native": false, "topic": "external_flow",
     "keywords": ["cylinder in cross flow", "average Nusselt number"],
     "templates": ["Churchill-Bernstein correlation: Re = {Re}, Pr = {Pr}"], "questions": [],
     "inputs": [
       {"symbol": "Re", "kind": "number", "meaning": "Reynolds number based on diameter", "type": "number"},
       {"symbol": "Pr", "kind": "number", "meaning": "Prandtl number", "type": "number"}],
     "outputs": [{"symbol": "Nu", "kind": "ratio", "meaning": "average Nusselt number",
                  "expr": {"+": [{"n": 0.3}, {"*": [{"n": 0.62}, {"^": [{"s": "Re"}, {"n": 0.5}]},
                                                     {"^": [{"s": "Pr"}, {"q": [1, 3]}]}]}]}}]},
    {"key": "exchanger_outlets", "name": "Heat exchanger outlet temperatures", "method": "energy balance",
     "primary": "q", "native": false, "topic": "heat_exchangers", "keywords": ["heat exchanger", "counterflow"],
     "templates": ["heat exchanger with C_hot, C_cold, UA, Th_in and Tc_in"], "questions": [],
     "inputs": [
       {"symbol": "C_hot", "kind": "heat_capacity_rate", "meaning": "hot stream heat capacity rate", "type": "number"},
       {"symbol": "C_cold", "kind": "heat_capacity_rate", "meaning": "cold stream heat capacity rate", "type": "number"},
       {"symbol": "UA", "kind": "heat_capacity_rate", "meaning": "overall conductance", "type": "number"},
       {"symbol": "Th_in", "kind": "temperature", "meaning": "hot inlet temperature", "type": "number"},
       {"symbol": "Tc_in", "kind": "temperature", "meaning": "cold inlet temperature", "type": "number"}],
     "outputs": [
       {"symbol": "q", "kind": "heat_rate", "meaning": "heat transfer rate",
        "expr": {"*": [{"n": 0.5}, {"s": "UA"}, {"+": [{"s": "Th_in"}, {"*": [{"n": -1.0}, {"s": "Tc_in"}]}]}]}},
       {"symbol": "Th_out", "kind": "temperature", "meaning": "hot outlet temperature",
        "expr": {"+": [{"s": "Th_in"}, {"*": [{"n": -0.5}, {"s": "UA"}, {"^": [{"s": "C_hot"}, {"n": -1.0}]},
                                              {"+": [{"s": "Th_in"}, {"*": [{"n": -1.0}, {"s": "Tc_in"}]}]}]}]}},
       {"symbol": "Tc_out", "kind": "temperature", "meaning": "cold outlet temperature",
        "expr": {"+": [{"s": "Tc_in"}, {"*": [{"n": 0.5}, {"s": "UA"}, {"^": [{"s": "C_cold"}, {"n": -1.0}]},
                                              {"+": [{"s": "Th_in"}, {"*": [{"n": -1.0}, {"s": "Tc_in"}]}]}]}]}}]},
    {"key": "sample_mean", "name": "Weighted mean of samples", "method": "sum(w*x)/sum(w)", "primary": "mean",
     "native": true, "topic": "statistics", "keywords": ["average"], "templates": [], "questions": [],
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "sample values", "type": "vector"},
       {"symbol": "w", "kind": "number", "meaning": "sample weights", "type": "vector", "required": false},
       {"symbol": "M", "kind": "number", "meaning": "covariance matrix", "type": "matrix", "required": false},
       {"symbol": "n", "kind": "number", "meaning": "count", "type": "integer", "required": false},
       {"symbol": "mode", "kind": "number", "meaning": "averaging mode", "type": "choice",
        "choices": ["arithmetic", "geometric", "harmonic mean"], "required": false}],
     "outputs": [{"symbol": "mean", "kind": "number", "meaning": "weighted mean"}]},
    {"key": "momentum", "name": "Momentum of a body", "method": "p = m v", "primary": "p", "native": false,
     "topic": "mechanics", "keywords": [], "templates": [], "questions": [],
     "inputs": [
       {"symbol": "m", "kind": "mass", "meaning": "mass of the body", "type": "number"},
       {"symbol": "v", "kind": "speed", "meaning": "speed of the body", "type": "number"}],
     "outputs": [{"symbol": "p", "kind": "momentum", "meaning": "momentum", "expr": {"*": [{"s": "m"}, {"s": "v"}]}}]},
    {"key": "plate_nusselt_laminar", "name": "Laminar plate Nusselt number", "method": "Nu = 0.664 Re^0.5 Pr^(1/3)",
     "primary": "Nu", "native": false, "topic": "convection", "keywords": [], "templates": [], "questions": [],
     "inputs": [
       {"symbol": "Re", "kind": "number", "meaning": "Reynolds number", "type": "number"},
       {"symbol": "Pr", "kind": "number", "meaning": "Prandtl number", "type": "number"}],
     "outputs": [{"symbol": "Nu", "kind": "ratio", "meaning": "average Nusselt number",
                  "expr": {"*": [{"n": 0.664}, {"^": [{"s": "Re"}, {"n": 0.5}]}, {"^": [{"s": "Pr"}, {"q": [1, 3]}]}]}}]},
    {"key": "plate_nusselt_turbulent", "name": "Turbulent plate Nusselt number", "method": "Nu = 0.037 Re^0.8 Pr^(1/3)",
     "primary": "Nu", "native": false, "topic": "convection", "keywords": [], "templates": [], "questions": [],
     "inputs": [
       {"symbol": "Re", "kind": "number", "meaning": "Reynolds number", "type": "number"},
       {"symbol": "Pr", "kind": "number", "meaning": "Prandtl number", "type": "number"}],
     "outputs": [{"symbol": "Nu", "kind": "ratio", "meaning": "average Nusselt number",
                  "expr": {"*": [{"n": 0.037}, {"^": [{"s": "Re"}, {"n": 0.8}]}, {"^": [{"s": "Pr"}, {"q": [1, 3]}]}]}}]}
  ])J";

// Labels map a wording to a kind and a role, and several wordings may share one pair, as "depth",
// "how deep" and "how far" do. Among the terms, the phrase 7 and the kind no_such_kind fit nothing
// else in the pack, yet loading must still succeed with them present. Under "forms", the checks
// repeat a question with one value changed, which shows which number feeds which input. Some
// questions are listed twice on purpose: the 2 kg ball belongs to kinetic_energy with checks and
// to final_speed without, and the mean of samples carries two different refusals.
inline constexpr std::string_view kAskFixtureReader = R"J(
  "labels": {
    "gauge pressure": ["pressure", "gauge"], "pressure": ["pressure", "plain"],
    "kinetic energy": ["energy", "plain"], "energy": ["energy", "plain"],
    "depth": ["depth", "plain"], "how deep": ["depth", "plain"], "density": ["density", "plain"],
    "final speed": ["speed", "final"], "initial speed": ["speed", "initial"], "speed": ["speed", "plain"],
    "how fast": ["speed", "plain"], "acceleration": ["acceleration", "plain"], "how far": ["depth", "plain"], "mass": ["mass", "plain"],
    "friction factor": ["ratio", "friction"], "speed limit": ["speed", "limit"], "speed time": ["time", "plain"]
  },
  "terms": {
    "unsupported": ["%", "per cent", "percent"],
    "sign": ["brakes at", "decelerat"],
    "refine": ["climb", "climbs", "rises", "travel", "maximum height", "period"],
    "context": [
      {"phrase": "at a depth", "tag": "hydrostatic"}, {"phrase": "depth of", "tag": "hydrostatic"},
      {"phrase": "moon", "tag": "non_earth"}, {"phrase": "dropped", "tag": "accelerated"},
      {"phrase": "turbulent", "tag": "turbulent"}, {"phrase": 7, "tag": "never"}],
    "kind_tags": {"angle": "oblique_force", "no_such_kind": "ghost", "ratio": "dimensionless_tag"},
    "role_default_tags": ["accelerated"],
    "implied": [{"kind": "speed", "phrase": "from rest", "role": "initial", "unit": "m/s", "value": 0}]
  },
  "forms": [
    {"q": "Churchill-Bernstein correlation: Re = 10000, Pr = 0.7", "outcome": "SOLVED", "key": "churchill_bernstein",
     "inputs": {"Re": 10000.0, "Pr": 0.7},
     "checks": [{"q": "Churchill-Bernstein correlation: Re = 20000, Pr = 0.7", "inputs": {"Re": 20000.0, "Pr": 0.7}},
                {"q": "Churchill-Bernstein correlation: Re = 10000, Pr = 0.9", "inputs": {"Re": 10000.0, "Pr": 0.9}}]},
    {"q": "What is the pressure inside a black hole?", "outcome": "OUT_OF_SCOPE"},
    {"q": "What is the kinetic energy of a 3 kg cart?", "outcome": "NEEDS_INPUT"},
    {"q": "What is the kinetic energy of a 3 kg cart?", "outcome": "SOLVED", "key": "kinetic_energy",
     "inputs": {"m": {"si": 3.0, "unit": "kg", "source": "given"}}, "target": "E"},
    {"q": "Kinetic energy of a 2 kg ball at 3 m/s", "outcome": "SOLVED", "key": "kinetic_energy",
     "inputs": {"m": {"si": 2.0, "unit": "kg"}, "v": {"si": 3.0, "unit": "m/s"}}, "target": "E",
     "checks": [{"q": "Kinetic energy of a 5 kg ball at 3 m/s", "inputs": {"m": {"si": 5.0}, "v": {"si": 3.0}}},
                {"q": "Kinetic energy of a 2 kg ball at 7 m/s", "inputs": {"m": {"si": 2.0}, "v": {"si": 7.0}}}]},
    {"q": "Kinetic energy of a 2 kg ball at 3 m/s", "outcome": "SOLVED", "key": "final_speed",
     "inputs": {"a": {"si": 2.0}, "t": {"si": 3.0}}, "target": "v"},
    {"q": "Mean of the samples (1, 2, 3)", "outcome": "INVALID_INPUT"},
    {"q": "Mean of the samples (1, 2, 3)", "outcome": "NEEDS_INPUT"}
  ])J";

// The fixture document; `reader` replaces the labels, terms and forms when given.
inline std::string ask_fixture_document(std::string_view reader = kAskFixtureReader) {
  // The fragments are bare members without outer braces or edge commas, so the braces and
  // separators are added here and nowhere else. The comma before the reader is written
  // unconditionally, so a replacement has to supply at least one member, or the text ends in ",}"
  // and is not valid JSON. A replacement is taken whole: it is not merged with kAskFixtureReader,
  // and labels, terms or forms it omits are absent from the document.
  std::string doc = R"({"model": "fixture", "version": "1", )";
  doc += kAskFixtureKinds;
  doc += ",";
  doc += kAskFixtureRelations;
  doc += ",";
  doc += kAskFixtureProcedures;
  doc += ",";
  doc += reader;
  doc += "}";
  return doc;
}

// Builds the whole document again and parses it on each call, so callers get a Pack of their own.
// Tests that need the standard pack repeatedly should hold one copy, as indexed_fixture does,
// while a test of special wording passes its own reader text here.
inline Pack load_ask_fixture(std::string_view reader = kAskFixtureReader) {
  PackResult r = load_pack_text(ask_fixture_document(reader));
  // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
  // function that returns a Pack. The failure is recorded with the loader's message and the
  // function carries on to its return.
  EXPECT_TRUE(r.ok()) << r.error;
  // On success the pack is moved out of the local result, which is about to be destroyed, so no
  // large copy is made. On failure the caller receives a default Pack, and later failures in the
  // same test may simply follow from that; the load error recorded above is the one to look at
  // first.
  return r.ok() ? std::move(*r.pack) : Pack{};
}

// The fixture pack with its reader index, built once for a test program.
struct IndexedFixture {
  // Must stay declared before the index: members are initialized in declaration order, and the
  // index is built from this pack. With the two swapped, build_reader_index would be handed a pack
  // whose lifetime has not begun.
  Pack pack = load_ask_fixture();
  // Derived from the pack at construction and not refreshed afterwards, so a changed pack would
  // need a new index. indexed_fixture hands out the pair as const, which keeps the two in step.
  ReaderIndex index = build_reader_index(pack);
};

// Returns a reference to one shared object that lives until the program ends, so callers may keep
// the reference. Because the function is inline, source files that include this header within one
// program share the same object rather than building one each.
inline const IndexedFixture& indexed_fixture() {
  // Built on the first call, and C++ makes that initialization run once even when threads race for
  // it. A load failure is therefore reported in whichever test calls this first; later tests see
  // the resulting pack without a new report.
  static const IndexedFixture f;
  return f;
}

}  // namespace tq::fixture

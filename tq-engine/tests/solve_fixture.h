// Small knowledge packs for the solve core's tests: expression nodes written as JSON texts, a
// document with a handful of quantity kinds and labels around the relations and procedures a test
// needs, and the subject model built from it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine.h"
#include "pack.h"
#include "subject.h"

namespace fixture {

inline std::string list(std::initializer_list<std::string> items) {
  std::string out = "[";
  for (const std::string& i : items) out += (out.size() > 1 ? "," : "") + i;
  return out + "]";
}

inline std::string sym(std::string_view name) { return "{\"s\":\"" + std::string(name) + "\"}"; }
inline std::string num(std::string_view text) { return "{\"n\":" + std::string(text) + "}"; }
inline std::string add(std::initializer_list<std::string> terms) { return "{\"+\":" + list(terms) + "}"; }
inline std::string mul(std::initializer_list<std::string> factors) { return "{\"*\":" + list(factors) + "}"; }
inline std::string pow(const std::string& base, const std::string& exponent) {
  return "{\"^\":" + list({base, exponent}) + "}";
}
inline std::string call(std::string_view f, const std::string& argument) {
  return "{\"f\":\"" + std::string(f) + "\",\"a\":[" + argument + "]}";
}
inline std::string neg(const std::string& x) { return mul({num("-1"), x}); }
// The residual terms of target = expr.
inline std::string residual_of(const std::string& target, const std::string& expr) {
  return list({sym(target), neg(expr)});
}
inline std::string form(const std::string& expr) {
  return "{\"form\":" + expr + ",\"terms\":[],\"bounded_terms\":[]}";
}

inline constexpr std::string_view kKinds = R"({
  "length": {"dim": ["0","1","0","0","0","0","0","0"], "unit": "m"},
  "area": {"dim": ["0","2","0","0","0","0","0","0"], "unit": "m^2"},
  "mass": {"dim": ["1","0","0","0","0","0","0","0"], "unit": "kg"},
  "density": {"dim": ["1","-3","0","0","0","0","0","0"], "unit": "kg/m^3"},
  "pressure": {"dim": ["1","-1","-2","0","0","0","0","0"], "unit": "Pa"},
  "acceleration": {"dim": ["0","1","-2","0","0","0","0","0"], "unit": "m/s^2"},
  "temperature": {"dim": ["0","0","0","0","1","0","0","0"], "unit": "K"},
  "temperature_difference": {"dim": ["0","0","0","0","1","0","0","0"], "unit": "K", "difference": true},
  "dynamic_viscosity": {"dim": ["1","-1","-1","0","0","0","0","0"], "unit": "Pa*s"},
  "ratio": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"}
})";

inline constexpr std::string_view kLabels = R"({
  "depth": ["length", "depth"], "density": ["density", "fluid"], "head": ["length", "plain"],
  "fluid height": ["length", "height"], "span": ["length", "span"]
})";

inline tq::Pack load(const std::string& relations, const std::string& procedures = "[]") {
  const std::string document = "{\"model\":\"fixture\",\"version\":\"1\",\"kinds\":" + std::string(kKinds) +
                               ",\"labels\":" + std::string(kLabels) + ",\"relations\":" + relations +
                               ",\"procedures\":" + procedures + "}";
  tq::PackResult r = tq::load_pack_text(document);
  EXPECT_TRUE(r.ok()) << r.error << "\n" << document;
  return r.ok() ? std::move(*r.pack) : tq::Pack{};
}

inline tq::SubjectModel model(const std::string& relations, const std::string& procedures = "[]",
                              tq::NativeProcedureHook hook = nullptr) {
  return tq::SubjectModel{load(relations, procedures), hook, nullptr};
}

// P = rho*g*h with a gravity default, as the pack writes a hydrostatic relation.
inline std::string gauge_relation() {
  const std::string rhs = mul({sym("g"), sym("h"), sym("rho")});
  return R"({"key": "gauge", "name": "Gauge pressure", "equation": "P = rho*g*h", "lhs": "P",
    "order": ["P", "rho", "g", "h"], "assumptions": ["fluid at rest"], "requires": ["hydrostatic", "open_tank"],
    "dimensions_consistent": true,
    "symbols": {
      "P": {"kind": "pressure", "role": "gauge", "sign": "positive", "desc": "gauge pressure"},
      "rho": {"kind": "density", "role": "fluid", "sign": "positive", "desc": "density of the liquid"},
      "g": {"kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "",
            "default": {"value": 9.80665, "unit": "m/s^2", "assumption": "standard gravity", "unless": ["non_earth"]}},
      "h": {"kind": "length", "role": "depth", "sign": "positive", "desc": "depth below the surface"}},
    "forms": {
      "P": [)" + form(rhs) + R"(],
      "rho": [)" + form(mul({sym("P"), pow(sym("g"), num("-1")), pow(sym("h"), num("-1"))})) + R"(],
      "g": [)" + form(mul({sym("P"), pow(sym("rho"), num("-1")), pow(sym("h"), num("-1"))})) + R"(],
      "h": [)" + form(mul({sym("P"), pow(sym("rho"), num("-1")), pow(sym("g"), num("-1"))})) + R"(]},
    "residual_terms": )" + residual_of("P", rhs) + R"(,
    "residual_bounded": )" + residual_of("P", rhs) + "}";
}

}  // namespace fixture

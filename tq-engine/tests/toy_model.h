// A small subject model of the figure tests' own: a knowledge pack of native procedures whose
// answers take the shapes the generic figures draw (truth values, genotypes, networks, points,
// complex roots, lists, categories, tables), its procedure hook, and the plain data and sample
// solves that the answer figures would hand to a builder, all solved through the solve core.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "coerce.h"
#include "engine.h"
#include "figures_generic.h"
#include "num.h"
#include "pack.h"
#include "sigfig.h"

namespace toy_model {

using namespace tq;

// Drives figure tests with small procedures whose answers can be worked out by hand. The pack text
// declares the procedures, and model() loads it once and joins it to run_toy, which computes the
// outputs by procedure key. A key here therefore needs a branch there, and the output names of
// that branch must equal the symbols declared here, because outputs_of finds labels by symbol.
// Request then carries one set of inputs through that model: data() solves them once outside the
// count, while sampler() solves changed copies and takes each attempt from the count.
inline constexpr std::string_view kPack = R"J({
  "model": "toys", "distribution": "toys-test", "version": "1.0",
  "kinds": {
    "length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"},
    "speed": {"dim": ["0", "1", "-1", "0", "0", "0", "0", "0"], "unit": "m/s"}
  },
  "relations": [],
  "procedures": [
    {"key": "toy_switch", "name": "Switch level", "method": "m", "primary": "level", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "switch positions", "type": "text"}],
     "outputs": [{"symbol": "level", "kind": "number", "meaning": "Output level"}]},
    {"key": "toy_logic", "name": "Logic check", "method": "m", "primary": "holds", "native": true,
     "inputs": [{"symbol": "f", "kind": "number", "meaning": "formula", "type": "text"}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "Whether it holds"}]},
    {"key": "toy_genes", "name": "Gene share", "method": "m", "primary": "share", "native": true,
     "inputs": [{"symbol": "p1", "kind": "number", "meaning": "first parent", "type": "text"},
                {"symbol": "p2", "kind": "number", "meaning": "second parent", "type": "text"}],
     "outputs": [{"symbol": "share", "kind": "number", "meaning": "Dominant share"}]},
    {"key": "toy_network", "name": "Network", "method": "m", "primary": "total", "native": true,
     "inputs": [{"symbol": "edges", "kind": "number", "meaning": "roads", "type": "edges", "min_length": 1},
                {"symbol": "source", "kind": "number", "meaning": "start", "type": "text", "required": false}],
     "outputs": [{"symbol": "total", "kind": "length", "meaning": "Total length"},
                 {"symbol": "best_node", "kind": "number", "meaning": "Busiest node"},
                 {"symbol": "degree", "kind": "number", "meaning": "Edges at each node"}]},
    {"key": "toy_points", "name": "Classifier", "method": "m", "primary": "count", "native": true,
     "inputs": [{"symbol": "X", "kind": "number", "meaning": "points", "type": "matrix"},
                {"symbol": "w", "kind": "number", "meaning": "weights", "type": "vector"},
                {"symbol": "b", "kind": "number", "meaning": "offset"}],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "Points on the positive side"},
                 {"symbol": "cls", "kind": "number", "meaning": "Side of each point"}]},
    {"key": "toy_roots", "name": "Quadratic roots", "method": "m", "primary": "radius", "native": true,
     "inputs": [{"symbol": "p", "kind": "number", "meaning": "linear coefficient"}],
     "outputs": [{"symbol": "radius", "kind": "number", "meaning": "Largest root radius"},
                 {"symbol": "z1", "kind": "number", "meaning": "first root"},
                 {"symbol": "z2", "kind": "number", "meaning": "second root"}]},
    {"key": "toy_series", "name": "Profile", "method": "m", "primary": "peak", "native": true,
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "stations", "type": "integer"}],
     "outputs": [{"symbol": "peak", "kind": "speed", "meaning": "Peak speed"},
                 {"symbol": "x", "kind": "length", "meaning": "Distance along the duct"},
                 {"symbol": "u", "kind": "speed", "meaning": "Speed at each station"}]},
    {"key": "toy_regime", "name": "Regime", "method": "m", "primary": "Re", "native": true,
     "inputs": [{"symbol": "v", "kind": "speed", "meaning": "flow speed", "min": 0},
                {"symbol": "d", "kind": "length", "meaning": "pipe size", "min": 0}],
     "outputs": [{"symbol": "Re", "kind": "number", "meaning": "Reynolds number"},
                 {"symbol": "regime", "kind": "number", "meaning": "Flow regime"}]},
    {"key": "toy_table", "name": "Conductivities", "method": "m", "primary": "k_ref", "native": true,
     "inputs": [{"symbol": "t", "kind": "number", "meaning": "temperature factor"}],
     "outputs": [{"symbol": "k_ref", "kind": "number", "meaning": "Reference conductivity"},
                 {"symbol": "k", "kind": "number", "meaning": "Thermal conductivity"}]}
  ],
  "labels": {}, "forms": []
})J";

// [1] The procedures --------------------------------------------------------------------------

// 0/1/true/false with and, or, not and parentheses; nothing for any other text.
struct LogicEval {
  // satisfiable() overwrites letters in this list with "1" or "0" before calling value(), so a
  // parsed token must stay a plain string.
  std::vector<std::string> tokens;
  // Index of the next unread token. It only moves forward, so an evaluator gives one value and a
  // second reading needs a new object.
  std::size_t at = 0;
  // Set by the constructor or by atom() and never cleared. Parsing carries on after a failure, and
  // value() discards the result at the end.
  bool failed = false;
  explicit LogicEval(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      if (s[i] == ' ') { ++i; continue; }
      if (s[i] == '(' || s[i] == ')') { tokens.emplace_back(1, s[i++]); continue; }
      // A run of letters and digits is one token, so "x1" is a single name and "not1" is a name
      // rather than a negation.
      std::size_t j = i;
      while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
      // A character outside blanks, parentheses, letters and digits would leave i where it is and
      // loop forever, so cutting stops here.
      if (j == i) { failed = true; return; }
      tokens.emplace_back(s.substr(i, j - i));
      i = j;
    }
  }
  // The empty string stands for the end of the text. No token is empty, so it matches no keyword
  // and atom() counts it as a failure.
  std::string peek() const { return at < tokens.size() ? tokens[at] : ""; }
  // Reads one operand: a truth value, a negated operand or a parenthesised formula. The index
  // advances before the token is judged, so at the end of the text it may pass the token count,
  // which is harmless because failed is set in that case.
  bool atom() {
    const std::string t = peek();
    ++at;
    // The negation takes only the next operand, so "not 1 and 0" is read as "(not 1) and 0".
    if (t == "not") return !atom();
    if (t == "(") {
      const bool v = disjunction();
      if (peek() != ")") failed = true;
      ++at;
      return v;
    }
    if (t == "1" || t == "true") return true;
    if (t != "0" && t != "false") failed = true;
    return false;
  }
  bool conjunction() {
    bool v = atom();
    // atom() stands on the left of && so that it runs even when v is already false. The other way
    // round, "0 and 1" would leave the 1 unread and value() would reject a good formula.
    while (peek() == "and") { ++at; v = atom() && v; }
    return v;
  }
  // The loosest level, built from conjunctions, so "1 or 0 and 0" is true. As in conjunction(),
  // the call comes first so that its tokens are consumed whatever v holds.
  bool disjunction() {
    bool v = conjunction();
    while (peek() == "or") { ++at; v = conjunction() || v; }
    return v;
  }
  std::optional<bool> value() {
    const bool v = disjunction();
    // Leftover tokens also mean failure: "1 0" stops with at = 1 of 2 tokens and gives nothing,
    // although the part that was read is true.
    if (failed || at != tokens.size()) return std::nullopt;
    return v;
  }
};

// Whether some assignment of true and false to the formula's letters makes it true.
inline std::optional<bool> satisfiable(std::string_view formula) {
  // Distinct names in order of first appearance; the position of a name is also its bit in the
  // assignment counter below. Keywords are matched in lower case only, so "AND" is taken as a
  // name.
  std::vector<std::string> names;
  const LogicEval words(formula);
  if (words.failed) return std::nullopt;
  for (const std::string& t : words.tokens)
    if (std::isalpha(static_cast<unsigned char>(t[0])) && t != "and" && t != "or" && t != "not" && t != "true" &&
        t != "false" && std::find(names.begin(), names.end(), t) == names.end())
      names.push_back(t);
  // The work doubles with each name, so eight names cap it at 256 evaluations.
  if (names.size() > 8) return std::nullopt;
  bool any = false;
  // Counts through the assignments. For "a and not b", bits = 1 sets a to 1 and b to 0, which
  // makes the formula true. With no names the loop still runs once and evaluates the constants.
  for (std::size_t bits = 0; bits < (std::size_t{1} << names.size()); ++bits) {
    // Built afresh for each assignment, because the previous pass replaced the names and used up
    // the index.
    LogicEval e(formula);
    for (std::string& t : e.tokens) {
      const auto it = std::find(names.begin(), names.end(), t);
      if (it != names.end()) t = (bits >> (it - names.begin())) & 1 ? "1" : "0";
    }
    const std::optional<bool> v = e.value();
    // Bad syntax gives nothing rather than false, which lets toy_logic refuse the text instead of
    // answering that it does not hold.
    if (!v) return std::nullopt;
    any = any || *v;
  }
  return any;
}

// Gives null when the input is absent or was not coerced to text. The pointer leads into the
// coerced inputs and is valid only as long as they are.
inline const std::string* text_of(const CoercedInputs& in, const char* name) {
  const auto it = in.find(name);
  if (it == in.end()) return nullptr;
  const auto* t = std::get_if<CoercedInput::Text>(&it->second.value);
  return t ? &t->value : nullptr;
}

// Accepts both numeric forms, since an input declared as an integer, such as n of toy_series, may
// be held as Integer rather than Number.
inline std::optional<double> number_of(const CoercedInputs& in, const char* name) {
  const auto it = in.find(name);
  if (it == in.end()) return std::nullopt;
  if (const auto* n = std::get_if<CoercedInput::Number>(&it->second.value)) return n->value;
  if (const auto* i = std::get_if<CoercedInput::Integer>(&it->second.value)) return static_cast<double>(i->value);
  return std::nullopt;
}

// A complex number as an object with "re" and "im". Real roots are written the same way with im =
// 0, so the output shape does not depend on the input.
inline json::Value root(double re, double im) {
  json::Object o;
  o.insert("re", json::Value::from_f64(re));
  o.insert("im", json::Value::from_f64(im));
  return o;
}

inline json::Value numbers(const std::vector<double>& vs) {
  json::Array a;
  for (double v : vs) a.push_back(json::Value::from_f64(v));
  return a;
}

inline NativeOutcome outputs(std::vector<std::pair<std::string, json::Value>> out) {
  return {NativeOutcome::Outputs{std::move(out), 0}};
}

inline NativeOutcome refuse(std::string message) { return {NativeOutcome::Refused{std::move(message)}}; }

// Picks the branch by key and reads inputs by their declared symbols. Outputs are listed in the
// order the pack declares them, with the primary one first.
inline NativeOutcome run_toy(std::string_view key, const CoercedInputs& in) {
  if (key == "toy_switch") {
    const std::string& s = *text_of(in, "x");
    double level = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] == '=') {
        // For an '=' at the very end, s[i + 1] is the terminating null character of the string,
        // which counts as a 0.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
        // Positions are read as binary digits, first one highest: "A=1, B=0, C=1" goes 1, 2, 5 and
        // the answer is 5.5.
        level = 2 * level + (c == '1' || c == 't' ? 1 : 0);
      }
    return outputs({{"level", json::Value::from_f64(level + 0.5)}});
  }
  if (key == "toy_logic") {
    const std::optional<bool> v = satisfiable(*text_of(in, "f"));
    if (!v) return refuse("f: not a formula");
    return outputs({{"holds", json::Value(*v)}});
  }
  if (key == "toy_genes") {
    auto capitals = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }); };
    // The factor of 10 keeps the parents apart, so swapping them changes the answer: "Aa" with
    // "AA" gives 1 + 20 + 1 = 22, and "AA" with "Aa" gives 2 + 10 + 1 = 13.
    return outputs({{"share", json::Value::from_f64(static_cast<double>(capitals(*text_of(in, "p1")) + 10 * capitals(*text_of(in, "p2")) + 1))}});
  }
  if (key == "toy_network") {
    const auto& edges = std::get<CoercedInput::Edges>(in.at("edges").value).edges;
    std::vector<std::string> nodes;
    std::map<std::string, double> degree;
    double total = 0;
    for (const InputEdge& e : edges) {
      for (const std::string* n : {&e.u, &e.v}) {
        // Nodes keep the order in which the edges first name them, and the degree list follows
        // that order, not the sorted order of the map.
        if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
        degree[*n] += 1;
      }
      // An edge without a weight counts as length 1: A-B of 2 and a bare B-C total 3, with degrees
      // 1, 2, 1 and B as the busiest node.
      total += e.weight.value_or(1);
    }
    // Needs at least one edge, which the pack asks for with min_length 1.
    std::string best = nodes.front();
    std::vector<double> degrees;
    for (const std::string& n : nodes) {
      degrees.push_back(degree[n]);
      // The strict comparison keeps the earliest node on a tie.
      if (degree[n] > degree[best]) best = n;
    }
    return outputs({{"total", json::Value::from_f64(total)}, {"best_node", json::Value(best)}, {"degree", numbers(degrees)}});
  }
  if (key == "toy_points") {
    const auto& rows = std::get<CoercedInput::Matrix>(in.at("X").value).rows;
    const auto& w = std::get<CoercedInput::Vector>(in.at("w").value).values;
    const double b = number_of(in, "b").value_or(0);
    json::Array cls;
    double positive = 0;
    for (const auto& r : rows) {
      // Only the first two coordinates count, and a point exactly on the line is "below": with w =
      // (1, -1) and b = 0, (2, 1) is above and (1, 1) is below.
      const bool side = w[0] * r[0] + w[1] * r[1] + b > 0;
      positive += side;
      cls.push_back(json::Value(side ? "above" : "below"));
    }
    return outputs({{"count", json::Value::from_f64(positive)}, {"cls", std::move(cls)}});
  }
  if (key == "toy_roots") {
    const double p = *number_of(in, "p");
    // A quarter of the discriminant of z² + pz + 1 = 0; its sign decides between two real roots
    // and a conjugate pair.
    const double d = p * p / 4 - 1;
    const json::Value z1 = d >= 0 ? root(-p / 2 + std::sqrt(d), 0) : root(-p / 2, std::sqrt(-d));
    const json::Value z2 = d >= 0 ? root(-p / 2 - std::sqrt(d), 0) : root(-p / 2, -std::sqrt(-d));
    // The product of the roots is 1, so a conjugate pair lies on the unit circle. For p = -2.5, d
    // is 0.5625 and the roots are 2 and 0.5, giving 1.25 + 0.75 = 2.
    const double radius = d >= 0 ? std::fabs(p / 2) + std::sqrt(d) : 1;
    return outputs({{"radius", json::Value::from_f64(radius)}, {"z1", z1}, {"z2", z2}});
  }
  if (key == "toy_series") {
    const double n = *number_of(in, "n");
    if (n < 4 || n > 400) return refuse("n: 4 to 400 stations");
    std::vector<double> x, u;
    for (int i = 0; i < static_cast<int>(n); ++i) {
      x.push_back(0.5 * i);
      // Stays between 1.25 and 3.25, so speeds are positive. The peak is the largest sampled
      // value: four stations end at x = 1.5 and give about 3.247.
      u.push_back(2 + std::sin(0.5 * i) + 0.25);
    }
    return outputs({{"peak", json::Value::from_f64(*std::max_element(u.begin(), u.end()))}, {"x", numbers(x)}, {"u", numbers(u)}});
  }
  if (key == "toy_regime") {
    const double re = *number_of(in, "v") * *number_of(in, "d") * 1e6;
    // The limits belong to the higher regime: exactly 2300 is transitional and exactly 4000 is
    // turbulent.
    const char* regime = re < 2300 ? "laminar" : re < 4000 ? "transitional" : "turbulent";
    return outputs({{"Re", json::Value::from_f64(re)}, {"regime", json::Value(regime)}});
  }
  if (key == "toy_table") {
    const double t = *number_of(in, "t");
    json::Object k;
    k.insert("steel", json::Value::from_f64(45 * t));
    k.insert("copper", json::Value::from_f64(390 * t));
    // A text entry among the numbers, so a reader of this table cannot assume that its values are
    // all numeric.
    k.insert("note", json::Value("at room temperature"));
    return outputs({{"k_ref", json::Value::from_f64(45 * t)}, {"k", std::move(k)}});
  }
  // Tells an unknown key apart from a refusal, which is about bad inputs to a known procedure.
  return {NativeOutcome::NotHandled{}};
}

inline const SubjectModel& model() {
  // Built on the first call and kept for the rest of the run, so references to it and its
  // procedures stay valid. A pack that fails to load is reported in the test that made that first
  // call, and later calls return the model with an empty pack.
  static const SubjectModel m = [] {
    PackResult loaded = load_pack_text(kPack);
    if (!loaded.ok()) ADD_FAILURE() << loaded.error;
    SubjectModel s;
    if (loaded.pack) s.pack = std::move(*loaded.pack);
    s.procedures = &run_toy;
    return s;
  }();
  return m;
}

// [2] What the answer figures hand to a builder ------------------------------------------------

inline std::optional<std::string> display_text(const InputValue& value) {
  if (const auto* s = std::get_if<std::string>(&value.v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return format_py_int(*i);
  if (const auto* d = std::get_if<double>(&value.v)) return format_py_float(*d);
  // The remaining form is JSON. Only truth values and strings have a plain text; arrays, objects
  // and numbers fall through to nothing.
  const json::Value& j = std::get<json::Value>(value.v);
  if (const bool* b = j.as_bool()) return std::string(*b ? "true" : "false");
  if (const std::string* s = j.as_string()) return *s;
  return std::nullopt;
}

// Keeps the order of the answer's rows. A row whose name matches no declared output gets an empty
// label.
inline std::vector<OutputEntry> outputs_of(const Procedure& p, const Answer& a) {
  std::vector<OutputEntry> out;
  for (const ValueRow& row : a.values) {
    std::string label;
    for (const ProcedureOutput& o : p.outputs)
      if (o.symbol == row.name) label = o.meaning;
    out.push_back({row.name, row.unit, label, row.value});
  }
  return out;
}

// One capability of the toy model asked with the request's inputs: the base answer, the plain
// data of the figures, and sample solves against a count of evaluations.
struct Request {
  std::string key;
  SolveInputs inputs;
  // Sample solves still allowed; sampler() lowers it and reports the budget as spent at 0.
  std::uint64_t left = 400;
  // Sample solves attempted so far, whether or not they succeeded. The base solve in data() is not
  // included.
  std::size_t solves = 0;

  const Procedure& procedure() const { return *find_capability_record(model().pack.procedures, key); }

  // A failed base solve is recorded as a test failure but does not stop the method, so the caller
  // still gets data built from whatever values the answer has.
  GenericFigureData data() const {
    const Answer base = solve_capability(model(), key, inputs, std::nullopt);
    EXPECT_EQ(base.outcome, "SOLVED") << base.message;
    GenericFigureData d;
    d.primary_name = procedure().primary;
    d.outputs = outputs_of(procedure(), base);
    for (const OutputEntry& e : d.outputs)
      if (finite_number(e.value)) {
        // Follows the first output with a finite number, which need not be the primary one, and
        // notes its value to four significant figures.
        d.followed.push_back({e.name, std::nullopt});
        d.marker_note = e.name + " = " + format_significant(*finite_number(e.value), 4);
        break;
      }
    for (const auto& [name, value] : inputs) {
      FigureInput in;
      in.name = name;
      in.text = display_text(value);
      for (const ProcedureInput& declared : procedure().inputs) {
        if (declared.symbol != name) continue;
        in.kind = declared.type.empty() ? "number" : declared.type;
        in.declared = true;
        if (const QuantityKind* kind = find_kind(model().pack, declared.kind)) in.unit = kind->unit;
        CoerceResult coerced = coerce_inputs(declared, value);
        // An input that cannot be coerced keeps its text, kind and unit and simply has no coerced
        // value.
        if (coerced.ok()) in.coerced = std::move(*coerced.value);
        break;
      }
      d.inputs.push_back(std::move(in));
    }
    return d;
  }

  // The three functions hold a pointer to this Request, so it must stay alive and in place while
  // the sampler is in use. They share left, so a sample taken through one shows at once in the
  // others.
  FigureSampler sampler() {
    return {
        [this] { return left; },
        [this] { return left == 0; },
        [this](const std::vector<InputOverride>& overrides) -> std::optional<std::vector<OutputEntry>> {
          if (left == 0) return std::nullopt;
          // Charged before solving, so a sample that is refused costs as much as one that
          // succeeds. With left = 2, the third call gives nothing and solves stays at 2.
          --left;
          ++solves;
          // Overrides go into a copy, so samples start from the same inputs and do not build on
          // each other. An override for a name the request does not hold changes nothing.
          SolveInputs changed = inputs;
          for (const InputOverride& o : overrides)
            for (auto& [name, value] : changed)
              if (name == o.name) value = InputValue{o.text};
          const Answer a = solve_capability(model(), key, changed, std::nullopt);
          if (a.outcome != "SOLVED") return std::nullopt;
          return outputs_of(procedure(), a);
        },
    };
  }
};

inline InputValue text(std::string s) { return InputValue{std::move(s)}; }
// The text must be valid JSON, as the parsed value is used without a check.
inline InputValue json_input(std::string_view s) { return json_to_input(*json::parse(s).value); }

}  // namespace toy_model

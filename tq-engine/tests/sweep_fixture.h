// A small subject model for the tests of the swept figures: native procedures with number,
// integer, yes/no, choice, text, list and matrix inputs whose answers respond in known ways (one
// ignores an input, one refuses a band of values, one runs past the work limit, one changes only a
// category), and the generic figure context the answer figures would build, through the real
// figure budget and solve core.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "coerce.h"
#include "engine.h"
#include "figures_budget.h"
#include "figures_context.h"
#include "pack.h"
#include "py.h"

namespace sweep_fixture {

using namespace tq;

// Gives the sweep tests a toy subject whose answers can be worked out by hand. The JSON pack
// declares the procedures with their inputs and outputs, and run_sweep_toy computes them, picking
// its branch by the same key strings, so a key or symbol renamed in one place must be renamed in
// the other. model() loads the pack once and joins it to that function. A Request then solves its
// base case through the figure budget, builds the figure context over the answer and empties the
// shared call log, so that calls() afterwards shows only the solves a figure asked for.
inline constexpr std::string_view kPack = R"J({
  "model": "sweeps", "distribution": "sweeps-test", "version": "1.0",
  "kinds": {
    "length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"},
    "power": {"dim": ["1", "2", "-3", "0", "0", "0", "0", "0"], "unit": "W"}
  },
  "relations": [],
  "procedures": [
    {"key": "sw_pipe", "name": "Pipe heat", "method": "m", "primary": "q", "native": true,
     "inputs": [{"symbol": "d", "kind": "length", "meaning": "pipe diameter", "min": 0},
                {"symbol": "n", "kind": "number", "meaning": "number of pipes", "type": "integer", "min": 1},
                {"symbol": "len", "kind": "length", "meaning": "pipe length"},
                {"symbol": "sealed", "kind": "number", "meaning": "sealed ends", "type": "boolean"},
                {"symbol": "material", "kind": "number", "meaning": "wall material", "type": "choice",
                 "choices": ["steel", "copper", "glass"]}],
     "outputs": [{"symbol": "q", "kind": "power", "meaning": "Heat flow"},
                 {"symbol": "regime", "kind": "number", "meaning": "Flow regime"}]},
    {"key": "sw_gap", "name": "Gap flow", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "length", "meaning": "gap width"}],
     "outputs": [{"symbol": "y", "kind": "length", "meaning": "Gap flow"}]},
    {"key": "sw_switch", "name": "Switch", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "setting"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "Constant"},
                 {"symbol": "state", "kind": "number", "meaning": "Switch state"}]},
    {"key": "sw_valve", "name": "Valve", "method": "m", "primary": "flow", "native": true,
     "inputs": [{"symbol": "open", "kind": "number", "meaning": "valve open", "type": "boolean"},
                {"symbol": "x", "kind": "number", "meaning": "demand"}],
     "outputs": [{"symbol": "flow", "kind": "number", "meaning": "Flow"}]},
    {"key": "sw_count", "name": "Count", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "count", "type": "integer", "min": 1}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "Square"}]},
    {"key": "sw_lists", "name": "Lists", "method": "m", "primary": "total", "native": true,
     "inputs": [{"symbol": "w", "kind": "number", "meaning": "weights", "type": "vector"},
                {"symbol": "M", "kind": "number", "meaning": "table", "type": "matrix"},
                {"symbol": "note", "kind": "number", "meaning": "description", "type": "text"},
                {"symbol": "edges", "kind": "number", "meaning": "links", "type": "edges", "required": false}],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "Total"}]},
    {"key": "sw_shapes", "name": "Shapes", "method": "m", "primary": "code", "native": true,
     "inputs": [{"symbol": "s", "kind": "number", "meaning": "message", "type": "text"}],
     "outputs": [{"symbol": "code", "kind": "number", "meaning": "Coded message"},
                 {"symbol": "K", "kind": "number", "meaning": "Stiffness matrix"}]}
  ],
  "labels": {}, "forms": []
})J";

// Every native call's value of the input named "x" or "n", in call order.
inline std::vector<double>& calls() {
  // The log is kept per thread, so a test sees only the native calls made on its own thread.
  static thread_local std::vector<double> log;
  return log;
}

// Reads both numeric forms as a double, so an integer input such as n = 2 comes back as 2.0. An
// absent name or a value of another type gives nullopt, and the branches below that dereference
// the result without a check need the input to be present and numeric.
inline std::optional<double> number_of(const CoercedInputs& in, const char* name) {
  const auto it = in.find(name);
  if (it == in.end()) return std::nullopt;
  if (const auto* n = std::get_if<CoercedInput::Number>(&it->second.value)) return n->value;
  if (const auto* i = std::get_if<CoercedInput::Integer>(&it->second.value)) return static_cast<double>(i->value);
  return std::nullopt;
}

// An absent name and a value of another type both read as empty text. In sw_pipe that gives the
// factor 1, the same as steel.
inline std::string text_of(const CoercedInputs& in, const char* name) {
  const auto it = in.find(name);
  if (it == in.end()) return {};
  if (const auto* t = std::get_if<CoercedInput::Text>(&it->second.value)) return t->value;
  return {};
}

// Absent, not a boolean and false all come back as false, so sw_valve counts as closed unless open
// is stated as true.
inline bool bool_of(const CoercedInputs& in, const char* name) {
  const auto it = in.find(name);
  const auto* b = it == in.end() ? nullptr : std::get_if<CoercedInput::Boolean>(&it->second.value);
  return b && b->value;
}

inline NativeOutcome outputs(std::vector<std::pair<std::string, json::Value>> out) {
  return {NativeOutcome::Outputs{std::move(out), 0}};
}
inline NativeOutcome refuse(std::string message) { return {NativeOutcome::Refused{std::move(message)}}; }
inline json::Value num(double v) { return json::Value::from_f64(v); }

// Logs x and n before choosing a branch, so a run that is then refused or cut short still leaves
// its value in calls(). A request that gives neither input logs nothing.
inline NativeOutcome run_sweep_toy(std::string_view key, const CoercedInputs& in) {
  for (const char* name : {"x", "n"})
    if (const auto v = number_of(in, name)) calls().push_back(*v);
  // Of the inputs only d, n and material count; len and sealed are ignored on purpose, so that
  // sweeping them moves nothing. With d = 0.5, n = 2 and steel, q = 100 * 0.25 * 2 = 50, which is
  // just "high" because the test is q < 50; a slightly smaller d already gives "low".
  if (key == "sw_pipe") {
    const double d = *number_of(in, "d"), n = *number_of(in, "n");
    const std::string m = text_of(in, "material");
    const double q = 100 * d * d * n * (m == "copper" ? 3 : 1);
    return outputs({{"q", num(q)}, {"regime", json::Value(q < 50 ? "low" : "high")}});
  }
  if (key == "sw_gap") {
    const double x = *number_of(in, "x");
    // The refused band excludes both ends: 2.4 and 3.0 are answered, while 2.6 is refused.
    if (x > 2.4 && x < 3.0) return refuse("x: no flow through this gap");
    // Gaps a little over 1 take a long computation, which a figure's per-solve work limit cuts short.
    if (x > 1.0 && x < 1.2)
      for (int i = 0; i < 10'000'000; ++i)
        if (tick_work_meter()) return refuse("work limit");
    // Reached outside the refused band, and also for a gap between 1.0 and 1.2 if the work meter
    // lets the long loop finish.
    return outputs({{"y", num(x * x)}});
  }
  // The number y stays at 7 whatever x is, so the only visible effect is state turning from "off"
  // to "on" once x reaches 5.
  if (key == "sw_switch") {
    const double x = *number_of(in, "x");
    return outputs({{"y", num(7)}, {"state", json::Value(x < 5 ? "off" : "on")}});
  }
  // A closed valve still passes a tenth of the demand: x = 10 gives 10 when open and 1 when
  // closed.
  if (key == "sw_valve") return outputs({{"flow", num((bool_of(in, "open") ? 1 : 0.1) * *number_of(in, "x"))}});
  if (key == "sw_count") return outputs({{"y", num(std::pow(*number_of(in, "n"), 2))}});
  if (key == "sw_lists") {
    double total = 0;
    // Matrix entries weigh ten times as much as list entries, so the total shows which input
    // moved: w = 1, 2 with a matrix row 1 2 gives 3 + 30 = 33. A missing w or M throws here
    // instead of being refused.
    for (double v : std::get<CoercedInput::Vector>(in.at("w").value).values) total += v;
    for (const auto& row : std::get<CoercedInput::Matrix>(in.at("M").value).rows)
      for (double v : row) total += 10 * v;
    return outputs({{"total", num(total)}});
  }
  if (key == "sw_shapes") {
    // Shifts capital letters three places on and wraps at the end: Y is 24, 24 + 3 = 27, and 27 %
    // 26 = 1 gives B. Small letters, digits and spaces stay as typed.
    std::string code = text_of(in, "s");
    for (char& c : code)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 3) % 26);
    json::Array k;
    // K does not depend on the message; it is the fixed matrix with rows 4, -1 and -1, 4.
    for (int r = 0; r < 2; ++r) {
      json::Array row;
      for (int c = 0; c < 2; ++c) row.push_back(num(r == c ? 4 : -1));
      k.push_back(std::move(row));
    }
    return outputs({{"code", json::Value(code)}, {"K", std::move(k)}});
  }
  // An unknown key is reported as not handled, which is a different outcome from a refusal.
  return {NativeOutcome::NotHandled{}};
}

inline const SubjectModel& model() {
  // Built on first use and shared by later requests. A pack that does not load is reported as a
  // test failure once, during this first build, and leaves the model with an empty pack.
  static const SubjectModel m = [] {
    PackResult loaded = load_pack_text(kPack);
    if (!loaded.ok()) ADD_FAILURE() << loaded.error;
    SubjectModel s;
    if (loaded.pack) s.pack = std::move(*loaded.pack);
    s.procedures = &run_sweep_toy;
    return s;
  }();
  return m;
}

inline InputValue text(std::string s) { return InputValue{std::move(s)}; }
inline InputValue flag(bool b) { return InputValue{json::Value(b)}; }

// One request as the answer figures see it after the base solve: the budget (clock off, so the
// tests do not depend on time), the base answer and the generic figure context over it.
struct Request {
  // The constructor relies on this order: inputs is filled before the base solve reads it, and
  // budget exists before context stores its address.
  SolveInputs inputs;
  FigureBudget budget;
  std::optional<Answer> base;
  GenericFigureContext context;

  // The evaluations limit includes the base solve, which uses one: a limit of 3 leaves 2 for the
  // figure. Without a value no limit is passed on.
  Request(std::string key, SolveInputs in, std::optional<std::uint64_t> evaluations = std::nullopt)
      : inputs(std::move(in)),
        budget(make_figure_budget(model(), key, std::nullopt, evaluations, std::nullopt, false)) {
    base = solve_for_figure(budget, inputs);
    EXPECT_TRUE(base.has_value()) << key;
    // A failed base solve has already been reported by the line above, and the context then stays
    // at its defaults, without a budget.
    if (!base) return;
    context = build_generic_figure_context(model(), key, *base, answer_outputs(model(), key, *base), inputs);
    context.budget = &budget;
    context.key_for_ids = key;
    // The ids use hyphens where the key has underscores, so sw_pipe becomes sw-pipe.
    std::replace(context.key_for_ids.begin(), context.key_for_ids.end(), '_', '-');
    // Drops the value logged by the base solve. The log is shared, so making a second Request also
    // clears what an earlier one has logged; check calls() before building the next.
    calls().clear();
  }
  // context.budget points into this same object, so a copy would keep using the budget of the
  // original. Deleting the copy operations also leaves the type without a move.
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Computed afresh from the context at each call, so changes a test makes to the context
  // beforehand are taken into account.
  GenericFigureData data() const { return generic_figure_data(context); }
};

// The Request lives on the heap, so its address, and with it the stored budget pointer, stays the
// same while the test hands the owner around.
inline std::unique_ptr<Request> request(std::string key, SolveInputs inputs,
                                        std::optional<std::uint64_t> evaluations = std::nullopt) {
  return std::make_unique<Request>(std::move(key), std::move(inputs), evaluations);
}

}  // namespace sweep_fixture

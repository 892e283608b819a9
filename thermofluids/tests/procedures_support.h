// Helpers of the procedure tests: input maps as the solve core builds them, reading an outcome,
// the TQ_DEBUG switch and the work meter's step count.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "procedures.h"

namespace tq::test {

inline CoercedInput num(double v) { return {CoercedInput::Number{v}}; }
inline CoercedInput text(std::string v) { return {CoercedInput::Text{std::move(v)}}; }

inline CoercedInputs inputs(std::initializer_list<std::pair<std::string, CoercedInput>> entries) {
  CoercedInputs map;
  for (const auto& [symbol, value] : entries) map.insert_or_assign(symbol, value);
  return map;
}

inline bool not_handled(const NativeOutcome& o) { return std::holds_alternative<NativeOutcome::NotHandled>(o.v); }

// The refusal's message, or a marker that tells what the outcome was instead.
inline std::string refusal(const NativeOutcome& o) {
  if (const auto* r = std::get_if<NativeOutcome::Refused>(&o.v)) return r->message;
  return not_handled(o) ? "<not handled>" : "<outputs>";
}

inline const NativeOutcome::Outputs& outputs(const NativeOutcome& o) {
  static const NativeOutcome::Outputs none{{}, -1.0};
  const auto* out = std::get_if<NativeOutcome::Outputs>(&o.v);
  EXPECT_NE(out, nullptr) << "refusal: " << refusal(o);
  return out ? *out : none;
}

// An output as a double; NaN when it is missing or not a number.
inline double output(const NativeOutcome& o, std::string_view symbol) {
  for (const auto& [name, value] : outputs(o).outputs)
    if (name == symbol) return value.to_f64().value_or(std::nan(""));
  ADD_FAILURE() << "no output " << symbol;
  return std::nan("");
}

inline std::string output_symbols(const NativeOutcome& o) {
  std::string list;
  for (const auto& [name, value] : outputs(o).outputs) list += (list.empty() ? "" : ",") + name;
  return list;
}

// Sets TQ_DEBUG (to the given value) for the life of the guard, or removes it.
class DebugSwitch {
 public:
  explicit DebugSwitch(const char* value) {
    if (value) setenv("TQ_DEBUG", value, 1);
    else unsetenv("TQ_DEBUG");
  }
  ~DebugSwitch() { unsetenv("TQ_DEBUG"); }
};

// Metered steps of one call.
template <class F>
std::uint64_t steps_of(F&& f) {
  const std::uint64_t before = work_meter().counter;
  f();
  return work_meter().counter - before;
}

// Lets `allowed` more metered steps run on this thread, then restores an unlimited meter.
class MeterLimit {
 public:
  explicit MeterLimit(std::uint64_t allowed) { work_meter().limit = work_meter().counter + allowed; }
  ~MeterLimit() {
    work_meter().limit = ~std::uint64_t{0};
    work_meter().tripped = false;
  }
};

}  // namespace tq::test

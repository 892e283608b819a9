// The subject model as the engine receives it: the knowledge pack and the two hooks through which
// the subject's own code computes native procedures and draws its figures. The engine never builds
// one; the subject component fills it once per process and every caller passes it in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "coerced_input.h"
#include "figkit.h"
#include "json.h"
#include "pack.h"

namespace tq {

struct FigureContext;

// Every accepted input of one procedure call, by symbol; numbers in SI units.
using CoercedInputs = std::map<std::string, CoercedInput, std::less<>>;

struct NativeOutcome {
  // Not one of the subject's procedures, an input missing, or a failure inside the procedure.
  struct NotHandled {};
  // The inputs lie outside what the procedure computes; the message is shown unchanged.
  struct Refused {
    std::string message;
  };
  struct Outputs {
    std::vector<std::pair<std::string, json::Value>> outputs;  // in the procedure's order
    double residual = 0;  // NaN when the procedure's own check could not be evaluated
  };
  std::variant<NotHandled, Refused, Outputs> v;
};

using NativeProcedureHook = NativeOutcome (*)(std::string_view key, const CoercedInputs& inputs);
// Advances the context's evaluation count as it samples the model.
using FigureHook = std::vector<Figure> (*)(FigureContext& context);

// Either hook may be absent; callers test before calling.
struct SubjectModel {
  Pack pack;
  NativeProcedureHook procedures = nullptr;
  FigureHook figures = nullptr;
};

}  // namespace tq

// Stand-in for the solve core's subject model types until they are part of the engine.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "coerced_input.h"
#include "json.h"

namespace tq {
struct NativeOutcome {
  struct NotHandled {};
  struct Refused {
    std::string message;
  };
  struct Outputs {
    std::vector<std::pair<std::string, json::Value>> values;
    double residual;
  };
  std::variant<NotHandled, Refused, Outputs> state;
};
using NativeInputs = std::unordered_map<std::string, CoercedInput>;
}  // namespace tq

// Stand-in for the solve core's subject model types until they are part of the engine.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "coerced_input.h"
#include "json.h"

namespace tq {
using CoercedInputs = std::map<std::string, CoercedInput, std::less<>>;
struct NativeOutcome {
  struct NotHandled {};
  struct Refused {
    std::string message;
  };
  struct Outputs {
    std::vector<std::pair<std::string, json::Value>> outputs;
    double residual = 0;
  };
  std::variant<NotHandled, Refused, Outputs> v;
};
}  // namespace tq

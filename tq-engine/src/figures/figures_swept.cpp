// Writing a swept value back into a sample request, and keeping node names of a network from being
// swept as quantities.
#include <cmath>

#include "figures_candidates.h"
#include "figures_labels.h"
#include "num.h"

namespace tq {

SolveInputs inputs_with_swept_value(const SolveInputs& inputs, const SweepCandidate& candidate, double x) {
  return override_input(inputs, candidate.name, swept_value_text(candidate, x));
}

bool not_a_node_name(const std::vector<std::string>& node_names, const std::vector<InputSpec>& specs,
                     const SweepCandidate& candidate) {
  const double v = candidate.stated;
  bool matched = false;
  if (std::isfinite(v) && v == std::trunc(v)) {
    std::int64_t whole = 0;
    if (v >= 9223372036854775807.0) whole = INT64_MAX;
    else if (v <= -9223372036854775808.0) whole = INT64_MIN;
    else whole = static_cast<std::int64_t>(v);
    const std::string text = format_py_int(whole);
    for (const std::string& node : node_names) matched = matched || node == text;
  }
  for (const InputSpec& spec : specs) {
    if (spec.name != candidate.name) continue;
    return !(matched && (spec.kind == "number" || spec.kind == "vector"));
  }
  return true;
}

}  // namespace tq

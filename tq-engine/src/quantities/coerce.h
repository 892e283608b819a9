// Coercion of one raw procedure input to the type its declaration asks for ("text", "choice",
// "boolean", "integer", "vector", "matrix", "edges"), or the short clause that says why not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coerced_input.h"
#include "input_value.h"
#include "pack.h"

namespace tq {

// A message is the whole clause, "x: ..." without a final full stop. Without one, the value is
// of a kind the type cannot read at all, and the caller words the refusal.
struct CoerceFailure {
  std::optional<std::string> message;
  bool kind_mismatch() const { return !message.has_value(); }
};

struct CoerceResult {
  std::optional<CoercedInput> value;
  CoerceFailure failure;
  bool ok() const { return value.has_value(); }
};

// Pure: the raw value is only read. "number" is not coerced here: the solve core reads those
// with their units.
CoerceResult coerce_inputs(const ProcedureInput& input, const InputValue& value);

// Optional sign, digits with "," and "_" between them: "1,000", "−5", "1_000".
bool is_whole_number_text(std::string_view text);

// A decimal float, "inf" or "nan", with an optional sign and "_" between digits.
std::optional<double> parse_number_text(std::string_view text);

// The pieces of "[1, 2; 3]" or "1 2 3": split at commas, semicolons and white space.
std::vector<std::string_view> split_vector_text(std::string_view text);

}  // namespace tq

// The two written forms of the automation's JSON beyond the compact one: measured numbers (32-bit
// floats, shortest text, whole values keeping ".0") and the indented form that files are written in.
#pragma once

#include <cstdint>
#include <string>

#include "json.h"

namespace velkor {

// The shortest decimal text that reads back to the same 32-bit float, ".0" kept on whole values;
// null when not finite.
tq::json::Value measured_number(float value);
// Rounded to a whole number, halves away from zero, then written as a measured number.
tq::json::Value rounded_measure(float value);
tq::json::Value count_number(std::uint64_t value);

// Two blanks of indentation per level, no final line feed.
std::string write_pretty(const tq::json::Value& value);

}  // namespace velkor

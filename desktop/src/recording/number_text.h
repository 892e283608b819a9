// The number texts of the recording's SVG documents, frame keys and digests: exact shortest forms,
// fixed decimals rounded half away from zero, hexadecimal digests.
#pragma once

#include <cstdint>
#include <string>

namespace velkor {

// The shortest decimal text that reads back to the same 32-bit float ("70", "1.3333334").
std::string shortest_float_text(float value);
// value with exactly `decimals` decimals, halves away from zero ("12.5", "0.000").
std::string fixed_text(double value, int decimals);
// round() of the recording: 32-bit floats, halves away from zero.
float round_half_away(float value);
// Sixteen lower-case hexadecimal digits (digests and cache keys).
std::string hex16(std::uint64_t value);

}  // namespace velkor

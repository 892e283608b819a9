// The number words of the action language: one decimal grammar for every single- and
// double-precision argument (sizes, points, seconds, waits, holds) and one for whole numbers
// (indexes, frame rates, milliseconds), so that every reader accepts the same spellings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velkor {

// An optional sign ("+" or "-"), then digits with an optional fraction (".5" and "5." count) and
// an optional exponent, or the words inf, infinity and nan in any case. No white space. A value
// beyond the type's range is infinite, one below it zero. The callers decide about finiteness.
std::optional<double> read_decimal_f64(std::string_view text);
std::optional<float> read_decimal_f32(std::string_view text);

// Decimal digits with an optional leading "+", fitting in 64 bits.
std::optional<std::uint64_t> read_whole_number(std::string_view text);

}  // namespace velkor

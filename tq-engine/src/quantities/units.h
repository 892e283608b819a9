// Unit texts ("kg·m²/s²", "J/(kg*K)", "°C") read into exact dimension exponents, a factor to SI
// and an additive offset; also the exact exponent texts ("-2", "1/2", "0.5") of quantity kinds.
// Every operation is a pure function of its text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// An exact fraction in lowest terms with a positive denominator; zero is 0/1.
struct Ratio {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  bool operator==(const Ratio&) const = default;
};

// Reduced n/d; nothing when d is zero or the reduced fraction does not fit 64-bit integers.
std::optional<Ratio> make_ratio(std::int64_t n, std::int64_t d);
std::optional<Ratio> ratio_add(Ratio a, Ratio b);
std::optional<Ratio> ratio_sub(Ratio a, Ratio b);
std::optional<Ratio> ratio_mul(Ratio a, Ratio b);

// "3", "-2", "1/2".
std::string format_ratio(Ratio r);

// "-1/2", "1/-2", " 7 ", "0.25", "-1.5", ".5", "2."; nothing for anything else.
std::optional<Ratio> parse_ratio_text(std::string_view text);

// Exponents in the order mass, length, time, current, temperature, amount, luminous intensity,
// angle.
inline constexpr std::size_t kDimensionCount = 8;
using Dimensions = std::array<Ratio, kDimensionCount>;

// A value v in this unit is v * factor + offset in SI; a difference leaves the offset out.
struct Unit {
  Dimensions dims{};
  double factor = 1.0;
  double offset = 0.0;
};

struct UnitEntry {
  std::array<std::int64_t, kDimensionCount> exponents{};
  double factor = 1.0;
  bool prefixable = false;
};

struct UnitResult {
  std::optional<Unit> unit;
  std::string error;
  bool ok() const { return unit.has_value(); }
};

// The entry point: a unit text as a user or the pack writes it.
UnitResult parse_unit_expr(std::string_view text);

// The named units; exact, case-sensitive names.
std::optional<UnitEntry> lookup_unit_name(std::string_view name);

// The replacement of one character before tokenising: "²" -> "^2", "·" -> "*", "−" -> "-".
std::string normalise_unit_char(char32_t c);

// Every exponent multiplied by r; nothing when an exponent leaves the 64-bit range.
std::optional<Unit> scale_unit_exponents(const Unit& unit, Ratio r);

// The recursive reading of a token list; both advance `position`. `text` is the caller's whole
// text, for messages.
UnitResult read_unit_product(std::span<const std::string> tokens, std::size_t& position,
                             std::string_view text);
UnitResult read_unit_term(std::span<const std::string> tokens, std::size_t& position,
                          std::string_view text);

}  // namespace tq

// Number texts that must be exact and the same on every run: frame keys are compared as texts.
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velkor {

std::string shortest_float_text(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string fixed_text(double value, int decimals) {
  if (!std::isfinite(value)) return "nan";
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(value * scale);  // std::round: halves away from zero
  // Printing the already rounded value leaves printf no half to round its own way.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, scaled / scale);
  std::string text = buffer;
  if (text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

float round_half_away(float value) { return std::round(value); }

std::string hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace velkor

// Input coercion of arbitrary texts and JSON values for each declared input type.
// Byte 0 picks the type, byte 1 how the value arrives (text, JSON, integer, float) and which
// limits the declaration carries; the rest is the value.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "coerce.h"

namespace {

// Byte 0 modulo 8 indexes this list, so 10 picks "boolean"; reordering the entries changes what
// stored inputs exercise.
constexpr std::array<const char*, 8> kTypes = {"text",    "choice", "boolean", "integer",
                                               "vector",  "matrix", "edges",   "number"};

tq::ProcedureInput declaration(std::uint8_t type, std::uint8_t limits) {
  tq::ProcedureInput in;
  in.symbol = "x";
  in.type = kTypes[type % kTypes.size()];
  in.choices = {"counterflow", "parallel", "Ω-shell"};
  // Bits 0 and 1 of this byte are left to value_of, so limits and form vary independently: 0x15
  // means a JSON value with min_length 2 and a minimum of -1.5, still required.
  if (limits & 0x04) in.min_length = 2;
  if (limits & 0x08) in.max_length = 3;
  if (limits & 0x10) in.min = tq::InputLimit{-1.5, "-1.5"};
  if (limits & 0x20) in.max = tq::InputLimit{1e6, "1000000.0"};
  in.required = (limits & 0x40) == 0;
  return in;
}

tq::InputValue value_of(std::uint8_t form, std::string_view rest) {
  switch (form % 4) {
    case 1: {
      tq::json::ParseResult r = tq::json::parse(rest);
      if (r.ok()) return tq::json_to_input(*r.value);
      // Text that does not parse as JSON still reaches the coercion, as plain text.
      return tq::InputValue{std::string(rest)};
    }
    case 2: {
      std::int64_t i = 0;
      // Fewer than eight bytes leave the remaining ones zero, and bytes past the eighth are
      // ignored.
      std::memcpy(&i, rest.data(), std::min(rest.size(), sizeof i));
      return tq::InputValue{i};
    }
    case 3: {
      double d = 0;
      // The raw bits may form a NaN or an infinity, so those reach the coercion too.
      std::memcpy(&d, rest.data(), std::min(rest.size(), sizeof d));
      return tq::InputValue{d};
    }
    default: return tq::InputValue{std::string(rest)};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const tq::ProcedureInput input = declaration(data[0], data[1]);
  const tq::CoerceResult result = tq::coerce_inputs(input, value_of(data[1], rest));
  // A failure may carry no message at all, but one that is present must not be empty.
  if (!result.ok() && result.failure.message && result.failure.message->empty()) std::abort();
  tq::is_whole_number_text(rest);
  tq::parse_number_text(rest);
  tq::split_vector_text(rest);
  return 0;
}

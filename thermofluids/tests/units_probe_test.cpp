// tq-probe's unit subcommand: one JSON line with factor, offset and the exponents as texts, or
// the reader's message.
#include <gtest/gtest.h>

#include "probe_commands.h"

namespace {

// The line printed; the exit code must be 0 for a unit and 1 for an error line.
std::string probe_unit(std::string_view text) {
  std::vector<std::string_view> args = {"unit", text};
  std::string out, err;
  const int code = tq::probe::run_probe(args, out, err);
  EXPECT_EQ(code, out.starts_with(R"({"error")") ? 1 : 0) << text << ": " << out << err;
  return out;
}

}  // namespace

TEST(UnitProbe, PrintsTheParsedUnitOrItsError) {
  EXPECT_EQ(probe_unit("cm^3"),
            R"({"factor":1.0000000000000002e-6,"offset":0.0,"dim":["0","3","0","0","0","0","0","0"]})"
            "\n");
  EXPECT_EQ(probe_unit("\u00B0C"),
            R"({"factor":1.0,"offset":273.15,"dim":["0","0","0","0","1","0","0","0"]})"
            "\n");
  EXPECT_EQ(probe_unit("J/(kg\u00B7K)"),
            R"({"factor":1.0,"offset":0.0,"dim":["0","2","-2","0","-1","0","0","0"]})"
            "\n");
  EXPECT_EQ(probe_unit("m^(-1/2)"),
            R"({"factor":1.0,"offset":0.0,"dim":["0","-1/2","0","0","0","0","0","0"]})"
            "\n");
  EXPECT_EQ(probe_unit("m^9223372036854775807*m^9223372036854775807"),
            R"({"error":"not a unit: m^9223372036854775807*m^9223372036854775807"})"
            "\n");
}

// A unit too large or too small for a double converts no value: km^200 would be infinity, pm^30
// zero. The ends that still fit are units.
TEST(UnitProbe, RefusesAUnitWhoseFactorIsNotFiniteAndNonZero) {
  for (const char* text : {"km^200", "Gm^40", "pm^30", "(km^200)/(km^200)", "Gm^20*Gm^20"})
    EXPECT_EQ(probe_unit(text), "{\"error\":\"not a unit: " + std::string(text) + "\"}\n");
  EXPECT_EQ(probe_unit("km^100"),
            R"({"factor":1e+300,"offset":0.0,"dim":["0","100","0","0","0","0","0","0"]})"
            "\n");
}

// Bytes that are not UTF-8 are echoed as U+FFFD: the line is always UTF-8 JSON.
TEST(UnitProbe, WritesInvalidBytesAsReplacementCharacters) {
  EXPECT_EQ(probe_unit("k\xff\xfem"), "{\"error\":\"not a unit: k\uFFFD\uFFFDm\"}\n");
  EXPECT_EQ(probe_unit("\xe2\x82 m"), "{\"error\":\"not a unit: \uFFFD\uFFFD m\"}\n");
}

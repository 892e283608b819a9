// tq-probe's unit subcommand: one JSON line with factor, offset and the exponents as texts, or
// the reader's message.
#include <gtest/gtest.h>

#include "probe_commands.h"

namespace {

std::string probe_unit(std::string_view text) {
  std::vector<std::string_view> args = {"unit", text};
  std::string out, err;
  EXPECT_EQ(tq::probe::run_probe(args, out, err), 0) << err;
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

// tq-probe's native subcommand: one JSON line with the procedure hook's outcome.
#include <gtest/gtest.h>

#include "probe_commands.h"

namespace {

// Runs the native subcommand in-process and returns its standard output. The exit code is checked
// here for each call, so the tests compare only the text.
std::string probe_native(std::string_view key, std::string_view inputs) {
  std::vector<std::string_view> args = {"native", key, inputs};
  std::string out, err;
  // An error line exits 1, every other line 0.
  const int code = tq::probe::run_probe(args, out, err);
  // The tested prefix is the opening {"error" alone, so a refused or not_handled outcome must
  // still exit 0.
  EXPECT_EQ(code, out.starts_with(R"({"error")") ? 1 : 0) << out << err;
  return out;
}

}  // namespace

TEST(NativeProbe, PrintsOutputsAndResidualOrTheRefusal) {
  // The whole line is compared as text, so key order, the digits of each number and the closing
  // newline all count.
  EXPECT_EQ(probe_native("colebrook_friction_factor", R"({"Re":100000,"eD":0.0002})"),
            R"({"outcome":"outputs","outputs":{"f":0.01900543522195957},"residual":0.0})"
            "\n");
  EXPECT_EQ(probe_native("stoichiometric_air_fuel_ratio", R"({"fuel":"methane"})"),
            R"({"outcome":"outputs","outputs":{"afr_stoich":17.120319142305053,"o2_moles":2.0,"air_moles":9.52},)"
            R"("residual":0.0})"
            "\n");
  EXPECT_EQ(probe_native("equivalence_ratio", R"({"fuel":"methane","afr":0})"),
            R"({"outcome":"refused","message":"the air-fuel ratio must be positive"})"
            "\n");
  // This key is only the beginning of equivalence_ratio; keys must match whole, so it reaches no
  // procedure.
  EXPECT_EQ(probe_native("equivalence", R"({"fuel":"methane","afr":20})"), R"({"outcome":"not_handled"})" "\n");
}

TEST(NativeProbe, InputsThatDoNotReadAreReported) {
  EXPECT_EQ(probe_native("lmtd", "[1, 2]"), R"({"error":"the inputs must be a JSON object"})" "\n");
  EXPECT_EQ(probe_native("lmtd", R"({"Th_in": null})"),
            R"({"error":"input Th_in is not a number, text, boolean or list of numbers"})"
            "\n");
  // The JSON breaks off after the brace. Only the opening of the error is tested, which leaves the
  // wording of the message free.
  EXPECT_NE(probe_native("lmtd", "{").find(R"({"error":")"), std::string::npos);
}

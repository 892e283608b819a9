// tq-probe solve: the JSON answer of one request on the built-in pack, one line.
#include <gtest/gtest.h>

#include "json.h"
#include "pack_data.h"
#include "probe_commands.h"

namespace {

std::string probe_solve(std::string_view request) {
  std::vector<std::string_view> args = {"solve", request};
  std::string out, err;
  EXPECT_EQ(tq::probe::run_probe(args, out, err), 0) << err;
  EXPECT_TRUE(out.ends_with("\n"));
  return out;
}

TEST(SolveProbe, HydrostaticPressureWithTheGravityDefault) {
  const std::string out =
      probe_solve(R"({"key":"hydrostatic_gauge_pressure","inputs":{"rho":"1000 kg/m^3","h":"12 m"}})");
  const tq::json::ParseResult r = tq::json::parse(out);
  ASSERT_TRUE(r.ok()) << out;
  std::vector<std::string> keys;
  for (const auto& m : r.value->as_object()->members) keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"outcome", "message", "value", "unit", "solved_for", "si", "target", "phrase",
                                            "assumptions", "name", "equation"}));
  EXPECT_TRUE(out.starts_with(R"({"outcome":"SOLVED","message":"","value":117679.8,"unit":"Pa","solved_for":"P",)"
                              R"("si":[["rho",1000.0],["h",12.0],["g",9.80665]],"target":"P",)"))
      << out;

  const tq::PackResult pack = tq::load_pack();
  ASSERT_TRUE(pack.ok());
  const tq::Relation* relation = tq::find_capability_record(pack.pack->relations, "hydrostatic_gauge_pressure");
  ASSERT_NE(relation, nullptr);
  std::string gravity;
  for (const tq::RelationSymbol& s : relation->symbols)
    if (s.name == "g") gravity = s.default_value.value().assumption.value();
  bool assumed = false;
  for (const tq::json::Value& a : *r.value->get("assumptions")->as_array()) assumed |= *a.as_string() == gravity;
  EXPECT_TRUE(assumed) << out;
}

TEST(SolveProbe, RequestThatIsNotJson) {
  EXPECT_TRUE(probe_solve("{oops").starts_with(R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"));
}

}  // namespace

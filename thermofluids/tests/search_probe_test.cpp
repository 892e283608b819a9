// tq-probe's search subcommand over the built-in pack: one compact JSON array line, best first.
#include <gtest/gtest.h>

#include "json.h"
#include "probe_commands.h"

namespace {

std::string probe_search(std::string_view text, std::string_view limit) {
  std::vector<std::string_view> args = {"search", text, limit};
  std::string out, err;
  // An error line exits 1, every other line 0.
  const int code = tq::probe::run_probe(args, out, err);
  EXPECT_EQ(code, out.starts_with(R"({"error")") ? 1 : 0) << out << err;
  return out;
}

}  // namespace

TEST(SearchProbe, RanksTheBuiltInCapabilities) {
  EXPECT_EQ(probe_search("", "5"), "[]\n");
  EXPECT_EQ(probe_search("reynolds", "0"), "[]\n");
  EXPECT_EQ(probe_search("x", "five"), "{\"error\":\"the limit is not a whole number: five\"}\n");

  const std::string line = probe_search("reynlds numb", "5");
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  const tq::json::ParseResult parsed = tq::json::parse(line);
  ASSERT_TRUE(parsed.ok()) << line;
  const tq::json::Array& hits = *parsed.value->as_array();
  ASSERT_FALSE(hits.empty());
  EXPECT_LE(hits.size(), 5u);
  EXPECT_NE(hits[0].get("key")->as_string()->find("reynolds"), std::string::npos) << line;
  for (const char* member : {"key", "name", "kind", "topic", "score", "snippet"})
    EXPECT_TRUE(hits[0].get(member)) << member;
}

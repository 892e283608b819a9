// tq-probe ask: the ask reply of one question on the built-in model, one line of JSON.
#include <gtest/gtest.h>

#include "json.h"
#include "probe_commands.h"

namespace {

tq::json::Value probe_ask(std::string_view question) {
  std::vector<std::string_view> args = {"ask", question};
  std::string out, err;
  EXPECT_EQ(tq::probe::run_probe(args, out, err), 0) << err;
  EXPECT_TRUE(out.ends_with("\n"));
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  tq::json::ParseResult r = tq::json::parse(out);
  EXPECT_TRUE(r.ok()) << out;
  return r.ok() ? std::move(*r.value) : tq::json::Value();
}

TEST(AskProbe, OverlongQuestionIsRefused) {
  const tq::json::Value r = probe_ask(std::string(2001, 'x'));
  EXPECT_EQ(tq::json::write(r), R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
                                R"("message":"The question is longer than 2000 characters."})");
}

}  // namespace

// tq-probe's argument handling: usage errors exit 2 with a message on standard error.
#include <gtest/gtest.h>

#include "probe_commands.h"

using tq::probe::run_probe;

TEST(ProbeArguments, UsageErrors) {
  std::string out, err;
  std::vector<std::string_view> none;
  EXPECT_EQ(run_probe(none, out, err), 2);
  EXPECT_NE(err.find("usage: tq-probe"), std::string::npos);
  EXPECT_TRUE(out.empty());

  // Both strings are reused, so they are emptied to keep the search below from matching text left
  // by the first call.
  out.clear();
  err.clear();
  std::vector<std::string_view> unknown = {"frobnicate"};
  EXPECT_EQ(run_probe(unknown, out, err), 2);
  EXPECT_NE(err.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST(ProbeArguments, EveryCommandChecksItsArgumentCount) {
  for (const auto& c : tq::probe::probe_commands()) {
    std::string out, err;
    // One entry for the command name and one argument more than the command takes: with max_args 2
    // the list has 4 entries, the name and three arguments.
    std::vector<std::string_view> args(c.max_args + 2, "x");
    args[0] = c.name;
    EXPECT_EQ(run_probe(args, out, err), 2) << c.name;
  }
}

// The question reader on the real model where the fixture model is too small to show it: the
// diagnostic print stops at eight readings, and the units of an exchanger's values (W/K) are not
// read as a division the question asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ask_entry.h"
#include "json.h"
#include "subject_model.h"

namespace {

std::string text_of(const tq::json::Value& reply, std::string_view key) {
  const tq::json::Value* v = reply.get(key);
  if (v == nullptr) return "<missing>";
  if (const std::string* s = v->as_string()) return *s;
  return tq::json::write(*v);
}

TEST(AskModel, DiagnosticLinesStopAtEightReadings) {
  const char* question = "What is the heat transfer rate?";
  setenv("TQ_ASK_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), question);
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("TQ_ASK_DEBUG");
  // No reading is complete, so every other reading is named as an alternative: more than eight.
  ASSERT_EQ(text_of(reply, "outcome"), "NEEDS_INPUT");
  const tq::json::Value* alternatives = reply.get("alternatives");
  ASSERT_TRUE(alternatives != nullptr && alternatives->as_array() != nullptr);
  ASSERT_GE(alternatives->as_array()->size() + 1, 9u);
  std::size_t lines = 0;
  for (char c : err) lines += c == '\n';
  EXPECT_EQ(lines, 8u) << err;
  EXPECT_EQ(err.rfind(text_of(reply, "capability"), 0), 0u) << err;  // the first line is the best reading
}

TEST(AskModel, UnitsWithASlashDoNotMakeAnExchangerQuestionIncomplete) {
  const tq::json::Value reply = tq::ask_question(
      tq::subject_model(),
      "Find the heat transfer rate of a counterflow heat exchanger with C_hot = 2000 W/K, C_cold = 1500 W/K, "
      "UA = 1000 W/K, Th_in = 400 K and Tc_in = 300 K.");
  EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << tq::json::write(reply);
  EXPECT_EQ(text_of(reply, "reading"), "reader");
  EXPECT_EQ(text_of(reply, "capability"), "hx_effectiveness_ntu");
  EXPECT_EQ(text_of(reply, "target"), "Q");
  EXPECT_EQ(text_of(reply, "inputs"),
            R"({"C_hot":"2000 W/K","C_cold":"1500 W/K","UA":"1000 W/K","Th_in":"400 K","Tc_in":"300 K",)"
            R"("arrangement":"counterflow"})");
}

}  // namespace

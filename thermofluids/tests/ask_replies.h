// What the reader tests read from an ask reply: a text member, the solved value, and the check
// that a question is solved as a given capability, target and value.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "ask_entry.h"
#include "json.h"
#include "subject_model.h"

namespace ask_replies {

// The member's text, or empty when it is absent or not text.
inline std::string member(const tq::json::Value& v, std::string_view key) {
  const tq::json::Value* m = v.get(key);
  return m != nullptr && m->as_string() != nullptr ? *m->as_string() : std::string();
}

// The value of a solved answer, or none.
inline std::optional<double> solved_value(const tq::json::Value& reply) {
  const tq::json::Value* answer = reply.get("answer");
  const tq::json::Value* v = answer == nullptr ? nullptr : answer->get("value");
  return v == nullptr ? std::nullopt : v->to_f64();
}

// A question and the answer it must be solved with.
struct Solved {
  const char* question;
  const char* capability;
  const char* target;
  double value;
};

// The value a reply gives for the asked symbol: the solved value when it was solved for that
// symbol, else the row of that name among a procedure's output values.
inline std::optional<double> value_of(const tq::json::Value& reply, std::string_view target) {
  const tq::json::Value* answer = reply.get("answer");
  if (answer == nullptr) return std::nullopt;
  if (member(*answer, "solved_for") == target) return solved_value(reply);
  const tq::json::Value* rows = answer->get("values");
  if (rows == nullptr || rows->as_array() == nullptr) return std::nullopt;
  for (const tq::json::Value& row : *rows->as_array()) {
    const tq::json::Array* cells = row.as_array();
    if (cells != nullptr && cells->size() >= 2 && (*cells)[0].as_string() != nullptr && *(*cells)[0].as_string() == target)
      return (*cells)[1].to_f64();
  }
  return std::nullopt;
}

// The question is solved with the capability and target, and the value is the asked symbol's
// (for a procedure, any of its outputs).
inline void expect_solved(const Solved& c) {
  const tq::json::Value reply = tq::ask_question(tq::subject_model(), c.question);
  SCOPED_TRACE(std::string(c.question) + " -> " + member(reply, "outcome") + " " + member(reply, "capability") + ": " +
               member(reply, "message"));
  ASSERT_EQ(member(reply, "outcome"), "SOLVED");
  EXPECT_EQ(member(reply, "capability"), c.capability);
  EXPECT_EQ(member(reply, "target"), c.target);
  const std::optional<double> got = value_of(reply, c.target);
  ASSERT_TRUE(got.has_value());
  EXPECT_NEAR(*got, c.value, 1e-9 * std::fabs(c.value));
}

}  // namespace ask_replies

// What the reader tests read from an ask reply: a text member and the solved value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json.h"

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

}  // namespace ask_replies

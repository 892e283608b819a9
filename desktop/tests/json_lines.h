// The program's result lines, one JSON value a line, as the run and step tests read them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "json.h"

namespace velkor::testing {

// Every line parsed; a line that is not JSON fails the test and is left out.
inline std::vector<tq::json::Value> json_lines(const std::string& out) {
  std::vector<tq::json::Value> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    auto parsed = tq::json::parse(out.substr(start, end - start));
    EXPECT_TRUE(parsed.ok()) << out.substr(start, end - start);
    if (parsed.ok()) lines.push_back(*parsed.value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A key's value written compactly, or "<absent>".
inline std::string key_text(const tq::json::Value& line, std::string_view key) {
  const tq::json::Value* value = line.get(key);
  return value ? tq::json::write(*value) : "<absent>";
}

}  // namespace velkor::testing

// Formula trees: every message of the validation, and the first failure of a depth-first walk.
#include <gtest/gtest.h>

#include "math_stub_fonts.h"
#include "math_tree.h"

namespace velkor::math {
namespace {

using testing::tree;

// Runs a table of JSON trees through check_math_tree and compares the outcome with the expected
// message, then checks the JSON that make_group_node builds. Each entry is parsed by the stub
// header's tree(), which throws on text that is not JSON, so the entries must be valid JSON even
// where the formula is wrong. The messages are compared word for word.
struct Case {
  const char* json;
  const char* message;  // "" when the tree is sound
};

TEST(MathTree, MessagesOfTheCheck) {
  // Several entries fix the order of checks. A matrix looks at its rows before its delimiters, so
  // ["y"] is reported although 1 and 2 are not texts. Too few arguments make "f" an unknown node,
  // while "i" without one reports its missing text. Extra arguments are ignored for "i", "f" and
  // "q" but not for "^".
  const Case cases[] = {
      {"[]", "not a node: []"},
      {"5", "not a node: 5"},
      {"[1, \"x\"]", "not a node: [1,\"x\"]"},
      {"{\"a\": 1}", "not a node: {\"a\":1}"},
      {"[\"x\"]", "unknown node x with 0 arguments"},
      {"[\"f\", [\"n\", \"1\"]]", "unknown node f with 1 arguments"},
      {"[\"^\", [\"i\", \"a\"], [\"i\", \"b\"], [\"i\", \"c\"]]", "unknown node ^ with 3 arguments"},
      {"[\"^_\", [\"i\", \"a\"], [\"i\", \"b\"]]", "unknown node ^_ with 2 arguments"},
      {"[\"L\", \"∑\", null]", "unknown node L with 2 arguments"},
      {"[\"a\", \"hat\"]", "unknown node a with 1 arguments"},
      {"[\"d\", \"(\", \")\"]", "unknown node d with 2 arguments"},
      {"[\"q\"]", "unknown node q with 0 arguments"},
      {"[\"m\", [], \"(\"]", "unknown node m with 2 arguments"},
      {"[\"G\", []]", "unknown node G with 1 arguments"},
      {"[\"i\"]", "i: text"},
      {"[\"i\", 3]", "i: text"},
      {"[\"t\", null]", "t: text"},
      {"[\"i\", \"x\", 5]", ""},
      {"[\"g\"]", "g: row"},
      {"[\"g\", \"x\"]", "g: row"},
      {"[\"g\", []]", ""},
      {"[\"s\", \"1\"]", "s: em"},
      {"[\"s\", null]", "s: em"},
      {"[\"s\", 1e999]", "s: em"},
      {"[\"s\"]", "s: em"},
      {"[\"s\", -0.5]", ""},
      {"[\"L\", \"∑\", null, null]", ""},
      {"[\"L\", 7, null, null]", "L: text"},
      {"[\"L\", \"∑\", [\"x\"], null]", "unknown node x with 0 arguments"},
      {"[\"a\", 1, [\"i\", \"x\"]]", "a: text"},
      {"[\"d\", \"(\", 2, [\"i\", \"x\"]]", "d: text"},
      {"[\"m\", [[[\"n\", \"1\"]], 3], \"(\", \")\"]", "m: row"},
      {"[\"m\", 3, \"(\", \")\"]", "m: rows"},
      {"[\"m\", [], \"(\", 5]", "m: text"},
      {"[\"m\", [], \"(\", \")\"]", ""},
      {"[\"m\", [[[\"y\"]]], 1, 2]", "unknown node y with 0 arguments"},
      {"[\"g\", [[\"x\"], [\"i\"]]]", "unknown node x with 0 arguments"},
      {"[\"f\", [\"n\", \"1\"], [\"n\", \"2\"], \"junk\"]", ""},
      {"[\"f\", [\"n\", \"1\"], [\"i\"]]", "i: text"},
      {"[\"q\", [\"n\", \"2\"], [\"n\", \"3\"], \"more\"]", ""},
      {"[\"q\", [\"n\", \"2\"], [\"i\"]]", "i: text"},
      {"[\"_\", [\"i\", \"x\"], [\"g\", [[\"s\", \"w\"]]]]", "s: em"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> message = check_math_tree(tree(c.json));
    // EXPECT rather than ASSERT, so one wrong message does not hide the entries after it.
    EXPECT_EQ(message.value_or(""), c.message) << c.json;
  }
}

TEST(MathTree, GroupNodeWrapsItsNodes) {
  EXPECT_EQ(tq::json::write(make_group_node({tree("[\"n\",\"1\"]"), tree("[\"i\",\"x\"]")})),
            "[\"g\",[[\"n\",\"1\"],[\"i\",\"x\"]]]");
  // No nodes still give a group with an empty row, which the table above accepts as sound.
  EXPECT_EQ(tq::json::write(make_group_node({})), "[\"g\",[]]");
}

}  // namespace
}  // namespace velkor::math

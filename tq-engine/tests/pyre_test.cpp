// The regular-expression module: Python syntax translated for the engine, the per-thread cache,
// split and fullmatch semantics, and the engine's limits.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pyre.h"

using namespace tq;

namespace {

std::shared_ptr<const CompiledPattern> compiled(std::string_view pattern, std::int64_t flags = 0) {
  auto r = compile_pattern(pattern, flags);
  if (auto* e = std::get_if<ReError>(&r)) ADD_FAILURE() << pattern << ": " << e->text;
  return std::get<std::shared_ptr<const CompiledPattern>>(r);
}

// The split pieces as texts, "None" for a group that did not take part.
std::vector<std::string> split(std::string_view pattern, std::string_view text) {
  auto r = re_split_spans(*compiled(pattern), text);
  std::vector<std::string> out;
  for (const auto& piece : std::get<std::vector<std::optional<ByteSpan>>>(r))
    out.push_back(piece ? std::string(text.substr(piece->start, piece->end - piece->start)) : "None");
  return out;
}

using Pieces = std::vector<std::string>;

}  // namespace

TEST(PyReTranslate, PythonSyntaxBecomesTheEngines) {
  struct Case { std::string_view in, out; };
  const Case cases[] = {
      {"[;,]\\s*", "[;,]\\s*"},
      {"\\d\\Z", "\\d\\z"},
      {"[\\Z]", "[\\Z]"},
      {"a$", "a(?:\\z|(?=\\n\\z))"},
      {"[$]", "[$]"},
      {"x{,3}", "x{0,3}"},
      {"x{2}", "x{2}"},
      {"x{2,}", "x{2,}"},
      {"x{2,5}y", "x{2,5}y"},
      {"x{a}", "x\\{a\\}"},
      {"x{1, 2}", "x\\{1, 2\\}"},
      {"x{}", "x\\{\\}"},
      {"x{,}", "x\\{,\\}"},
      {"x{1,2,3}", "x\\{1,2,3\\}"},
      {"x{3", "x\\{3"},
      {"a}", "a\\}"},
      {"[]a]", "[\\]a]"},
      {"[^]a]", "[^\\]a]"},
      {"[a[b]", "[a\\[b]"},
      {"[{}]", "[{}]"},
      {"[\\]]x", "[\\]]x"},
      {"\\\\$", "\\\\(?:\\z|(?=\\n\\z))"},
  };
  for (const Case& c : cases) {
    auto r = translate_py_pattern(c.in, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.in;
    EXPECT_EQ(std::get<std::string>(r), c.out) << c.in;
  }
  EXPECT_EQ(std::get<std::string>(translate_py_pattern("a$", true)), "a$");
  auto bad = translate_py_pattern("ab\\", false);
  ASSERT_TRUE(std::holds_alternative<ReError>(bad));
  EXPECT_EQ(std::get<ReError>(bad).text, "bad escape (end of pattern)");
}

TEST(PyReFlags, AllowedBitsBecomeAnInlineGroup) {
  EXPECT_EQ(std::get<std::string>(re_flag_group(0)), "");
  EXPECT_EQ(std::get<std::string>(re_flag_group(2)), "(?i)");
  EXPECT_EQ(std::get<std::string>(re_flag_group(2 + 8)), "(?im)");
  EXPECT_EQ(std::get<std::string>(re_flag_group(64 + 16 + 8 + 2)), "(?imsx)");
  for (std::int64_t bad : {1, 4, 32, 256, -1}) {
    auto r = re_flag_group(bad);
    ASSERT_TRUE(std::holds_alternative<ReError>(r)) << bad;
    EXPECT_EQ(std::get<ReError>(r).kind, ReError::Kind::Flags);
    EXPECT_EQ(std::get<ReError>(r).text, std::to_string(bad));
  }
}

TEST(PyReCompile, CachesPerThreadAndOnlySuccesses) {
  const std::size_t before = pattern_cache_size();
  auto a = compiled("(?P<x>a)(b)?(?P<w>c)");
  auto b = compiled("(?P<x>a)(b)?(?P<w>c)");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), compiled("(?P<x>a)(b)?(?P<w>c)", kReIgnoreCase).get());
  EXPECT_EQ(a->group_count, 3);
  using Names = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(a->named_groups, (Names{{"x", 1}, {"w", 3}}));
  EXPECT_EQ(a->pattern, "(?P<x>a)(b)?(?P<w>c)");
  for (auto [pattern, flags] : {std::pair{"a\\", 0}, {"(a", 0}, {"a", 1}}) {
    auto r = compile_pattern(pattern, flags);
    EXPECT_TRUE(std::holds_alternative<ReError>(r)) << pattern;
  }
  EXPECT_EQ(std::get<ReError>(compile_pattern("(a", 0)).kind, ReError::Kind::Engine);
  EXPECT_FALSE(std::get<ReError>(compile_pattern("(a", 0)).text.empty());
  EXPECT_EQ(pattern_cache_size(), before + 2);

  const CompiledPattern* mine = a.get();
  std::thread other([&] {
    EXPECT_EQ(pattern_cache_size(), 0u);
    EXPECT_NE(compiled("(?P<x>a)(b)?(?P<w>c)").get(), mine);
  });
  other.join();
}

TEST(PyReSplit, PiecesAndGroups) {
  EXPECT_EQ(split("[;,]\\s*", "A-B 4, B-C 2"), (Pieces{"A-B 4", "B-C 2"}));
  EXPECT_EQ(split("[;,]\\s*", "A-B 4"), (Pieces{"A-B 4"}));
  EXPECT_EQ(split("[;,]\\s*", "a,b,"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(split("[;,]\\s*", ""), (Pieces{""}));
  EXPECT_EQ(split("(a)|b", "xaybz"), (Pieces{"x", "a", "y", "None", "z"}));
  EXPECT_EQ(split("\\d$", "a1\n"), (Pieces{"a", "\n"}));
  EXPECT_EQ(split("\\d\\Z", "a1\n"), (Pieces{"a1\n"}));
  EXPECT_EQ(split("x{,3}y", "axxybxxxxyc"), (Pieces{"a", "bx", "c"}));
  EXPECT_EQ(split("x{a}", "1x{a}2xa3"), (Pieces{"1", "2xa3"}));
  EXPECT_EQ(split("[]a]", "1]2a3"), (Pieces{"1", "2", "3"}));
  EXPECT_EQ(split("[a[b]", "1[2b3a4"), (Pieces{"1", "2", "3", "4"}));
  // Empty matches move on one character at a time, as Python's split does.
  EXPECT_EQ(split("x*", "axbc"), (Pieces{"", "a", "", "b", "c", ""}));
  EXPECT_EQ(split("\\b", "\xC3\xA9t\xC3\xA9 a"), (Pieces{"", "\xC3\xA9t\xC3\xA9", " ", "a", ""}));
}

TEST(PyReFullmatch, WholeTextWithGroups) {
  auto p = compiled("\\s*(\\S+)\\s+(\\S+)(?:\\s+(\\d+))?\\s*");
  auto m = std::get<std::optional<GroupSpans>>(re_fullmatch_spans(*p, " A B "));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(*m, (GroupSpans{ByteSpan{0, 5}, ByteSpan{1, 2}, ByteSpan{3, 4}, std::nullopt}));
  EXPECT_FALSE(std::get<std::optional<GroupSpans>>(re_fullmatch_spans(*p, "A B C D")).has_value());
  // Alternation backtracks until the whole text is taken.
  auto alt = std::get<std::optional<GroupSpans>>(re_fullmatch_spans(*compiled("a|ab"), "ab"));
  ASSERT_TRUE(alt.has_value());
  EXPECT_EQ((*alt)[0], (ByteSpan{0, 2}));
  // "$" before a final newline still needs the newline matched by the pattern.
  EXPECT_FALSE(std::get<std::optional<GroupSpans>>(re_fullmatch_spans(*compiled("a$"), "a\n")).has_value());
}

TEST(PyReMatching, FailuresOfTheEngineAreErrors) {
  // Catastrophic backtracking stops at the match limit instead of running for ages.
  auto p = compiled("(a+)+$");
  auto r = re_split_spans(*p, std::string(40, 'a') + "b");
  ASSERT_TRUE(std::holds_alternative<ReError>(r));
  EXPECT_EQ(std::get<ReError>(r).kind, ReError::Kind::Engine);
  EXPECT_NE(std::get<ReError>(r).text.find("limit"), std::string::npos) << std::get<ReError>(r).text;
  // Text that is not UTF-8 is refused, not read past.
  auto bad = re_fullmatch_spans(*compiled("a"), "\xC3");
  EXPECT_TRUE(std::holds_alternative<ReError>(bad));
  // A long text with many separators splits within the limits.
  std::string long_text;
  for (int i = 0; i < 20000; ++i) long_text += "A-B 4, ";
  auto pieces = re_split_spans(*compiled("[;,]\\s*"), long_text);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::optional<ByteSpan>>>(pieces));
  EXPECT_EQ(std::get<std::vector<std::optional<ByteSpan>>>(pieces).size(), 20001u);
}

TEST(PyReOffsets, CodePointsNotBytes) {
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 0), 0u);
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 2), 1u);
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 3), 2u);
  EXPECT_EQ(code_point_offset("\xF0\x9F\x98\x80x", 5), 2u);
}

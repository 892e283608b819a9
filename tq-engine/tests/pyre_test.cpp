// The regular-expression module: Python syntax translated for the engine, the per-thread cache,
// split and fullmatch semantics, and the engine's limits.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "py_test_util.h"
#include "pyre.h"

using namespace tq;
using namespace tq::test;

namespace {

// A failed compile is recorded with ADD_FAILURE, which does not end the test, and None is
// returned. Patterns that are meant to fail therefore go to compile_py_pattern directly, as in the
// cache test.
PyValue compiled(std::string_view pattern, std::int64_t flags = 0) {
  PyResult<PyValue> r = compile_py_pattern(pattern, flags);
  if (!r.ok()) ADD_FAILURE() << pattern << ": " << show_error(r.error());
  return r.ok() ? r.value() : PyValue::none();
}

// The repr of the split list.
std::string split(std::string_view pattern, std::string_view text) {
  return show(py_re_split(py_compiled_pattern(compiled(pattern)), text));
}

// An engine error would make std::get throw and so fail the test; an empty optional means the text
// did not match.
std::optional<GroupSpans> fullmatch_spans(std::string_view pattern, std::string_view text) {
  return std::get<std::optional<GroupSpans>>(re_fullmatch_spans(py_compiled_pattern(compiled(pattern)), text));
}

}  // namespace

TEST(PyReTranslate, PythonSyntaxBecomesTheEngines) {
  struct Case { std::string_view in, out; };
  // Python's "$" also matches before a final newline while "\z" is the very end, hence the
  // alternation. Braces that form no valid repeat are literal and get escaped ("x{1, 2}" has a
  // space), and "{,3}" gains its lower bound 0. Inside a class "$" and braces stay, but a leading
  // "]" and an inner "[" are escaped. In the last case the first backslash escapes the second, so
  // "$" is still an anchor.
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
  // With the second argument true, "$" passes through unchanged.
  EXPECT_EQ(std::get<std::string>(translate_py_pattern("a$", true)), "a$");
  // The C++ literal ends in one backslash, an escape with nothing after it.
  auto bad = translate_py_pattern("ab\\", false);
  ASSERT_TRUE(std::holds_alternative<ReError>(bad));
  EXPECT_EQ(std::get<ReError>(bad).text, "bad escape (end of pattern)");
}

TEST(PyReFlags, AllowedBitsBecomeAnInlineGroup) {
  EXPECT_EQ(std::get<std::string>(re_flag_group(0)), "");
  EXPECT_EQ(std::get<std::string>(re_flag_group(2)), "(?i)");
  EXPECT_EQ(std::get<std::string>(re_flag_group(2 + 8)), "(?im)");
  // The letters come out in a fixed order, whatever the order of the summed bits.
  EXPECT_EQ(std::get<std::string>(re_flag_group(64 + 16 + 8 + 2)), "(?imsx)");
  // Accepted bits are 2, 8, 16 and 64. -1 has every bit set, so it includes refused ones, and the
  // error text is the whole number given.
  for (std::int64_t bad : {1, 4, 32, 256, -1}) {
    auto r = re_flag_group(bad);
    ASSERT_TRUE(std::holds_alternative<ReError>(r)) << bad;
    EXPECT_EQ(std::get<ReError>(r).kind, ReError::Kind::Flags);
    EXPECT_EQ(std::get<ReError>(r).text, std::to_string(bad));
  }
}

TEST(PyReCompile, CachesPerThreadAndOnlySuccesses) {
  // Other tests on this thread may already have filled the cache, so sizes are compared with this
  // starting value.
  const std::size_t before = pattern_cache_size();
  PyValue a = compiled("(?P<x>a)(b)?(?P<w>c)");
  // Taken after the first compile, so references that exist by then are counted and b must add
  // exactly one.
  const std::size_t shares = a.share_count();
  PyValue b = compiled("(?P<x>a)(b)?(?P<w>c)");
  EXPECT_EQ(&a.box(), &b.box());
  EXPECT_EQ(a.share_count(), shares + 1);
  // The flags are part of the cache key: the same text with another flag gives another object.
  EXPECT_NE(&a.box(), &compiled("(?P<x>a)(b)?(?P<w>c)", kReIgnoreCase).box());
  EXPECT_EQ(py_repr(a), "re.compile('(?P<x>a)(b)?(?P<w>c)')");
  const CompiledPattern& p = py_compiled_pattern(a);
  // The unnamed middle group is counted too, which is why w has number 3.
  EXPECT_EQ(p.group_count, 3u);
  using Names = std::vector<std::pair<std::string, std::size_t>>;
  EXPECT_EQ(p.named_groups, (Names{{"x", 1}, {"w", 3}}));
  EXPECT_EQ(p.flags, 0);

  struct Bad { const char* pattern; std::int64_t flags; const char* shown; };
  const Bad bad[] = {
      {"a\\", 0, "Other: re.error: bad escape (end of pattern)"},
      {"a", 1, "Unsupported: re flags 1"},
      {"a", 32, "Unsupported: re flags 32"},
      {"(a", 0, "Other: re.error: missing closing parenthesis"},
  };
  for (const Bad& c : bad) EXPECT_EQ(show(compile_py_pattern(c.pattern, c.flags)), c.shown) << c.pattern;
  // The two new entries are the pattern without flags and the one ignoring case; the repeated
  // compile and the four failures add nothing.
  EXPECT_EQ(pattern_cache_size(), before + 2);

  const PyBox* mine = &a.box();
  // The value a stays alive while the thread runs, so a different address proves a separate
  // object. The join must come before the captured locals go out of scope.
  std::thread other([&] {
    EXPECT_EQ(pattern_cache_size(), 0u);
    EXPECT_NE(&compiled("(?P<x>a)(b)?(?P<w>c)").box(), mine);
  });
  other.join();
}

TEST(PyReSplit, PiecesAndGroups) {
  struct Case { const char* pattern; std::string_view text; const char* shown; };
  // A captured group is inserted between the pieces, as None if it took no part, and a separator
  // at the end leaves an empty last piece. For "x{,3}y" on "axxybxxxxyc" the second match can take
  // three of the four x's, so the piece before it is "bx".
  const Case cases[] = {
      {"[;,]\\s*", "A-B 4, B-C 2", "['A-B 4', 'B-C 2']"},
      {"[;,]\\s*", "A-B 4", "['A-B 4']"},
      {"[;,]\\s*", "a,b,", "['a', 'b', '']"},
      {"[;,]\\s*", "", "['']"},
      {"(a)|b", "xaybz", "['x', 'a', 'y', None, 'z']"},
      {"\\d$", "a1\n", "['a', '\\n']"},
      {"\\d\\Z", "a1\n", "['a1\\n']"},
      {"x{,3}y", "axxybxxxxyc", "['a', 'bx', 'c']"},
      {"x{a}", "1x{a}2xa3", "['1', '2xa3']"},
      {"[]a]", "1]2a3", "['1', '2', '3']"},
      {"[a[b]", "1[2b3a4", "['1', '2', '3', '4']"},
      // Empty matches move on one character at a time, as Python's split does.
      {"x*", "axbc", "['', 'a', '', 'b', 'c', '']"},
      {"\\b", "\xC3\xA9t\xC3\xA9 a", "['', '\xC3\xA9t\xC3\xA9', ' ', 'a', '']"},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.pattern, c.text), c.shown) << c.pattern;
}

TEST(PyReFullmatch, MatchValuesPrintAndSubscriptLikePython) {
  const PyValue p = compiled("\\s*(\\S+)\\s+(\\S+)(?:\\s+(\\d+))?\\s*");
  const PyValue text = S(" A B ");
  PyResult<PyValue> m = py_re_fullmatch(py_compiled_pattern(p), text);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(py_repr(m.value()), "<re.Match object; span=(0, 5), match=' A B '>");
  EXPECT_EQ(py_repr(py_match_groups(m.value())), "('A', 'B', None)");
  EXPECT_EQ(&m.value().box_as<MatchBox>().subject.box(), &text.box());  // shared, not copied
  // A third field must be digits, so "C" cannot be matched.
  EXPECT_EQ(show(py_re_fullmatch(py_compiled_pattern(p), S("A B C D"))), "None");
  // A lone lead byte is not valid UTF-8. Only the start of the message is checked, because the
  // rest is the engine's wording.
  EXPECT_EQ(show(py_re_fullmatch(py_compiled_pattern(compiled("a")), S("\xC3"))).rfind("Other: re.error: ", 0), 0u);

  // Spans count characters, not bytes.
  PyResult<PyValue> accented = py_re_fullmatch(py_compiled_pattern(compiled("\xC3\xA9.")), S("\xC3\xA9" "a"));
  EXPECT_EQ(show(accented), "<re.Match object; span=(0, 2), match='\xC3\xA9" "a'>");
  EXPECT_EQ(py_repr(py_match_groups(accented.value())), "()");

  // Group 1, named x, did not take part; group 2 matched 'b'.
  PyResult<PyValue> named = py_re_fullmatch(py_compiled_pattern(compiled("(?P<x>a)?(b)")), S("b"));
  ASSERT_TRUE(named.ok());
  struct Item { PyValue key; const char* shown; };
  // Key 0 is the whole match. True is refused although it equals 1 in Python, and negative numbers
  // do not count from the end.
  const Item items[] = {{S("x"), "None"}, {I(1), "None"}, {I(2), "'b'"}, {I(0), "'b'"},
                        {I(3), "Index"},  {I(-1), "Index"}, {B(true), "Index"}, {S("y"), "Index"}};
  for (const Item& it : items) EXPECT_EQ(show(py_getitem(named.value(), it.key)), it.shown) << py_repr(it.key);
}

TEST(PyReFullmatch, WholeTextOrNothing) {
  // Alternation backtracks until the whole text is taken.
  auto alt = fullmatch_spans("a|ab", "ab");
  ASSERT_TRUE(alt.has_value());
  EXPECT_EQ((*alt)[0], (ByteSpan{0, 2}));
  // "$" before a final newline still needs the newline matched by the pattern.
  EXPECT_FALSE(fullmatch_spans("a$", "a\n").has_value());
  EXPECT_TRUE(fullmatch_spans("a\\s$", "a\n").has_value());
}

TEST(PyReMatching, FailuresOfTheEngineAreErrors) {
  // Catastrophic backtracking stops at the match limit instead of running for ages.
  PyResult<PyValue> r = py_re_split(py_compiled_pattern(compiled("(a+)+$")), std::string(40, 'a') + "b");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, PyErrorKind::Other);
  EXPECT_EQ(r.error().message, "re.error: match limit exceeded");
  // A long text with many separators splits within the limits.
  std::string long_text;
  // Each of the 20000 separators ends a piece, and the empty text after the last one makes 20001.
  for (int i = 0; i < 20000; ++i) long_text += "A-B 4, ";
  auto pieces = re_split_spans(py_compiled_pattern(compiled("[;,]\\s*")), long_text);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::optional<ByteSpan>>>(pieces));
  EXPECT_EQ(std::get<std::vector<std::optional<ByteSpan>>>(pieces).size(), 20001u);
}

TEST(PyReOffsets, CodePointsNotBytes) {
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // escape. The accented letter takes two bytes, so byte offset 2 is character 1.
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 0), 0u);
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 2), 1u);
  EXPECT_EQ(code_point_offset("\xC3\xA9" "a", 3), 2u);
  EXPECT_EQ(code_point_offset("\xF0\x9F\x98\x80x", 5), 2u);
}

// The regular-expression module against python3's re: the patterns the program compiles and
// the translation's corner cases, over generated texts, through split and fullmatch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pyre.h"
#include "python_oracle.h"

using namespace tq;

namespace {

struct PatternCase {
  std::string pattern;
  // Sent to Python as a number and given to re.compile unchanged, so the kRe constants must have
  // the same values as Python's own flags.
  std::int64_t flags;
};

const std::vector<PatternCase>& patterns() {
  // The test cases keep pointers to these elements, so the list is static and must not change
  // after it is made. In Python x{,3} means up to three x, but x{a} and x{1, 2} are literal text,
  // and a ] right after [ or [^ belongs to the class.
  static const std::vector<PatternCase> list = {
      // What input coercion compiles for edge lists.
      {"[;,]\\s*", 0},
      {"\\s*([^\\s\\-\u2013]+)\\s*[-\u2013]\\s*([^\\s\\-\u2013]+)"
       "(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*",
       0},
      {"\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*", 0},
      // Where Python's syntax and the engine's part ways.
      {"(a)|b", 0},
      {"\\d$", 0},
      {"\\d\\Z", 0},
      {"x{,3}", 0},
      {"x{a}", 0},
      {"x{1, 2}", 0},
      {"a{2,}|b{,1}c", 0},
      {"[]a]", 0},
      {"[^]a]+", 0},
      {"[a[b]", 0},
      {"(?P<w>\\w+)=(\\d*)", 0},
      {"x*", 0},
      {"\\b", 0},
      {"(?<=a)b|\\s+", 0},
      {"^\\s*$", 0},
      {"a.$", kReDotAll | kReMultiline},
      {"a\\s*$", kReMultiline},
      {"A[b-d]+", kReIgnoreCase},
      {"a [-,] b  # a comment with $ and [\n | x", kReVerbose},
      {"a#c", kReVerbose},
      {"(x) y+ [;,]?  # the comment ends the pattern", kReVerbose | kReIgnoreCase},
  };
  return list;
}

// Pieces of text that the patterns above care about; no character on which Python's and the
// engine's ideas of white space differ (U+001C..U+001F, U+0085).
const std::vector<std::string> kTokens = {
    "A", "B", "C", "a", "b", "c", "x", "y", "w", "1", "4", "2.5", "1e3", "-3", "\u22127", " ", "  ", "\t",
    "\n", "-", "\u2013", ";", ",", ".", "e", "+", "\u00e9", "\u00a0", "\u2003", "[", "]", "{", "}", "=",
    "_", "x{a}", "xx", "aa", "\U0001F600"};

// Joins up to nine pieces and may return an empty text, which is a useful case for patterns that
// match nothing, such as x*.
std::string random_text(std::mt19937_64& rng) {
  std::uniform_int_distribution<std::size_t> length(0, 9), token(0, kTokens.size() - 1);
  std::string s;
  for (std::size_t n = length(rng); n > 0; --n) s += kTokens[token(rng)];
  return s;
}

// Texts shaped like edge lists: "A-B 4, B C 2.5; ..." with varied names, dashes, spaces and weights.
std::string edge_text(std::mt19937_64& rng) {
  // Some names contain a dash or are digits, and some weights are not one number, such as " w" and
  // " 3 9". Texts that nearly match are thus produced along with good ones: "A-B w" fails the dash
  // pattern's fullmatch.
  const std::vector<std::string> names = {"A", "B", "node1", "\u00e9t\u00e9", "x-y", "7"};
  const std::vector<std::string> dashes = {"-", "\u2013", " - ", " ", "  ", "\t"};
  const std::vector<std::string> weights = {"",      " 4",     " 2.5", " -1e-3", " \u22122",
                                            " +.5", " 1.2.3", " w",   " 3 9"};
  const std::vector<std::string> separators = {", ", ",", ";", "; ", " , "};
  // Returns a copy, because some callers pass a temporary list that is gone after the call.
  auto pick = [&](const std::vector<std::string>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
  };
  std::string s = pick({"", " ", "\t"});
  for (int n = std::uniform_int_distribution<int>(1, 3)(rng); n > 0; --n) {
    s += pick(names) + pick(dashes) + pick(names) + pick(weights);
    if (n > 1) s += pick(separators);
  }
  return s + pick({"", " ", ",", "\n"});
}

// Turns any text into one field without spaces or newlines, so é becomes c3a9. The empty text
// becomes "-", since the oracle's split() would otherwise drop the field. Bytes are read as
// unsigned char to keep the shift within 0 to 15.
std::string hex(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

// Prints two lines for each case, the split and then the fullmatch. N stands for None and "-" for
// an empty string, so a group that took no part differs from one that matched nothing. Neither can
// be mistaken for hex digits.
constexpr std::string_view kOracle = R"PY(
import re, sys, warnings
warnings.simplefilter('ignore')
def text(h): return '' if h == '-' else bytes.fromhex(h).decode()
def enc(s): return 'N' if s is None else (s.encode().hex() or '-')
for line in open(sys.argv[1]):
    flags, pattern, subject = line.split()
    p = re.compile(text(pattern), int(flags))
    t = text(subject)
    print(' '.join(enc(piece) for piece in p.split(t)))
    m = p.fullmatch(t)
    print('N' if m is None else ' '.join(['%d,%d' % m.span()] + [enc(g) for g in m.groups()]))
)PY";

// Cuts the pieces out of the text by their byte spans and writes them as the oracle does. An error
// gives a line that no Python answer can equal, so it shows up as a mismatch.
std::string our_split(const CompiledPattern& p, std::string_view t) {
  auto r = re_split_spans(p, t);
  if (auto* e = std::get_if<ReError>(&r)) return "error " + e->text;
  std::string out;
  for (const auto& piece : std::get<std::vector<std::optional<ByteSpan>>>(r)) {
    // Each piece adds at least one character, "-" or "N" if nothing else, so an empty out reliably
    // means the first piece.
    if (!out.empty()) out += ' ';
    out += piece ? hex(t.substr(piece->first, piece->second - piece->first)) : "N";
  }
  return out;
}

std::string our_fullmatch(const CompiledPattern& p, std::string_view t) {
  auto r = re_fullmatch_spans(p, t);
  if (auto* e = std::get_if<ReError>(&r)) return "error " + e->text;
  const auto& m = std::get<std::optional<GroupSpans>>(r);
  if (!m) return "N";
  // Spans here count bytes, while Python's m.span() counts characters. A match of the single
  // letter é ends at byte 2 but is reported as 0,1.
  std::string out = std::to_string(code_point_offset(t, (*m)[0]->first)) + "," +
                    std::to_string(code_point_offset(t, (*m)[0]->second));
  // Starts at 1 because group 0 has been written as the span, just as Python's m.groups() leaves
  // it out.
  for (std::size_t g = 1; g < m->size(); ++g)
    out += " " + ((*m)[g] ? hex(t.substr((*m)[g]->first, (*m)[g]->second - (*m)[g]->first)) : "N");
  return out;
}

}  // namespace

TEST(PyRePython, SplitAndFullmatchAgreeWithPython) {
  std::mt19937_64 rng(77031);
  struct Case {
    const PatternCase* pattern;
    std::string text;
  };
  std::vector<Case> cases;
  for (const PatternCase& p : patterns()) {
    for (int i = 0; i < 60; ++i) cases.push_back({&p, random_text(rng)});
    for (int i = 0; i < 40; ++i) cases.push_back({&p, edge_text(rng)});
  }
  std::string input;
  for (const Case& c : cases)
    input += std::to_string(c.pattern->flags) + " " + hex(c.pattern->pattern) + " " + hex(c.text) + "\n";

  auto run = tq::testing::run_python(kOracle, input);
  if (!run) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(run->ok) << run->errors;
  ASSERT_EQ(run->lines.size(), 2 * cases.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // p below is a reference obtained from this value, so compiled stays in scope until both
    // results have been made.
    PyResult<PyValue> compiled = compile_py_pattern(c.pattern->pattern, c.pattern->flags);
    ASSERT_TRUE(compiled.ok()) << c.pattern->pattern;
    const CompiledPattern& p = py_compiled_pattern(compiled.value());
    const std::string split = our_split(p, c.text), full = our_fullmatch(p, c.text);
    const std::string& want_split = run->lines[2 * i];
    const std::string& want_full = run->lines[2 * i + 1];
    // Both checks share one counter, so at most 20 differences are described in all, but the last
    // check reports the full number.
    if (split != want_split && ++mismatches <= 20)
      ADD_FAILURE() << "split " << c.pattern->pattern << " over " << hex(c.text) << ": ours " << split
                    << ", Python " << want_split;
    if (full != want_full && ++mismatches <= 20)
      ADD_FAILURE() << "fullmatch " << c.pattern->pattern << " over " << hex(c.text) << ": ours " << full
                    << ", Python " << want_full;
  }
  EXPECT_EQ(mismatches, 0);
}

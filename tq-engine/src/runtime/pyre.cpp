// The regular-expression module: translation of Python's pattern syntax, compiling, split and
// fullmatch over UTF-8 text with the engine's limits applied, and the same on runtime values
// with the per-thread cache of compiled patterns.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "pyre.h"

#include <pcre2.h>

#include <algorithm>
#include <unordered_map>

namespace tq {

void PcreCodeFree::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

// [1] Translation

namespace {

ReError engine_error(std::string text) { return {ReError::Kind::Engine, std::move(text)}; }

// Accepts ASCII digits and refuses empty text, so a missing bound is not taken for a number.
bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The body of "{...}" as a counted repeat in the engine's spelling, or nothing when Python would
// read the braces as literal characters.
std::optional<std::string> quantifier_body(std::string_view body) {
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) {
    if (!is_digits(body)) return std::nullopt;
    return std::string(body);
  }
  std::string_view low = body.substr(0, comma);
  std::string_view high = body.substr(comma + 1);
  if (low.empty()) {
    if (!is_digits(high)) return std::nullopt;
    // The missing lower bound is written out as zero: ",5" becomes "0,5".
    return "0," + std::string(high);
  }
  if (!is_digits(low)) return std::nullopt;
  if (!high.empty() && !is_digits(high)) return std::nullopt;
  // Both "2,5" and the open-ended "2," pass unchanged.
  return std::string(body);
}

}  // namespace

ReResult<std::string> re_flag_group(std::int64_t flags) {
  constexpr std::int64_t allowed = kReIgnoreCase | kReMultiline | kReDotAll | kReVerbose;
  // Refused before any letter is built, so an unsupported bit is not dropped silently. The error
  // carries the whole flags value in decimal.
  if ((flags & ~allowed) != 0) return ReError{ReError::Kind::Flags, std::to_string(flags)};
  std::string letters;
  if (flags & kReIgnoreCase) letters += 'i';
  if (flags & kReMultiline) letters += 'm';
  if (flags & kReDotAll) letters += 's';
  if (flags & kReVerbose) letters += 'x';
  if (letters.empty()) return std::string();
  return "(?" + letters + ")";
}

// One pass from left to right whose state is whether the scan is inside a character class. The
// syntax characters tested are ASCII, so bytes of longer UTF-8 characters are copied as they are.
// Apart from a trailing backslash, syntax errors are left for the engine to report.
ReResult<std::string> translate_py_pattern(std::string_view p, bool multiline) {
  std::string out;
  out.reserve(p.size() + 16);
  bool in_class = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\\') {
      // A trailing backslash must stop here: in the wrapped forms of build_compiled_pattern it
      // would escape the closing parenthesis.
      if (i + 1 >= p.size()) return engine_error("bad escape (end of pattern)");
      // Python's \Z is the very end of the text; the engine's \Z also accepts a final newline.
      if (!in_class && p[i + 1] == 'Z') out += "\\z";
      else out.append(p.substr(i, 2));
      // Both characters are consumed together, so an escaped bracket, brace or dollar is not seen
      // as syntax.
      i += 2;
      continue;
    }
    if (in_class) {
      // A "[" inside a class is literal in Python but may open a POSIX class in the engine.
      if (c == '[') out += "\\[";
      else out += c;
      if (c == ']') in_class = false;
      ++i;
      continue;
    }
    switch (c) {
      case '$':
        // Without the multiline flag, $ matches at the very end or just before a final newline,
        // which is spelled out here. With it, the plain $ relies on the "m" that re_flag_group
        // puts in front.
        out += multiline ? "$" : "(?:\\z|(?=\\n\\z))";
        ++i;
        break;
      case '[':
        out += '[';
        in_class = true;
        ++i;
        // Right after "[" or "[^" a "]" is a literal member in Python, so "[]a]" becomes "[\]a]"
        // and the class stays open.
        if (i < p.size() && p[i] == '^') out += p[i++];
        if (i < p.size() && p[i] == ']') {
          out += "\\]";
          ++i;
        }
        break;
      case '{': {
        const std::size_t close = p.find('}', i + 1);
        std::optional<std::string> body;
        if (close != std::string_view::npos) body = quantifier_body(p.substr(i + 1, close - i - 1));
        if (body) {
          out += '{' + *body + '}';
          i = close + 1;
        } else {
          // Escapes just the brace and goes on with the next character, so the body is translated
          // as ordinary text: "a{x}" becomes "a\{x\}".
          out += "\\{";
          ++i;
        }
        break;
      }
      case '}':
        // A brace that closes a counted repeat was consumed with it, so one met here is literal.
        out += "\\}";
        ++i;
        break;
      default:
        out += c;
        ++i;
    }
  }
  return out;
}

// [2] Compiling

namespace {

std::string pcre_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  // A negative n means that the engine has no text for the code or that it does not fit the
  // buffer; the number is reported instead.
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// Passing the length lets the pattern hold NUL bytes. PCRE2_UTF reads pattern and subject as
// UTF-8, and PCRE2_UCP makes \d, \w and \b follow Unicode properties.
ReResult<PcreCode> compile_form(const std::string& text) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                       PCRE2_UTF | PCRE2_UCP, &code, &offset, nullptr);
  if (compiled == nullptr) return engine_error(pcre_message(code));
  return PcreCode(compiled);
}

std::vector<std::pair<std::string, std::size_t>> named_groups_of(const pcre2_code* code) {
  std::uint32_t count = 0;
  std::uint32_t entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  std::vector<std::pair<std::string, std::size_t>> names;
  for (std::uint32_t k = 0; k < count; ++k) {
    PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entry_size;
    // An entry is a two-byte group number, high byte first, then the NUL-terminated name: leading
    // bytes 1 and 4 give group 260.
    const std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
    names.emplace_back(reinterpret_cast<const char*>(entry + 2), number);
  }
  // The engine lists names alphabetically; a match lists them in group order.
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return names;
}

}  // namespace

// Compiles the translated pattern unanchored, anchored at the start, at both ends, and at the end.
// The first step that fails returns its error, so no partly built pattern gets out.
ReResult<CompiledPattern> build_compiled_pattern(std::string_view pattern, std::int64_t flags) {
  ReResult<std::string> group = re_flag_group(flags);
  if (auto* e = std::get_if<ReError>(&group)) return *e;
  ReResult<std::string> body = translate_py_pattern(pattern, (flags & kReMultiline) != 0);
  if (auto* e = std::get_if<ReError>(&body)) return *e;
  const std::string& g = std::get<std::string>(group);
  // A verbose pattern's "#" comment runs to the end of its line, so the line must end before the
  // parenthesis that closes the wrapper.
  const std::string t = std::get<std::string>(body) + ((flags & kReVerbose) != 0 ? "\n" : "");
  // re_search uses the number of a ReForm as the index, so this order must match the enum. The
  // wrapper keeps alternatives together: "a|b" gives "\A(?:a|b)\z", while "\Aa|b\z" would anchor
  // each side at one end.
  const std::array<std::string, 4> texts = {g + t, g + "\\A(?:" + t + ")", g + "\\A(?:" + t + ")\\z",
                                            g + "(?:" + t + ")\\z"};
  CompiledPattern cp;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ReResult<PcreCode> form = compile_form(texts[k]);
    if (auto* e = std::get_if<ReError>(&form)) return *e;
    cp.forms[k] = std::move(std::get<PcreCode>(form));
  }
  // The wrappers capture nothing, so group numbers agree in the four forms and the first can
  // answer for the rest.
  std::uint32_t captures = 0;
  pcre2_pattern_info(cp.forms[0].get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  cp.group_count = captures;
  cp.named_groups = named_groups_of(cp.forms[0].get());
  cp.pattern = std::string(pattern);
  cp.flags = flags;
  return cp;
}

// [3] Matching

namespace {

// One context per thread, made at its first match and freed when the thread ends. On reaching a
// limit pcre2_match returns a negative code, so runaway backtracking ends as an engine error and
// not as "no match".
pcre2_match_context* limited_context() {
  struct Context {
    pcre2_match_context* ctx = pcre2_match_context_create(nullptr);
    Context() {
      pcre2_set_match_limit(ctx, kReMatchLimit);
      pcre2_set_depth_limit(ctx, kReDepthLimit);
    }
    ~Context() { pcre2_match_context_free(ctx); }
  };
  thread_local Context context;
  return context.ctx;
}

// Owns the offsets of a match, sized for the groups of the given code. Another run overwrites
// them, so spans must be read out before the next call.
struct MatchData {
  pcre2_match_data* data;
  explicit MatchData(const pcre2_code* code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
};

// Turns pairs of byte offsets into one optional span per group, with the whole match at 0. For
// "(a)|(b)" on "b", group 1 stays empty and group 2 is [0, 1).
GroupSpans spans_of(const MatchData& md, std::size_t group_count) {
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
  const std::uint32_t pairs = pcre2_get_ovector_count(md.data);
  GroupSpans spans(group_count + 1);
  for (std::size_t g = 0; g < spans.size() && g < pairs; ++g) {
    if (ov[2 * g] == PCRE2_UNSET) continue;
    spans[g] = ByteSpan{ov[2 * g], ov[2 * g + 1]};
  }
  return spans;
}

// One engine call: true for a match, false for none, or the engine's failure.
ReResult<bool> run(const pcre2_code* code, MatchData& md, std::string_view text, std::size_t start,
                   std::uint32_t options) {
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                             options, md.data, limited_context());
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // Other negative codes are failures, such as invalid UTF-8 or a limit reached. Zero would mean
  // too few offset pairs, which the size chosen by MatchData rules out.
  if (rc < 0) return engine_error(pcre_message(rc));
  return true;
}

}  // namespace

// The engine gets the whole text and a byte offset, not a text cut at start, so lookbehind and
// word boundaries still see what comes before.
ReResult<std::optional<GroupSpans>> re_search(const CompiledPattern& p, ReForm form,
                                              std::string_view text, std::size_t start,
                                              bool not_empty_at_start) {
  const pcre2_code* code = p.forms[static_cast<std::size_t>(form)].get();
  MatchData md(code);
  ReResult<bool> found = run(code, md, text, start, not_empty_at_start ? PCRE2_NOTEMPTY_ATSTART : 0);
  if (auto* e = std::get_if<ReError>(&found)) return *e;
  if (!std::get<bool>(found)) return std::optional<GroupSpans>();
  return std::optional<GroupSpans>(spans_of(md, p.group_count));
}

// Adds the piece before each match, then one entry per group, empty if the group took no part.
// With n matches and g groups the result has n * (g + 1) + 1 entries: "," on "a,b" gives [0, 1)
// and the tail [2, 3).
ReResult<std::vector<std::optional<ByteSpan>>> re_split_spans(const CompiledPattern& p,
                                                              std::string_view text) {
  const pcre2_code* code = p.forms[static_cast<std::size_t>(ReForm::Plain)].get();
  MatchData md(code);
  std::vector<std::optional<ByteSpan>> pieces;
  std::size_t last = 0;
  std::uint32_t options = 0;
  // The end of the text is still a valid start, since an empty match can lie there. "x*" on "axb"
  // matches empty at 0, "x" at 1, then empty at 2 and 3, which yields "", "a", "", "b" and the
  // tail "".
  while (last <= text.size()) {
    ReResult<bool> found = run(code, md, text, last, options);
    if (auto* e = std::get_if<ReError>(&found)) return *e;
    if (!std::get<bool>(found)) break;
    const GroupSpans spans = spans_of(md, p.group_count);
    const ByteSpan whole = *spans[0];
    pieces.push_back(ByteSpan{last, whole.first});
    pieces.insert(pieces.end(), spans.begin() + 1, spans.end());
    // After an empty match the next one may not be empty at the same place, or the walk
    // would stand still; the text was checked as UTF-8 by the first call.
    options = PCRE2_NO_UTF_CHECK | (whole.second == whole.first ? PCRE2_NOTEMPTY_ATSTART : 0);
    last = whole.second;
  }
  // Added even when empty; without a match it is the whole text.
  pieces.push_back(ByteSpan{last, text.size()});
  return pieces;
}

// The closing \z makes the engine try further alternatives until the end is reached, so "a|ab"
// matches all of "ab", where a plain search would stop at "a".
ReResult<std::optional<GroupSpans>> re_fullmatch_spans(const CompiledPattern& p, std::string_view text) {
  return re_search(p, ReForm::Full, text, 0);
}

// Counts the bytes that begin a character, those not of the form 10xxxxxx. In bytes C3 A9 2C,
// offset 2 is code point 1. An offset past the end gives the text's full length in code points.
std::size_t code_point_offset(std::string_view text, std::size_t byte_offset) {
  const std::size_t end = std::min(byte_offset, text.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < end; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

// [4] The module on runtime values

PyError re_py_error(const ReError& e) {
  // Flags this runtime does not handle are kept apart from re.error, which covers bad patterns and
  // failed matching.
  if (e.kind == ReError::Kind::Flags) return PyError::unsupported("re flags " + e.text);
  return PyError::other("re.error: " + e.text);
}

namespace {

// The flags belong to the key because the same pattern text compiles differently under them.
struct CacheKey {
  std::string pattern;
  std::int64_t flags;
  bool operator==(const CacheKey&) const = default;
};

// Hashes the same two fields that operator== compares, so equal keys hash alike. The
// multiplication spreads the low flag bits before the xor.
struct CacheKeyHash {
  std::size_t operator()(const CacheKey& k) const {
    const std::size_t flags = std::hash<std::int64_t>{}(k.flags) * 0x9E3779B97F4A7C15ull;
    return std::hash<std::string>{}(k.pattern) ^ flags;
  }
};

// Compiled pattern values of this thread; they never leave it and live until it ends.
std::unordered_map<CacheKey, PyValue, CacheKeyHash>& pattern_cache() {
  thread_local std::unordered_map<CacheKey, PyValue, CacheKeyHash> cache;
  return cache;
}

PyValue str_of(std::string_view text, ByteSpan span) {
  return new_py_str(text.substr(span.first, span.second - span.first));
}

}  // namespace

// Looks in the thread's cache first. A failure returns before anything is stored, so a bad pattern
// is built again the next time it is asked for.
PyResult<PyValue> compile_py_pattern(std::string_view pattern, std::int64_t flags) {
  CacheKey key{std::string(pattern), flags};
  auto& cache = pattern_cache();
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;
  ReResult<CompiledPattern> built = build_compiled_pattern(pattern, flags);
  if (auto* e = std::get_if<ReError>(&built)) return re_py_error(*e);
  auto* box = new CompiledPatternBox;
  box->pattern = std::string(pattern);
  box->compiled = std::move(std::get<CompiledPattern>(built));
  PyValue value = PyValue::adopt(PyKind::Pattern, box);
  cache.emplace(std::move(key), value);
  return value;
}

// The reference points into the pattern's box and must not be used once that box is gone.
const CompiledPattern& py_compiled_pattern(const PyValue& pattern) {
  if (!pattern.is(PyKind::Pattern))
    py_defect("expected a re.Pattern value, got " + std::string(py_type_name(pattern.kind())));
  return pattern.box_as<CompiledPatternBox>().compiled;
}

std::size_t pattern_cache_size() { return pattern_cache().size(); }

PyResult<PyValue> py_re_split(const CompiledPattern& p, std::string_view text) {
  ReResult<std::vector<std::optional<ByteSpan>>> pieces = re_split_spans(p, text);
  if (auto* e = std::get_if<ReError>(&pieces)) return re_py_error(*e);
  std::vector<PyValue> items;
  // A group that took no part becomes None: "(,)|;" on "a;b" gives ["a", None, "b"].
  for (const auto& piece : std::get<std::vector<std::optional<ByteSpan>>>(pieces))
    items.push_back(piece ? str_of(text, *piece) : PyValue::none());
  return new_py_list(std::move(items));
}

PyResult<PyValue> py_re_fullmatch(const CompiledPattern& p, const PyValue& text) {
  ReResult<std::optional<GroupSpans>> found = re_fullmatch_spans(p, py_str_text(text));
  if (auto* e = std::get_if<ReError>(&found)) return re_py_error(*e);
  auto& spans = std::get<std::optional<GroupSpans>>(found);
  if (!spans) return PyValue::none();
  // The text value goes along with the spans because they are byte offsets into it;
  // py_match_groups later cuts the groups from that subject.
  return new_py_match(std::move(*spans), p.named_groups, text);
}

PyValue py_match_groups(const PyValue& match) {
  if (!match.is(PyKind::Match))
    py_defect("expected a re.Match value, got " + std::string(py_type_name(match.kind())));
  const MatchBox& m = match.box_as<MatchBox>();
  const std::string_view text = py_str_text(m.subject);
  std::vector<PyValue> groups;
  // Starts at 1 because span 0 is the whole match; a pattern without groups gives an empty tuple.
  for (std::size_t g = 1; g < m.spans.size(); ++g)
    groups.push_back(m.spans[g] ? str_of(text, *m.spans[g]) : PyValue::none());
  return new_py_tuple(std::move(groups));
}

}  // namespace tq

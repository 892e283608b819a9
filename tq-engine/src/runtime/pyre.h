// The regular-expression module of the value runtime: Python-syntax patterns translated for the
// pattern engine, compiled once per thread and cached, and applied with Python's split and
// fullmatch semantics. Matching runs under explicit match and depth limits. Section [1] works on
// bytes and spans; section [2] gives the module on runtime values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "py.h"

struct pcre2_real_code_8;

namespace tq {

// [1] Patterns, spans and texts

// A failure of the module. Flags: bits the module does not offer (`text` holds them in decimal).
// Engine: a refused pattern or a failed match (`text` holds the description).
struct ReError {
  enum class Kind : std::uint8_t { Flags, Engine };
  Kind kind = Kind::Engine;
  std::string text;
};

template <class T>
using ReResult = std::variant<T, ReError>;

// Python's flag bits that patterns may carry.
inline constexpr std::int64_t kReIgnoreCase = 2;
inline constexpr std::int64_t kReMultiline = 8;
inline constexpr std::int64_t kReDotAll = 16;
inline constexpr std::int64_t kReVerbose = 64;

// Limits on the engine's work from each start position of a search; reaching one is an Engine
// failure instead of a runaway match.
inline constexpr std::uint32_t kReMatchLimit = 1'000'000;
inline constexpr std::uint32_t kReDepthLimit = 100'000;

struct PcreCodeFree {
  void operator()(pcre2_real_code_8* code) const;
};
using PcreCode = std::unique_ptr<pcre2_real_code_8, PcreCodeFree>;

enum class ReForm : std::uint8_t { Plain, Match, Full, End };

// One compiled Python pattern. Immutable once built.
struct CompiledPattern {
  std::array<PcreCode, 4> forms;  // indexed by ReForm
  std::string pattern;            // as written, in Python syntax
  std::vector<std::pair<std::string, std::size_t>> named_groups;  // in group order
  std::int64_t flags = 0;
  std::size_t group_count = 0;  // capture groups, not counting group 0
};

// Start and end byte offsets of a group in the subject text.
using ByteSpan = std::pair<std::size_t, std::size_t>;
// Group 0 first; an absent entry is a group that did not take part.
using GroupSpans = std::vector<std::optional<ByteSpan>>;

// The inline group ("(?i)", "(?im)", ...) for the allowed flag bits, or a Flags failure for any
// other bit.
ReResult<std::string> re_flag_group(std::int64_t flags);

// The pattern rewritten from Python's syntax into the engine's, or an Engine failure for a
// pattern that ends in a lone backslash.
ReResult<std::string> translate_py_pattern(std::string_view pattern, bool multiline);

// Translates and compiles the pattern's four forms: as written, anchored at the start, at both
// ends, and at the end.
ReResult<CompiledPattern> build_compiled_pattern(std::string_view pattern, std::int64_t flags);

// The leftmost match of one form at or after `start`; with `not_empty_at_start` an empty match
// at `start` itself does not count (how successive matches move past an empty one).
ReResult<std::optional<GroupSpans>> re_search(const CompiledPattern& p, ReForm form,
                                              std::string_view text, std::size_t start,
                                              bool not_empty_at_start = false);

// Python's split without a limit: the pieces between matches, each match's groups 1..n between
// them (absent when a group did not take part), and the rest of the text last.
ReResult<std::vector<std::optional<ByteSpan>>> re_split_spans(const CompiledPattern& p,
                                                              std::string_view text);

// A match of the whole text, or none.
ReResult<std::optional<GroupSpans>> re_fullmatch_spans(const CompiledPattern& p, std::string_view text);

// The code-point position of a byte offset: the bytes before it that are not UTF-8
// continuation bytes.
std::size_t code_point_offset(std::string_view text, std::size_t byte_offset);

// [2] The module on runtime values

// A compiled pattern as a value (kind 13).
struct CompiledPatternBox : PatternBox {
  CompiledPattern compiled;
};

// Unsupported "re flags {}" or Other "re.error: {}".
PyError re_py_error(const ReError& e);

// A compiled pattern value through the calling thread's cache: a second call with the same text
// and flags shares the first one's pattern and compiles nothing. Failures are not cached.
PyResult<PyValue> compile_py_pattern(std::string_view pattern, std::int64_t flags);

// The payload of a compiled pattern value; only for kind 13.
const CompiledPattern& py_compiled_pattern(const PyValue& pattern);

// Number of patterns in the calling thread's cache.
std::size_t pattern_cache_size();

// A list of str: the pieces between matches with each match's groups (None for a group that
// did not take part) between them.
PyResult<PyValue> py_re_split(const CompiledPattern& p, std::string_view text);

// A match value over the str `text` (shared, not copied), or None.
PyResult<PyValue> py_re_fullmatch(const CompiledPattern& p, const PyValue& text);

// The tuple of groups 1..n: each a str, or None when it did not take part.
PyValue py_match_groups(const PyValue& match);

}  // namespace tq

// The question reader's tokenizer and word forms. Every text the reader compares (questions,
// documented questions, the pack's phrases and terms, search text) passes through here, so a
// word is read the same way wherever it appears.
#include "ask_tokens.h"

#include <algorithm>
#include <unordered_set>

#include "json.h"
#include "text.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Characters

using Chars = std::u32string;

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_letter(char32_t c) { return is_ascii_letter(c) || text::is_alphabetic(c); }

char32_t at(const Chars& s, std::size_t k) { return k < s.size() ? s[k] : U'\0'; }

std::string to_utf8(const Chars& s, std::size_t begin, std::size_t end) {
  std::string out;
  out.reserve(end - begin);
  for (std::size_t k = begin; k < end; ++k) text::append_utf8(out, s[k]);
  return out;
}

// Typographic characters people paste from documents become the plain ones the reader knows.
Chars normalise_characters(std::string_view text) {
  Chars out;
  out.reserve(std::min(text.size(), kQuestionCharLimit));
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < kQuestionCharLimit; ++count) {
    const char32_t c = text::next_code_point(text, i);
    switch (c) {
      case U'\u00A0': out += U' '; break;
      case U'\u00B7': case U'\u00D7': case U'\u22C5': out += U'*'; break;
      case U'\u2013': case U'\u2014': case U'\u2212': out += U'-'; break;
      case U'\u2018': case U'\u2019': out += U'\''; break;
      case U'\u201C': case U'\u201D': out += U'"'; break;
      case U'\u2264': out += U"<="; break;
      case U'\u2265': out += U">="; break;
      default: out += c;
    }
  }
  return out;
}

std::pair<std::size_t, std::size_t> trim_range(const Chars& s, std::size_t begin, std::size_t end) {
  while (begin < end && text::is_white_space(s[begin])) ++begin;
  while (end > begin && text::is_white_space(s[end - 1])) --end;
  return {begin, end};
}

// ---------------------------------------------------------------------------------------------
// [2] Token rules, tried in order at the first character of a token

bool is_plain_number(const Chars& s, std::size_t begin, std::size_t end) {
  if (begin == end) return false;
  bool digit = false;
  for (std::size_t k = begin; k < end; ++k) {
    const char32_t c = s[k];
    if (is_ascii_digit(c)) {
      digit = true;
      continue;
    }
    if (c != U'+' && c != U'-' && c != U'.' && c != U'e' && c != U'E') return false;
  }
  return digit && parse_decimal(to_utf8(s, begin, end)).has_value();
}

constexpr std::size_t kListPieceLimit = 2000;

// "(1, 2, 3)" as one Group with canonical text; nothing unless every piece is a plain number.
std::optional<Token> number_list_at(const Chars& s, std::size_t k, std::size_t& next) {
  std::size_t close = k + 1;
  while (close < s.size() && s[close] != U'(' && s[close] != U')') ++close;
  if (close >= s.size() || s[close] != U')') return std::nullopt;
  std::vector<std::string> pieces;
  std::size_t start = k + 1;
  for (std::size_t m = k + 1; m <= close; ++m) {
    if (m != close && s[m] != U',') continue;
    const auto [b, e] = trim_range(s, start, m);
    if (!is_plain_number(s, b, e)) return std::nullopt;
    pieces.push_back(to_utf8(s, b, e));
    if (pieces.size() > kListPieceLimit) return std::nullopt;
    start = m + 1;
  }
  if (pieces.size() < 2) return std::nullopt;
  std::string canonical = "(";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) canonical += ", ";
    canonical += pieces[i];
  }
  canonical += ')';
  next = close + 1;
  Token t;
  t.text = canonical;
  t.raw = std::move(canonical);
  t.kind = TokenKind::Group;
  return t;
}

std::optional<Token> bracket_group_at(const Chars& s, std::size_t k, std::size_t& next) {
  std::size_t depth = 0;
  for (std::size_t m = k; m < s.size(); ++m) {
    if (s[m] == U'[') ++depth;
    if (s[m] != U']') continue;
    if (--depth > 0) continue;
    Token t;
    t.raw = to_utf8(s, k, m + 1);
    t.text = text::to_lower(t.raw);
    t.kind = TokenKind::Group;
    next = m + 1;
    return t;
  }
  return std::nullopt;
}

bool sign_belongs_to_number(const Chars& s, std::size_t k) {
  const char32_t c = s[k];
  if (c != U'+' && c != U'-') return false;
  const bool digit_follows =
      is_ascii_digit(at(s, k + 1)) || (at(s, k + 1) == U'.' && is_ascii_digit(at(s, k + 2)));
  if (!digit_follows) return false;
  if (k == 0) return true;
  const char32_t before = s[k - 1];
  return text::is_white_space(before) || std::u32string_view(U"([{,=:;<>").find(before) != std::u32string_view::npos;
}

bool number_starts(const Chars& s, std::size_t k) {
  const char32_t c = s[k];
  return is_ascii_digit(c) || (c == U'.' && is_ascii_digit(at(s, k + 1))) || sign_belongs_to_number(s, k);
}

Token number_at(const Chars& s, std::size_t k, std::size_t& next) {
  std::size_t m = k;
  if (s[m] == U'+' || s[m] == U'-') ++m;
  while (is_ascii_digit(at(s, m))) ++m;
  if (at(s, m) == U'.' && is_ascii_digit(at(s, m + 1))) {
    ++m;
    while (is_ascii_digit(at(s, m))) ++m;
  }
  if (at(s, m) == U'e' || at(s, m) == U'E') {
    std::size_t e = m + 1;
    if (at(s, e) == U'+' || at(s, e) == U'-') ++e;
    if (is_ascii_digit(at(s, e))) {
      while (is_ascii_digit(at(s, e))) ++e;
      // "2e3kg" and "3em" are a number and a word, not an exponent.
      if (!(e < s.size() && is_letter(s[e]))) m = e;
    }
  }
  Token t;
  t.raw = to_utf8(s, k, m);
  t.text = text::to_lower(t.raw);
  t.number = parse_decimal(t.raw).value_or(t.number);
  t.kind = TokenKind::Number;
  next = m;
  return t;
}

bool word_starts(char32_t c) {
  return is_ascii_letter(c) || c == U'_' || (c >= 0xAA && text::is_alphabetic(c));
}

Token word_at(const Chars& s, std::size_t k, std::size_t& next) {
  std::size_t m = k + 1;
  while (m < s.size()) {
    const char32_t c = s[m];
    if (is_ascii_letter(c) || is_ascii_digit(c) || c == U'_' || text::is_alphabetic(c) ||
        text::is_numeric(c)) {
      ++m;
      continue;
    }
    // "heat-transfer" and "don't" stay whole; "x-2" ends before the "-".
    if ((c == U'-' || c == U'\'') && m + 1 < s.size() && is_letter(s[m + 1])) {
      m += 2;
      continue;
    }
    break;
  }
  Token t;
  t.raw = to_utf8(s, k, m);
  t.text = text::to_lower(t.raw);
  t.kind = TokenKind::Word;
  next = m;
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Tokenizer

std::vector<Token> tokenize_question(std::string_view input) {
  const Chars s = normalise_characters(input);
  std::vector<Token> tokens;
  std::size_t k = 0;
  while (tokens.size() < kQuestionTokenLimit) {
    while (k < s.size() && text::is_white_space(s[k])) ++k;
    if (k >= s.size()) break;
    const bool spaced = k == 0 || text::is_white_space(s[k - 1]);
    const char32_t c = s[k];
    std::size_t next = k + 1;
    std::optional<Token> made;
    if (c == U'(') made = number_list_at(s, k, next);
    if (!made && c == U'[') made = bracket_group_at(s, k, next);
    if (!made && number_starts(s, k)) made = number_at(s, k, next);
    if (!made && word_starts(c)) made = word_at(s, k, next);
    if (!made) {
      next = k + 1;
      made.emplace();
      made->raw = to_utf8(s, k, k + 1);
      made->text = text::to_lower(made->raw);
      made->kind = TokenKind::Symbol;
    }
    made->spaced = spaced;
    tokens.push_back(std::move(*made));
    k = next;
  }
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// [4] Word forms

const std::vector<std::string_view>& stop_words() {
  static const std::vector<std::string_view> words = {
      "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was",
      "were", "be", "been", "by", "with", "from", "as", "that", "this", "these", "those", "it",
      "its", "what", "which", "who", "whom", "find", "compute", "calculate", "determine",
      "given", "give", "using", "use", "how", "does", "do", "if", "when", "where", "there",
      "then", "than", "into", "per", "has", "have", "had", "will", "would", "can", "could",
      "should", "must", "we", "you", "your", "our", "i", "me", "my", "they", "their", "he",
      "she", "his", "her", "them", "so", "such", "each", "any", "all", "some", "about", "after",
      "before", "over", "under", "between", "through", "during", "out", "up", "down", "off",
      "not", "no", "only", "also", "very", "just", "please", "evaluate", "obtain", "get",
      "whats", "what's", "let", "suppose", "assume", "consider", "value", "result", "answer"};
  return words;
}

bool is_stop_word(std::string_view word) {
  static const std::unordered_set<std::string_view> set(stop_words().begin(), stop_words().end());
  return set.contains(word);
}

std::string normalize_word(std::string_view w) {
  if (w == "times") return std::string(w);
  static const std::pair<std::string_view, std::string_view> greek[] = {
      {"σ", "sigma"}, {"μ", "mu"},    {"µ", "mu"},    {"λ", "lambda"}, {"α", "alpha"},
      {"β", "beta"},  {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"},  {"δ", "delta"},
      {"Δ", "delta"}, {"π", "pi"}};
  for (const auto& [letter, name] : greek)
    if (w == letter) return std::string(name);
  const std::size_t n = text::count_code_points(w);
  if (n < 4) return std::string(w);
  if (n >= 5 && w.ends_with("ies")) return std::string(w.substr(0, w.size() - 3)) + "y";
  if (w.ends_with("s") && !w.ends_with("ss") && !w.ends_with("us") && !w.ends_with("is"))
    return std::string(w.substr(0, w.size() - 1));
  return std::string(w);
}

std::vector<std::string> phrase_words(std::string_view text) {
  std::vector<std::string> words;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) continue;
    std::string w0 = t.text;
    std::erase(w0, '\'');
    std::string w = normalize_word(w0);
    if (!is_stop_word(w0) && !is_stop_word(w)) words.push_back(std::move(w));
    if (w0.find('-') == std::string::npos) continue;
    std::size_t start = 0;
    while (start <= w0.size()) {
      std::size_t dash = w0.find('-', start);
      if (dash == std::string::npos) dash = w0.size();
      const std::string_view part = std::string_view(w0).substr(start, dash - start);
      if (!part.empty() && !is_stop_word(part)) words.push_back(normalize_word(part));
      start = dash + 1;
    }
  }
  return words;
}

// ---------------------------------------------------------------------------------------------
// [5] Decimal numbers

std::optional<double> parse_decimal(std::string_view s) {
  std::size_t k = 0;
  const auto digits = [&] {
    const std::size_t from = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    return k - from;
  };
  const bool plus = k < s.size() && s[k] == '+';
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  std::size_t mantissa = digits();
  if (k < s.size() && s[k] == '.') {
    ++k;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (digits() == 0) return std::nullopt;
  }
  if (k != s.size()) return std::nullopt;
  return json::number_to_f64(plus ? s.substr(1) : s);
}

}  // namespace tq

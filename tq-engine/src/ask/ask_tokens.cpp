// The question reader's tokenizer and word forms. Every text the reader compares (questions,
// documented questions, the pack's phrases and terms, search text) passes through here, so a
// word is read the same way wherever it appears.
#include "ask_tokens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "ask_quantity.h"
#include "json.h"
#include "text.h"
#include "units.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Characters

using Chars = std::u32string;

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_letter(char32_t c) { return is_ascii_letter(c) || text::is_alphabetic(c); }

char32_t at(const Chars& s, std::size_t k) { return k < s.size() ? s[k] : U'\0'; }

// The normalised text twice: as code points for the token rules, and as UTF-8 with the offset of
// every code point, so that a token's text is one slice rather than encoded again. Plain ASCII
// needs no normalising, and its offsets are the code points' own positions.
struct NormalisedText {
  Chars chars;
  std::string utf8;
  std::vector<std::uint32_t> offsets;  // one per code point, then the end; empty for ASCII

  std::string slice(std::size_t begin, std::size_t end) const {
    std::string out;
    slice_into(out, begin, end);
    return out;
  }
  void slice_into(std::string& out, std::size_t begin, std::size_t end) const {
    if (offsets.empty()) {
      out.assign(utf8, begin, end - begin);
      return;
    }
    out.assign(utf8, offsets[begin], offsets[end] - offsets[begin]);
  }
};

std::string to_utf8(const Chars& s, std::size_t begin, std::size_t end) {
  std::string out;
  out.reserve(end - begin);
  for (std::size_t k = begin; k < end; ++k) text::append_utf8(out, s[k]);
  return out;
}

void push_char(NormalisedText& out, char32_t c) {
  out.offsets.push_back(static_cast<std::uint32_t>(out.utf8.size()));
  out.chars += c;
  text::append_utf8(out.utf8, c);
}

bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Typographic characters people paste from documents become the plain ones the reader knows.
NormalisedText normalise_characters(std::string_view text) {
  NormalisedText out;
  if (is_ascii(text)) {
    out.utf8 = text.substr(0, kQuestionCharLimit);
    out.chars.assign(out.utf8.begin(), out.utf8.end());
    return out;
  }
  const std::size_t expected = std::min(text.size(), kQuestionCharLimit) + 1;
  out.chars.reserve(expected);
  out.utf8.reserve(expected);
  out.offsets.reserve(expected + 1);
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < kQuestionCharLimit; ++count) {
    const char32_t c = text::next_code_point(text, i);
    switch (c) {
      case U'\u00A0': push_char(out, U' '); break;
      case U'\u00B7': case U'\u00D7': case U'\u22C5': push_char(out, U'*'); break;
      case U'\u2013': case U'\u2014': case U'\u2212': push_char(out, U'-'); break;
      case U'\u2018': case U'\u2019': push_char(out, U'\''); break;
      case U'\u201C': case U'\u201D': push_char(out, U'"'); break;
      case U'\u2264': push_char(out, U'<'); push_char(out, U'='); break;
      case U'\u2265': push_char(out, U'>'); push_char(out, U'='); break;
      default:
        // Subscript digits are the plain ones of a symbol's name: "M₂" is M2, "T₀" is T0.
        if (c >= U'\u2080' && c <= U'\u2089') push_char(out, U'0' + (c - U'\u2080'));
        else push_char(out, c);
    }
  }
  out.offsets.push_back(static_cast<std::uint32_t>(out.utf8.size()));
  return out;
}

// The reading text of a token: its raw text lower-cased, ASCII in one pass. Plain pointers keep
// the compiler from reloading both strings after every byte it writes.
void set_lowered(Token& t) {
  const std::size_t n = t.raw.size();
  t.text.resize(n);
  const char* from = t.raw.data();
  char* to = t.text.data();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      t.text = text::to_lower(t.raw);
      return;
    }
    to[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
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
// Each rule fills the token it is given only when it reads one.
bool number_list_at(const NormalisedText& n, std::size_t k, std::size_t& next, Token& t) {
  const Chars& s = n.chars;
  std::size_t close = k + 1;
  while (close < s.size() && s[close] != U'(' && s[close] != U')') ++close;
  if (close >= s.size() || s[close] != U')') return false;
  std::vector<std::string> pieces;
  std::size_t start = k + 1;
  for (std::size_t m = k + 1; m <= close; ++m) {
    if (m != close && s[m] != U',') continue;
    const auto [b, e] = trim_range(s, start, m);
    if (!is_plain_number(s, b, e)) return false;
    pieces.push_back(n.slice(b, e));
    if (pieces.size() > kListPieceLimit) return false;
    start = m + 1;
  }
  if (pieces.size() < 2) return false;
  std::string canonical = "(";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) canonical += ", ";
    canonical += pieces[i];
  }
  canonical += ')';
  next = close + 1;
  t.text = canonical;
  t.raw = std::move(canonical);
  t.kind = TokenKind::Group;
  return true;
}

bool bracket_group_at(const NormalisedText& n, std::size_t k, std::size_t& next, Token& t) {
  const Chars& s = n.chars;
  std::size_t depth = 0;
  for (std::size_t m = k; m < s.size(); ++m) {
    if (s[m] == U'[') ++depth;
    if (s[m] != U']') continue;
    if (--depth > 0) continue;
    n.slice_into(t.raw, k, m + 1);
    set_lowered(t);
    t.kind = TokenKind::Group;
    next = m + 1;
    return true;
  }
  return false;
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

void number_at(const NormalisedText& n, std::size_t k, std::size_t& next, Token& t) {
  const Chars& s = n.chars;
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
  n.slice_into(t.raw, k, m);
  set_lowered(t);
  t.number = parse_decimal(t.raw).value_or(t.number);
  t.kind = TokenKind::Number;
  next = m;
}

bool word_starts(char32_t c) {
  return is_ascii_letter(c) || c == U'_' || (c >= 0xAA && text::is_alphabetic(c));
}

void word_at(const NormalisedText& n, std::size_t k, std::size_t& next, Token& t) {
  const Chars& s = n.chars;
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
  n.slice_into(t.raw, k, m);
  set_lowered(t);
  t.kind = TokenKind::Word;
  next = m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Powers of ten as books write them

namespace {

// The value of a superscript digit, or -1.
int superscript_digit(std::string_view raw) {
  static constexpr std::array<std::string_view, 10> kDigits = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                               "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  for (std::size_t d = 0; d < kDigits.size(); ++d)
    if (raw == kDigits[d]) return static_cast<int>(d);
  return -1;
}

// The exponent written at `k` ("^-3", "^3", "⁻³", "⁵"), as decimal text, and where it ends.
std::optional<std::pair<std::string, std::size_t>> exponent_at(const std::vector<Token>& t, std::size_t k) {
  std::string sign;
  if (k < t.size() && t[k].raw == "^" && !t[k].spaced) {
    ++k;
    if (k < t.size() && (t[k].raw == "-" || t[k].raw == "+") && !t[k].spaced) sign = t[k++].raw;
    if (k >= t.size() || t[k].kind != TokenKind::Number || t[k].spaced) return std::nullopt;
    const std::string& digits = t[k].raw;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return std::make_pair(sign + digits, k + 1);
  }
  if (k < t.size() && (t[k].raw == "\u207b" || t[k].raw == "\u207a") && !t[k].spaced) {
    sign = t[k].raw == "\u207b" ? "-" : "+";
    ++k;
  }
  std::string digits;
  while (k < t.size() && !t[k].spaced && superscript_digit(t[k].raw) >= 0)
    digits += static_cast<char>('0' + superscript_digit(t[k++].raw));
  if (digits.empty()) return std::nullopt;
  return std::make_pair(sign + digits, k);
}

bool is_ten(const Token& t) { return t.kind == TokenKind::Number && t.raw == "10"; }

// "1.138 × 10⁻³", "4.5 x 10^5", "2 times 10^5", "1.8x10^-5" and "10⁵" become one number, so that the mantissa is
// not read as the value and the power as another. Every text the reader and the index read passes
// here, and most hold no power of ten: the tokens are joined in place, never copied.
void join_powers_of_ten(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    std::optional<std::pair<std::string, std::size_t>> exponent;
    std::string mantissa;
    if (t.kind == TokenKind::Number) {
      const bool times = i + 2 < tokens.size() && (tokens[i + 1].raw == "*" || tokens[i + 1].text == "x" || tokens[i + 1].text == "times") &&
                         is_ten(tokens[i + 2]);
      const bool glued_x = i + 1 < tokens.size() && tokens[i + 1].text == "x10" && !tokens[i + 1].spaced;
      if (times) exponent = exponent_at(tokens, i + 3);
      else if (glued_x) exponent = exponent_at(tokens, i + 2);
      if (exponent) mantissa = t.raw;
      if (!exponent && is_ten(t)) {
        exponent = exponent_at(tokens, i + 1);
        if (exponent) mantissa = "1";
      }
    }
    const std::optional<double> value =
        exponent ? parse_decimal(mantissa + "e" + exponent->first) : std::optional<double>();
    if (!value || !std::isfinite(*value)) {
      if (kept != i) tokens[kept] = std::move(tokens[i]);
      ++kept;
      ++i;
      continue;
    }
    // The tokens it replaces all lie at or after `i`, beyond every kept one.
    Token joined = t;
    joined.raw = mantissa + "e" + exponent->first;
    joined.text = joined.raw;
    joined.number = *value;
    tokens[kept++] = std::move(joined);
    i = exponent->second;
  }
  tokens.resize(kept);
}

// "5-cm-diameter" and "a 6-m-deep pool" state a size as "5 cm diameter": the number keeps its
// unit and the word after it, instead of one unknown word "cm-diameter".
void split_hyphenated_sizes(std::vector<Token>& tokens) {
  const auto size_at = [&](std::size_t i) {
    return i >= 1 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Number && tokens[i].raw == "-" &&
           !tokens[i].spaced && tokens[i + 1].kind == TokenKind::Word && !tokens[i + 1].spaced;
  };
  // Most texts state no such size: their tokens stay where they are.
  std::size_t first = 0;
  while (first < tokens.size() && !size_at(first)) ++first;
  if (first == tokens.size()) return;
  std::vector<Token> out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool size = size_at(i);
    if (!size) {
      out.push_back(std::move(tokens[i]));
      continue;
    }
    const std::string word = tokens[i + 1].raw;
    for (std::size_t start = 0; start <= word.size();) {
      std::size_t dash = word.find('-', start);
      if (dash == std::string::npos) dash = word.size();
      Token piece;
      piece.raw = word.substr(start, dash - start);
      set_lowered(piece);
      piece.kind = TokenKind::Word;
      piece.spaced = true;
      if (!piece.raw.empty()) out.push_back(std::move(piece));
      start = dash + 1;
    }
    ++i;
  }
  tokens = std::move(out);
}

bool is_digit_group(const Token& t, std::size_t min_digits, std::size_t max_digits) {
  return t.kind == TokenKind::Number && t.raw.size() >= min_digits && t.raw.size() <= max_digits &&
         std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Books group the digits of large numbers with a space ("13 550 kg/m³"): a group of one to three
// digits followed by groups of exactly three is one number, unless the numbers stand in a list.
void join_spaced_thousands(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size();) {
    std::size_t end = i + 1;
    const bool lead = is_digit_group(tokens[i], 1, 3) && tokens[i].raw[0] != '0' &&
                      (i == 0 || tokens[i - 1].kind != TokenKind::Number);
    if (lead)
      while (end < tokens.size() && tokens[end].spaced && is_digit_group(tokens[end], 3, 3)) ++end;
    const bool joins = end > i + 1 && (end == tokens.size() || tokens[end].kind != TokenKind::Number);
    if (!joins) {
      if (kept != i) tokens[kept] = std::move(tokens[i]);
      ++kept;
      ++i;
      continue;
    }
    Token joined = std::move(tokens[i]);
    for (std::size_t k = i + 1; k < end; ++k) joined.raw += tokens[k].raw;
    joined.text = joined.raw;
    joined.number = parse_decimal(joined.raw).value_or(joined.number);
    tokens[kept++] = std::move(joined);
    i = end;
  }
  tokens.resize(kept);
}

// "Re = 20,000" and "250,000" are one number each: a group of one to three digits followed, with
// no blanks, by a comma and exactly three digits (the last group may carry a fraction). Lists
// written with blanks after their commas ("1, 2, 3") keep their numbers apart.
bool thousands_group(const Token& t) {
  const std::size_t dot = t.raw.find('.');
  const std::string_view whole = std::string_view(t.raw).substr(0, dot);
  if (t.kind != TokenKind::Number || t.spaced || whole.size() != 3) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!std::all_of(whole.begin(), whole.end(), digit)) return false;
  return dot == std::string::npos || (dot + 1 < t.raw.size() && std::all_of(t.raw.begin() + dot + 1, t.raw.end(), digit));
}

void join_comma_thousands(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size();) {
    std::size_t end = i + 1;
    if (is_digit_group(tokens[i], 1, 3) && tokens[i].raw[0] != '0')
      while (end + 1 < tokens.size() && tokens[end].raw == "," && !tokens[end].spaced && thousands_group(tokens[end + 1])) {
        end += 2;
        if (tokens[end - 1].raw.find('.') != std::string::npos) break;
      }
    if (end == i + 1) {
      if (kept != i) tokens[kept] = std::move(tokens[i]);
      ++kept;
      ++i;
      continue;
    }
    Token joined = std::move(tokens[i]);
    for (std::size_t k = i + 2; k < end; k += 2) joined.raw += tokens[k].raw;
    joined.text = joined.raw;
    joined.number = parse_decimal(joined.raw).value_or(joined.number);
    tokens[kept++] = std::move(joined);
    i = end;
  }
  tokens.resize(kept);
}

// Abbreviations people type for the words of quantities ("avg skin friction coeff").
void expand_abbreviations(std::vector<Token>& tokens) {
  static const std::array<std::pair<std::string_view, std::string_view>, 10> kShort = {{
      {"coeff", "coefficient"}, {"coef", "coefficient"}, {"coeffs", "coefficients"},
      {"visc", "viscosity"}, {"temp", "temperature"}, {"vel", "velocity"}, {"avg", "average"},
      {"eff", "efficiency"}, {"max", "maximum"}, {"stoich", "stoichiometric"}}};
  for (Token& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    for (const auto& [written, word] : kShort)
      if (t.text == written) t.text = word;
  }
}

// "SAE 30 oil", "NACA 0012", "AISI 304 steel": a grade's number is part of its name, not a
// stated value, so the two become one hyphenated word ("sae-30").
void join_designations(std::vector<Token>& tokens) {
  static const std::array<std::string_view, 7> kGrades = {"sae", "naca", "aisi", "astm", "schedule", "sch", "grade"};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool grade = i + 1 < tokens.size() && tokens[i].kind == TokenKind::Word &&
                       std::find(kGrades.begin(), kGrades.end(), tokens[i].text) != kGrades.end() &&
                       is_digit_group(tokens[i + 1], 1, 6);
    if (kept != i) tokens[kept] = std::move(tokens[i]);
    if (grade) {
      tokens[kept].raw += "-" + tokens[i + 1].raw;
      tokens[kept].text += "-" + tokens[i + 1].raw;
      ++i;
    }
    ++kept;
  }
  tokens.resize(kept);
}

// A ratio written "9.5:1" (or "22 : 1") is the number 9.5: books state compression and pressure
// ratios to one.
void ratios_to_one(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (kept != i) tokens[kept] = std::move(tokens[i]);
    ++kept;
    const bool to_one = tokens[kept - 1].kind == TokenKind::Number && i + 2 < tokens.size() &&
                        tokens[i + 1].raw == ":" && tokens[i + 2].kind == TokenKind::Number &&
                        tokens[i + 2].raw == "1" && tokens[i + 1].spaced == tokens[i + 2].spaced &&
                        (i + 3 >= tokens.size() || tokens[i + 3].kind != TokenKind::Number);
    if (to_one) i += 2;
  }
  tokens.resize(kept);
}

// ---------------------------------------------------------------------------------------------
// Cardinal numbers written in words ("thirty metres", "a Reynolds number of twenty thousand",
// "one thousand five hundred", "1.5 million").

// The value of a word that is a whole cardinal below a hundred ("seven", "fifteen", "forty",
// "twenty-five"), and whether it is a multiple of ten from twenty up (which a unit may follow).
struct SmallCardinal {
  int value = 0;
  bool tens = false;
};

std::optional<SmallCardinal> small_cardinal(std::string_view w) {
  static constexpr std::array<std::string_view, 20> kUnder20 = {
      "zero",   "one",    "two",     "three",   "four",     "five",    "six",
      "seven",  "eight",  "nine",    "ten",     "eleven",   "twelve",  "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static constexpr std::array<std::string_view, 8> kTens = {"twenty", "thirty",  "forty",  "fifty",
                                                            "sixty",  "seventy", "eighty", "ninety"};
  for (std::size_t i = 0; i < kUnder20.size(); ++i)
    if (w == kUnder20[i]) return SmallCardinal{static_cast<int>(i), false};
  for (std::size_t i = 0; i < kTens.size(); ++i)
    if (w == kTens[i]) return SmallCardinal{static_cast<int>(20 + 10 * i), true};
  // "twenty-five": a multiple of ten and a unit joined by a hyphen.
  const std::size_t dash = w.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<SmallCardinal> tens = small_cardinal(w.substr(0, dash));
  const std::optional<SmallCardinal> unit = small_cardinal(w.substr(dash + 1));
  if (!tens || !tens->tens || !unit || unit->value < 1 || unit->value > 9) return std::nullopt;
  return SmallCardinal{tens->value + unit->value, false};
}

double scale_word(std::string_view w) {
  if (w == "hundred") return 1e2;
  if (w == "thousand") return 1e3;
  if (w == "million") return 1e6;
  return 0.0;
}

// A cardinal read from words: its value and the tokens it takes.
struct WordCardinal {
  double value = 0;
  std::size_t end = 0;  // one past its last token
};

// The longest cardinal written in words from `k`, as English writes it: "one thousand five
// hundred", "two hundred and fifty", "a hundred", "twenty thousand". Nothing where the words do
// not make one ("five twenty", "hundred" alone, "the one").
std::optional<WordCardinal> cardinal_at(const std::vector<Token>& tokens, std::size_t k) {
  double total = 0, group = 0;
  double last_scale = 1e300;  // scales must fall: "thousand million" is not read
  enum class Last { None, Small, Tens, Hundred, Scale } last = Last::None;
  std::optional<WordCardinal> read;
  std::size_t i = k;
  // "a hundred", "a thousand": the article counts one only before a scale.
  if (tokens[i].kind == TokenKind::Word && (tokens[i].text == "a" || tokens[i].text == "an")) {
    if (i + 1 >= tokens.size() || scale_word(tokens[i + 1].text) == 0.0) return std::nullopt;
    group = 1;
    last = Last::Small;
    ++i;
  }
  for (; i < tokens.size() && tokens[i].kind == TokenKind::Word; ++i) {
    const std::string& w = tokens[i].text;
    const std::optional<SmallCardinal> small = small_cardinal(w);
    const double scale = scale_word(w);
    if (small) {
      // "zero" stands alone; a unit may follow a multiple of ten ("forty two"), nothing else may
      // follow a small number.
      const bool after_tens = last == Last::Tens && small->value >= 1 && small->value <= 9;
      const bool fresh = last == Last::None || last == Last::Hundred || last == Last::Scale;
      if (!after_tens && !fresh) break;
      if (small->value == 0 && last != Last::None) break;
      group += small->value;
      last = small->tens ? Last::Tens : Last::Small;
    } else if (scale == 1e2) {
      if (last != Last::Small && last != Last::Tens) break;
      if (group >= 100 || group == 0) break;
      group *= 100;
      last = Last::Hundred;
    } else if (scale > 0) {
      if (last == Last::None || last == Last::Scale || scale >= last_scale || group == 0) break;
      total += group * scale;
      group = 0;
      last_scale = scale;
      last = Last::Scale;
    } else if (w == "and" && (last == Last::Hundred || last == Last::Scale) && i + 1 < tokens.size() &&
               small_cardinal(tokens[i + 1].text) && small_cardinal(tokens[i + 1].text)->value > 0) {
      // "two hundred and fifty": the "and" of British English inside a number.
      continue;
    } else {
      break;
    }
    read = WordCardinal{total + group, i + 1};
  }
  if (read && tokens[k].text == "zero" && read->end != k + 1) return std::nullopt;
  return read;
}

bool one_of_words(std::string_view w, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

// "two and a half metres", "one point five", "three quarters": words after the cardinal that make
// it part of a larger or smaller number, which it then does not state alone.
bool continues_the_number(const std::vector<Token>& tokens, std::size_t end) {
  const auto word = [&](std::size_t k) -> std::string_view {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word ? std::string_view(tokens[k].text) : std::string_view();
  };
  const auto fraction = [](std::string_view w) {
    return one_of_words(w, {"half", "halves", "quarter", "quarters", "third", "thirds", "fifth", "fifths", "tenth",
                            "tenths", "hundredth", "hundredths", "thousandth", "thousandths"});
  };
  if (word(end) == "point" || fraction(word(end))) return true;
  if (word(end) == "and" && one_of_words(word(end + 1), {"a", "an", "one"}) && fraction(word(end + 2))) return true;
  return end < tokens.size() && tokens[end].raw == "-" && !tokens[end].spaced;
}

// "one point five", "five ninety": number words that the cardinal at `begin` cannot join make a
// number this reader does not read, so neither part is read alone.
bool follows_number_words(const std::vector<Token>& tokens, std::size_t begin) {
  if (begin == 0 || tokens[begin - 1].kind != TokenKind::Word) return false;
  const std::string& w = tokens[begin - 1].text;
  return w == "point" || small_cardinal(w).has_value() || scale_word(w) > 0.0;
}

// A unit (or a percent) written right after the cardinal that ends before `end`.
bool unit_follows(const std::vector<Token>& tokens, std::size_t end) {
  if (end >= tokens.size()) return false;
  const Token& next = tokens[end];
  if (next.raw == "%" || next.text == "percent" || next.text == "pct") return true;
  if (next.kind == TokenKind::Word && is_stop_word(normalize_word(next.text))) return false;
  const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), end - 1);
  return unit && std::any_of(unit->unit.dims.begin(), unit->unit.dims.end(), [](const Ratio& r) { return r != Ratio{}; });
}

// "a Reynolds number of twenty thousand.", "Re = five hundred, Pr = seven": a cardinal written
// where a value is stated (after "=", "of", "is" or "equals") and that no noun follows ("of two
// plates", "is one of") stands as that value.
bool stated_as_value(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  if (begin == 0) return false;
  std::size_t before = begin - 1;
  // "of about twenty thousand": a word of estimate between.
  if (before > 0 && one_of_words(tokens[before].text, {"about", "approximately", "around", "roughly", "nearly"})) --before;
  const std::string& lead = tokens[before].text;
  const bool equal_to = lead == "to" && before > 0 && tokens[before - 1].text == "equal";
  // "reynolds number eighty thousand": the value written straight after the name of a number.
  const bool named_number =
      lead == "number" && before > 0 &&
      one_of_words(tokens[before - 1].text, {"reynolds", "prandtl", "nusselt", "grashof", "rayleigh", "mach", "biot",
                                             "fourier", "froude", "weber", "peclet", "schmidt", "sherwood", "stanton",
                                             "euler", "strouhal", "knudsen", "eckert", "lewis", "richardson"});
  if (!one_of_words(lead, {"=", ":", "of", "is", "was", "be", "equals"}) && !equal_to && !named_number) return false;
  if (end >= tokens.size()) return true;
  const Token& next = tokens[end];
  if (next.kind == TokenKind::Symbol) return std::string_view(",.;?!)").find(next.raw) != std::string_view::npos;
  if (next.kind != TokenKind::Word) return false;
  const std::string w = normalize_word(next.text);
  return is_stop_word(w) && !one_of_words(w, {"of", "to", "or", "per", "than", "times", "a", "an", "the", "by"});
}

// "the one on the left", "that one": "one" after a determiner is a pronoun, never a count.
bool pronoun_one(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  if (end != begin + 1 || tokens[begin].text != "one" || begin == 0) return false;
  return one_of_words(tokens[begin - 1].text, {"the", "this", "that", "each", "every", "any", "which", "no", "only",
                                               "another", "other"});
}

Token number_token(const Token& first, double value) {
  Token t;
  t.kind = TokenKind::Number;
  t.spaced = first.spaced;
  t.number = value;
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    t.raw = std::to_string(static_cast<long long>(value));
  } else {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    t.raw.assign(buf, ec == std::errc() ? end : buf);
  }
  t.text = t.raw;
  return t;
}

// A cardinal in words becomes the number it names where a value stands: before a unit ("thirty
// metres", "two moles") or where a value is stated ("a Reynolds number of twenty thousand").
// Elsewhere the words stay words ("one of the plates", "at one end", "a second pipe"). "Zero"
// without a unit names a limiting case ("the capacity ratio is zero"), which readings know by its
// words. A number in digits followed by a scale word ("1.5 million") is that number too.
void number_words_as_values(std::vector<Token>& tokens) {
  // Read first, then replace: the tests look at the words on both sides of each number.
  std::vector<std::pair<std::size_t, WordCardinal>> found;  // (first token, value and end)
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Number && std::isfinite(t.number) && i + 1 < tokens.size() &&
        tokens[i + 1].kind == TokenKind::Word && tokens[i + 1].spaced && scale_word(tokens[i + 1].text) > 0.0 &&
        !continues_the_number(tokens, i + 2)) {
      found.emplace_back(i, WordCardinal{t.number * scale_word(tokens[i + 1].text), i + 2});
      i += 2;
      continue;
    }
    // "half a mole", "half an hour": half of one of the unit that follows.
    if (t.kind == TokenKind::Word && t.text == "half" && i + 2 < tokens.size() &&
        (tokens[i + 1].text == "a" || tokens[i + 1].text == "an") && unit_follows(tokens, i + 2)) {
      found.emplace_back(i, WordCardinal{0.5, i + 2});
      i += 2;
      continue;
    }
    const std::optional<WordCardinal> c = t.kind == TokenKind::Word ? cardinal_at(tokens, i) : std::nullopt;
    const bool value = c && !continues_the_number(tokens, c->end) && !pronoun_one(tokens, i, c->end) &&
                       !follows_number_words(tokens, i) &&
                       (unit_follows(tokens, c->end) || (c->value != 0.0 && stated_as_value(tokens, i, c->end)));
    if (!value) {
      ++i;
      continue;
    }
    found.emplace_back(i, *c);
    i = c->end;
  }
  if (found.empty()) return;
  std::vector<Token> out;
  out.reserve(tokens.size());
  std::size_t next = 0;
  for (const auto& [begin, c] : found) {
    for (; next < begin; ++next) out.push_back(std::move(tokens[next]));
    out.push_back(number_token(tokens[begin], c.value));
    next = c.end;
  }
  for (; next < tokens.size(); ++next) out.push_back(std::move(tokens[next]));
  tokens = std::move(out);
}

// "a 90° elbow", "a 45 degree bend": the angle is part of the fitting's name, not a stated value.
void fitting_angles(std::vector<Token>& tokens) {
  static const std::array<std::string_view, 8> kFittings = {"elbow", "elbows", "bend", "bends",
                                                            "tee", "tees", "mitre", "miter"};
  const auto fitting = [&](std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word &&
           std::find(kFittings.begin(), kFittings.end(), tokens[k].text) != kFittings.end();
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::size_t angle = 0;
    if (tokens[i].kind == TokenKind::Number && i + 1 < tokens.size()) {
      const std::string& unit = tokens[i + 1].text;
      // "a 90° threaded elbow": one word may describe the fitting between.
      const bool named = fitting(i + 2) || (i + 2 < tokens.size() && tokens[i + 2].kind == TokenKind::Word && fitting(i + 3));
      if ((unit == "°" || unit == "deg" || unit == "degree") && named) angle = 2;
    }
    if (angle > 0) {
      i += angle - 1;
      continue;
    }
    if (kept != i) tokens[kept] = std::move(tokens[i]);
    ++kept;
  }
  tokens.resize(kept);
}

// "δ*", "delta*": a star written onto a name marks another quantity than the name alone (the
// displacement thickness, not the boundary layer's), so the two stay one word.
void starred_names(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (kept != i) tokens[kept] = std::move(tokens[i]);
    ++kept;
    const bool starred = tokens[kept - 1].kind == TokenKind::Word && i + 1 < tokens.size() &&
                         tokens[i + 1].raw == "*" && !tokens[i + 1].spaced &&
                         (i + 2 >= tokens.size() || tokens[i + 2].spaced || tokens[i + 2].kind == TokenKind::Symbol);
    if (!starred) continue;
    tokens[kept - 1].raw += "*";
    tokens[kept - 1].text += "*";
    ++i;
  }
  tokens.resize(kept);
}

// "at section 1 ... at section 2", "point 2": a position's number names the place, not a stated
// value, so it reads as "first" or "second", the words the reader knows the two sides by. A number
// with a unit after it ("a point 2 m from the edge") stays a value.
void numbered_positions(std::vector<Token>& tokens) {
  static const std::array<std::string_view, 8> kPlaces = {"section", "point", "station", "location",
                                                          "position", "plane", "cross-section", "state"};
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind != TokenKind::Number || (t.raw != "1" && t.raw != "2") || !t.spaced) continue;
    if (tokens[i - 1].kind != TokenKind::Word ||
        std::find(kPlaces.begin(), kPlaces.end(), tokens[i - 1].text) == kPlaces.end())
      continue;
    if (i + 1 < tokens.size()) {
      const Token& next = tokens[i + 1];
      if (next.kind == TokenKind::Number || next.kind == TokenKind::Group) continue;
      if (next.kind == TokenKind::Word && !is_stop_word(normalize_word(next.text)) && parse_unit_expr(next.raw).ok())
        continue;
      if (next.kind == TokenKind::Symbol && next.raw != "," && next.raw != "." && next.raw != ";" &&
          next.raw != "?" && next.raw != ")" && next.raw != ":")
        continue;
    }
    t.kind = TokenKind::Word;
    t.text = t.raw == "1" ? "first" : "second";
    t.number = std::numeric_limits<double>::quiet_NaN();
  }
}

// "85 percent", "85 per cent" and "85 pct" are "85 %": the sign is how the reader reads a share.
void percent_words_as_signs(std::vector<Token>& tokens) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool after_number = kept > 0 && tokens[kept - 1].kind == TokenKind::Number;
    const std::string& w = tokens[i].text;
    std::size_t words = 0;
    if (after_number && tokens[i].kind == TokenKind::Word) {
      if (w == "percent" || w == "pct") words = 1;
      if (w == "per" && i + 1 < tokens.size() && tokens[i + 1].text == "cent") words = 2;
    }
    if (words == 0) {
      if (kept != i) tokens[kept] = std::move(tokens[i]);
      ++kept;
      continue;
    }
    Token sign = std::move(tokens[i]);
    sign.raw = "%";
    sign.text = "%";
    sign.kind = TokenKind::Symbol;
    tokens[kept++] = std::move(sign);
    i += words - 1;
  }
  tokens.resize(kept);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [4] Tokenizer

// "Lc = V/A = 5 mm", "Bi = h*Lc/k = 0.05": a formula of symbols written between a name and its value
// only says what the name is; the value is the name's, as in "Lc = 5 mm". The formula is typed
// without blanks and holds an operator; one with a number in it, a second name alone ("C_h = C_c
// = 1500 W/K" gives both the value) or one that no value follows stays as written.
void defining_formulas(std::vector<Token>& tokens) {
  constexpr std::size_t kFormulaTokens = 12;
  const auto operator_mark = [](const Token& t) {
    return t.kind == TokenKind::Symbol && std::string_view("/*^()-+\u00b7").find(t.raw) != std::string_view::npos;
  };
  for (std::size_t i = 1; i + 3 < tokens.size(); ++i) {
    if (tokens[i].raw != "=" || tokens[i - 1].kind != TokenKind::Word) continue;
    std::size_t j = i + 1;
    bool symbol = false, operation = false;
    while (j < tokens.size() && j - i <= kFormulaTokens && (j == i + 1 || !tokens[j].spaced) &&
           (tokens[j].kind == TokenKind::Word || operator_mark(tokens[j]))) {
      symbol = symbol || tokens[j].kind == TokenKind::Word;
      operation = operation || operator_mark(tokens[j]);
      ++j;
    }
    if (!symbol || !operation || j + 1 >= tokens.size() || tokens[j].raw != "=" || tokens[j + 1].kind != TokenKind::Number)
      continue;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(j + 1));
  }
}

std::vector<Token> scan_tokens(std::string_view input) {
  const NormalisedText n = normalise_characters(input);
  const Chars& s = n.chars;
  std::vector<Token> tokens;
  // Tokens are made in place; a text seldom holds more tokens than half its characters.
  tokens.reserve(std::min(s.size() / 2 + 1, kQuestionTokenLimit));
  std::size_t k = 0;
  while (tokens.size() < kQuestionTokenLimit) {
    while (k < s.size() && text::is_white_space(s[k])) ++k;
    if (k >= s.size()) break;
    const bool spaced = k == 0 || text::is_white_space(s[k - 1]);
    const char32_t c = s[k];
    std::size_t next = k + 1;
    Token& t = tokens.emplace_back();
    if (c == U'(' && number_list_at(n, k, next, t)) {
    } else if (c == U'[' && bracket_group_at(n, k, next, t)) {
    } else if (number_starts(s, k)) {
      number_at(n, k, next, t);
    } else if (word_starts(c)) {
      word_at(n, k, next, t);
    } else {
      next = k + 1;
      n.slice_into(t.raw, k, k + 1);
      set_lowered(t);
      t.kind = TokenKind::Symbol;
    }
    t.spaced = spaced;
    k = next;
  }
  return tokens;
}

void rewrite_tokens(std::vector<Token>& tokens) {
  join_powers_of_ten(tokens);
  join_spaced_thousands(tokens);
  join_comma_thousands(tokens);
  split_hyphenated_sizes(tokens);
  join_designations(tokens);
  expand_abbreviations(tokens);
  number_words_as_values(tokens);
  percent_words_as_signs(tokens);
  defining_formulas(tokens);
  ratios_to_one(tokens);
  numbered_positions(tokens);
  starred_names(tokens);
  fitting_angles(tokens);
}

std::vector<Token> tokenize_question(std::string_view input) {
  std::vector<Token> tokens = scan_tokens(input);
  rewrite_tokens(tokens);
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// [5] Word forms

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

namespace {

// The stop words by length and first letter: a word is compared only with the few that share
// both, which is cheaper than hashing it (every word of every text is asked about).
class StopWordTable {
 public:
  StopWordTable() {
    for (std::string_view w : stop_words()) {
      if (w.size() >= rows_.size()) rows_.resize(w.size() + 1);
      rows_[w.size()][static_cast<unsigned char>(w[0])].push_back(w);
    }
  }
  bool contains(std::string_view word) const {
    if (word.empty() || word.size() >= rows_.size()) return false;
    for (std::string_view w : rows_[word.size()][static_cast<unsigned char>(word[0])])
      if (w == word) return true;
    return false;
  }

 private:
  std::vector<std::array<std::vector<std::string_view>, 256>> rows_;
};

}  // namespace

bool is_stop_word(std::string_view word) {
  static const StopWordTable table;
  return table.contains(word);
}

std::string normalize_word(std::string_view w) {
  if (w == "times") return std::string(w);
  static const std::pair<std::string_view, std::string_view> greek[] = {
      {"σ", "sigma"}, {"μ", "mu"},    {"µ", "mu"},    {"λ", "lambda"}, {"α", "alpha"},
      {"β", "beta"},  {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"},  {"δ", "delta"},
      {"Δ", "delta"}, {"π", "pi"},    {"η", "eta"},   {"τ", "tau"}};
  // An ASCII word holds no Greek letter and has one byte per code point.
  const bool ascii = is_ascii(w);
  if (!ascii)
    for (const auto& [letter, name] : greek)
      if (w == letter) return std::string(name);
  const std::size_t n = ascii ? w.size() : text::count_code_points(w);
  if (n < 4) return std::string(w);
  if (n >= 5 && w.ends_with("ies")) return std::string(w.substr(0, w.size() - 3)) + "y";
  if (w.ends_with("s") && !w.ends_with("ss") && !w.ends_with("us") && !w.ends_with("is"))
    return std::string(w.substr(0, w.size() - 1));
  return std::string(w);
}

namespace {

bool is_plain_word_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Most pack phrases are ASCII letters between single blanks ("absolute pressure"): their tokens
// are the runs of letters, every one a word, so they are read without the tokenizer. Anything
// else (digits, signs, hyphens, apostrophes, other white space, long texts) takes the tokenizer.
bool read_plain_phrase(std::string_view text, std::vector<std::string>& words) {
  if (text.size() > kQuestionCharLimit) return false;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (!is_plain_word_byte(text[i])) return false;
    if (i == 0 || text[i - 1] == ' ') ++runs;
  }
  if (runs >= kQuestionTokenLimit) return false;
  words.reserve(runs);
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string w0(text.substr(i, end - i));
    for (char& c : w0)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string w = normalize_word(w0);
    if (!is_stop_word(w0) && !is_stop_word(w)) words.push_back(std::move(w));
    i = end;
  }
  return true;
}

std::vector<std::string> words_of_tokens(std::span<const Token> tokens) {
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(
      std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::Word; })));
  for (const Token& t : tokens) {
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

}  // namespace

std::vector<std::string> phrase_words(std::string_view text) {
  std::vector<std::string> words;
  if (read_plain_phrase(text, words)) return words;
  return words_of_tokens(tokenize_question(text));
}

std::vector<std::string> phrase_words(std::string_view text, std::span<const Token> tokens) {
  std::vector<std::string> words;
  if (read_plain_phrase(text, words)) return words;
  return words_of_tokens(tokens);
}

// ---------------------------------------------------------------------------------------------
// [6] Decimal numbers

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

// Unit texts read into exponents, factor and offset: exact ratios, the name table, the tokeniser
// and the recursive reading of products, quotients, parentheses and powers.
#include "units.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "text.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Ratios: exact arithmetic through 128-bit intermediates, so only a result that does not fit
// is refused, never a wrapped one.

using Wide = __int128;

Wide wide_abs(Wide v) { return v < 0 ? -v : v; }

// Euclid's algorithm on magnitudes, so the result is never negative and gcd(0, d) is |d|. For 12
// and 18 the pairs run (12, 18), (18, 12), (12, 6), (6, 0) and give 6.
Wide wide_gcd(Wide a, Wide b) {
  a = wide_abs(a);
  b = wide_abs(b);
  while (b != 0) {
    Wide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

bool fits_i64(Wide v) {
  return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

// Brings n/d to the one form that Ratio promises, which its member-by-member equality relies on:
// 6/-4 becomes -6/4, the gcd 2 divides out, and -3/2 is returned. A zero denominator yields
// nothing.
std::optional<Ratio> reduce(Wide n, Wide d) {
  if (d == 0) return std::nullopt;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  Wide g = wide_gcd(n, d);
  if (g >= 2) {
    n /= g;
    d /= g;
  }
  if (n == 0) d = 1;
  // The range test comes after the division, so large intermediates that cancel are still
  // accepted.
  if (!fits_i64(n) || !fits_i64(d)) return std::nullopt;
  return Ratio{static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
}

// An optional sign and ASCII digits only, fitting a signed 64-bit integer.
std::optional<std::int64_t> read_signed_integer(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // The digits add up in 128 bits and stop once past 2^64, so a long digit string cannot overflow
  // the sum. That bound is deliberately looser than 64-bit signed: the magnitude of -2^63 has to
  // get through, and the exact range is tested once the sign is applied.
  Wide v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > Wide(1) << 64) return std::nullopt;
  }
  if (negative) v = -v;
  if (!fits_i64(v)) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// Needs a non-empty text that contains a point, which parse_ratio_text has checked. The digits on
// both sides are joined into one integer over a power of ten: "-1.5" gives 15 over 10 with the
// sign kept apart, hence -3/2; ".5" gives 5/10, hence 1/2; "2." gives 2/1.
std::optional<Ratio> parse_decimal_ratio(std::string_view s) {
  const std::size_t dot = s.find('.');
  const bool negative = s[0] == '-';
  std::string_view before = s.substr(0, dot);
  while (!before.empty() && (before[0] == '+' || before[0] == '-')) before.remove_prefix(1);
  const std::string_view after = s.substr(dot + 1);
  // Eighteen places keep the power of ten at 10^18 or below, which fits a 64-bit integer.
  if (after.size() > 18) return std::nullopt;
  const std::string digits = std::string(before) + std::string(after);
  // A lone "." or "-." has no digit on either side and is refused.
  if (digits.empty()) return std::nullopt;
  Wide v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The limit applies to the joined digits before reduction: 100 written with eighteen zeros
    // after the point joins to 10^20 and is refused, although 100/1 would fit.
    if (v > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  }
  Wide den = 1;
  for (std::size_t i = 0; i < after.size(); ++i) den *= 10;
  return reduce(negative ? -v : v, den);
}

// ---------------------------------------------------------------------------------------------
// [2] The name table, the special names and the prefixes

struct NamedUnit {
  std::string_view name;
  UnitEntry entry;
};

// Arguments follow the index order of Dimensions. They share one type, so a swapped pair still
// compiles and silently gives another dimension. The newton is dim(1, 1, -2, 0, ...): mass times
// length over time squared.
constexpr std::array<std::int64_t, 8> dim(std::int64_t m, std::int64_t l, std::int64_t t,
                                          std::int64_t i, std::int64_t th, std::int64_t n,
                                          std::int64_t j, std::int64_t a) {
  return {m, l, t, i, th, n, j, a};
}

// Each row holds the exponents, the factor to SI and whether a prefix may precede the name. The
// array size has to grow with the rows: a row too many does not compile, but a size too large
// leaves entries with an empty name, which an empty lookup would then match.
const std::array<NamedUnit, 63>& unit_table() {
  static const std::array<NamedUnit, 63> table = {{
      {"%", {dim(0, 0, 0, 0, 0, 0, 0, 0), 0.01, false}},
      {"A", {dim(0, 0, 0, 1, 0, 0, 0, 0), 1, true}},
      {"C", {dim(0, 0, 1, 1, 0, 0, 0, 0), 1, true}},
      {"F", {dim(-1, -2, 4, 2, 0, 0, 0, 0), 1, true}},
      {"H", {dim(1, 2, -2, -2, 0, 0, 0, 0), 1, true}},
      {"J", {dim(1, 2, -2, 0, 0, 0, 0, 0), 1, true}},
      {"K", {dim(0, 0, 0, 0, 1, 0, 0, 0), 1, true}},
      {"L", {dim(0, 3, 0, 0, 0, 0, 0, 0), 0.001, true}},
      {"N", {dim(1, 1, -2, 0, 0, 0, 0, 0), 1, true}},
      {"S", {dim(-1, -2, 3, 2, 0, 0, 0, 0), 1, true}},
      {"T", {dim(1, 0, -2, -1, 0, 0, 0, 0), 1, true}},
      {"V", {dim(1, 2, -3, -1, 0, 0, 0, 0), 1, true}},
      {"W", {dim(1, 2, -3, 0, 0, 0, 0, 0), 1, true}},
      {"g", {dim(1, 0, 0, 0, 0, 0, 0, 0), 0.001, true}},
      {"h", {dim(0, 0, 1, 0, 0, 0, 0, 0), 3600, false}},
      {"m", {dim(0, 1, 0, 0, 0, 0, 0, 0), 1, true}},
      {"s", {dim(0, 0, 1, 0, 0, 0, 0, 0), 1, true}},
      {"t", {dim(1, 0, 0, 0, 0, 0, 0, 0), 1000, false}},
      {"kg", {dim(1, 0, 0, 0, 0, 0, 0, 0), 1, false}},
      {"cd", {dim(0, 0, 0, 0, 0, 0, 1, 0), 1, false}},
      {"hr", {dim(0, 0, 1, 0, 0, 0, 0, 0), 3600, false}},
      {"Pa", {dim(1, -1, -2, 0, 0, 0, 0, 0), 1, true}},
      {"Hz", {dim(0, 0, -1, 0, 0, 0, 0, 0), 1, true}},
      {"\u03A9", {dim(1, 2, -3, -2, 0, 0, 0, 0), 1, true}},
      {"Wb", {dim(1, 2, -2, -1, 0, 0, 0, 0), 1, true}},
      {"eV", {dim(1, 2, -2, 0, 0, 0, 0, 0), 1.602176634e-19, true}},
      {"Wh", {dim(1, 2, -2, 0, 0, 0, 0, 0), 3600, true}},
      {"Nm", {dim(1, 2, -2, 0, 0, 0, 0, 0), 1, false}},
      {"ft", {dim(0, 1, 0, 0, 0, 0, 0, 0), 0.3048, false}},
      {"mi", {dim(0, 1, 0, 0, 0, 0, 0, 0), 1609.344, false}},
      {"yd", {dim(0, 1, 0, 0, 0, 0, 0, 0), 0.9144, false}},
      {"hp", {dim(1, 2, -3, 0, 0, 0, 0, 0), 745.6998715822702, false}},
      {"yr", {dim(0, 0, 1, 0, 0, 0, 0, 0), 31557600, false}},
      {"VA", {dim(1, 2, -3, 0, 0, 0, 0, 0), 1, true}},
      {"mol", {dim(0, 0, 0, 0, 0, 1, 0, 0), 1, true}},
      {"rad", {dim(0, 0, 0, 0, 0, 0, 0, 1), 1, true}},
      {"min", {dim(0, 0, 1, 0, 0, 0, 0, 0), 60, false}},
      {"day", {dim(0, 0, 1, 0, 0, 0, 0, 0), 86400, false}},
      {"atm", {dim(1, -1, -2, 0, 0, 0, 0, 0), 101325, false}},
      {"bar", {dim(1, -1, -2, 0, 0, 0, 0, 0), 100000, true}},
      {"ohm", {dim(1, 2, -3, -2, 0, 0, 0, 0), 1, true}},
      {"mph", {dim(0, 1, -1, 0, 0, 0, 0, 0), 0.44704, false}},
      {"cal", {dim(1, 2, -2, 0, 0, 0, 0, 0), 4.184, true}},
      {"Cal", {dim(1, 2, -2, 0, 0, 0, 0, 0), 4184, false}},
      {"rpm", {dim(0, 0, -1, 0, 0, 0, 0, 1), 0.10471975511965977, false}},
      {"var", {dim(1, 2, -3, 0, 0, 0, 0, 0), 1, true}},
      {"VAr", {dim(1, 2, -3, 0, 0, 0, 0, 0), 1, true}},
      {"mho", {dim(-1, -2, 3, 2, 0, 0, 0, 0), 1, false}},
      {"mmHg", {dim(1, -1, -2, 0, 0, 0, 0, 0), 133.322387415, false}},
      // Units people type in fluids questions, written out or in their engineering short forms.
      {"psi", {dim(1, -1, -2, 0, 0, 0, 0, 0), 6894.757293168361, false}},
      {"cP", {dim(1, -1, -1, 0, 0, 0, 0, 0), 0.001, false}},
      {"cSt", {dim(0, 2, -1, 0, 0, 0, 0, 0), 1e-6, false}},
      {"ml", {dim(0, 3, 0, 0, 0, 0, 0, 0), 1e-6, false}},
      {"litre", {dim(0, 3, 0, 0, 0, 0, 0, 0), 0.001, false}},
      {"litres", {dim(0, 3, 0, 0, 0, 0, 0, 0), 0.001, false}},
      {"liter", {dim(0, 3, 0, 0, 0, 0, 0, 0), 0.001, false}},
      {"liters", {dim(0, 3, 0, 0, 0, 0, 0, 0), 0.001, false}},
      {"hour", {dim(0, 0, 1, 0, 0, 0, 0, 0), 3600, false}},
      {"hours", {dim(0, 0, 1, 0, 0, 0, 0, 0), 3600, false}},
      {"micron", {dim(0, 1, 0, 0, 0, 0, 0, 0), 1e-6, false}},
      {"microns", {dim(0, 1, 0, 0, 0, 0, 0, 0), 1e-6, false}},
      {"mole", {dim(0, 0, 0, 0, 0, 1, 0, 0), 1, false}},
      {"moles", {dim(0, 0, 0, 0, 0, 1, 0, 0), 1, false}},
  }};
  return table;
}

constexpr double kDegree = 0.017453292519943295;  // π/180
constexpr double kRevolution = 6.283185307179586;  // 2π
// Added after the factor of 1, so 25 °C becomes 298.15 K.
constexpr double kCelsiusOffset = 273.15;
// This index and the next are positions in Dimensions and must move with its order.
constexpr std::size_t kTemperature = 4;
constexpr std::size_t kAngle = 7;

Unit unit_with_one_dimension(std::size_t index, double factor, double offset) {
  Unit u;
  u.dims[index] = Ratio{1, 1};
  u.factor = factor;
  u.offset = offset;
  return u;
}

// Names the term reader knows itself; they take no prefix.
std::optional<Unit> special_unit(std::string_view name) {
  if (name == "\u00B0" || name == "deg") return unit_with_one_dimension(kAngle, kDegree, 0);
  if (name == "rev") return unit_with_one_dimension(kAngle, kRevolution, 0);
  // These two spellings are the only names that give a non-zero offset; a plain "C" is found in
  // the table first, as the unit of charge.
  if (name == "\u00B0C" || name == "degC")
    return unit_with_one_dimension(kTemperature, 1, kCelsiusOffset);
  return std::nullopt;
}

// Case matters: "M" is 1e6 and "m" is 1e-3. Micro is accepted as the letter u, as the micro sign
// and as the Greek mu, since the last two look alike but are different code points.
std::optional<double> prefix_factor(char32_t c) {
  switch (c) {
    case U'G': return 1e9;
    case U'M': return 1e6;
    case U'k': return 1e3;
    case U'c': return 1e-2;
    case U'm': return 1e-3;
    case U'u':
    case U'\u00B5':
    case U'\u03BC': return 1e-6;
    case U'n': return 1e-9;
    case U'p': return 1e-12;
    case U'f': return 1e-15;
    default: return std::nullopt;
  }
}

// The factor comes in separately so that the caller can fold a prefix into it; the entry's own
// factor is not read here. The offset stays 0.
Unit unit_from_entry(const UnitEntry& e, double factor) {
  Unit u;
  for (std::size_t i = 0; i < kDimensionCount; ++i) u.dims[i] = Ratio{e.exponents[i], 1};
  u.factor = factor;
  return u;
}

// ---------------------------------------------------------------------------------------------
// [3] Tokens

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Digits are left out on purpose: in "m2" the word ends after "m", the "2" starts no token, and
// the whole text is refused instead of being taken for a square.
bool is_word_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'\u00B0' ||
         c == U'\u00B5' || c == U'\u03A9' || c == U'\u03BC';
}


// Cuts normalised text into words, single-character operators, a lone "1" and whole exponents, so
// "J/(kg*K)^2" becomes J, /, (, kg, *, K, ), ^2. White space separates tokens and is dropped
// outside an exponent. The position is not reset, so an object serves one run.
class Tokeniser {
 public:
  explicit Tokeniser(std::u32string chars) : s_(std::move(chars)) {}

  // Nothing when a character starts no token.
  std::optional<std::vector<std::string>> run() {
    std::vector<std::string> tokens;
    while (i_ < s_.size()) {
      const char32_t c = s_[i_];
      if (text::is_white_space(c)) {
        ++i_;
        continue;
      }
      const std::size_t start = i_;
      if (c == U'(' || c == U')' || c == U'*' || c == U'/' || c == U'%') {
        ++i_;
      } else if (c == U'1' && !one_continues()) {
        ++i_;
      } else if (c == U'^') {
        if (!exponent()) return std::nullopt;
      } else if (is_word_char(c)) {
        while (i_ < s_.size() && is_word_char(s_[i_])) ++i_;
      } else {
        return std::nullopt;
      }
      std::string token;
      // The token is copied as written, so a bracketed exponent keeps its brackets and inner
      // spaces until strip_exponent_text removes them.
      for (std::size_t k = start; k < i_; ++k) text::append_utf8(token, s_[k]);
      tokens.push_back(std::move(token));
    }
    return tokens;
  }

 private:
  // Past the end this gives 0, which matches no digit, sign or bracket, so the lookahead below
  // needs no bounds tests.
  char32_t at(std::size_t k) const { return k < s_.size() ? s_[k] : 0; }

  // A "1" is a token only when it stands alone, as in "1/s". In "12", "1.5" or "1m" it continues,
  // run finds no token there and the text is refused.
  bool one_continues() const {
    const char32_t n = at(i_ + 1);
    return n != 0 && (text::is_alphanumeric(n) || n == U'.' || n == U'_');
  }

  void skip_space() {
    while (i_ < s_.size() && text::is_white_space(s_[i_])) ++i_;
  }

  bool digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && is_ascii_digit(s_[i_])) ++i_;
    return i_ > start;
  }

  // "^(-1 / 2)" or "^-1.5"; i_ stands on the "^".
  bool exponent() {
    // Bracketed exponents take an integer or a fraction, with a minus only in front: "^(1/-2)" and
    // "^(0.5)" fail. Without brackets there is no fraction, because a slash then means division,
    // and no space may follow the "^".
    ++i_;
    if (at(i_) == U'(') {
      ++i_;
      skip_space();
      if (at(i_) == U'-') ++i_;
      if (!digits()) return false;
      skip_space();
      if (at(i_) == U'/') {
        ++i_;
        skip_space();
        if (!digits()) return false;
        skip_space();
      }
      if (at(i_) != U')') return false;
      ++i_;
      return true;
    }
    if (at(i_) == U'-') ++i_;
    if (!digits()) return false;
    // The point is taken only when a digit follows. In "m^2." it stays behind, starts no token and
    // makes the text fail.
    if (at(i_) == U'.' && is_ascii_digit(at(i_ + 1))) {
      ++i_;
      digits();
    }
    return true;
  }

  std::u32string s_;
  std::size_t i_ = 0;
};

// ---------------------------------------------------------------------------------------------
// [4] Messages and the combination of units

UnitResult fail(std::string message) { return UnitResult{std::nullopt, std::move(message)}; }

UnitResult not_a_unit(std::string_view text) {
  return fail("not a unit: " + std::string(text));
}

UnitResult success(Unit u) { return UnitResult{std::move(u), {}}; }

// Multiplying adds exponents and dividing subtracts them: J/kg takes (1, 0, 0) from (1, 2, -2) and
// leaves (0, 2, -2). An exponent out of range yields nothing. Setting the offset to 0 loses
// nothing, because read_unit_product has already refused operands that have one.
std::optional<Unit> combine(const Unit& a, const Unit& b, bool divide) {
  Unit out;
  for (std::size_t i = 0; i < kDimensionCount; ++i) {
    auto r = divide ? ratio_sub(a.dims[i], b.dims[i]) : ratio_add(a.dims[i], b.dims[i]);
    if (!r) return std::nullopt;
    out.dims[i] = *r;
  }
  out.factor = divide ? a.factor / b.factor : a.factor * b.factor;
  out.offset = 0;
  return out;
}

// Turns "^(-1 / 2)" into "-1/2" for parse_ratio_text. The token must begin with its "^", which is
// dropped unseen.
std::string strip_exponent_text(std::string_view token) {
  std::string_view s = token.substr(1);
  auto strip = [](char c) { return c == ' ' || c == '(' || c == ')'; };
  while (!s.empty() && strip(s.front())) s.remove_prefix(1);
  while (!s.empty() && strip(s.back())) s.remove_suffix(1);
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The whole name is tried before a prefix is split off, so "kg" is its own row and "m" alone is
// the metre. "kPa" is no name, so it splits into 1e3 and "Pa". Only one prefix is possible,
// because the remainder must itself be a table name that allows it: "kkg" and "mdeg" are unknown.
UnitResult read_named_term(std::string_view token) {
  if (auto entry = lookup_unit_name(token)) return success(unit_from_entry(*entry, entry->factor));
  if (auto special = special_unit(token)) return success(*special);
  // The prefix is split off by code point, not by byte, since a micro sign takes two bytes in
  // UTF-8; the call moves i past it.
  std::size_t i = 0;
  const char32_t first = text::next_code_point(token, i);
  const std::string_view rest = token.substr(i);
  if (auto p = prefix_factor(first); p && !rest.empty()) {
    if (auto entry = lookup_unit_name(rest); entry && entry->prefixable)
      return success(unit_from_entry(*entry, *p * entry->factor));
  }
  return fail("unknown unit: " + std::string(token));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [5] Public operations

std::optional<Ratio> make_ratio(std::int64_t n, std::int64_t d) { return reduce(n, d); }

// Widening before the products matters, as they can exceed 64 bits. Each stays below 2^126 in
// magnitude because a denominator is at most 2^63 - 1, so their sum still fits 128 bits. 1/2 + 1/3
// gives 5/6.
std::optional<Ratio> ratio_add(Ratio a, Ratio b) {
  return reduce(Wide(a.numerator) * b.denominator + Wide(b.numerator) * a.denominator,
                Wide(a.denominator) * b.denominator);
}

std::optional<Ratio> ratio_sub(Ratio a, Ratio b) {
  return reduce(Wide(a.numerator) * b.denominator - Wide(b.numerator) * a.denominator,
                Wide(a.denominator) * b.denominator);
}

std::optional<Ratio> ratio_mul(Ratio a, Ratio b) {
  return reduce(Wide(a.numerator) * b.numerator, Wide(a.denominator) * b.denominator);
}

std::string format_ratio(Ratio r) {
  std::string out = std::to_string(r.numerator);
  if (r.denominator != 1) out += "/" + std::to_string(r.denominator);
  return out;
}

// A slash is looked for first and needs an integer on each side, so "1.5/2" yields nothing. Each
// side may carry its own sign: "1/-2" becomes -1/2 through reduce, which also refuses a zero
// denominator.
std::optional<Ratio> parse_ratio_text(std::string_view text) {
  const std::string_view s = text::trim(text);
  if (s.empty()) return std::nullopt;
  if (const std::size_t slash = s.find('/'); slash != std::string_view::npos) {
    auto n = read_signed_integer(text::trim(s.substr(0, slash)));
    auto d = read_signed_integer(text::trim(s.substr(slash + 1)));
    if (!n || !d) return std::nullopt;
    return reduce(*n, *d);
  }
  if (s.find('.') != std::string_view::npos) return parse_decimal_ratio(s);
  auto n = read_signed_integer(s);
  if (!n) return std::nullopt;
  return Ratio{*n, 1};
}

std::optional<UnitEntry> lookup_unit_name(std::string_view name) {
  for (const NamedUnit& u : unit_table())
    if (u.name == name) return u.entry;
  return std::nullopt;
}

// Returns text because one character can become two. Of the superscripts only 2, 3 and 4 are
// replaced; others pass through unchanged and are later refused by the tokeniser.
std::string normalise_unit_char(char32_t c) {
  switch (c) {
    case U'\u00B2': return "^2";
    case U'\u00B3': return "^3";
    case U'\u2074': return "^4";
    case U'\u00B7':
    case U'\u22C5': return "*";
    case U'\u2212': return "-";
    default: {
      std::string out;
      text::append_utf8(out, c);
      return out;
    }
  }
}

// Changes the exponents only. Factor and offset are copied as they are, so a caller raising a unit
// to a power must also raise the factor, as read_unit_term does.
std::optional<Unit> scale_unit_exponents(const Unit& unit, Ratio r) {
  Unit out = unit;
  for (Ratio& e : out.dims) {
    auto scaled = ratio_mul(e, r);
    if (!scaled) return std::nullopt;
    e = *scaled;
  }
  return out;
}

// Works from left to right with equal rank for both operators: "J/kg/K" is (J/kg)/K, and "J/kg*K"
// multiplies by K. It stops at the first token that is neither operator and leaves it to the
// caller, which is either a group awaiting its ")" or the check for leftover tokens.
UnitResult read_unit_product(std::span<const std::string> tokens, std::size_t& position,
                             std::string_view text) {
  UnitResult acc = read_unit_term(tokens, position, text);
  if (!acc.ok()) return acc;
  while (position < tokens.size() && (tokens[position] == "*" || tokens[position] == "/")) {
    const bool divide = tokens[position] == "/";
    ++position;
    UnitResult term = read_unit_term(tokens, position, text);
    if (!term.ok()) return term;
    // A product has no meaningful zero shift, so "°C/m" and even "1*°C" are refused, while
    // "W/(m^2*K)" passes.
    if (acc.unit->offset != 0 || term.unit->offset != 0)
      return fail("an offset unit cannot be combined with another unit");
    auto combined = combine(*acc.unit, *term.unit, divide);
    if (!combined) return not_a_unit(text);
    acc.unit = *combined;
  }
  return acc;
}

// Reads a "1", a name or a bracketed group, then at most one exponent, which covers the whole
// group: "(m/s)^2" squares both. Groups recurse through read_unit_product. Tokens must not be
// empty, since their first character is examined.
UnitResult read_unit_term(std::span<const std::string> tokens, std::size_t& position,
                          std::string_view text) {
  if (position >= tokens.size()) return not_a_unit(text);
  const std::string& token = tokens[position++];
  UnitResult term;
  if (token == "1") {
    term = success(Unit{});
  } else if (token == "(") {
    term = read_unit_product(tokens, position, text);
    if (!term.ok()) return term;
    if (position >= tokens.size() || tokens[position] != ")") return fail("unbalanced parenthesis");
    ++position;
  } else if (token[0] == ')' || token[0] == '*' || token[0] == '/' || token[0] == '^') {
    return not_a_unit(text);
  } else {
    term = read_named_term(token);
    if (!term.ok()) return term;
  }

  if (position >= tokens.size() || tokens[position][0] != '^') return term;
  const std::string& exponent_token = tokens[position++];
  auto exponent = parse_ratio_text(strip_exponent_text(exponent_token));
  if (!exponent) return not_a_unit(text);
  if (term.unit->offset != 0) return fail("an offset unit cannot be raised to a power");
  auto scaled = scale_unit_exponents(*term.unit, *exponent);
  if (!scaled) return not_a_unit(text);
  // The dimensions stay exact fractions while the factor is raised in floating point: for "km^2"
  // the length exponent becomes 2 and the factor 1000^2 = 1e6.
  scaled->factor = std::pow(term.unit->factor, static_cast<double>(exponent->numerator) /
                                                   static_cast<double>(exponent->denominator));
  return success(*scaled);
}

namespace {

UnitResult read_unit_expr(std::string_view text) {
  std::string normalised;
  for (std::size_t i = 0; i < text.size();) normalised += normalise_unit_char(text::next_code_point(text, i));
  // Has to happen before tokenising, where "m**2" would otherwise give two separate multiplication
  // signs.
  for (std::size_t at = normalised.find("**"); at != std::string::npos; at = normalised.find("**", at + 1))
    normalised.replace(at, 2, "^");
  const std::string_view trimmed = text::trim(normalised);

  std::u32string chars;
  for (std::size_t i = 0; i < trimmed.size();) chars.push_back(text::next_code_point(trimmed, i));
  // The limit counts code points after the replacements, so "²" counts as two. It also bounds how
  // deeply nested brackets can make the term and product readers recurse.
  if (chars.empty() || chars.size() > 60) return fail("empty or oversized unit");

  auto tokens = Tokeniser(std::move(chars)).run();
  if (!tokens) return not_a_unit(text);
  std::size_t position = 0;
  UnitResult result = read_unit_product(*tokens, position, text);
  if (!result.ok()) return result;
  // Tokens left over mean that the text did not read as one product: "kg m" has no operator, "m)"
  // has a stray bracket, "m^2^3" has a second exponent.
  if (position < tokens->size()) return not_a_unit(text);
  // A power or a long product can take the factor past what a double holds (km^200 is not 1e600
  // but infinity, ym^20 not 1e-480 but 0): such a unit converts no value, so it is no unit.
  if (!std::isfinite(result.unit->factor) || result.unit->factor == 0) return not_a_unit(text);
  return result;
}

struct UnitTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The question reader reads the same few unit texts again and again (every number of every
// question tries the words after it), so each thread keeps the readings it has made. The memo
// is bounded and only holds texts short enough to be units.
constexpr std::size_t kMemoEntries = 4096;
// Counted in bytes of the raw text, unlike the limit on code points in read_unit_expr.
constexpr std::size_t kMemoTextBytes = 128;

}  // namespace

// Failures are remembered along with their messages, so a word that is no unit is also read just
// once while its entry lasts. The key is the raw text, so "kg" and " kg" have separate entries.
// Being per thread, the memo needs no lock, and as a reading depends on its text alone, an entry
// cannot go stale.
UnitResult parse_unit_expr(std::string_view text) {
  if (text.size() > kMemoTextBytes) return read_unit_expr(text);
  thread_local std::unordered_map<std::string, UnitResult, UnitTextHash, std::equal_to<>> memo;
  if (const auto it = memo.find(text); it != memo.end()) return it->second;
  // A full memo is emptied outright instead of tracking which entries are old. Results are
  // returned by value, so clearing does not affect those already handed out.
  if (memo.size() >= kMemoEntries) memo.clear();
  return memo.emplace(std::string(text), read_unit_expr(text)).first->second;
}

}  // namespace tq

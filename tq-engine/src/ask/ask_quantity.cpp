// Units after numbers and list values in questions. A unit is taken whole ("W/(m^2*K)", not
// "W"), and lists accept both strict JSON and the looser way people type them.
#include "ask_quantity.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "text.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Units after a number

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Exponents typed without "^" ("m3", "m2K"): a digit run after a letter is its power, and a
// letter after that run starts the next factor.
std::string typed_powers(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (ascii_digit(c) && i > 0 && ascii_letter(text[i - 1])) out += '^';
    out += c;
    if (ascii_digit(c) && i + 1 < text.size() && ascii_letter(text[i + 1]) && out.find('^') != std::string::npos)
      out += '*';
  }
  return out;
}

// The blank-typed last factor of a product unit: seconds after a pascal ("Pa s"), kelvin after a
// quotient ("J/kg K", "W/m K").
bool spaced_factor(const std::string& candidate, const Token& t) {
  if (t.kind != TokenKind::Word) return false;
  if (t.raw == "s") return candidate == "Pa" || candidate == "mPa";
  return t.raw == "K" && candidate.find('/') != std::string::npos && !candidate.ends_with("K");
}

// The unit of a time written out after "per" ("per minute", "per second").
std::string time_word(const std::string& w) {
  if (w == "minute" || w == "minutes") return "min";
  if (w == "second" || w == "seconds" || w == "sec" || w == "secs") return "s";
  if (w == "hour" || w == "hours") return "h";
  return w;
}

// A unit written out as a word after the number ("10 minutes", "2 metres", "18 kilograms").
std::string unit_word(const std::string& w) {
  static const std::pair<std::string_view, std::string_view> kWords[] = {
      {"metre", "m"},    {"metres", "m"},   {"meter", "m"},   {"meters", "m"},     {"kilogram", "kg"},
      {"kilograms", "kg"}, {"gram", "g"},   {"grams", "g"},   {"kilometre", "km"}, {"kilometres", "km"},
      {"kilometer", "km"}, {"kilometers", "km"}, {"millimetre", "mm"}, {"millimetres", "mm"},
      {"millimeter", "mm"}, {"millimeters", "mm"}, {"centimetre", "cm"}, {"centimetres", "cm"},
      {"centimeter", "cm"}, {"centimeters", "cm"}, {"mole", "mol"}, {"moles", "mol"}};
  for (const auto& [word, unit] : kWords)
    if (w == word) return std::string(unit);
  return time_word(w);
}

std::string with_ascii_powers(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kPowers[] = {{"\u00b9", '1'}, {"\u00b2", '2'}, {"\u00b3", '3'}};
  std::string out(text);
  for (const auto& [sup, digit] : kPowers)
    for (std::size_t at = out.find(sup); at != std::string::npos; at = out.find(sup, at + 1))
      out.replace(at, sup.size(), 1, digit);
  return out;
}

bool names_next_value(std::span<const Token> tokens, std::size_t count, std::size_t k) {
  if (k + 1 >= count) return false;
  const Token& next = tokens[k + 1];
  return next.raw == "=" || (next.kind == TokenKind::Number && next.spaced);
}

}  // namespace

// How units are written in books: everything after the one "/" divides ("W/m·K" is W/(m·K),
// "kJ/kg·K" is kJ/(kg·K)), "W/mK" is W/(m·K) (nobody divides by a millikelvin) and "kg/m3" is
// kg/m^3; a bare "C" is degrees Celsius. Nothing when the text is already in the engine's own form.
std::optional<std::string> textbook_unit_text(std::string_view text) {
  // "20C" and "20 celsius" are temperatures: a coulomb has no place in a thermofluids question.
  if (text == "C" || text == "celsius" || text == "Celsius") return "\u00B0C";
  if (text == "kelvin" || text == "Kelvin") return "K";
  // "W/m²K" comes as one word: its superscript power is read as a typed one ("W/m2K").
  std::string t = typed_powers(with_ascii_powers(text));
  const std::size_t slash = t.find('/');
  if (slash != std::string::npos && t.find('(') == std::string::npos && t.find('/', slash + 1) == std::string::npos) {
    std::string below = t.substr(slash + 1);
    if (below.starts_with("mK") && (below.size() == 2 || !ascii_letter(below[2]))) below.insert(1, "*");
    if (below.starts_with("kgK") && (below.size() == 3 || !ascii_letter(below[3]))) below.insert(2, "*");
    if (below.find('*') != std::string::npos) below = "(" + below + ")";
    t = t.substr(0, slash + 1) + below;
  }
  if (t == text) return std::nullopt;
  return t;
}

// "K⁻¹", "m⁻³": a superscript minus or digit written after a unit, as its exponent text.
std::optional<std::string> superscript_text(std::string_view raw) {
  static constexpr std::string_view kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                 "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  if (raw == "\u207b") return std::string("-");
  for (std::size_t d = 0; d < 10; ++d)
    if (raw == kDigits[d]) return std::string(1, static_cast<char>('0' + d));
  return std::nullopt;
}

namespace {

// "17 kg of air per kg of fuel", "12 g of water per kg of dry air": a ratio of two amounts of the
// same dimension, each followed by what it is an amount of, reads as the quotient of the units.
std::optional<UnitReading> amount_ratio_unit(std::span<const Token> tokens, std::size_t count, std::size_t p) {
  constexpr std::size_t kSubstanceWords = 2;
  const auto unit_at = [&](std::size_t k) -> std::optional<Unit> {
    if (k >= count || tokens[k].kind != TokenKind::Word) return std::nullopt;
    UnitResult parsed = parse_unit_expr(unit_word(tokens[k].text) != tokens[k].text ? unit_word(tokens[k].text) : tokens[k].raw);
    if (!parsed.ok()) return std::nullopt;
    return *parsed.unit;
  };
  // "per", "for each", "for every": the tokens that divide, or 0.
  const auto per_at = [&](std::size_t k) -> std::size_t {
    if (k >= count || tokens[k].kind != TokenKind::Word) return 0;
    if (tokens[k].text == "per") return 1;
    const bool each = k + 1 < count && (tokens[k + 1].text == "each" || tokens[k + 1].text == "every");
    return tokens[k].text == "for" && each ? 2 : 0;
  };
  // The words of what it is an amount of ("of air", "air") up to the dividing words, or up to
  // kSubstanceWords of them at the end; the end of the substance.
  const auto substance = [&](std::size_t k, bool until_per) -> std::optional<std::size_t> {
    if (k < count && tokens[k].kind == TokenKind::Word && tokens[k].text == "of") ++k;
    std::size_t n = 0;
    while (k + n < count && n < kSubstanceWords && tokens[k + n].kind == TokenKind::Word && per_at(k + n) == 0 &&
           !unit_at(k + n))
      ++n;
    if (n == 0) return std::nullopt;
    if (until_per && per_at(k + n) == 0) return std::nullopt;
    return k + n;
  };
  const std::optional<Unit> above = unit_at(p + 1);
  if (!above) return std::nullopt;
  const std::optional<std::size_t> per = substance(p + 2, true);
  if (!per) return std::nullopt;
  const std::size_t below_at = *per + per_at(*per);
  const std::optional<Unit> below = unit_at(below_at);
  if (!below || below->dims != above->dims) return std::nullopt;
  const std::size_t end = substance(below_at + 1, false).value_or(below_at + 1);
  const auto written = [&](std::size_t k) {
    const std::string word = unit_word(tokens[k].text);
    return word != tokens[k].text ? word : tokens[k].raw;
  };
  const std::string text = written(p + 1) + "/" + written(below_at);
  UnitResult parsed = parse_unit_expr(text);
  if (!parsed.ok()) return std::nullopt;
  return UnitReading{text, end - p - 1, *parsed.unit};
}

// "kg_w/kg_da", "kgw/kgda", "g/kg_a": a unit of mass or of amount of substance tagged with what it
// is an amount of, a subscript or a few letters glued on. The unit without its tag, or nothing.
std::optional<Unit> tagged_amount_unit(std::string_view raw, bool& tagged, std::string_view& base) {
  constexpr std::size_t kTagLetters = 3;
  const auto amount = [](const UnitResult& parsed) -> std::optional<Unit> {
    if (!parsed.ok()) return std::nullopt;
    const Dimensions& d = parsed.unit->dims;
    Dimensions mass{}, moles{};
    mass[0] = Ratio{1, 1};
    moles[5] = Ratio{1, 1};
    if (d != mass && d != moles) return std::nullopt;
    return parsed.unit;
  };
  tagged = false;
  if (const std::size_t bar = raw.find('_'); bar != std::string_view::npos) {
    const std::string_view tag = raw.substr(bar + 1);
    if (tag.empty() || tag.size() > kTagLetters || !std::all_of(tag.begin(), tag.end(), ascii_letter)) return std::nullopt;
    tagged = true;
    base = raw.substr(0, bar);
    return amount(parse_unit_expr(base));
  }
  base = raw;
  if (std::optional<Unit> whole = amount(parse_unit_expr(raw))) return whole;
  if (parse_unit_expr(raw).ok()) return std::nullopt;
  for (std::size_t tag = 1; tag <= kTagLetters && tag < raw.size(); ++tag) {
    const std::string_view letters = raw.substr(raw.size() - tag);
    if (!std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'a' && c <= 'z'; })) break;
    base = raw.substr(0, raw.size() - tag);
    if (std::optional<Unit> unit = amount(parse_unit_expr(base))) {
      tagged = true;
      return unit;
    }
  }
  return std::nullopt;
}

// "0.015 kg_w/kg_da", "8 g/kg_da": a ratio of two amounts of one dimension, each unit tagged with
// what it is an amount of, reads as the quotient of the units without their tags.
std::optional<UnitReading> tagged_amount_ratio(std::span<const Token> tokens, std::size_t count, std::size_t p) {
  if (p + 3 >= count) return std::nullopt;
  const Token& above = tokens[p + 1];
  const Token& slash = tokens[p + 2];
  const Token& below = tokens[p + 3];
  if (above.kind != TokenKind::Word || slash.raw != "/" || slash.spaced || below.kind != TokenKind::Word || below.spaced)
    return std::nullopt;
  bool above_tagged = false, below_tagged = false;
  std::string_view above_base, below_base;
  const std::optional<Unit> a = tagged_amount_unit(above.raw, above_tagged, above_base);
  const std::optional<Unit> b = tagged_amount_unit(below.raw, below_tagged, below_base);
  if (!a || !b || a->dims != b->dims || !(above_tagged || below_tagged)) return std::nullopt;
  const std::string text = std::string(above_base) + "/" + std::string(below_base);
  UnitResult parsed = parse_unit_expr(text);
  if (!parsed.ok()) return std::nullopt;
  return UnitReading{text, 3, *parsed.unit};
}

}  // namespace

std::optional<UnitReading> read_unit_text(std::span<const Token> tokens, std::size_t count,
                                          std::size_t p) {
  count = std::min(count, tokens.size());
  if (std::optional<UnitReading> ratio = amount_ratio_unit(tokens, count, p)) return ratio;
  if (std::optional<UnitReading> ratio = tagged_amount_ratio(tokens, count, p)) return ratio;
  std::string candidate;
  std::optional<UnitReading> best;
  for (std::size_t i = 1; i <= kUnitTokenLimit; ++i) {
    const std::size_t k = p + i;
    if (k >= count) break;
    const Token& t = tokens[k];
    // Only the first unit token may stand apart from the number; the rest are glued, except the
    // last factor of a product typed with a blank ("Pa s", "J/kg K").
    // "600 litres per minute": "per" between two unit words divides.
    const bool per = i >= 2 && t.kind == TokenKind::Word && t.text == "per" && best && best->token_count == i - 1;
    const bool after_per = i >= 3 && tokens[k - 1].kind == TokenKind::Word && tokens[k - 1].text == "per" &&
                           candidate.ends_with('/');
    if (per) {
      candidate += '/';
      continue;
    }
    // "kJ/(kg K)", "W/(m2 K)": inside an open bracket a blank between unit names multiplies them.
    const bool in_bracket = std::count(candidate.begin(), candidate.end(), '(') >
                            std::count(candidate.begin(), candidate.end(), ')');
    const bool bracketed_factor = in_bracket && t.kind == TokenKind::Word && !candidate.ends_with("(");
    if (i >= 2 && t.spaced && !after_per && !bracketed_factor &&
        !(best && best->token_count == i - 1 && spaced_factor(candidate, t)))
      break;
    if (after_per && t.kind == TokenKind::Word) {
      candidate += time_word(t.text);
      if (UnitResult parsed = parse_unit_expr(candidate); parsed.ok()) best = UnitReading{candidate, i, *parsed.unit};
      break;
    }
    if (t.kind == TokenKind::Group) break;
    if (const std::optional<std::string> sup = superscript_text(t.raw); sup && i >= 2 && !t.spaced) {
      const char last = candidate.back();
      candidate += (last == '-' || std::isdigit(static_cast<unsigned char>(last)) != 0) && candidate.find('^') != std::string::npos
                       ? *sup
                       : "^" + *sup;
      if (*sup == "-") continue;
      if (UnitResult parsed = parse_unit_expr(candidate); parsed.ok()) best = UnitReading{candidate, i, *parsed.unit};
      continue;
    }
    // "f=0.025 L=120 m", "rho 1000 g 9.81": a word standing apart that a value follows is the
    // name of that value, not the unit of the one before.
    if (i == 1 && t.spaced && t.kind == TokenKind::Word && names_next_value(tokens, count, k)) break;
    if (t.kind == TokenKind::Symbol) {
      if (std::string_view("/^*()°%-.").find(t.raw) == std::string_view::npos) break;
      if (i == 1 && t.raw != "%" && t.raw != "°") break;
    }
    // "0.0034 1/K": a reciprocal unit is written with a 1 before its "/".
    const bool reciprocal = t.raw == "1" && k + 1 < count && tokens[k + 1].raw == "/" && !tokens[k + 1].spaced;
    if (t.kind == TokenKind::Number && i == 1 && !reciprocal) break;
    // "5 degrees" is an angle, "20 degrees C" a temperature.
    if (i == 1 && t.kind == TokenKind::Word && (t.text == "degrees" || t.text == "degree")) {
      const std::string scale = k + 1 < count && tokens[k + 1].kind == TokenKind::Word ? tokens[k + 1].text : "";
      const bool celsius = scale == "c" || scale == "celsius", fahrenheit = scale == "f" || scale == "fahrenheit";
      const std::string text = celsius ? "degC" : fahrenheit ? "degF" : "deg";
      if (UnitResult parsed = parse_unit_expr(text); parsed.ok())
        best = UnitReading{text, celsius || fahrenheit ? std::size_t{2} : std::size_t{1}, *parsed.unit};
      break;
    }
    // "10 minutes", "2 metres": a unit written out in a word, alone after the number.
    if (i == 1 && t.kind == TokenKind::Word && unit_word(t.text) != t.text) {
      const std::string word = unit_word(t.text);
      if (UnitResult parsed = parse_unit_expr(word); parsed.ok()) best = UnitReading{word, 1, *parsed.unit};
      break;
    }
    if (t.spaced && i >= 2) candidate += '*';
    // "W/m.K": a full stop between two unit names multiplies them.
    candidate += t.raw == "." ? std::string("*") : t.raw;
    const char last = candidate.back();
    if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
    if (const std::optional<std::string> book = textbook_unit_text(candidate)) {
      if (UnitResult parsed = parse_unit_expr(*book); parsed.ok()) {
        best = UnitReading{*book, i, *parsed.unit};
        continue;
      }
    }
    UnitResult parsed = parse_unit_expr(candidate);
    if (parsed.ok()) best = UnitReading{candidate, i, *parsed.unit};
  }
  // "cp 1005 R 287": an "R" with a number after it names the gas constant that follows, it is no
  // degree Rankine of the number before it.
  if (best && best->text == "R" && p + 2 < count && tokens[p + 2].kind == TokenKind::Number) return std::nullopt;
  return best;
}

namespace {

bool parses_as_unit(std::string_view text) {
  if (text.empty()) return false;
  if (const std::optional<std::string> book = textbook_unit_text(text); book && parse_unit_expr(*book).ok()) return true;
  return parse_unit_expr(text).ok();
}

bool unit_operator(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "^" || t.raw == "*" || t.raw == "(");
}

// Punctuation that may follow a value's unit without belonging to it.
bool closes_unit(const Token& t) {
  return t.kind == TokenKind::Symbol && std::string_view(".,;:?!)]").find(t.raw) != std::string_view::npos;
}

// The glued run of words and unit operators that starts at `k` ends in a name that a value
// follows ("e/D = 0.001", "L/D 50"): a ratio's symbol, not a unit.
bool run_names_next_value(std::span<const Token> tokens, std::size_t count, std::size_t k) {
  std::size_t end = k + 1;
  while (end < count && !tokens[end].spaced && (tokens[end].kind == TokenKind::Word || unit_operator(tokens[end]))) ++end;
  if (end >= count) return false;
  return tokens[end].raw == "=" || tokens[end].raw == ":" || (tokens[end].kind == TokenKind::Number && tokens[end].spaced);
}

}  // namespace

bool unit_not_read_whole(std::span<const Token> tokens, std::size_t count, std::size_t p,
                         const std::optional<UnitReading>& unit) {
  count = std::min(count, tokens.size());
  const std::size_t j = p + 1 + (unit ? unit->token_count : 0);
  if (j >= count) return false;
  const Token& t = tokens[j];
  if (unit) {
    // "5 kg/m3x", "3 m/", "20 °Cx": what is glued on after the unit read is more of the unit.
    if (t.spaced || closes_unit(t)) return false;
    if (t.kind == TokenKind::Word) return true;
    if (t.kind != TokenKind::Symbol || t.raw == "%" || t.raw == "-" || t.raw == "'" || t.raw == "\"") return false;
    return j + 1 >= count || !tokens[j + 1].spaced || unit_operator(t);
  }
  const bool next_glued = j + 1 < count && !tokens[j + 1].spaced;
  // "5 (cm", "2 (m/s)": a bracket opened before a unit.
  if (t.kind == TokenKind::Symbol && t.raw == "(")
    return next_glued && tokens[j + 1].kind == TokenKind::Word && parses_as_unit(tokens[j + 1].raw) &&
           !names_next_value(tokens, count, j + 1);
  if (t.kind != TokenKind::Word || parses_as_unit(t.raw) || run_names_next_value(tokens, count, j)) return false;
  if (next_glued) {
    const Token& after = tokens[j + 1];
    // "5 c/m", "5 kgg/m^3": a word that a unit's operator follows was meant as a unit.
    if (unit_operator(after)) return true;
    // "5 c#m": a stray character between two unit letters.
    if (after.kind == TokenKind::Symbol && !closes_unit(after) && after.raw != "-" && after.raw != "'" &&
        j + 2 < count && !tokens[j + 2].spaced && tokens[j + 2].kind == TokenKind::Word)
      return true;
  }
  // "5 c m", "5 k m": a unit typed with a blank inside it.
  if (j + 1 < count && tokens[j + 1].kind == TokenKind::Word && text::count_code_points(t.raw) <= 2 &&
      !names_next_value(tokens, count, j + 1))
    return parses_as_unit(t.raw + tokens[j + 1].raw) && !parses_as_unit(t.raw);
  return false;
}

std::vector<std::string> amount_ratio_words(std::span<const Token> tokens, std::size_t p, const UnitReading& unit) {
  std::vector<std::string> words;
  if (unit.text.find('/') == std::string::npos) return words;
  bool names_amounts = false;
  for (std::size_t k = p + 1; k <= p + unit.token_count && k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind != TokenKind::Word) continue;
    if (t.text == "of" || t.text == "for" || t.text == "each" || t.text == "every") {
      names_amounts = true;
      continue;
    }
    if (t.text == "per" || unit_word(t.text) != t.text || parse_unit_expr(t.raw).ok()) continue;
    names_amounts = true;
    words.push_back(t.text);
  }
  if (!names_amounts) words.clear();
  return words;
}

bool ratio_basis_differs(std::string_view unit_text, std::string_view desc) {
  const std::size_t slash = unit_text.find('/');
  if (slash == std::string_view::npos) return false;
  const UnitResult above = parse_unit_expr(unit_text.substr(0, slash));
  if (!above.ok()) return false;
  constexpr std::size_t kMass = 0, kAmount = 5;
  const bool molar = !(above.unit->dims[kAmount] == Ratio{});
  const bool mass = !(above.unit->dims[kMass] == Ratio{});
  const std::string d = text::to_lower(desc);
  const bool by_mass = d.find("by mass") != std::string::npos || d.find("kg of") != std::string::npos;
  const bool by_mole = d.find("by mole") != std::string::npos || d.find("molar") != std::string::npos ||
                       d.find("mol of") != std::string::npos || d.find("moles") != std::string::npos;
  return (molar && by_mass) || (mass && by_mole);
}

bool same_dimensions(const Dimensions& a, const Dimensions& b) { return a == b; }

bool is_dimensionless(const Dimensions& d) {
  return std::all_of(d.begin(), d.end(), [](const Ratio& r) { return r == Ratio{}; });
}

bool is_dimensionless(const Unit& u) { return is_dimensionless(u.dims); }

// ---------------------------------------------------------------------------------------------
// [2] List values

namespace {

bool is_list_number_char(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E';
}

void skip_white_space(std::u32string_view chars, std::size_t& k) {
  while (k < chars.size() && text::is_white_space(chars[k])) ++k;
}

}  // namespace

std::optional<json::Value> read_loose_list(std::u32string_view chars, std::size_t& position,
                                           std::size_t depth) {
  if (depth > 3 || position >= chars.size() || chars[position] != U'[') return std::nullopt;
  ++position;
  json::Array items;
  while (true) {
    skip_white_space(chars, position);
    if (position >= chars.size()) return std::nullopt;
    if (chars[position] == U']') {
      ++position;
      return json::Value(std::move(items));
    }
    if (chars[position] == U'[') {
      std::optional<json::Value> nested = read_loose_list(chars, position, depth + 1);
      if (!nested) return std::nullopt;
      items.push_back(std::move(*nested));
    } else {
      std::string run;
      while (position < chars.size() && is_list_number_char(chars[position]))
        run += static_cast<char>(chars[position++]);
      const std::optional<double> x = parse_decimal(run);
      if (!x || !std::isfinite(*x)) return std::nullopt;
      items.push_back(json::Value::from_f64(*x));
    }
    if (items.size() > kListItemLimit) return std::nullopt;
    skip_white_space(chars, position);
    if (position >= chars.size()) return std::nullopt;
    if (chars[position] == U',') {
      ++position;
      continue;
    }
    if (chars[position] != U']') return std::nullopt;
  }
}

bool is_number_list(const json::Value& value, std::size_t depth) {
  // A number that reads as infinite ("1e999") is no value a question can use.
  if (value.is_number()) {
    const std::optional<double> x = value.to_f64();
    return x && std::isfinite(*x);
  }
  const json::Array* items = value.as_array();
  if (!items || depth > 2 || items->size() > kListItemLimit) return false;
  return std::all_of(items->begin(), items->end(),
                     [&](const json::Value& item) { return is_number_list(item, depth + 1); });
}

std::optional<json::Value> parse_list_value(std::string_view input) {
  std::string s(text::trim(input));
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')')
    s = "[" + s.substr(1, s.size() - 2) + "]";
  // Both readings below accept only a text that opens a list; most texts asked about are not.
  if (s.empty() || s.front() != '[') return std::nullopt;
  std::optional<json::Value> value = json::parse(s).value;
  if (!value) {
    std::u32string chars;
    const std::string_view trimmed = text::trim(s);
    for (std::size_t i = 0; i < trimmed.size();) chars += text::next_code_point(trimmed, i);
    std::size_t position = 0;
    value = read_loose_list(chars, position, 0);
    if (!value || position != chars.size()) return std::nullopt;
  }
  const json::Array* items = value->as_array();
  if (!items || items->size() > kListItemLimit) return std::nullopt;
  for (const json::Value& item : *items)
    if (!is_number_list(item, 1)) return std::nullopt;
  return value;
}

// ---------------------------------------------------------------------------------------------
// [3] Comparisons

bool numbers_agree(double a, double b, double rel) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

bool values_equal(const json::Value& a, const json::Value& b) {
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = a.to_f64(), y = b.to_f64();
    return x && y && numbers_agree(*x, *y);
  }
  const json::Array* p = a.as_array();
  const json::Array* q = b.as_array();
  if (!p || !q || p->size() != q->size()) return false;
  for (std::size_t i = 0; i < p->size(); ++i)
    if (!values_equal((*p)[i], (*q)[i])) return false;
  return true;
}

bool is_flow_group_kind(std::string_view kind) {
  return kind == "reynolds_number" || kind == "grashof_number" || kind == "rayleigh_number";
}

}  // namespace tq

// Numerals, number words ("two hundred", "one half", "three point five"), unit words and the
// question test of the command reader.
#include "intent_numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "intent_text.h"
#include "text.h"
#include "units.h"

namespace velkor {

namespace {

// A decimal numeral as a finite double; a magnitude out of range reads as nothing, so that an
// amount is never silently infinite.
std::optional<double> parse_decimal(std::string_view text) {
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used, so "5x" is no number. The finite test also turns away "inf" and
  // "nan", which from_chars can read.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool is_ohm_word(std::string_view lower) { return is_one_of(lower, {"ω", "ohm", "ohms"}); }

// The units that stand for themselves, taken over as typed.
bool is_unit_as_is(std::string_view lower) {
  // The test is on the lower-case form, but fixed_unit_word returns the typed one, because case
  // carries meaning: "MPa" and "mPa" both match "mpa".
  return is_one_of(lower, {"g", "j", "l", "n", "kg", "mg", "km", "cm", "mm", "kn", "kj", "mj", "pa", "ml", "ev",
                           "nm", "lb", "ft", "m/s", "mph", "kpa", "mpa", "bar", "atm", "°c", "°f", "mol", "kev",
                           "mev", "rpm", "cal", "kwh", "m/s2", "km/h", "kcal", "m/s^2"});
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Digits right after a unit's letters are its power ("m3", "kg/m3"): marked with "^" as the
// engine's unit reader writes them.
std::string with_power_marks(std::string_view text) {
  std::string marked;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "kg/m3" becomes "kg/m^3", and "m^3" stays as it is because its digit follows the mark. Only
    // the first digit after a letter gets a mark, so a power of two digits stays whole.
    if (i > 0 && is_ascii_digit(text[i]) && is_ascii_letter(text[i - 1])) marked += '^';
    marked += text[i];
  }
  return marked;
}

// A symbol such as "T2" passes as well, so a caller that could meet one must check what stands
// around the word.
bool has_power_digits(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (is_ascii_digit(text[i]) && is_ascii_letter(text[i - 1])) return true;
  return false;
}

bool has_unit_operator(std::string_view text) {
  // The last three signs take several bytes in UTF-8, so they are searched for as strings;
  // find_first_of would compare single bytes.
  return text.find_first_of("/*^") != std::string_view::npos || text.find("·") != std::string_view::npos ||
         text.find("²") != std::string_view::npos || text.find("³") != std::string_view::npos;
}

// The text as the engine's unit reader takes it: as written, else with its powers marked.
std::optional<std::string> engine_spelling(std::string_view text) {
  // The typed spelling wins if the engine reads it; marks are added only after that fails, and the
  // marked text must be readable too.
  if (tq::parse_unit_expr(text).ok()) return std::string(text);
  if (!has_power_digits(text)) return std::nullopt;
  std::string marked = with_power_marks(text);
  if (!tq::parse_unit_expr(marked).ok()) return std::nullopt;
  return marked;
}

bool is_degree_word(std::string_view lower) { return is_one_of(lower, {"°", "deg", "degree", "degrees"}); }

// The canonical unit of one word of the fixed list, or nothing.
std::optional<std::string> fixed_unit_word(std::string_view lower, std::string_view typed) {
  // Most entries ignore case. Where case separates two meanings the typed form decides, and a form
  // that fits no entry is left to the readers that follow in read_unit_words.
  if (is_ohm_word(lower)) return "ohm";
  if (is_one_of(lower, {"kω", "kohm", "kohms", "kilohm", "kilohms", "kiloohm", "kiloohms"})) return "kohm";
  if (is_one_of(lower, {"meg", "megohm", "megohms", "megaohm", "megaohms"})) return "Mohm";
  // The capital decides between mega and milli, a factor of a thousand million.
  if (lower == "mohm" || lower == "mohms") return typed.starts_with('M') ? "Mohm" : "mohm";
  if (is_one_of(lower, {"milliohm", "milliohms"})) return "mohm";
  if (is_one_of(lower, {"v", "volt", "volts"})) return "V";
  if (is_one_of(lower, {"mv", "millivolt", "millivolts"})) return "mV";
  if (is_one_of(lower, {"kv", "kilovolt", "kilovolts"})) return "kV";
  if (is_one_of(lower, {"uv", "µv", "microvolt", "microvolts"})) return "uV";
  // A lower-case "a" is the article, so the one-letter form must be typed as a capital; the full
  // names may have any case.
  if ((lower == "a" && typed == "A") || is_one_of(lower, {"amp", "amps", "ampere", "amperes"})) return "A";
  if (is_one_of(lower, {"ma", "milliamp", "milliamps", "milliampere", "milliamperes"})) return "mA";
  if (is_one_of(lower, {"ua", "µa", "microamp", "microamps", "microampere", "microamperes"})) return "uA";
  if (lower == "na" && typed == "nA") return "nA";
  if ((lower == "f" && typed == "F") || is_one_of(lower, {"farad", "farads"})) return "F";
  if (lower == "mf" && typed == "mF") return "mF";
  if (is_one_of(lower, {"uf", "µf", "microfarad", "microfarads"})) return "uF";
  if (is_one_of(lower, {"nf", "nanofarad", "nanofarads"})) return "nF";
  if (is_one_of(lower, {"pf", "picofarad", "picofarads"})) return "pF";
  if ((lower == "h" && typed == "H") || is_one_of(lower, {"henry", "henrys", "henries"})) return "H";
  if (is_one_of(lower, {"mh", "millihenry", "millihenrys", "millihenries"})) return "mH";
  if (is_one_of(lower, {"uh", "µh", "microhenry", "microhenries"})) return "uH";
  if (is_one_of(lower, {"hz", "hertz"})) return "Hz";
  if (is_one_of(lower, {"khz", "kilohertz"})) return "kHz";
  if (is_one_of(lower, {"mhz", "megahertz"})) return "MHz";
  if (is_one_of(lower, {"ghz", "gigahertz"})) return "GHz";
  if (is_one_of(lower, {"s", "sec", "secs", "second", "seconds"})) return "s";
  if (is_one_of(lower, {"ms", "msec", "millisecond", "milliseconds"})) return "ms";
  if (is_one_of(lower, {"us", "µs", "microsecond", "microseconds"})) return "us";
  if (is_one_of(lower, {"ns", "nanosecond", "nanoseconds"})) return "ns";
  if (is_one_of(lower, {"w", "watt", "watts"})) return "W";
  if (is_one_of(lower, {"kw", "kilowatt", "kilowatts"})) return "kW";
  // "MW" does not match here, so it is never taken for milliwatts; the engine's reader gets to see
  // it later.
  if ((lower == "mw" && typed == "mW") || is_one_of(lower, {"milliwatt", "milliwatts"})) return "mW";
  if (is_one_of(lower, {"°", "deg", "degree", "degrees"})) return "deg";
  if (is_one_of(lower, {"rad", "radian", "radians"})) return "rad";
  if (lower == "rad/s") return "rad/s";
  if (is_one_of(lower, {"%", "percent"})) return "%";
  // A capital K after a number is kelvin; the lower-case k stays the prefix.
  if (is_one_of(lower, {"kelvin", "kelvins"}) || typed == "K") return "K";
  if (lower == "k" || lower == "kilo") return "k";
  // "M" is returned as a bare prefix, which input_value_from_number joins to the input's base
  // unit, while "m" is the metre.
  if (lower == "m" && typed == "M") return "M";
  if (lower == "m" && typed == "m") return "m";
  if (is_one_of(lower, {"metre", "metres", "meter", "meters"})) return "m";
  if (is_one_of(lower, {"celsius", "centigrade"})) return "°C";
  // Where the engine needs power marks they are added, so "m/s2" comes back as "m/s^2"; a word it
  // cannot read is returned as typed.
  if (is_unit_as_is(lower)) return engine_spelling(typed).value_or(std::string(typed));
  return std::nullopt;
}

// The closing parenthesis is left out on purpose: a word that ends in one may complete the unit,
// so it must not pull in the next word.
bool is_unit_operator(char32_t c) { return c == '/' || c == '*' || c == '^' || c == U'·' || c == '('; }

// Whether the next word continues a unit written with operators: after an operator or an opening
// parenthesis, or before a closing one or an operator.
bool continues_unit(std::string_view before, std::string_view next) {
  if (before.empty() || next.empty()) return false;
  std::size_t i = 0;
  char32_t last = 0;
  while (i < before.size()) last = tq::text::next_code_point(before, i);
  i = 0;
  const char32_t first = tq::text::next_code_point(next, i);
  // "W/(" followed by "m^2*K" goes on because of the opening parenthesis, and the ")" after that
  // always joins. An opening parenthesis after a plain word does not, so a remark in parentheses
  // after "m" stays out of the unit.
  return is_unit_operator(last) || first == ')' || (first != '(' && is_unit_operator(first));
}

// Keeps numerals and lone operators from being taken for the start of a unit.
bool starts_like_unit(std::string_view text) {
  std::size_t i = 0;
  const char32_t c = tq::text::next_code_point(text, i);
  return (c < 0x80 && std::isalpha(static_cast<int>(c))) || c == '(' || c == U'°' || c == U'µ' || c == U'Ω';
}

// A unit such as "kg/m^3" or "W/(m^2*K)", which the spacing of parentheses may have cut into
// several words; read whole by the engine's unit reader, longest run first.
std::optional<UnitWords> compound_unit_words(const CommandWords& words, std::size_t at) {
  constexpr std::size_t kMostWords = 16;
  if (!starts_like_unit(words[at].typed)) return std::nullopt;
  std::size_t end = at + 1;
  while (end < words.size() && end - at < kMostWords && continues_unit(words[end - 1].typed, words[end].typed)) ++end;
  // Drops words from the end until the engine can read the rest. The words "W/", "(", "m^2*K" and
  // ")" join to "W/(m^2*K)", and four words are reported as used.
  for (std::size_t last = end; last > at; --last) {
    std::string joined;
    for (std::size_t i = at; i < last; ++i) joined += words[i].typed;
    // A run without an operator is not a compound, so plain words are left to the other readers.
    if (!has_unit_operator(joined)) continue;
    if (std::optional<std::string> spelling = written_unit_spelling(joined)) return UnitWords{*spelling, last - at};
  }
  return std::nullopt;
}

// "12 m2": a unit with its power in digits, read only right after a number, where it cannot be
// a symbol such as "T2".
std::optional<UnitWords> powered_unit_word(const CommandWords& words, std::size_t at) {
  if (at == 0) return std::nullopt;
  const std::string& before = words[at - 1].lower;
  // Tests whether number_word_value has a result, not its size, so "zero" counts as a number too.
  // The scale words are listed because that table does not hold them.
  const bool after_number = is_number_word(before) || number_word_value(before) ||
                            is_one_of(before, {"hundred", "thousand", "million"});
  if (!after_number || !has_power_digits(words[at].typed)) return std::nullopt;
  std::optional<std::string> spelling = written_unit_spelling(words[at].typed);
  if (!spelling) return std::nullopt;
  return UnitWords{std::move(*spelling), 1};
}

std::optional<tq::Unit> engine_unit(std::string_view unit) {
  // "k", "M" and "%" are marks of this reader rather than complete units, so they are held back
  // from the engine's reader.
  if (unit.empty() || unit == "k" || unit == "M" || unit == "%") return std::nullopt;
  tq::UnitResult read = tq::parse_unit_expr(unit);
  if (!read.ok()) return std::nullopt;
  return read.unit;
}

// Any other one word the engine's unit reader takes ("degC", "cP", "psi", "litres"), as typed. A
// single letter is left to the list above, which reads its case ("K" kelvin, "k" the prefix).
std::optional<UnitWords> engine_unit_word(std::string_view typed) {
  // Counts characters, not bytes, so that "Ω", which takes two bytes, still counts as a single
  // letter.
  if (tq::text::count_code_points(typed) < 2 || !starts_like_unit(typed)) return std::nullopt;
  if (!engine_unit(typed)) return std::nullopt;
  return UnitWords{std::string(typed), 1};
}

}  // namespace

std::optional<std::string> written_unit_spelling(std::string_view text) {
  // A plain word such as "kg" gives nothing here; the text needs an operator or a power.
  if (!starts_like_unit(text) || !(has_unit_operator(text) || has_power_digits(text))) return std::nullopt;
  return engine_spelling(text);
}

// "hundred", "thousand" and "million" are left out because they scale what came before instead of
// adding to it. Callers must test for a result, since "zero" gives 0.
std::optional<double> number_word_value(std::string_view word) {
  static constexpr std::pair<std::string_view, double> kWords[] = {
      {"zero", 0},      {"one", 1},       {"two", 2},        {"three", 3},     {"four", 4},     {"five", 5},
      {"six", 6},       {"seven", 7},     {"eight", 8},      {"nine", 9},      {"ten", 10},     {"eleven", 11},
      {"twelve", 12},   {"thirteen", 13}, {"fourteen", 14},  {"fifteen", 15},  {"sixteen", 16}, {"seventeen", 17},
      {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},    {"thirty", 30},   {"forty", 40},   {"fifty", 50},
      {"sixty", 60},    {"seventy", 70},  {"eighty", 80},    {"ninety", 90}};
  for (const auto& [text, value] : kWords)
    if (text == word) return value;
  return std::nullopt;
}

bool is_article(std::string_view word) { return word == "a" || word == "an"; }

std::string format_command_number(double value) {
  // Returns early because the logarithm below has no finite value for zero or infinity.
  if (value == 0 || !std::isfinite(value)) return "0";
  const double magnitude = std::fabs(value);
  char buffer[64];
  if (magnitude >= 0.0001 && magnitude < 1e9) {
    // Keeps six significant digits: 12.3456789 has a floor of 1, so it gets 4 decimals and reads
    // "12.3457". From a million up the count would be negative and is held at 0, so all whole
    // digits stay.
    const int decimals = std::clamp(5 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 12);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1".
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text;
  }
  // Very small and very large values: 1234567890 prints as "1.23457e+09" and is rebuilt as
  // "1.23457e9". The mantissa always has five decimals at first, so cutting its zeros stops at the
  // point at the latest.
  std::snprintf(buffer, sizeof buffer, "%.5e", value);
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  int exponent = 0;
  const std::string_view digits = std::string_view(text).substr(e + 1);
  // from_chars reads a minus sign but no plus, so the plus is stepped over.
  const std::size_t skip = !digits.empty() && digits[0] == '+' ? 1 : 0;
  std::from_chars(digits.data() + skip, digits.data() + digits.size(), exponent);
  return mantissa + "e" + std::to_string(exponent);
}

// Tries forms of two words, then the fixed list, compound units, units with a power in digits, and
// the engine last. The order matters, because an earlier reader settles the meaning of short or
// ambiguous words.
std::optional<UnitWords> read_unit_words(const CommandWords& words, std::size_t at) {
  if (at >= words.size()) return std::nullopt;
  const CommandWord& word = words[at];
  // The limit is in bytes. The longest names in the fixed list, such as "milliamperes", have
  // exactly 12, so a longer name added there needs a higher limit.
  if (word.lower.empty() || word.lower.size() > 12) return std::nullopt;
  const std::string_view next = at + 1 < words.size() ? std::string_view(words[at + 1].lower) : std::string_view();
  // The forms that look at the next word come first: "12 k ohm" is 12 kohm, not 12 k.
  if ((word.lower == "k" || word.lower == "kilo") && is_ohm_word(next)) return UnitWords{"kohm", 2};
  if (word.lower == "m" && word.typed == "M" && is_ohm_word(next)) return UnitWords{"Mohm", 2};
  // Lower-casing makes "MΩ" and "mΩ" the same word, so the typed form is checked, and "mΩ" yields
  // no unit here.
  if (word.lower == "mω") {
    if (word.typed == "mΩ") return std::nullopt;
    return UnitWords{"Mohm", 1};
  }
  if (word.lower == "per") {
    if (next == "cent") return UnitWords{"%", 2};
    return std::nullopt;
  }
  // "30 degrees C" is a temperature; "30 degrees" alone stays an angle.
  if (is_degree_word(word.lower)) {
    if (is_one_of(next, {"c", "celsius", "centigrade"})) return UnitWords{"°C", 2};
    // next is empty when there is no further word, so words[at + 1] is reached only when it
    // exists.
    if (is_one_of(next, {"kelvin", "kelvins"}) || (next == "k" && words[at + 1].typed == "K")) return UnitWords{"K", 2};
  }
  if (std::optional<std::string> unit = fixed_unit_word(word.lower, word.typed)) return UnitWords{*unit, 1};
  if (std::optional<UnitWords> unit = compound_unit_words(words, at)) return unit;
  if (std::optional<UnitWords> unit = powered_unit_word(words, at)) return unit;
  return engine_unit_word(word.typed);
}

// Gives the base unit and the factor to it: "mV" is V times 0.001. The match is exact in case and
// expects the spellings that fixed_unit_word returns. Lengths and masses are not in the table, so
// "m" or "kg" gives nothing.
std::optional<UnitBase> unit_base_and_factor(std::string_view unit) {
  static constexpr struct {
    std::string_view unit, base;
    double factor;
  } kUnits[] = {{"A", "A", 1},         {"F", "F", 1},         {"H", "H", 1},           {"V", "V", 1},
                {"W", "W", 1},         {"s", "s", 1},         {"uV", "V", 1e-6},       {"mV", "V", 0.001},
                {"kV", "V", 1000},     {"nA", "A", 1e-9},     {"uA", "A", 1e-6},       {"mA", "A", 0.001},
                {"pF", "F", 1e-12},    {"nF", "F", 1e-9},     {"uF", "F", 1e-6},       {"mF", "F", 0.001},
                {"uH", "H", 1e-6},     {"mH", "H", 0.001},    {"Hz", "Hz", 1},         {"kHz", "Hz", 1000},
                {"MHz", "Hz", 1e6},    {"GHz", "Hz", 1e9},    {"ns", "s", 1e-9},       {"us", "s", 1e-6},
                {"ms", "s", 0.001},    {"mW", "W", 0.001},    {"kW", "W", 1000},       {"ohm", "ohm", 1},
                {"mohm", "ohm", 0.001}, {"kohm", "ohm", 1000}, {"Mohm", "ohm", 1e6},   {"deg", "deg", 1},
                {"rad", "rad", 1}};
  for (const auto& entry : kUnits)
    if (entry.unit == unit) return UnitBase{std::string(entry.base), entry.factor};
  return std::nullopt;
}

// On success the two factors lead to a common base, so an amount in the first unit times the first
// factor over the second is the amount in the second: kV against mV gives 1000 over 0.001, or a
// million.
UnitRelation relate_units(std::string_view first, std::string_view second) {
  const std::optional<tq::Unit> first_engine = engine_unit(first);
  const std::optional<tq::Unit> second_engine = engine_unit(second);
  // The engine's reading is preferred, but both units must come from the same source, as the
  // factors of the two sources are not compared with each other.
  if (first_engine && second_engine) {
    if (first_engine->dims != second_engine->dims) return {UnitRelation::different};
    return {UnitRelation::same, first_engine->factor, second_engine->factor};
  }
  const std::optional<UnitBase> first_fixed = unit_base_and_factor(first);
  const std::optional<UnitBase> second_fixed = unit_base_and_factor(second);
  if (first_fixed && second_fixed) {
    if (first_fixed->base != second_fixed->base) return {UnitRelation::different};
    return {UnitRelation::same, first_fixed->factor, second_fixed->factor};
  }
  // Tells an unreadable unit from a mismatch. If both are unreadable, the first one is reported.
  if (!first_engine && !first_fixed) return {UnitRelation::first_unknown};
  if (!second_engine && !second_fixed) return {UnitRelation::second_unknown};
  return {UnitRelation::different};
}

bool is_temperature_unit(std::string_view unit) {
  const std::optional<tq::Unit> read = engine_unit(unit);
  if (!read) return false;
  tq::Dimensions temperature{};
  // Only the fifth dimension, to the first power, may be set, so a compound such as "W/K" is not a
  // temperature.
  temperature[4] = tq::Ratio{1, 1};
  return read->dims == temperature;
}

namespace {

// The value and the count of words it took, counted from the word where the reading began.
struct WordsValue {
  double value = 0;
  std::size_t used = 0;
};

// English number words from `start`: groups add up as they come ("twenty five", "five twenty"),
// "hundred" scales the group, "thousand" and "million" close it, "point" reads digit words and
// "half" ends a reading.
std::optional<WordsValue> number_words_value(const CommandWords& words, std::size_t start) {
  const std::size_t n = words.size();
  auto word_at = [&](std::size_t i) -> std::string_view { return words[i].lower; };
  double total = 0;
  double group = 0;
  bool read_word = false;
  std::size_t l = start;
  // "a hundred" starts with a group of 1, so that "hundred" has something to scale. Any other "a"
  // is not a number.
  if (word_at(start) == "a" && start + 1 < n && is_one_of(word_at(start + 1), {"thousand", "hundred", "million"})) {
    group = 1;
    l = start + 1;
  }
  for (; l < n; ++l) {
    const std::string_view here = word_at(l);
    // "hundred", "thousand" or "million" with nothing before it is no number.
    const bool may_scale = read_word || group > 0;
    if (const std::optional<double> value = number_word_value(here)) {
      group += *value;
      read_word = true;
    } else if (here == "hundred" && may_scale) {
      group *= 100;
    } else if (here == "million" && may_scale) {
      // Closing moves the group into the total: "two hundred thousand five" goes from 2 to 200,
      // adds 200000 to the total, then starts a new group with 5, which makes 200005.
      total += group * 1000000;
      group = 0;
    } else if (here == "thousand" && may_scale) {
      total += group * 1000;
      group = 0;
    } else if (here == "half") {
      // Here "half" replaces what was read so far: in "one half" the group is already 1, yet the
      // value is 0.5 and not 1.5.
      if (l >= 1 && (word_at(l - 1) == "one" || word_at(l - 1) == "a")) return WordsValue{0.5, l - start + 1};
      // "half a volt" uses up the article as well, so that the unit is looked for right after it.
      if (l == start && l + 1 < n && is_article(word_at(l + 1))) return WordsValue{0.5, 2};
      break;
    } else if (here == "point" && read_word) {
      std::string digits;
      std::size_t next = l + 1;
      for (; next < n; ++next) {
        const std::optional<double> digit = number_word_value(word_at(next));
        // Only single digits may follow the point: "three point two five" collects "25" and gives
        // 3.25, while "twelve" ends the run.
        if (!digit || *digit >= 10) break;
        digits += static_cast<char>('0' + static_cast<int>(*digit));
      }
      // With no digit after it, "point" is left unread and the whole part stands alone.
      if (digits.empty()) return WordsValue{total + group, l - start};
      return WordsValue{total + group + parse_decimal("0." + digits).value_or(0), next - start};
    } else {
      break;
    }
  }
  // read_word lets "zero" through, which the two sums could not tell from no number at all.
  if (!(read_word || group > 0 || total > 0)) return std::nullopt;
  return WordsValue{total + group, l - start};
}

// A word that carries a run of number words on.
bool continues_number_words(const CommandWords& words, std::size_t i) {
  // Must accept the same words as number_words_value, or the search for the start of a run would
  // stop short. An "a" counts only in front of a scale word, as it does there.
  const std::string_view word = words[i].lower;
  if (number_word_value(word) || is_one_of(word, {"hundred", "thousand", "million", "point"})) return true;
  return word == "a" && i + 1 < words.size() && is_one_of(words[i + 1].lower, {"hundred", "thousand", "million"});
}

// Number words too large for a double are no number, as the numeral "1e999" is none. A later
// word of the same run is no number either: read from there, a smaller tail of the run would
// pass for the whole.
std::optional<WordsValue> finite_number_words_value(const CommandWords& words, std::size_t start) {
  const std::optional<WordsValue> read = number_words_value(words, start);
  if (!read || !std::isfinite(read->value)) return std::nullopt;
  // Steps back to the first word of the run. "One" followed by 155 times "hundred" is 1e310,
  // beyond a double; if "five" comes next, a reading from "five" alone would wrongly give 5.
  std::size_t run = start;
  while (run > 0 && continues_number_words(words, run - 1)) --run;
  if (run == start) return read;
  const std::optional<WordsValue> whole = number_words_value(words, run);
  // The result is withheld only if the infinite reading reaches past the start word; a run that
  // ended earlier does not affect it.
  if (whole && run + whole->used > start && !std::isfinite(whole->value)) return std::nullopt;
  return read;
}

}  // namespace

// Reads a numeral or number words and then the unit behind them. The used count covers both, so
// "12 k ohm" takes three words and a caller can go on right after it.
std::optional<NumberReading> read_number_at(const CommandWords& words, std::size_t start) {
  if (start >= words.size()) return std::nullopt;
  NumberReading reading;
  if (is_number_word(words[start].lower)) {
    const std::optional<double> value = parse_decimal(words[start].lower);
    if (!value) return std::nullopt;
    const std::string& typed = words[start].typed;
    // The text stays as typed except for a leading plus, so "2.50" keeps its zero. Number words
    // have no such text and get a formatted one: "two hundred" becomes "200".
    reading.number_text = typed.substr(std::min(typed.find_first_not_of('+'), typed.size()));
    reading.value = *value;
    reading.used = 1;
  } else {
    const std::optional<WordsValue> read = finite_number_words_value(words, start);
    if (!read) return std::nullopt;
    reading.value = read->value;
    reading.used = read->used;
    reading.number_text = format_command_number(reading.value);
  }
  if (const std::optional<UnitWords> unit = read_unit_words(words, start + reading.used)) {
    reading.unit = unit->unit;
    reading.used += unit->used;
  }
  return reading;
}

// Weighs the first word, the number of words with a letter and any stated value. An edit such as
// "set T1 to 5 K" passes as well, so the result alone does not rule out a command.
bool looks_like_question(const CommandWords& words) {
  static constexpr std::array<std::string_view, 16> kWindowWords = {
      "tab",    "app",    "menu",   "mode",   "page",    "theme",      "click",      "button",
      "window", "screen", "scroll", "figure", "search",  "sidebar",    "screenshot", "navigation"};
  // Words about the window decide first, so "what does this button do" is never taken for a
  // problem to solve.
  for (const CommandWord& word : words)
    if (is_one_of(word.lower, kWindowWords)) return false;
  std::size_t with_letter = 0;
  for (const CommandWord& word : words) {
    bool letter = false;
    for (std::size_t i = 0; i < word.lower.size() && !letter;) {
      const char32_t c = tq::text::next_code_point(word.lower, i);
      // Digits and signs do not count, so a clause made of numbers alone never reaches the limits
      // below.
      letter = c < 0x80 ? std::isalpha(static_cast<int>(c)) != 0 : c >= 0xAA && tq::text::is_alphabetic(c);
    }
    with_letter += letter ? 1 : 0;
  }
  bool states_value = false;
  for (std::size_t i = 0; i < words.size() && !states_value; ++i) {
    if (words[i].lower == "=") states_value = true;
    const std::optional<NumberReading> reading = read_number_at(words, i);
    // A percentage does not count as a stated value, because it tells the size of a change, as in
    // "increase v by 10%".
    if (reading && reading->unit && *reading->unit != "%") states_value = true;
  }
  const bool asks =
      !words.empty() &&
      is_one_of(words[0].lower, {"a", "is", "an", "if", "how", "why", "can", "what", "find", "when", "does", "which",
                                 "solve", "given", "derive", "compute", "explain", "estimate", "calculate",
                                 "determine"});
  // A question word in front asks for four words with a letter, as in "what is the drag"; a stated
  // value lowers that to three.
  if ((asks && with_letter >= 4) || (states_value && with_letter >= 3)) return true;
  for (const CommandWord& word : words)
    if (word.lower == "?") return with_letter >= 4;
  return false;
}

}  // namespace velkor

// Readers of answer values shared by the generic figures: finite numbers and lists of them,
// category texts, complex numbers, followed results, numbers typed with a unit, and the square
// plot ranges of the figures drawn in the plane.
#include <algorithm>
#include <cmath>

#include "figures_generic.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

// [1] Answer values ---------------------------------------------------------------------------

std::optional<double> finite_number(const json::Value& value) {
  const json::Number* n = value.as_number();
  if (!n) return std::nullopt;
  const std::optional<double> v = json::number_to_f64(n->text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// All or nothing: one entry that is not a finite number rejects the whole list, so positions in
// the result match positions in the array. An empty array gives an empty vector, not nothing.
std::optional<std::vector<double>> finite_numbers_of(const json::Array& values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const json::Value& v : values) {
    const std::optional<double> d = finite_number(v);
    if (!d) return std::nullopt;
    out.push_back(*d);
  }
  return out;
}

// Booleans become words and texts pass through unchanged. Numbers, lists, maps and null give
// nothing.
std::optional<std::string> input_value_text(const json::Value& value) {
  if (const bool* b = value.as_bool()) return std::string(*b ? "yes" : "no");
  const std::string* s = value.as_string();
  if (!s) return std::nullopt;
  // Counted in code points, so an accented letter weighs the same as a plain one whatever its byte
  // length. The bounds are inclusive: 48 passes, 49 does not.
  const std::size_t chars = text::count_code_points(*s);
  if (chars < 1 || chars > 48) return std::nullopt;
  return *s;
}

// A plain finite number counts as complex with imaginary part 0. Otherwise both members must be
// present and finite; other members of the object are ignored.
std::optional<ComplexParts> complex_input_parts(const json::Value& value) {
  if (const std::optional<double> v = finite_number(value)) return ComplexParts{*v, 0};
  const json::Object* obj = value.as_object();
  if (!obj) return std::nullopt;
  const json::Value* re = obj->find("re");
  const json::Value* im = obj->find("im");
  if (!re || !im) return std::nullopt;
  const std::optional<double> r = finite_number(*re);
  const std::optional<double> i = finite_number(*im);
  if (!r || !i) return std::nullopt;
  return ComplexParts{*r, *i};
}

std::string complex_text(ComplexParts z) {
  // The sign goes into the joining text and the imaginary part is formatted from its absolute
  // value, so {3, -2} is joined by " - " and shows no second minus.
  if (z.im == 0) return format_significant(z.re, 4);
  return format_significant(z.re, 4) + (z.im < 0 ? " - " : " + ") + format_significant(std::fabs(z.im), 4) + "i";
}

// The first entry of that name wins. The pointer leads into the caller's vector and lasts only as
// long as its elements stay in place.
const OutputEntry* find_output_entry(const std::vector<OutputEntry>& outputs, std::string_view name) {
  for (const OutputEntry& e : outputs)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<double> output_number_at(const std::vector<OutputEntry>& outputs, const FollowedKey& key) {
  const OutputEntry* entry = find_output_entry(outputs, key.name);
  if (!entry) return std::nullopt;
  if (!key.index) return finite_number(entry->value);
  const json::Array* items = entry->value.as_array();
  // An index equal to the size is already out of range; this test must come before the element
  // access below.
  if (!items || items->size() <= *key.index) return std::nullopt;
  return finite_number((*items)[*key.index]);
}

// [2] Numbers as typed --------------------------------------------------------------------------

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string replace_minus_signs(std::string_view s) {
  static constexpr std::string_view kMinus = "\xE2\x88\x92";  // U+2212
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // The minus sign takes three bytes in UTF-8, so the match and the skip both use its full
    // length. Near the end substr returns a shorter piece, which cannot match.
    if (s.substr(i, kMinus.size()) == kMinus) {
      out += '-';
      i += kMinus.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace

std::optional<std::pair<double, std::string>> read_number_and_unit(std::string_view raw) {
  const std::string s = replace_minus_signs(text::trim(raw));
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t digits_start = i;
  bool any_digit = false;
  while (i < s.size() && (is_digit(s[i]) || s[i] == '.')) any_digit |= is_digit(s[i++]);
  // A bare sign, a unit with no number before it and a lone "." all end here.
  if (i == digits_start || !any_digit) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t k = j;
    while (k < s.size() && is_digit(s[k])) ++k;
    // An exponent is taken only when a digit follows it. "2e3m" gives 2000 and "m", while in "5eV"
    // the scan finds no digit, i stays on the "e" and the unit is "eV".
    if (k > j) i = k;
  }
  // The number reader takes no leading plus.
  const std::string_view number = std::string_view(s).substr(s[0] == '+' ? 1 : 0, s[0] == '+' ? i - 1 : i);
  const std::optional<double> value = json::number_to_f64(number);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  std::string unit(text::trim(std::string_view(s).substr(i)));
  // What follows the number looks like the rest of an expression, as in "3*4" or "2^5", so the
  // text is not a number with a unit.
  if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
  return std::pair{*value, std::move(unit)};
}

// [3] Square plot ranges ----------------------------------------------------------------------

PlotRange widen_degenerate(PlotRange r) {
  // Written as a negation so that a NaN bound is caught too. A range of 5 to 5 becomes 4.5 to 5.5,
  // and 0 to 0 becomes -1 to 1.
  if (!(r.lo < r.hi) || !std::isfinite(r.hi - r.lo)) {
    const double d = r.lo == 0 ? 1 : 0.1 * std::fabs(r.lo);
    r.lo -= d;
    r.hi += d;
  }
  return r;
}

namespace {

struct Extent {
  double centre = 0;
  double span = std::nan("");  // NaN when no value counts
};

// Values that are not finite take no part; with none the range is centred on 0.
Extent extent_of(const std::vector<double>& values) {
  double lo = INFINITY, hi = -INFINITY;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The starting bounds are still crossed only when no finite value was seen.
  if (lo > hi) return {};
  return {(lo + hi) / 2, hi - lo};
}

}  // namespace

std::pair<PlotRange, PlotRange> square_plot_ranges(const std::vector<double>& xs, const std::vector<double>& ys) {
  const Extent x = extent_of(xs);
  const Extent y = extent_of(ys);
  double s = std::fmax(x.span, y.span);  // a missing span yields the other
  if (std::isnan(s)) s = 0;
  // The larger span sets both axes, with half the height at 0.58 of it and the width following at
  // 408:234. Spans 2 and 1 give h = 1.16 and w of about 2.02. For a single point at (5, 5) the
  // tiny half-widths vanish in rounding, and widen_degenerate opens each range to 4.5 to 5.5.
  const double h = 0.58 * std::max(s, 1e-300);
  const double w = 408 * h / 234;
  return {widen_degenerate({x.centre - w, x.centre + w}), widen_degenerate({y.centre - h, y.centre + h})};
}

}  // namespace tq

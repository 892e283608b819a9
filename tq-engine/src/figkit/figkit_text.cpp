// How much room a figure text takes: the font size and weight of each text class of the style
// sheet, and a width per character that errs on the wide side for the faces the figures are drawn
// with, so that text placed by this estimate stays inside the document.
#include <string>

#include "figkit.h"
#include "text.h"

namespace tq {

namespace {

constexpr double kRootFontSize = 12;  // the document's own font-size

// Advance widths in ems, each at least that of the widest glyph of its group in DejaVu Sans (and
// DejaVu Sans Mono for the monospace classes); bold adds at most 13 %.
constexpr double kMonospaceEm = 0.61;
constexpr double kNarrowEm = 0.45;     // i l j r t f, blanks, stops, brackets, slashes
constexpr double kRegularEm = 0.64;    // the other small letters, digits, most punctuation
constexpr double kCapitalEm = 0.80;    // capitals but M and W
constexpr double kWideEm = 1.00;       // m w M W % @, operators, everything beyond ASCII
constexpr double kBoldFactor = 1.13;

double proportional_em(char32_t c) {
  if (c >= 0x80) return kWideEm;
  switch (c) {
    case 'm': case 'w': case 'M': case 'W': case '%': case '@':
    case '+': case '=': case '<': case '>': case '^': case '~': case '#':
      return kWideEm;
    case ' ': case '.': case ',': case ':': case ';': case '\'': case '`': case '|': case '!':
    case 'i': case 'j': case 'l': case 'r': case 't': case 'f':
    case '(': case ')': case '[': case ']': case '/': case '\\': case '-':
      return kNarrowEm;
    default:
      break;
  }
  if ((c >= 'A' && c <= 'Z') || c == '&') return kCapitalEm;
  return kRegularEm;
}

// The unit in closing parentheses, with the blank before it: " (W/(m^2*K))". Empty when the text
// does not end in one.
std::string_view trailing_unit(std::string_view text) {
  if (!text.ends_with(')')) return {};
  int depth = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == ')') ++depth;
    if (text[i] == '(' && --depth == 0) return i > 0 && text[i - 1] == ' ' ? text.substr(i - 1) : std::string_view{};
  }
  return {};
}

// The first n code points.
std::string_view first_code_points(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t count = 0; count < n && i < text.size(); ++count) text::next_code_point(text, i);
  return text.substr(0, i);
}

std::string trimmed_head(std::string_view head) {
  while (!head.empty() && (head.back() == ' ' || head.back() == ',' || head.back() == ';' || head.back() == ':'))
    head.remove_suffix(1);
  return std::string(head);
}

}  // namespace

FigureTextStyle figure_text_style(std::string_view css_class) {
  if (css_class == "tqp-t") return {14, true, false};
  if (css_class == "tqp-l") return {15, false, true};
  if (css_class == "tqp-mt") return {15, true, true};
  if (css_class == "tqp-bt") return {13, false, true};
  if (css_class == "tqp-lt") return {13, false, false};
  if (css_class == "tqp-vt") return {13, true, false};
  if (css_class == "tqp-ht") return {kRootFontSize, true, false};
  return {kRootFontSize, false, false};
}

double estimated_text_width(const FigureTextStyle& style, std::string_view text) {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = text::next_code_point(text, i);
    ems += style.monospace ? kMonospaceEm : proportional_em(c);
  }
  return ems * style.size * (style.bold && !style.monospace ? kBoldFactor : 1.0);
}

double estimated_text_width(std::string_view css_class, std::string_view text) {
  return estimated_text_width(figure_text_style(css_class), text);
}

std::string fit_text(std::string_view css_class, std::string_view text, double max_width) {
  const auto fits = [&](std::string_view candidate) { return estimated_text_width(css_class, candidate) <= max_width; };
  if (fits(text)) return std::string(text);
  // The unit stays whole; the words before it give way, last first.
  const std::string_view unit = trailing_unit(text);
  std::string_view head = text.substr(0, text.size() - unit.size());
  while (true) {
    const std::size_t blank = head.rfind(' ');
    if (blank == std::string_view::npos) break;
    head = head.substr(0, blank);
    const std::string candidate = trimmed_head(head) + "..." + std::string(unit);
    if (!trimmed_head(head).empty() && fits(candidate)) return candidate;
  }
  // Not even the first word fits beside the unit: cut characters, first of the words alone.
  const std::string_view words = text.substr(0, text.size() - unit.size());
  for (std::size_t n = text::count_code_points(words); n > 0; --n) {
    const std::string kept = trimmed_head(first_code_points(words, n));
    if (!kept.empty() && fits(kept + "..." + std::string(unit))) return kept + "..." + std::string(unit);
  }
  for (std::size_t n = text::count_code_points(text); n > 3; --n) {
    const std::string candidate = trimmed_head(first_code_points(text, n - 3)) + "...";
    if (fits(candidate)) return candidate;
  }
  return "...";
}

}  // namespace tq

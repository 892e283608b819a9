// Finishing of subject figures: the caption's value and inputs sentences, the figure's slug and
// document id, and the text shortening and case folding that labels use.
#include <algorithm>
#include <cmath>

#include "figkit.h"
#include "text.h"

namespace tq {

std::string shorten_text(std::string_view text, std::size_t n) {
  if (text::count_code_points(text) <= n) return std::string(text);
  const std::size_t keep = n >= 3 ? n - 3 : 0;
  // `end` is a byte offset moved on by whole code points, so the cut cannot fall inside a
  // multi-byte character. The early return above guarantees that more than `keep` code points are
  // there.
  std::size_t end = 0;
  for (std::size_t k = 0; k < keep; ++k) text::next_code_point(text, end);
  // Trailing white space goes, so "..." never follows a blank.
  std::size_t cut = 0;
  // Walks forward again because UTF-8 is decoded from the front; `cut` ends just past the last
  // character that isn't white space. A kept part made only of blanks gives "..." alone.
  for (std::size_t i = 0; i < end;) {
    const char32_t cp = text::next_code_point(text, i);
    if (!text::is_white_space(cp)) cut = i;
  }
  return std::string(text.substr(0, cut)) + "...";
}

std::string fold_char(char32_t first, std::string_view rest) {
  std::string out;
  // Plain capitals shift by arithmetic; from U+00C0 up the mapping works on a string, since one
  // character can lower to several. Everything between passes unchanged.
  if (first >= U'A' && first <= U'Z') {
    out += static_cast<char>(first - U'A' + U'a');
  } else if (first >= 0xC0) {
    std::string one;
    text::append_utf8(one, first);
    out = text::to_lower(one);
  } else {
    text::append_utf8(out, first);
  }
  out += rest;
  return out;
}

std::optional<std::string> json_value_text(const json::Value& value) {
  // Any other kind, numbers included, gives nullopt.
  if (const bool* b = value.as_bool()) return *b ? "true" : "false";
  if (const std::string* s = value.as_string()) return *s;
  return std::nullopt;
}

std::string inputs_summary_text(std::span<const InputSummaryItem> inputs) {
  if (inputs.empty()) return {};
  std::string joined;
  const std::size_t shown = std::min<std::size_t>(inputs.size(), 8);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) joined += ", ";
    joined += inputs[i].name;
    joined += " = ";
    // An input past 28 characters shows its first 25 and "...".
    joined += shorten_text(inputs[i].text ? *inputs[i].text : "(list)", 28);
  }
  return " Your inputs: " + joined + ".";
}

std::string caption_with_si_value(std::string caption, std::optional<double> value,
                                  std::optional<std::string_view> name,
                                  std::optional<std::string_view> unit) {
  if (!value || !std::isfinite(*value) || !name) return caption;
  const std::string value_text = svg_significant(*value, 4);
  // Compares printed text at four significant digits, not numbers.
  if (caption.find(value_text) != std::string::npos) return caption;
  caption += " In SI units: ";
  caption += *name;
  caption += " = ";
  caption += value_text;
  if (unit && !unit->empty() && *unit != "1") {
    caption += ' ';
    caption += *unit;
  }
  caption += '.';
  return caption;
}

Figure finish_subject_figure(std::string_view key, std::string_view kind, std::string_view title,
                             std::string caption, std::string_view body, double height) {
  std::string key_text(key);
  for (char& c : key_text)
    if (c == '_') c = '-';
  Figure fig;
  fig.slug = key_text + "-" + std::string(kind);
  fig.kind = std::string(kind);
  fig.title = std::string(title);
  // The slug must be complete before this call and the caption still unmoved, as the document uses
  // both. Key "heat_flow" with kind "sketch" gives slug "heat-flow-sketch" and id
  // "tqm-heat-flow-sketch"; underscores in the kind stay.
  fig.svg = svg_document("tqm-" + fig.slug, title, caption, body, height);
  fig.caption = std::move(caption);
  return fig;
}

}  // namespace tq

// The prefix figures of answers over words: the answer solved again with only the first letters
// of one text (a line chart over the prefix length) or of two texts (a heat map of prefixes of the
// first against prefixes of the second).
#include <cmath>

#include "figures_shapes.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// Both limits are inclusive and count code points, not bytes, so a word in a non-Latin script is
// measured by its letters.
constexpr std::size_t kMinLetterChars = 3;
constexpr std::size_t kMaxLetterChars = 400;
constexpr std::size_t kMaxGridSide = 10;
constexpr std::size_t kMaxChartPoints = 40;

// Accepts ASCII letters, plain spaces and alphabetic code points from 0xAA up. One digit, tab or
// punctuation mark rejects the whole text, and code points from 0x80 to 0xA9 are refused without
// asking is_alphabetic.
bool is_letter_text(std::string_view s) {
  const std::size_t chars = text::count_code_points(s);
  if (chars < kMinLetterChars || chars > kMaxLetterChars) return false;
  // The loop header has no increment because next_code_point moves i past the character it reads.
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = text::next_code_point(s, i);
    const bool ascii_letter = (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z');
    if (ascii_letter || cp == U' ') continue;
    if (cp >= 0xAA && text::is_alphabetic(cp)) continue;
    return false;
  }
  return true;
}

// Cuts on a code point boundary, so a multi-byte letter is never split. For "née" in UTF-8 with k
// = 2, end moves from 0 to 1 to 3 and three bytes are kept. A k past the end returns the whole
// text.
std::string first_chars(std::string_view s, std::size_t k) {
  std::size_t end = 0;
  for (std::size_t c = 0; c < k && end < s.size(); ++c) text::next_code_point(s, end);
  return std::string(s.substr(0, end));
}

// Keeps references to the data and the sampler, so it must not outlive either; the followed key is
// its own copy.
struct PrefixSampler {
  const GenericFigureData& data;
  const FigureSampler& sampler;
  FollowedKey key;

  // The answer with each text cut to its prefix; the full texts are the base answer.
  std::optional<double> value(const std::vector<std::pair<const LetterText*, std::size_t>>& cuts) const {
    std::vector<InputOverride> overrides;
    bool all_full = true;
    for (const auto& [letters, k] : cuts) {
      all_full = all_full && k == letters->chars;
      overrides.push_back({letters->name, first_chars(letters->text, k)});
    }
    // When no text is really shortened, the number is read from the base answer and the sampler is
    // not called. The full-input cell or point therefore agrees with the answer the user already
    // has.
    if (all_full) return output_number_at(data.outputs, key);
    const std::optional<std::vector<OutputEntry>> outputs = sampler.solve(overrides);
    // A failed solve becomes an empty value, which the callers treat as a gap rather than an
    // error.
    if (!outputs) return std::nullopt;
    return output_number_at(*outputs, key);
  }
};

std::optional<FigureDraft> prefix_grid(const PrefixSampler& s, const LetterText& a, const LetterText& b,
                                       const std::string& label) {
  // A grid needs rows times columns solves, so the side is the whole square root of what is left.
  // With 50 evaluations left the side is 7, and 7 x 7 = 49 stays within them.
  const auto side = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(s.sampler.evaluations_left()))));
  // At least 9 evaluations must remain, which allows a side of 3.
  if (side <= 2) return std::nullopt;
  const std::vector<std::size_t> rows = spread_positions(a.chars, std::min(side, kMaxGridSide));
  const std::vector<std::size_t> columns = spread_positions(b.chars, std::min(side, kMaxGridSide));
  // Cells start as NaN, and those without a value stay that way, so a failed prefix keeps its
  // place in the grid.
  NumberGrid grid(rows.size(), std::vector<double>(columns.size(), std::nan("")));
  std::size_t finite = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (const std::optional<double> v = s.value({{&a, rows[r]}, {&b, columns[c]}})) {
        grid[r][c] = *v;
        ++finite;
      }
  // Cells without a value do not count here; with fewer than four filled there is no figure.
  if (finite < 4) return std::nullopt;

  FigureDraft draft;
  draft.body = heat_map_figure(grid, prefix_labels(rows, a.text), prefix_labels_b(columns, b.text), s.data.marker_note);
  draft.title = shorten_text(label_with_unit(label), 50) + " for the prefixes of " + a.name + " and " + b.name;
  draft.caption = "Each cell: " + label_words(label_with_unit(label)) + " for the first letters of " + a.name +
                  " (row, its last letters shown) and of " + b.name +
                  " (column); the bottom-right cell is your full input.";
  return draft;
}

std::optional<FigureDraft> prefix_chart(const PrefixSampler& s, const LetterText& a, const std::string& label) {
  const std::uint64_t left = s.sampler.evaluations_left();
  // The minimum is taken in 64 bits before narrowing to size_t, so a huge remaining budget cannot
  // be truncated on the way to the limit of 40.
  const std::vector<std::size_t> lengths =
      spread_positions(a.chars, static_cast<std::size_t>(std::min<std::uint64_t>(left, kMaxChartPoints)));
  ChartSeries series;
  // Starting from opposite infinities lets the first present value set both ends.
  double lo = INFINITY, hi = -INFINITY;
  std::size_t present = 0;
  for (std::size_t k : lengths) {
    const std::optional<double> v = s.value({{&a, k}});
    // A missing value still adds a point, marked absent, so its prefix length stays in the series.
    // Its placeholder 0 never reaches lo or hi, because the loop continues first.
    series.points.push_back({v.has_value(), static_cast<double>(k), v.value_or(0)});
    if (!v) continue;
    ++present;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
  }
  if (present < 3) return std::nullopt;
  // Drops a chart that would be flat apart from rounding. The tolerance is relative: around 1000
  // it is 1e-9, so a spread of 5e-10 counts as flat. If all values are 0, both sides are 0 and the
  // chart is dropped too.
  if (hi - lo <= std::max(std::fabs(hi), std::fabs(lo)) * 1e-12) return std::nullopt;
  const std::optional<double> base = output_number_at(s.data.outputs, s.key);
  if (!base) return std::nullopt;

  const double n = static_cast<double>(a.chars);
  FigureDraft draft;
  draft.body = chart_svg({series}, {}, 1, n, "Length of the prefix of " + a.name, label, FigPoint{n, *base},
                         "your full input", s.data.marker_note, true, false, false);
  draft.title = shorten_text(label_with_unit(label), 50) + " for growing prefixes of " + a.name;
  draft.caption = caption_words(label_with_unit(label)) + " for the first 1, 2, ... letters of " + a.name +
                  "; the last point is your full input (" + s.key.name + " = " + format_significant(*base, 4) + ").";
  return draft;
}

}  // namespace

// Resumes at walk.position, so repeated calls give successive texts in input order. Each call uses
// up one of walk.left even when it finds nothing, and walk.data must be set beforehand.
std::optional<LetterText> next_letter_text(LetterTextWalk& walk) {
  if (walk.left == 0) return std::nullopt;
  --walk.left;
  const std::vector<FigureInput>& inputs = walk.data->inputs;
  while (walk.position < inputs.size()) {
    const FigureInput& input = inputs[walk.position++];
    if (input.kind != "text" || !input.text || !is_letter_text(*input.text)) continue;
    return LetterText{input.name, *input.text, text::count_code_points(*input.text)};
  }
  return std::nullopt;
}

std::optional<FigureDraft> prefix_figure(const GenericFigureData& data, const FigureSampler& sampler) {
  // Only the first followed result is considered, and it must be a whole result; one entry of a
  // list gives no prefix figure.
  if (data.followed.empty() || data.followed.front().index) return std::nullopt;
  LetterTextWalk walk{&data};
  std::vector<LetterText> texts;
  while (std::optional<LetterText> t = next_letter_text(walk)) texts.push_back(std::move(*t));
  if (texts.empty()) return std::nullopt;

  const PrefixSampler s{data, sampler, data.followed.front()};
  const std::string label = input_label(data.outputs, s.key);
  // The walk yields at most two texts, so the choice is between one and two. If the grid gives up,
  // there is no fallback to the chart of the first text.
  if (texts.size() == 2) return prefix_grid(s, texts[0], texts[1], label);
  return prefix_chart(s, texts[0], label);
}

}  // namespace tq

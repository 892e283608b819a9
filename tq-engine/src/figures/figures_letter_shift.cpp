// The letter-shift figure: when a text result has as many letters as a text input and differs
// from it, one bar per position tells how many places along the alphabet the letter moved.
#include "figures_shapes.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kMinLetters = 2;
constexpr std::size_t kMaxLetters = 400;
// The caption of draw_shift spells out "first 40 letters", so that text has to change together
// with this number.
constexpr std::size_t kMaxBars = 40;

// Dropping blanks, digits and punctuation lets "HELLO, WORLD" and "KHOOR ZRUOG" be compared letter
// by letter. The case is kept for the bar labels.
std::string letters_of(std::string_view text) {
  std::string out;
  for (char c : text)
    if (text::is_ascii_letter(c)) out += c;
  return out;
}

// Reads b at each index of a, so b must be at least as long; the caller compares the lengths
// first.
bool differ_ignoring_case(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (text::ascii_upper(a[i]) != text::ascii_upper(b[i])) return true;
  return false;
}

// Both letter strings must have the same length, as the loop reads them with one index.
std::optional<FigureDraft> draw_shift(const FigureInput& input, std::string_view in_letters,
                                      const OutputEntry& output, std::string_view out_letters,
                                      std::string_view marker_note) {
  const std::size_t n = in_letters.size();
  std::vector<std::string> labels;
  std::vector<std::optional<double>> shifts;
  for (std::size_t i = 0; i < std::min(n, kMaxBars); ++i) {
    labels.push_back(std::string{in_letters[i], out_letters[i]});
    // The remainder in C++ keeps the sign of its left side, so 26 is added before the second one.
    // From X to A the difference is -23, then 3; from A to D it is 3, then 29, then 3. The result
    // lies in 0 to 25.
    const int shift = ((text::ascii_upper(out_letters[i]) - text::ascii_upper(in_letters[i])) % 26 + 26) % 26;
    shifts.push_back(static_cast<double>(shift));
  }
  FigureDraft draft;
  draft.body = bar_chart_svg(labels, {BarSeries{"", shifts}}, {}, "Letter (in, out)", "Shift in the alphabet",
                             marker_note);
  draft.title = "How far each letter of " + input.name + " moves";
  draft.caption = "For each letter of " + input.name + " and the same position of " + output.name +
                  ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                  (n > kMaxBars ? " (first 40 letters)" : "") + ".";
  return draft;
}

}  // namespace

// The first output that fits is drawn, in the order of the outputs. A further text input is tried
// only when no output fits the one before it.
std::optional<FigureDraft> letter_shift_figure(const GenericFigureData& data) {
  for (const FigureInput& input : data.inputs) {
    if (input.kind != "text") continue;
    // The first text input decides: one without a text form ends the search.
    if (!input.text) return std::nullopt;
    const std::string in_letters = letters_of(*input.text);
    for (const OutputEntry& output : data.outputs) {
      const std::string* text = output.value.as_string();
      if (!text) continue;
      const std::string out_letters = letters_of(*text);
      const std::size_t n = in_letters.size();
      if (out_letters.size() != n || n < kMinLetters || n > kMaxLetters) continue;
      // A result that merely changes the case, such as "Hello" to "HELLO", would give bars that
      // are all zero, so it does not count.
      if (!differ_ignoring_case(in_letters, out_letters)) continue;
      return draw_shift(input, in_letters, output, out_letters, data.marker_note);
    }
  }
  return std::nullopt;
}

}  // namespace tq

// Labels and title phrases of the generic figures: capitalisation, removal of a trailing unit,
// labels of followed results and the value texts of choices; and the copy of the request inputs
// with one input changed that a sample solve runs on.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "figkit_context.h"
#include "figures_results.h"
#include "figures_labels.h"
#include "text.h"

namespace tq {

namespace {

// Full upper-case mapping of one character in the root locale (ß becomes SS).
std::string upper_case(char32_t cp) {
  // Two UTF-16 units hold any code point, since those above U+FFFF become a surrogate pair.
  UChar src[2];
  int32_t src_len = 0;
  UBool error = false;
  U16_APPEND(src, src_len, 2, static_cast<UChar32>(cp), error);
  // The upper-case form can be longer than its source: the ligature U+FB03 becomes the three
  // letters FFI, so the buffer has room to spare.
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToUpper(dst, 8, src, src_len, "", &status);
  std::string out;
  // A character that cannot be encoded or mapped comes back unchanged, so a label never loses its
  // first character here.
  if (error || U_FAILURE(status)) {
    text::append_utf8(out, cp);
    return out;
  }
  // U16_NEXT moves i itself and joins surrogate pairs, which is why the loop header has no
  // increment.
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(dst, i, n, c);
    text::append_utf8(out, static_cast<char32_t>(c));
  }
  return out;
}

// The first entry of that name wins. The pointer leads into the caller's vector and is valid only
// while that vector is unchanged; null means no such name.
const OutputEntry* find_output(const std::vector<OutputEntry>& outputs, std::string_view name) {
  for (const OutputEntry& e : outputs)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

// Only the first character changes; the rest is copied byte for byte from i, which the decoder has
// moved past that character. Plain a to z skips the ICU call.
std::string caption_words(std::string_view text) {
  if (text.empty()) return {};
  std::size_t i = 0;
  const char32_t first = text::next_code_point(text, i);
  std::string out;
  if (first >= U'a' && first <= U'z') out += static_cast<char>(first - U'a' + U'A');
  else out = upper_case(first);
  out += text.substr(i);
  return out;
}

// Cuts at the last " (" of a text that ends in ")": "Flow (mean) (m/s)" becomes "Flow (mean)". The
// blank is part of the search, so "f(x)" stays whole.
std::string label_with_unit(std::string_view text) {
  if (!text.ends_with(")")) return std::string(text);
  const std::size_t open = text.rfind(" (");
  if (open == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, open));
}

// Lowers the capital of an ordinary first word so that the label can stand inside a sentence:
// "Mean pressure" becomes "mean pressure". Leading white space is kept.
std::string label_words(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!text::is_white_space(text::next_code_point(text, next))) break;
    start = next;
  }
  // The first word must be a capital and then small letters only: "Pressure", not "NTU" or "pH".
  std::size_t i = start;
  std::size_t letters = 0;
  std::size_t first_end = start;
  bool shaped = true;
  while (i < text.size()) {
    const char32_t cp = text::next_code_point(text, i);
    if (text::is_white_space(cp)) break;
    const bool ok = letters == 0 ? u_isUUppercase(static_cast<UChar32>(cp))
                                 : u_isULowercase(static_cast<UChar32>(cp));
    if (!ok) {
      shaped = false;
      break;
    }
    // At this point i is just past the capital, so only that letter is lowered later; the letters
    // after it have been checked to be small already.
    if (letters == 0) first_end = i;
    ++letters;
  }
  // A single capital such as "X" is more likely a symbol than a word, so it stays. "Young's
  // modulus" stays too, because the apostrophe is not a small letter.
  if (!shaped || letters < 2) return std::string(text);
  return std::string(text.substr(0, start)) +
         text::to_lower(text.substr(start, first_end - start)) + std::string(text.substr(first_end));
}

std::string computed_phrase(std::string_view label) {
  const std::string s = shorten_text(label, 70);
  // The blank in "the " matters: "The mean" becomes "The mean, as computed", while "Theta" goes on
  // to "The computed theta".
  if (text::to_lower(s).starts_with("the ")) return caption_words(s) + ", as computed";
  return "The computed " + label_words(s);
}

// The entry number and the unit are added after the shortening, so a long label cannot cut them
// off. The index counts from 0 but is shown from 1, so index 0 reads "entry 1". A unit of "1"
// means a pure number and is left out.
std::string input_label(const std::vector<OutputEntry>& outputs, const FollowedKey& key) {
  const OutputEntry* entry = find_output(outputs, key.name);
  const std::string& base = entry && !entry->label.empty() ? entry->label : key.name;
  std::string out = shorten_text(caption_words(base), 48);
  if (key.index) out += ", entry " + std::to_string(*key.index + 1);
  if (entry && !entry->unit.empty() && entry->unit != "1") out += " (" + entry->unit + ")";
  return out;
}

std::string output_label_or_name(const std::vector<OutputEntry>& outputs, std::string_view name) {
  const OutputEntry* entry = find_output(outputs, name);
  if (entry && !entry->label.empty()) return entry->label;
  return std::string(name);
}

std::string candidate_axis_title(std::string_view phrase, std::string_view unit) {
  std::string out = shorten_text(caption_words(phrase), 52);
  if (!unit.empty() && unit != "1") out += " (" + std::string(unit) + ")";
  return out;
}

std::vector<std::string> choice_value_texts(
    const std::vector<std::pair<std::string, std::optional<double>>>& choices) {
  std::vector<std::string> out;
  for (const auto& [name, value] : choices)
    out.push_back(name + ": " + (value ? svg_significant(*value, 4) : std::string("no answer")));
  return out;
}

// Builds a new list in the same order and leaves the request's own inputs untouched, so that
// several samples can start from the same request.
SolveInputs override_input(const SolveInputs& inputs, std::string_view name, std::string_view text) {
  SolveInputs out;
  out.reserve(inputs.size());
  for (const auto& [input_name, value] : inputs) {
    if (input_name == name) out.emplace_back(input_name, InputValue{std::string(text)});
    else out.emplace_back(input_name, clone_input_value(value));
  }
  return out;
}

}  // namespace tq

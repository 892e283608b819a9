// Running text with lowered subscripts: finding the subscripts a text writes with underscores,
// and filling its words into rows of text runs, each subscript on a baseline below the text's.
#include "math_prose.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "text.h"

namespace velkor::math {

namespace {

// Covers the unaccented letters, final sigma included; accented ones such as ά lie outside both
// ranges.
bool is_greek_letter(char32_t c) { return (c >= 0x391 && c <= 0x3A9) || (c >= 0x3B1 && c <= 0x3C9); }
bool is_ascii_alnum(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_lower_ascii(char32_t c) { return c >= U'a' && c <= U'z'; }
// What a symbol's base and its subscript are made of.
bool is_symbol_char(char32_t c) { return is_ascii_alnum(c) || is_greek_letter(c); }
// Infinity may be a subscript, as in "T_∞", but cannot be the base that carries one.
bool is_subscript_char(char32_t c) { return is_symbol_char(c) || c == U'∞'; }

char32_t code_point_at(std::string_view text, std::size_t at) {
  // Zero stands for the end of the text; none of the character tests accepts it, so callers need
  // no bounds check of their own.
  if (at >= text.size()) return 0;
  return tq::text::next_code_point(text, at);
}

// The end of the run of code points from `at` that `keep` accepts.
template <typename Keep>
std::size_t run_end(std::string_view text, std::size_t at, Keep keep) {
  while (at < text.size()) {
    // Reads ahead on a copy, so the code point that is refused is not counted in the run.
    std::size_t next = at;
    if (!keep(tq::text::next_code_point(text, next))) break;
    at = next;
  }
  return at;
}

struct Subscript {
  std::string text;
  std::size_t end = 0;  // just past what it takes of the text
};

// The subscript an underscore at `underscore` starts, if any.
std::optional<Subscript> subscript_at(std::string_view text, std::size_t underscore) {
  const std::size_t start = underscore + 1;
  if (code_point_at(text, start) == U'(') {
    const std::size_t close = text.find(')', start + 1);
    const std::string_view inside = close == std::string_view::npos ? std::string_view() : text.substr(start + 1, close - start - 1);
    // "x_(a+b)" lowers "a+b" and drops the parentheses. An unclosed parenthesis leaves this view
    // empty and so is refused here too, as are blanks, nested parentheses and underscores.
    if (inside.empty() || inside.find_first_of(" \t\n(_") != std::string_view::npos) return std::nullopt;
    return Subscript{std::string(inside), close + 1};
  }
  std::size_t end = run_end(text, start, is_subscript_char);
  if (end == start) return std::nullopt;
  // "T_h,in", "c_p,a": lower-case letters right after a comma go on with the subscript.
  while (code_point_at(text, end) == U',') {
    const std::size_t more = run_end(text, end + 1, is_lower_ascii);
    // "T_h,in" takes "h,in". In "x_1, y" no letter follows the comma, and in "x_1,y2" the letters
    // run on into a digit, so both stop before the comma.
    if (more == end + 1 || is_symbol_char(code_point_at(text, more))) break;
    end = more;
  }
  return Subscript{std::string(text.substr(start, end - start)), end};
}

void add_prose(std::vector<ProsePiece>& pieces, std::string_view text, bool lowered) {
  // Empty text is dropped and equal neighbours are merged, so the pieces alternate between plain
  // and lowered.
  if (text.empty()) return;
  if (!pieces.empty() && pieces.back().lowered == lowered)
    pieces.back().text += text;
  else
    pieces.push_back({std::string(text), lowered});
}

// [2] Layout

struct ProseRun {
  std::string text;
  bool lowered = false;
  float width = 0;
};

struct ProseWord {
  // "T_h" is one word of two runs, which keeps a symbol and its subscript on the same row.
  std::vector<ProseRun> runs;  // the last one keeps the blanks that follow the word
  float ink = 0;               // without those blanks
  float width = 0;
  bool breaks_after = false;   // a line break follows
};

struct ProseMeasure {
  const MathFonts& fonts;
  float size;
  float script_size() const { return prose_script_scale * size; }
  float width(std::string_view text, bool lowered) const {
    return fonts.measure(text, family_prose, lowered ? script_size() : size).width;
  }
};

// Words run across piece borders: a word ends only at a blank or newline, not where a subscript
// starts. "of T_h rises" gives "of ", then "T", "h" and " " as one word, then "rises".
std::vector<ProseWord> prose_words(const ProseMeasure& m, const std::vector<ProsePiece>& pieces) {
  std::vector<ProseWord> words(1);
  auto add_run = [&](std::string_view text, bool lowered) {
    if (text.empty()) return;
    ProseWord& word = words.back();
    if (!word.runs.empty() && word.runs.back().lowered == lowered)
      word.runs.back().text += text;
    else
      word.runs.push_back({std::string(text), lowered, 0});
  };
  for (const ProsePiece& piece : pieces) {
    std::string_view rest = piece.text;
    while (!rest.empty()) {
      const std::size_t blank = rest.find_first_of(" \n");
      if (blank == std::string_view::npos) {
        add_run(rest, piece.lowered);
        break;
      }
      const std::size_t after = rest.find_first_not_of(' ', blank);
      const bool line_break = after != std::string_view::npos && rest[after] == '\n';
      // Blanks right before a newline are dropped; elsewhere they stay with the word they follow.
      add_run(rest.substr(0, line_break ? blank : std::min(after, rest.size())), piece.lowered);
      words.back().breaks_after = line_break;
      words.emplace_back();
      rest = after == std::string_view::npos ? std::string_view() : rest.substr(line_break ? after + 1 : after);
    }
  }
  for (ProseWord& word : words) {
    for (ProseRun& run : word.runs) {
      // Measured only now, because runs may have grown by merging until the last piece was read.
      run.width = m.width(run.text, run.lowered);
      word.width += run.width;
    }
    word.ink = word.width;
    if (!word.runs.empty()) {
      const ProseRun& last = word.runs.back();
      const std::size_t ink_end = last.text.find_last_not_of(' ');
      // For a run of blanks alone nothing is found and ink_end + 1 wraps round to 0, so the whole
      // run is taken off the ink.
      if (ink_end + 1 < last.text.size())
        word.ink -= last.width - m.width(std::string_view(last.text).substr(0, ink_end + 1), last.lowered);
    }
  }
  return words;
}

struct PlacedRun {
  ProseRun run;
  float x = 0;
};
using ProseRow = std::vector<PlacedRun>;

std::vector<ProseRow> fill_prose_rows(const std::vector<ProseWord>& words, float width) {
  std::vector<ProseRow> rows(1);
  float x = 0;
  for (const ProseWord& word : words) {
    // A word without runs is kept only when it carries a break: two newlines in a row give an
    // empty row.
    if (word.runs.empty() && !word.breaks_after) continue;
    // Only the ink must fit. In a width of 100 with x at 60, a word of ink 40 and width 44 stays,
    // and the next one, starting at 104, wraps. The first word of a row is never moved on.
    if (x > 0 && !word.runs.empty() && x + word.ink > width) {
      rows.emplace_back();
      x = 0;
    }
    for (const ProseRun& run : word.runs) {
      rows.back().push_back({run, x});
      x += run.width;
    }
    if (word.breaks_after) {
      rows.emplace_back();
      x = 0;
    }
  }
  return rows;
}

// The longest start of `text` no wider than `room`, cut between code points.
std::string prose_prefix(const ProseMeasure& m, std::string_view text, bool lowered, float room) {
  std::size_t fits = 0;
  for (std::size_t i = 0; i < text.size();) {
    tq::text::next_code_point(text, i);
    // Each start is measured as a whole instead of adding up single characters, whose widths need
    // not sum to that of the text.
    if (m.width(text.substr(0, i), lowered) > room) break;
    fits = i;
  }
  return std::string(text.substr(0, fits));
}

// One row cut at `width` with "…", when it is wider.
bool elide_prose_row(const ProseMeasure& m, ProseRow& row, float width) {
  float end = 0;
  for (const PlacedRun& placed : row) end = std::max(end, placed.x + placed.run.width);
  if (end <= width) return false;
  const float ellipsis = m.width("…", false);
  // Held at zero when the row is narrower than the ellipsis itself; the ellipsis is placed even
  // then.
  const float room = std::max(0.0f, width - ellipsis);
  ProseRow cut;
  float x = 0;
  for (const PlacedRun& placed : row) {
    if (placed.x + placed.run.width <= room) {
      cut.push_back(placed);
      x = placed.x + placed.run.width;
      continue;
    }
    // The first run that does not fit whole is cut and everything after it is dropped. With a
    // width of 100 and an ellipsis of 8, a run starting at 60 may keep at most 32.
    std::string part = prose_prefix(m, placed.run.text, placed.run.lowered, room - placed.x);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) {
      const float part_width = m.width(part, placed.run.lowered);
      cut.push_back({{part, placed.run.lowered, part_width}, placed.x});
      x = placed.x + part_width;
    }
    break;
  }
  cut.push_back({{"…", false, ellipsis}, x});
  row = std::move(cut);
  return true;
}

}  // namespace

// Copies nothing until a subscript is found, then adds the plain text before it and the lowered
// part. Underscores that start no subscript stay in the plain text.
std::vector<ProsePiece> split_subscripts(std::string_view text) {
  std::vector<ProsePiece> pieces;
  std::size_t copied = 0;  // text before this is in the pieces
  char32_t before = 0;     // the code point before the one read
  bool in_name = false;    // within a name of several underscores, which stays as written
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = tq::text::next_code_point(text, i);
    if (c != U'_') {
      // A name ends at the first character that is neither a symbol character nor an underscore;
      // after that, subscripts are recognised again.
      if (!is_symbol_char(c)) in_name = false;
      before = c;
      continue;
    }
    const std::optional<Subscript> sub = is_symbol_char(before) && !in_name ? subscript_at(text, at) : std::nullopt;
    // In "max_flow_rate" the would-be subscript "flow" is followed by another underscore, so the
    // whole name stays as written. The flag keeps "_rate" from being lowered when its turn comes.
    if (!sub || code_point_at(text, sub->end) == U'_') {
      in_name = in_name || sub.has_value();
      before = c;
      continue;
    }
    add_prose(pieces, text.substr(copied, at - copied), false);
    add_prose(pieces, sub->text, true);
    copied = i = sub->end;
    // Steps back from the end over UTF-8 continuation bytes to where the last code point starts;
    // α, for example, takes two bytes.
    std::size_t last = sub->end;
    do --last;
    while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80);
    before = code_point_at(text, last);
  }
  add_prose(pieces, text.substr(copied), false);
  return pieces;
}

ProseText layout_prose(const MathFonts& fonts, std::string_view text, float size, Color32 colour, float width,
                       bool one_line) {
  const ProseMeasure m{fonts, size};
  // Subscripts are split off before words are formed, so wrapping and eliding work with the real,
  // smaller widths of lowered runs.
  const std::vector<ProseWord> words = prose_words(m, split_subscripts(text));
  std::vector<ProseRow> rows;
  ProseText out;
  if (one_line) {
    ProseRow row;
    float x = 0;
    for (const ProseWord& word : words)
      for (const ProseRun& run : word.runs) {
        row.push_back({run, x});
        x += run.width;
      }
    out.elided = elide_prose_row(m, row, width);
    rows.push_back(std::move(row));
  } else {
    rows = fill_prose_rows(words, width);
  }

  // Any text gives the font's baseline, so one sample serves all rows; 0.8 of the size stands in
  // when none is reported.
  const float baseline = fonts.measure("x", family_prose, size).baseline.value_or(0.8f * size);
  const float script_baseline = fonts.measure("x", family_prose, m.script_size()).baseline.value_or(0.8f * m.script_size());
  float top = 0;
  float overhang = 0;  // how far the last row's subscripts reach below it
  for (const ProseRow& row : rows) {
    overhang = 0;
    for (const PlacedRun& placed : row) {
      std::string shown = placed.run.text;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      if (shown.empty()) continue;
      const float run_size = placed.run.lowered ? m.script_size() : size;
      float y = top;
      if (placed.run.lowered) {
        // Runs are placed by their top, so the difference of the two baselines is added to the
        // drop. With baselines of 16 and 11, the subscript's top lies 5 plus the drop below the
        // row's top.
        y = top + baseline + prose_script_drop * size - script_baseline;
        // Reset for each row, so only the last one adds to the height; subscripts higher up reach
        // into the row below them.
        overhang = std::max(overhang, y + run_size - (top + size));
      }
      auto run = std::make_shared<TextRun>(TextRun{shown, std::string(family_prose), run_size, colour,
                                                   m.width(shown, placed.run.lowered), true});
      out.width = std::max(out.width, placed.x + run->width);
      out.painter.commands.push_back(PaintText{std::move(run), {placed.x, y}});
    }
    // Rows advance by the text size whether or not they hold anything, which is how empty lines
    // keep their height.
    top += size;
  }
  out.height = top + overhang;
  return out;
}

}  // namespace velkor::math

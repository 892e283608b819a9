// The constructs that draw their own strokes around or above their children: accents, bodies
// between delimiters that stretch by drawing instead of by glyph, and matrices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math_box.h"
#include "math_tree.h"

namespace velkor::math {

// [1] Accents

MathBox layout_accent(const MathContext& context, std::string_view name, const Value& body,
                      MathStyle style) {
  const float s = style.size;
  MathBox box = layout_math_node(context, body, style);
  // Half the width of the mark, kept between 0.18 s and 2 s. At s = 20 a body 30 wide gives 13.5,
  // while one 4 wide gives 1.8, which is raised to 3.6, so the mark may overhang a narrow body.
  const float hw = std::clamp(0.45f * box.width, 0.18f * s, 2 * s);
  // Height of the mark's foot above the baseline. Since y grows downwards, the marks are drawn at
  // -o and rise by subtracting more.
  const float o = box.ascent + 0.1f * s;
  const float k = std::max(0.05f * s, 1.0f);
  const float u = 0.08f * s;
  // Over a single italic glyph the mark moves right, following the lean of the letter.
  const float cx = box.width / 2 + (box.slanted ? u : 0);
  std::vector<MathItem>& items = box.items;

  if (name == "hat") {
    items.push_back(MathPolyline{{{cx - hw, -o}, {cx, -o - 0.16f * s}, {cx + hw, -o}}, k});
  } else if (name == "bar") {
    items.push_back(MathRect{{cx - hw, -o - k}, {cx + hw, -o}});
  } else if (name == "vec") {
    items.push_back(MathPolyline{{{cx - hw, -o - u}, {cx + hw, -o - u}}, k});
    items.push_back(MathPolyline{
        {{cx + hw - 0.12f * s, -o - 2 * u}, {cx + hw, -o - u}, {cx + hw - 0.12f * s, -o}}, k});
  } else if (name == "dot") {
    items.push_back(MathDisc{{cx, -o - 0.06f * s}, 0.055f * s});
  } else if (name == "ddot") {
    items.push_back(MathDisc{{cx - 0.12f * s, -o - 0.06f * s}, 0.055f * s});
    items.push_back(MathDisc{{cx + 0.12f * s, -o - 0.06f * s}, 0.055f * s});
  } else if (name == "ring") {
    items.push_back(MathRing{{cx, -o - 0.09f * s}, 0.08f * s, 0.8f * k});
  } else {
    // Any other name is a tilde: one full sine period, rising first.
    MathPolyline wave{{}, k};
    // Thirteen points cover the period with both ends included; at j = 3 the sine is 1, and
    // subtracting it lifts the wave to its crest.
    for (int j = 0; j <= 12; ++j) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / 12;
      wave.points.push_back({cx - hw + 2 * hw * static_cast<float>(j) / 12,
                             -o - u - 0.06f * s * std::sin(angle)});
    }
    items.push_back(std::move(wave));
  }
  // The same 0.22 s is reserved above the foot whichever mark was drawn, so equal bodies get equal
  // heights under different accents. The width stays that of the body.
  box.ascent = std::max(box.ascent, o + 0.22f * s);
  // The result is no longer a bare italic glyph, so scripts or a further accent placed on it use
  // their upright offsets.
  box.slanted = false;
  return box;
}

// [2] Delimiters

std::vector<MathPoint> paren_curve(bool open, float w, float top, float bottom) {
  std::vector<MathPoint> points;
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16;
    // The sine is 0 at both ends and 1 at i = 8, so an opening parenthesis runs from 0.7 w at its
    // ends to 0.25 w in the middle, and a closing one from 0.3 w to 0.75 w.
    const float bow = 0.45f * w * std::sin(std::numbers::pi_v<float> * t);
    points.push_back({open ? 0.7f * w - bow : 0.3f * w + bow, top + t * (bottom - top)});
  }
  return points;
}

namespace {

// Maps 0..1 onto 0..1 with zero slope at both ends, which lets the curled parts of a brace meet
// its straight stem without a kink. Callers must keep a within that range.
float smoothstep(float a) { return a * a * (3 - 2 * a); }

// Horizontal profile of a brace, 0 at its tip and 1 at its ends, as a fraction of its width:
// the tip in the middle, a straight stem, curled ends.
float brace_profile(float r) {
  // Here r is the distance from the middle divided by half the height. An opening brace therefore
  // sits at 0.08 at the tip (r = 0), 0.45 along the stem and 0.82 at the ends (r = 1).
  if (r > 0.82f) return 0.45f + 0.37f * smoothstep((r - 0.82f) / 0.18f);
  if (r < 0.18f) return 0.45f - 0.37f * smoothstep((0.18f - r) / 0.18f);
  return 0.45f;
}

std::vector<MathPoint> brace_curve(bool open, float w, float top, float bottom) {
  const float middle = (bottom + top) / 2;
  const float half = (bottom - top) / 2;
  std::vector<MathPoint> points;
  // An even number of steps puts a point on the middle, at i = 24, so the tip of the brace is
  // drawn rather than cut off between two samples.
  for (int i = 0; i <= 48; ++i) {
    const float y = top + (static_cast<float>(i) / 48) * (bottom - top);
    // A brace of no height takes r = 1 instead of dividing by zero, and the cap keeps rounding
    // from pushing r past the range of the profile.
    const float r = half > 0 ? std::min(1.0f, std::abs(y - middle) / half) : 1.0f;
    const float f = brace_profile(r);
    points.push_back({(open ? f : 1 - f) * w, y});
  }
  return points;
}

using Strokes = std::vector<std::vector<MathPoint>>;

// The strokes of a drawn delimiter; none for a text that is not drawn.
Strokes delimiter_strokes(std::string_view text, float w, float top, float bottom) {
  const float middle = (bottom + top) / 2;
  // Turns a fraction of the width into a point. Each inner list below becomes one polyline, so a
  // double bar needs two lists while a bracket is a single bent stroke.
  auto at = [w](float fx, float y) { return MathPoint{fx * w, y}; };
  if (text == "(") return {paren_curve(true, w, top, bottom)};
  if (text == ")") return {paren_curve(false, w, top, bottom)};
  if (text == "[") return {{at(0.8f, top), at(0.35f, top), at(0.35f, bottom), at(0.8f, bottom)}};
  if (text == "]") return {{at(0.2f, top), at(0.65f, top), at(0.65f, bottom), at(0.2f, bottom)}};
  if (text == "⌊") return {{at(0.35f, top), at(0.35f, bottom), at(0.8f, bottom)}};
  if (text == "⌈") return {{at(0.8f, top), at(0.35f, top), at(0.35f, bottom)}};
  if (text == "⌋") return {{at(0.65f, top), at(0.65f, bottom), at(0.2f, bottom)}};
  if (text == "⌉") return {{at(0.2f, top), at(0.65f, top), at(0.65f, bottom)}};
  if (text == "{") return {brace_curve(true, w, top, bottom)};
  if (text == "}") return {brace_curve(false, w, top, bottom)};
  if (text == "|") return {{at(0.5f, top), at(0.5f, bottom)}};
  if (text == "‖") return {{at(0.35f, top), at(0.35f, bottom)}, {at(0.65f, top), at(0.65f, bottom)}};
  if (text == "⟨") return {{at(0.8f, top), at(0.25f, middle), at(0.8f, bottom)}};
  if (text == "⟩") return {{at(0.2f, top), at(0.75f, middle), at(0.2f, bottom)}};
  // An empty result is the signal on which draw_stretchy_delimiter falls back to a glyph.
  return {};
}

// Draws nothing and has no height; it only advances the pen where a delimiter is absent.
MathBox empty_box(float width) {
  MathBox box;
  box.width = width;
  return box;
}

}  // namespace

MathBox draw_stretchy_delimiter(const MathFonts& fonts, Color32 colour, std::string_view text,
                                float ascent, float descent, float size) {
  const float w = 0.45f * size;
  // The ascent is negated because the top edge lies above the baseline, where y is negative.
  Strokes strokes = delimiter_strokes(text, w, -ascent, descent);
  // A text with no strokes of its own is set as a glyph at the plain size, so the requested ascent
  // and descent do not apply to it.
  if (strokes.empty()) return layout_text_run(fonts, text, family_math, size, colour);
  const float k = std::max(0.075f * size, 1.3f);
  MathBox box;
  for (std::vector<MathPoint>& points : strokes) box.items.push_back(MathPolyline{std::move(points), k});
  box.width = w;
  box.ascent = ascent;
  box.descent = descent;
  return box;
}

MathBox layout_delimiters(const MathContext& context, std::string_view open,
                          std::string_view close, MathBox body, float size) {
  const float s = size;
  // Bodies up to 1.15 s high keep ordinary glyphs; at s = 20 drawing starts above 23 points.
  const bool tall = body.ascent + body.descent > 1.15f * s;
  // Drawn delimiters clear the body by 0.08 s at each end and never shrink below the floors 0.74 s
  // and 0.22 s. At s = 20 a body ascent of 18 gives 19.6.
  const float a = std::max(0.74f * s, body.ascent) + 0.08f * s;
  const float e = std::max(0.22f * s, body.descent) + 0.08f * s;
  auto delimiter = [&](std::string_view text) {
    if (text.empty()) return empty_box(0.05f * s);
    if (!tall) return layout_text_run(context.fonts, text, family_math, s, context.colour);
    return draw_stretchy_delimiter(context.fonts, context.colour, text, a, e, s);
  };
  const float p = (tall ? 0.1f : 0.04f) * s;

  MathBox box;
  float pen = 0;
  auto put = [&](MathBox child) {
    // The width is read before the move, since the child must not be relied on afterwards.
    const float w = child.width;
    append_box(box, std::move(child), pen, 0);
    pen += w;
  };
  put(delimiter(open));
  pen += p;
  put(std::move(body));
  pen += p;
  put(delimiter(close));
  box.width = pen;
  box.slanted = false;
  return box;
}

// [3] Matrices

namespace {

struct Alignment {
  enum { left, right_left, centre } kind;
  float gap_after(std::size_t column, float s) const {
    if (kind == left) return s;
    if (kind == right_left) return column % 2 == 0 ? s : 0;
    return 0.8f * s;
  }
  // Offset of a cell of width w in a column of width c.
  float offset(std::size_t column, float w, float c) const {
    // With a cell 6 wide in a column 10 wide the offset is 0 for left, 2 for centre, and for
    // right_left 4 in even columns and 0 in odd ones.
    if (kind == left) return 0;
    if (kind == right_left) return column % 2 == 0 ? c - w : 0;
    return (c - w) / 2;
  }
};

// Anything but "l" and "rl", an empty text included, centres the columns.
Alignment read_alignment(std::string_view text) {
  if (text == "l") return {Alignment::left};
  if (text == "rl") return {Alignment::right_left};
  return {Alignment::centre};
}

}  // namespace

MathBox layout_matrix(const MathContext& context, const Value& rows, std::string_view open,
                      std::string_view close, std::string_view alignment, MathStyle style) {
  const float s = style.size;
  // Cells keep the full size but leave display style, so fractions and big operators inside them
  // take their compact form.
  const MathStyle cell_style{s, style.base_size, false};
  const Alignment align = read_alignment(alignment);

  std::vector<std::vector<MathBox>> cells;
  // Rows that are not an array give an empty matrix; a single row that is not an array stays as a
  // row without cells and still takes up height.
  if (const tq::json::Array* list = rows.as_array()) {
    for (const Value& row : *list) {
      std::vector<MathBox>& laid = cells.emplace_back();
      if (const tq::json::Array* row_cells = row.as_array())
        for (const Value& cell : *row_cells) laid.push_back(layout_math_node(context, cell, cell_style));
    }
  }

  std::vector<float> column_width;
  for (const std::vector<MathBox>& row : cells) {
    // The longest row sets the number of columns; shorter rows simply leave their last columns
    // empty.
    if (row.size() > column_width.size()) column_width.resize(row.size(), 0);
    for (std::size_t j = 0; j < row.size(); ++j) column_width[j] = std::max(column_width[j], row[j].width);
  }
  std::vector<float> column_x;
  float x = 0;
  for (std::size_t j = 0; j < column_width.size(); ++j) {
    column_x.push_back(x);
    x += column_width[j];
    // Gaps go between columns only, so x ends up as the full width of the block.
    if (j + 1 < column_width.size()) x += align.gap_after(j, s);
  }

  std::vector<float> row_ascent, row_descent;
  float height = 0;
  for (const std::vector<MathBox>& row : cells) {
    // A minimum of 0.7 s and 0.2 s keeps rows of small or no cells from collapsing.
    float a = 0.7f * s, d = 0.2f * s;
    for (const MathBox& cell : row) {
      a = std::max(a, cell.ascent);
      d = std::max(d, cell.descent);
    }
    row_ascent.push_back(a);
    row_descent.push_back(d);
    height += a + d;
  }
  if (cells.size() > 1) height += static_cast<float>(cells.size() - 1) * 0.28f * s;
  // Centres the block on the axis, 0.3 s above the baseline. At s = 20 and a height of 60, top is
  // 36 and 24 remain below, which puts the middle 6 above the baseline.
  const float top = 0.3f * s + height / 2;

  MathBox block;
  float above = 0;  // the rows before this one, with their gaps
  for (std::size_t r = 0; r < cells.size(); ++r) {
    // The first row starts at -top, and its baseline lies one row ascent further down; later rows
    // add the height already used.
    const float baseline = -top + row_ascent[r] + above;
    for (std::size_t j = 0; j < cells[r].size(); ++j) {
      MathBox& cell = cells[r][j];
      const float dx = column_x[j] + align.offset(j, cell.width, column_width[j]);
      append_box(block, std::move(cell), dx, baseline);
    }
    above += row_ascent[r] + row_descent[r] + 0.28f * s;
  }
  block.width = x;
  // Cells lower than the row minimum would otherwise leave the block shorter than the rows it was
  // laid out with.
  block.ascent = std::max(block.ascent, top);
  block.descent = std::max(block.descent, height - top);
  if (open.empty() && close.empty()) return block;

  const float a = block.ascent + 0.06f * s, d = block.descent + 0.06f * s;
  MathBox box;
  float pen = 0;
  auto put = [&](MathBox child) {
    const float w = child.width;
    append_box(box, std::move(child), pen, 0);
    pen += w;
  };
  // Matrix delimiters take the drawn form at every height, and an absent one adds no width of its
  // own, though the 0.18 s padding stays on both sides.
  if (!open.empty()) put(draw_stretchy_delimiter(context.fonts, context.colour, open, a, d, s));
  pen += 0.18f * s;
  const float block_width = block.width;
  append_box(box, std::move(block), pen, 0);
  pen += block_width + 0.18f * s;
  if (!close.empty()) put(draw_stretchy_delimiter(context.fonts, context.colour, close, a, d, s));
  box.width = pen;
  return box;
}

}  // namespace velkor::math

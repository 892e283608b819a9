// Formulas and conditions as the details panel paints them: line breaking at wide spaces, the
// shrink floors, the reserved rectangles and their clips, the plain-text stand-ins, and the
// layout check with which the self-test proves that every formula of the model typesets.
#include "math_paint.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "math_tree.h"

namespace velkor::math {

// [1] Draw commands

void paint_shapes_offset(Painter& painter, float dx, float dy, const std::vector<MathItem>& items,
                         Color32 colour) {
  auto at = [dx, dy](MathPoint p) { return MathPoint{p.x + dx, p.y + dy}; };
  for (const MathItem& item : items) {
    if (const auto* text = std::get_if<MathText>(&item)) {
      // The command shares ownership of the run, so it stays usable after the box it came from is
      // gone.
      if (text->run && !text->run->text.empty()) painter.commands.push_back(PaintText{text->run, at(text->pos)});
    } else if (const auto* rect = std::get_if<MathRect>(&item)) {
      painter.commands.push_back(PaintRect{at(rect->min), at(rect->max), colour});
    } else if (const auto* line = std::get_if<MathPolyline>(&item)) {
      if (line->width <= 0 || colour.a == 0) continue;
      PaintPolyline stroke{{}, line->width, colour};
      for (MathPoint p : line->points) stroke.points.push_back(at(p));
      painter.commands.push_back(std::move(stroke));
    } else if (const auto* disc = std::get_if<MathDisc>(&item)) {
      painter.commands.push_back(PaintDisc{at(disc->centre), disc->radius, colour});
    } else if (const auto* ring = std::get_if<MathRing>(&item)) {
      painter.commands.push_back(PaintRing{at(ring->centre), ring->radius, ring->width, colour});
    }
  }
}

// [2] Formulas and conditions

namespace {

MathBox layout_at(const MathFonts& fonts, const Value& tree, float size, bool display,
                  Color32 colour) {
  MathContext context{fonts, colour, colour};
  // The size also serves as the base size. A formula laid out smaller therefore shrinks evenly:
  // the smallest script size and the test for display spacing go down with it.
  return layout_math_node(context, tree, MathStyle{size, size, display});
}

bool is_break_space(const Value& node) {
  const std::string* kind = node_kind(node);
  if (!kind || *kind != "s") return false;
  const Value* em = node_argument(node, 0);
  std::optional<double> value = em ? em->to_f64() : std::nullopt;
  // The small margin below 1 keeps a width that was rounded slightly under an em as a place to
  // break.
  return value && *value >= 0.99;
}

FormulaLine formula_line(MathBox box, float limit) {
  FormulaLine line;
  // A box still wider than the limit keeps its full width, but only the limit is reserved, and
  // paint_line clips the rest.
  line.reserved_width = std::min(box.width, limit);
  // The 4 points are 2 above and 2 below: ascent 15 and descent 5 reserve 24.
  line.reserved_height = box.ascent + box.descent + 4;
  line.top_pad = 2;
  line.box = std::move(box);
  return line;
}

}  // namespace

std::vector<Value> formula_segments(const Value& tree) {
  const std::string* kind = node_kind(tree);
  const Value* children = kind && *kind == "g" ? node_argument(tree, 0) : nullptr;
  const tq::json::Array* list = children ? children->as_array() : nullptr;
  // A root that is not a group with a child list cannot be cut and comes back whole.
  if (!list) return {tree};
  std::vector<Value> segments;
  std::vector<Value> current;
  for (const Value& child : *list) {
    // The space that causes a cut is dropped. Of two wide spaces in a row, the first cuts and the
    // second opens the next segment and stays there.
    if (is_break_space(child) && !current.empty()) {
      segments.push_back(make_group_node(std::move(current)));
      // The moved-from vector has no guaranteed content, so it is cleared before it is filled
      // again.
      current.clear();
      continue;
    }
    current.push_back(child);
  }
  // Pushed even when empty, so there is at least one segment; a tree that ends in a wide space
  // yields an empty last group.
  segments.push_back(make_group_node(std::move(current)));
  return segments;
}

std::optional<std::vector<FormulaLine>> formula_lines(const MathFonts& fonts,
                                                      const std::optional<Value>& math,
                                                      float available_width, Color32 colour) {
  // check_math_tree returns a message when something is wrong, so a value here means the tree
  // cannot be used.
  if (!math || check_math_tree(*math)) return std::nullopt;
  const float limit = std::max(available_width, min_width_limit);
  const float s = formula_size;
  // The unbroken formula is tried first at full size; breaking and shrinking come in only when it
  // is too wide.
  MathBox whole = layout_at(fonts, *math, s, true, colour);
  std::vector<FormulaLine> lines;
  if (whole.width <= limit) {
    lines.push_back(formula_line(std::move(whole), limit));
    return lines;
  }

  // Greedy packing: a segment joins the line while the line, an em and the segment fit.
  std::vector<std::vector<Value>> packed;
  float line_width = 0;
  for (Value& segment : formula_segments(*math)) {
    const float width = layout_at(fonts, segment, s, true, colour).width;
    // The extra s pays for the one-em space put back between segments. With a limit of 300 and a
    // line of 120, a segment of 150 makes 291 and joins, while one of 160 makes 301 and opens a
    // new line.
    if (!packed.empty() && s + line_width + width <= limit) {
      packed.back().push_back(Value(tq::json::Array{Value("s"), Value(tq::json::Number{"1.0"})}));
      // Each segment stays a group of its own inside the line, so its operator gaps are those it
      // had when measured alone and the widths can simply be added.
      packed.back().push_back(std::move(segment));
      line_width += s + width;
    } else {
      packed.push_back({std::move(segment)});
      line_width = width;
    }
  }
  for (std::vector<Value>& nodes : packed) {
    const Value group = make_group_node(std::move(nodes));
    MathBox box = layout_at(fonts, group, s, true, colour);
    if (box.width > limit) {
      const float size = s * std::max(limit / box.width, formula_shrink_floor);
      box = layout_at(fonts, group, size, true, colour);
    }
    lines.push_back(formula_line(std::move(box), limit));
  }
  return lines;
}

std::optional<FormulaLine> condition_line(const MathFonts& fonts, const std::optional<Value>& tree,
                                          float available_width, Color32 colour) {
  if (!tree || check_math_tree(*tree)) return std::nullopt;
  const float limit = std::max(available_width, min_width_limit);
  MathBox box = layout_at(fonts, *tree, condition_size, false, colour);
  if (box.width > limit) {
    // Here the floor is a size and not a ratio: for a limit of 200, a width of 250 gives 12.4,
    // while a width of 300 would give 10.3 and is held at 11.625.
    const float size = std::max(condition_size * limit / box.width, condition_floor);
    box = layout_at(fonts, *tree, size, false, colour);
  }
  FormulaLine line;
  line.reserved_width = std::min(box.width, limit);
  line.reserved_height = box.ascent + box.descent + 2;
  line.top_pad = 1;
  line.box = std::move(box);
  return line;
}

Painter paint_line(const FormulaLine& line, float left, float top, Color32 colour) {
  Painter painter;
  painter.clip = MathClip{{left - 2, top - 2},
                          {left + line.reserved_width + 2, top + line.reserved_height + 2}};
  // The items' origin is the baseline, so they move down by the padding and the ascent. With top
  // 100, padding 2 and ascent 15 the baseline lands at 117.
  paint_shapes_offset(painter, left, top + line.top_pad + line.box.ascent, line.box.items, colour);
  return painter;
}

std::optional<Value> condition_tree(const CapData& cap, std::size_t index) {
  // An index past the end is answered like an absent entry, so callers need not compare lengths
  // first.
  if (index >= cap.cond_math.size()) return std::nullopt;
  const std::optional<Value>& entry = cap.cond_math[index];
  if (!entry || entry->is_null() || check_math_tree(*entry)) return std::nullopt;
  return entry;
}

std::string condition_label(const Value& condition) {
  // A string is shown bare; written as JSON it would carry quotes and escapes.
  if (const std::string* text = condition.as_string()) return *text;
  return tq::json::write(condition);
}

// [3] The plain-text formula

namespace {

// A word with the blanks that follow it: the unit a wrapped label breaks between.
std::vector<std::string_view> wrap_atoms(std::string_view text) {
  std::vector<std::string_view> atoms;
  std::size_t start = 0;
  while (start < text.size()) {
    // Skips leading blanks, then the word, then the blanks after it. "a  b c" gives "a  ", "b "
    // and "c", and leading blanks stay with the first word. Joined together the atoms give back
    // the text exactly, so no width is lost.
    std::size_t end = text.find_first_not_of(' ', start);
    end = end == std::string_view::npos ? text.size() : text.find(' ', end);
    end = end == std::string_view::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string_view::npos) end = text.size();
    atoms.push_back(text.substr(start, end - start));
    start = end;
  }
  return atoms;
}

std::string_view trim_trailing_blanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

struct Placed {
  std::shared_ptr<TextRun> run;
  float x = 0;
  std::uint8_t style = 0;
};

}  // namespace

EquationText layout_equation_text(const MathFonts& fonts, const std::vector<EquationPiece>& eq,
                                  float wrap_width, Color32 colour) {
  std::vector<std::vector<Placed>> rows(1);
  float x = 0;
  for (const EquationPiece& piece : eq) {
    const float size = piece.style == 1 || piece.style == 2 ? equation_script_size : equation_size;
    for (std::string_view atom : wrap_atoms(piece.text)) {
      // Only the visible part has to fit, but x advances by the full width. With a wrap width of
      // 100 and x at 70, an atom 30 wide plus 5 of blanks still fits, and the next one, starting
      // at 105, wraps.
      const float visible = fonts.measure(trim_trailing_blanks(atom), family_prose, size).width;
      // The first atom of a row is placed even when it is wider than the row; otherwise it would
      // leave an empty row behind.
      if (x > 0 && x + visible > wrap_width) {
        rows.emplace_back();
        x = 0;
      }
      TextMeasure measure = fonts.measure(atom, family_prose, size);
      auto run = std::make_shared<TextRun>(TextRun{std::string(atom), std::string(family_prose), size,
                                                   colour, measure.width, measure.baseline.has_value()});
      rows.back().push_back({std::move(run), x, piece.style});
      x += measure.width;
    }
  }

  EquationText out;
  float top = 0;
  for (const std::vector<Placed>& row : rows) {
    float height = 0, width = 0;
    for (const Placed& placed : row) {
      height = std::max(height, placed.run->size);
      width = std::max(width, placed.x + placed.run->width);
    }
    for (const Placed& placed : row) {
      // The height of a row is its largest run size, so this is the room a smaller run has left.
      // Beside text of 20, a script of 13.2 has 6.8: raised it starts at 0, lowered at 6.8.
      const float free = height - placed.run->size;
      const float y = placed.style == 1 ? 0 : placed.style == 2 ? free : free / 2;
      if (!placed.run->text.empty()) out.painter.commands.push_back(PaintText{placed.run, {placed.x, top + y}});
    }
    out.width = std::max(out.width, width);
    top += height;
  }
  out.height = top;
  return out;
}

// [4] The self-test's check

namespace {

// The shortest plain decimal that reads back as the same 32-bit float.
std::string float_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Fixed notation of a 32-bit float fits the buffer: the largest has 39 digits and the smallest
  // about 45 decimals. to_chars writes no terminating zero, so the string is built from the two
  // pointers.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::variant<FormulaExtent, std::string> check_formula_layout(const MathFonts& fonts,
                                                              const Value& tree, float size) {
  if (std::optional<std::string> message = check_math_tree(tree)) return *message;
  MathBox box = layout_at(fonts, tree, size, true, rgb_hex(0xffffff));
  // NaN compares false with everything, so the test for a width of zero or less would let it
  // through without this check.
  const bool finite = std::isfinite(box.width) && std::isfinite(box.ascent) && std::isfinite(box.descent);
  if (!finite || box.width <= 0)
    return "empty or not finite: " + float_text(box.width) + " x " + float_text(box.ascent) + "+" +
           float_text(box.descent);
  return FormulaExtent{box.width, box.ascent, box.descent};
}

}  // namespace velkor::math

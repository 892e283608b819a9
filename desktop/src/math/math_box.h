// Laid-out formulas: boxes of positioned text runs and strokes with a width, an ascent and a
// descent, the style passed down a tree, and every layout function of the typesetter. Lengths
// are points; inside a box x grows rightwards from its left edge and y downwards from its
// baseline. Boxes are rebuilt on every paint and keep no state.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json.h"
#include "math_fonts.h"
#include "theme.h"

namespace velkor::math {

using tq::json::Value;

struct MathPoint {
  float x = 0, y = 0;
  friend bool operator==(const MathPoint&, const MathPoint&) = default;
};

// One line of text as the fonts laid it out; shared between a box and its painted copies.
struct TextRun {
  std::string text;
  std::string family;
  float size = 0;
  Color32 colour;
  float width = 0;
  bool has_glyph = false;
};

struct MathText {
  std::shared_ptr<const TextRun> run;
  MathPoint pos;  // top-left corner of the laid-out line
};
struct MathRect {
  MathPoint min, max;
};
struct MathPolyline {
  std::vector<MathPoint> points;
  float width = 0;
};
struct MathDisc {
  MathPoint centre;
  float radius = 0;
};
struct MathRing {
  MathPoint centre;
  float radius = 0, width = 0;
};
using MathItem = std::variant<MathText, MathRect, MathPolyline, MathDisc, MathRing>;

struct MathBox {
  std::vector<MathItem> items;  // in painting order
  float width = 0;
  float ascent = 0;
  float descent = 0;
  bool slanted = false;  // a single italic glyph: scripts and accents lean right with it
};

struct MathStyle {
  float size = 0;
  float base_size = 0;  // the formula's top size; scripts never go below half of it
  bool display = false;
};

// The fonts and colours of one tree's layout.
struct MathContext {
  const MathFonts& fonts;
  Color32 colour;
  Color32 prose_colour;
};

// [1] Boxes, text runs and groups
MathBox layout_math_node(const MathContext& context, const Value& node, MathStyle style);
MathBox layout_text_run(const MathFonts& fonts, std::string_view text, std::string_view family,
                        float size, Color32 colour);
MathBox layout_math_group(const MathContext& context, std::span<const Value> children,
                          MathStyle style);
// Moves the child's items into the parent, offset by (dx, dy); the parent's width is the caller's.
void append_box(MathBox& parent, MathBox child, float dx, float dy);

// The style of limits, scripts and fraction parts outside display.
MathStyle script_style(MathStyle style);

// [2] Fractions, roots, scripts and big operators
MathBox layout_fraction(const MathContext& context, const Value& numerator,
                        const Value& denominator, bool bar, MathStyle style);
MathBox layout_root(const MathContext& context, const Value& radicand, const Value* index,
                    MathStyle style);
// Absent scripts are nullptr.
MathBox layout_scripts(const MathContext& context, const Value& base, const Value* subscript,
                       const Value* superscript, MathStyle style);
MathBox layout_big_operator(const MathContext& context, std::string_view op, const Value* lower,
                            const Value* upper, MathStyle style);

// [3] Accents, delimiters and matrices
MathBox layout_accent(const MathContext& context, std::string_view name, const Value& body,
                      MathStyle style);
MathBox layout_delimiters(const MathContext& context, std::string_view open,
                          std::string_view close, MathBox body, float size);
MathBox draw_stretchy_delimiter(const MathFonts& fonts, Color32 colour, std::string_view text,
                                float ascent, float descent, float size);
// The 17 points of a stretched parenthesis of width w from top to bottom; `open` bows left.
std::vector<MathPoint> paren_curve(bool open, float w, float top, float bottom);
MathBox layout_matrix(const MathContext& context, const Value& rows, std::string_view open,
                      std::string_view close, std::string_view alignment, MathStyle style);

}  // namespace velkor::math

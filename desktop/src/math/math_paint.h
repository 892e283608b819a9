// How formulas reach the screen, without the screen: a too-wide formula broken at its wide
// spaces and shrunk to what fits, a condition shrunk to its floor, the plain-text stand-ins for
// trees that are absent or unsound, painting as a list of draw commands, and the layout check
// of the self-test. math_draw.h carries these commands into the toolkit.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "math_box.h"
#include "model_data.h"

namespace velkor::math {

// Sizes in points: formulas, conditions, the plain-text formula and its raised or lowered parts.
inline constexpr float formula_size = 21.0f;
inline constexpr float condition_size = 15.5f;
inline constexpr float condition_floor = 0.75f * condition_size;
inline constexpr float formula_shrink_floor = 0.7f;
inline constexpr float min_width_limit = 80.0f;
inline constexpr float equation_size = 20.0f;
inline constexpr float equation_script_size = 13.2f;

// [1] Draw commands

struct MathClip {
  MathPoint min, max;
};

struct PaintText {
  std::shared_ptr<const TextRun> run;
  MathPoint pos;  // top-left of the line
};
struct PaintRect {
  MathPoint min, max;
  Color32 colour;
};
struct PaintPolyline {
  std::vector<MathPoint> points;
  float width = 0;
  Color32 colour;
};
struct PaintDisc {
  MathPoint centre;
  float radius = 0;
  Color32 colour;
};
struct PaintRing {
  MathPoint centre;
  float radius = 0, width = 0;
  Color32 colour;
};
using PaintCommand = std::variant<PaintText, PaintRect, PaintPolyline, PaintDisc, PaintRing>;

// What one painter draws, narrowed to its clip rectangle (none: the surface's own).
struct Painter {
  std::optional<MathClip> clip;
  std::vector<PaintCommand> commands;
};

// One command per item, moved by (dx, dy). A run keeps its own colour; an empty run, and a
// stroke of no width or no opacity, add nothing.
void paint_shapes_offset(Painter& painter, float dx, float dy, const std::vector<MathItem>& items,
                         Color32 colour);

// [2] Formulas and conditions

// One line of a typeset formula or condition, and the rectangle the panel reserves for it.
struct FormulaLine {
  MathBox box;
  float reserved_width = 0;
  float reserved_height = 0;
  float top_pad = 0;  // from the rectangle's top to the top of the box's ascent
};

// The lines of a formula in the available width; none when the tree is absent or unsound.
std::optional<std::vector<FormulaLine>> formula_lines(const MathFonts& fonts,
                                                      const std::optional<Value>& math,
                                                      float available_width, Color32 colour);
// A condition's one line; none without a sound tree.
std::optional<FormulaLine> condition_line(const MathFonts& fonts, const std::optional<Value>& tree,
                                          float available_width, Color32 colour);

// The segments a too-wide formula may be broken into: its root group cut at spaces of an em or
// more (a space that opens a segment stays in it), or the whole tree.
std::vector<Value> formula_segments(const Value& tree);

// The painter of one line whose reserved rectangle has its top-left corner at (left, top),
// clipped to that rectangle grown by 2 points.
Painter paint_line(const FormulaLine& line, float left, float top, Color32 colour);

// A condition's tree when the painter can use it: the entry of cond_math at `index`, present,
// not null and sound.
std::optional<Value> condition_tree(const CapData& cap, std::size_t index);
// The plain label of a condition: its text, or the value written as JSON.
std::string condition_label(const Value& condition);

// [3] The plain-text formula

struct EquationText {
  Painter painter;  // relative to the label's top-left corner
  float width = 0, height = 0;
};

// The styled pieces as one label wrapped at `wrap_width`: raised pieces at the top of their row,
// lowered ones at its bottom, the rest centred.
EquationText layout_equation_text(const MathFonts& fonts, const std::vector<EquationPiece>& eq,
                                  float wrap_width, Color32 colour);

// [4] The self-test's check

struct FormulaExtent {
  float width = 0, ascent = 0, descent = 0;
};
std::variant<FormulaExtent, std::string> check_formula_layout(const MathFonts& fonts,
                                                              const Value& tree, float size);

}  // namespace velkor::math

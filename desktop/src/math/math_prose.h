// Running text that names symbols: a symbol written with an underscore ("T_s", "ε_1", "c_p,a",
// "T_(c,in)") is split into its base and a lowered subscript, and the text is laid out as the
// typesetter's text runs, wrapped at blanks or kept to one line and cut with "…".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "math_paint.h"

namespace velkor::math {

// One piece of running text: prose, or a subscript drawn smaller and lowered.
struct ProsePiece {
  std::string text;
  bool lowered = false;
  friend bool operator==(const ProsePiece&, const ProsePiece&) = default;
};

// The text cut at its subscripts. An underscore makes one when it follows a letter or digit and
// is followed by a parenthesised text (the parentheses dropped) or by letters, digits and "∞",
// which may go on after a comma with lower-case letters ("T_h,in"). Names made of several
// underscores ("hx_effectiveness_ntu") and underscores that start no subscript stay as written.
std::vector<ProsePiece> split_subscripts(std::string_view text);

// Subscripts are this fraction of the text's size, their baseline this fraction of the size
// below the text's.
inline constexpr float prose_script_scale = 0.71f;
inline constexpr float prose_script_drop = 0.18f;

struct ProseText {
  Painter painter;  // relative to the text's top-left corner
  float width = 0, height = 0;
  bool elided = false;  // one line that did not fit and ends in "…"
};

// The text in the prose family at `size` points: rows of `size` points wrapped within `width`
// (a word wider than a row stays whole and runs past it), or with `one_line` a single row cut
// with "…" at `width`. A line break in the text starts a new row.
ProseText layout_prose(const MathFonts& fonts, std::string_view text, float size, Color32 colour, float width,
                       bool one_line);

}  // namespace velkor::math

// One-line text layout in a named font family, wrap points and eliding with "…", and painting
// laid-out text (upright or italic by shearing). Everything here reads only a FontSet, never
// the GUI context, so text can be measured on a font atlas alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "fonts.h"

namespace velkor {

// How far italic glyphs lean: x moves by this much per point of height above the baseline.
inline constexpr float italic_shear = 0.2f;

// One line of text laid out in a family at a size; lengths in points.
struct TextLayout {
  std::string text;
  FontFamily family = FontFamily::proportional;
  float size = 0;
  ImFont* font = nullptr;  // the baked font drawn scaled to `size`; nullptr for an empty set
  float width = 0;         // advance width of the whole line
  float height = 0;        // line height
  float baseline = 0;      // from the line's top to the baseline of its first glyph
  bool has_glyph = false;  // the text holds at least one character
  float pixels_per_point = 1;  // of the font set; painting puts the line on whole pixels
};

// Lays `text` out on one line (line breaks in it are drawn as blanks).
TextLayout layout_text_line(const FontSet& fonts, std::string_view text, FontFamily family, float size);

// Advance width of `text` on one line.
float text_width(const FontSet& fonts, std::string_view text, FontFamily family, float size);

// Where the rows of `text` start when it is wrapped within `max_width`: byte offsets, the first
// always 0. Rows break after blanks and at line breaks; a word wider than a row is broken between
// characters. Blanks at a break are left at the end of the row they follow.
std::vector<std::size_t> wrap_points(const FontSet& fonts, std::string_view text, FontFamily family,
                                     float size, float max_width);

// `text` cut to fit on one line within `max_width`, with "…" in place of what was cut; the text
// itself when it fits. Trailing blanks before the "…" are dropped; when not even "…" fits, "…".
std::string elide_to_width(const FontSet& fonts, std::string_view text, FontFamily family, float size,
                           float max_width);

// Draws a laid-out line with its top-left corner at `top_left` (points). Italic text is sheared
// about the line's baseline.
void paint_text_layout(ImDrawList* draw_list, const TextLayout& layout, ImVec2 top_left, ImU32 color,
                       bool italic = false);

}  // namespace velkor

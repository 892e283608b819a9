// Labels of rich text: sections of their own family, size, colour and slant laid out in rows,
// wrapped at a width or cut to one line with "…", aligned top, centre or bottom within a row
// (a value with its unit, raised and lowered pieces), with an optional hover text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "fonts.h"
#include "text_layout.h"
#include "theme.h"

namespace velkor {

class WindowContext;

enum class VerticalAlign { top, center, bottom };

struct TextSection {
  std::string text;
  FontFamily family = FontFamily::proportional;
  float size = 14.5f;  // points
  Color32 color = rgb_hex(0x19171f);
  bool italic = false;
  VerticalAlign align = VerticalAlign::bottom;  // within the row, against the row's tallest piece
};

enum class TextOverflow {
  wrap,   // rows break within the width
  elide,  // one row, cut with "…" at the width
  none,   // one row, as wide as it is
};

struct RichText {
  std::vector<TextSection> sections;
  TextOverflow overflow = TextOverflow::wrap;
  std::optional<std::string> hover;  // shown while the pointer rests on the label
};

// Convenience: one section.
RichText plain_text(std::string text, float size, Color32 color, FontFamily family = FontFamily::proportional);

// One piece of a section placed in the label.
struct PlacedText {
  TextLayout layout;
  ImVec2 offset;  // top-left corner relative to the label's
  Color32 color;
  bool italic = false;
};

struct RichTextLayout {
  std::vector<PlacedText> pieces;
  ImVec2 size;       // points
  int rows = 0;
  bool elided = false;
};

// Lays the label out within `max_width` points (ignored for TextOverflow::none).
RichTextLayout layout_rich_text(const FontSet& fonts, const RichText& text, float max_width);

void paint_rich_text(ImDrawList* draw_list, const RichTextLayout& layout, ImVec2 top_left);

// The label as a widget at the cursor, laid out within the available width: reserves its size,
// paints it and shows the hover text. Returns whether the pointer is on it.
bool rich_label(WindowContext& context, const RichText& text);

}  // namespace velkor

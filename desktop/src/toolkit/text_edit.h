// Text fields: one line (Enter ends editing) and multi-line (Shift+Enter starts a new line;
// Enter is left to the application, which may consume it before the field is drawn). Multi-line
// fields wrap long lines at blanks: the field shows soft line breaks in place of those blanks
// while the text it edits keeps them as blanks. Both take
// a hint, a desired width, inner margins, a font family and size, a text colour, an optional
// frame and a keyboard-focus request. Escape ends editing and keeps the text as typed. A text the
// caller changes while the field edits is what the field edits from then on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "fonts.h"
#include "frames.h"
#include "ui.h"

namespace velkor {

struct TextEditOptions {
  std::string_view id_source;  // the field's identity; empty: made from its place in the surface
  std::string_view hint;       // shown while the field is empty
  std::optional<Color32> hint_color;
  float desired_width = 0;     // points; 0: the available width
  Margin margin = Margin::symmetric(6, 4);  // between the frame and the text (left/top are used for both sides)
  FontFamily family = FontFamily::proportional;  // FontFamily::monospace for a monospace field
  float size = 0;              // points; 0: the body text size
  std::optional<Color32> text_color;
  bool frame = true;
  int rows = 1;                // multi-line: rows shown at least; the field grows with its lines
  bool request_focus = false;  // take the keyboard focus in this frame
};

// The id a field with this identity has, for focus tests before it is drawn
// (WindowContext::focused_widget, request_focus).
ImGuiID text_edit_id(std::string_view id_source);

// A text as a multi-line field shows it within `width` points: the blanks where rows wrap are
// line breaks in `display` (same length as the text), and `soft` holds their byte offsets.
struct SoftWrap {
  std::string display;
  std::vector<std::size_t> soft;
};
SoftWrap soft_wrap(const FontSet& fonts, std::string_view text, FontFamily family, float size, float width);

Response text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options = {});
Response text_edit_multiline(Ui& ui, std::string& text, const TextEditOptions& options = {});

}  // namespace velkor

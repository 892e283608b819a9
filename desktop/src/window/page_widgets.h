// The small widgets and helpers that the window's panels share: tab, outline and primary buttons,
// the kicker label, one line of elided text, character truncation, and the named scroll areas
// whose offsets scripts can set and read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "main_app.h"
#include "palette.h"
#include "scroll_area.h"
#include "ui.h"

namespace velkor {

// A pill-shaped button; selected ones are drawn in the accent.
Response tab_button(Ui& ui, const Palette& palette, std::string_view label, bool selected);
// A transparent button with a thin outline.
Response outline_button(Ui& ui, Color32 outline, Color32 label_color, std::string_view text);
// The filled accent button (Ask, Compute); a disabled one neither reacts nor highlights.
Response primary_button(Ui& ui, const Palette& palette, std::string_view label, float width, float height,
                        bool enabled);
// A small upper-case heading above a title.
Response kicker_label(Ui& ui, Color32 color, std::string_view text);

// Running text whose symbols written with an underscore show their subscripts lowered, wrapped
// within the available width, or with `one_line` kept to one line cut with "…". Returns its
// rectangle.
Rect prose_label(Ui& ui, std::string_view text, float size, Color32 color, bool one_line = false);

// Paints one row of text at `position`, cut with "…" at `max_width`; takes no layout space.
void paint_elided_text(Ui& ui, ImVec2 position, std::string_view text, float size, Color32 color, float max_width,
                       bool bold);

// Unicode upper-casing in the root locale.
std::string to_upper(std::string_view text);
// `text` without Unicode white space at either end.
std::string_view trim_white(std::string_view text);

// A pending scroll request for the area `name` sets this frame's offset (and is used up).
ScrollAreaOptions apply_scroll_request(ScrollAreaOptions options, MainApp& app, std::string_view name);
void record_scroll_offset(MainApp& app, std::string_view name, float offset);

}  // namespace velkor

// The card that the panels of a capability page and the model page are drawn on, and text laid out
// at a width of the panel's choosing inside a row (a value that wraps before the Copy button).
#pragma once

#include <functional>
#include <string>

#include "frames.h"
#include "palette.h"
#include "rich_text.h"
#include "ui.h"
#include "widgets.h"

namespace velkor {

inline constexpr Margin kCardMargin{18, 18, 14, 14};

// A rounded card (radius 14) with its 1-point border inside the edge.
void paint_card(const Palette& palette, Rect rect);
// Paints the card over `rect` and lays `content` out top down within the card's margins, clipped
// 1 point inside its edge. Returns the rectangle the content used.
Rect card_content(Ui& ui, const Palette& palette, Rect rect, const std::function<void(Ui&)>& content);

TextSection text_section(std::string text, float size, Color32 color,
                         FontFamily family = FontFamily::proportional);
// A label wrapped at `max_width` wherever it is placed (also in a row); its hover text as `text` says.
Response text_at_width(Ui& ui, const RichText& text, float max_width);

}  // namespace velkor

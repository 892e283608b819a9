// Framed boxes and the shapes they are painted with: per-side margins, per-corner radii, a fill,
// a stroke drawn inside the edge, an outer margin and a shadow (stacked translucent rounded
// rectangles, since the toolkit has no blur).
#pragma once

#include <functional>

#include <imgui.h>

#include "geometry.h"
#include "theme.h"
#include "ui.h"

namespace velkor {

struct Margin {
  float left = 0, right = 0, top = 0, bottom = 0;
  static Margin same(float m) { return {m, m, m, m}; }
  static Margin symmetric(float x, float y) { return {x, x, y, y}; }
};

struct Rounding {
  float nw = 0, ne = 0, sw = 0, se = 0;
  static Rounding same(float r) { return {r, r, r, r}; }
};

struct FrameStyle {
  Margin inner;
  Margin outer;
  Rounding rounding;
  Color32 fill;      // fully transparent: no fill
  Stroke stroke;     // drawn inside the frame's edge; width 0: none
  Shadow shadow;     // colour alpha 0: none
};

Rect shrink(const Rect& rect, const Margin& margin);
Rect expand(const Rect& rect, const Margin& margin);
inline Rect shrink(const Rect& rect, float by) { return shrink(rect, Margin::same(by)); }

// The toolkit's colour for a premultiplied one.
ImU32 to_u32(Color32 color);

// A rounded rectangle: the fill over the whole rectangle, the stroke inside its edge.
void paint_rect(ImDrawList* painter, Rect rect, Rounding rounding, Color32 fill, Stroke stroke = {});
// A shadow under a rounded rectangle.
void paint_shadow(ImDrawList* painter, Rect rect, Rounding rounding, const Shadow& shadow);
// A frame's shadow, fill and stroke over `rect`.
void paint_frame(ImDrawList* painter, Rect rect, const FrameStyle& style);
// Paints with `paint` beneath everything already in `painter`. A toolkit window paints its own
// background as it begins, so a shadow cast by the window itself has to go under it afterwards.
void paint_beneath(ImDrawList* painter, const std::function<void()>& paint);
// The theme's popup shadow under the current toolkit window (a popup list or menu), which
// may fall outside the window's own clip rectangle.
void paint_popup_shadow(bool dark);

// A framed box in the flow of `ui`: its content is laid out top down within the inner margin,
// the frame is as big as the content plus the margins, and is painted under the content.
// The response's rectangle is the frame's (without the outer margin).
Response framed(Ui& ui, const FrameStyle& style, const std::function<void(Ui&)>& content);

}  // namespace velkor

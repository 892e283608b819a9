// The typesetter on Dear ImGui: measuring with baked fonts, an atlas for windowless layouts,
// draw commands into a draw list, and the two painters of the details panel.
#include "math_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "theme.h"

namespace velkor::math {

// [1] Measuring

FontFamily toolkit_family(std::string_view family) {
  // The math names are compared with the typesetter's own constants first; a name that matches
  // nothing, such as "prose", ends at the proportional family.
  if (family == family_math) return FontFamily::math;
  if (family == family_math_it) return FontFamily::math_it;
  if (family == family_math_bf) return FontFamily::math_bf;
  for (FontFamily f : all_font_families)
    if (font_family_name(f) == family) return f;
  return FontFamily::proportional;
}

ImFont* ImGuiMathFonts::font(std::string_view family, float size) const {
  // Calling an empty std::function would throw, so a missing picker reports no font instead.
  return picker_ ? picker_(toolkit_family(family), size) : nullptr;
}

TextMeasure ImGuiMathFonts::measure(std::string_view text, std::string_view family, float size) const {
  ImFont* f = font(family, size);
  // Without a usable font the text measures zero wide and has no baseline; the size test also
  // protects the division by FontSize below.
  if (!f || f->FontSize <= 0) return {};
  const char* begin = text.data();
  // FLT_MAX lifts the width limit and a wrap width of 0 turns wrapping off, as the one-line
  // contract of measure requires.
  ImVec2 extent = f->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, begin + text.size());
  TextMeasure out;
  out.width = extent.x;
  // Every face of a family is placed on the first face's rounded ascent.
  if (!text.empty()) out.baseline = std::round(f->Ascent) * size / f->FontSize;
  return out;
}

ImGuiMathFonts window_math_fonts(const FontSet& fonts) {
  return ImGuiMathFonts([&fonts](FontFamily family, float size) { return fonts.font(family, size); });
}

// [2] An atlas of its own

namespace {

constexpr FontFamily atlas_families[] = {FontFamily::proportional, FontFamily::math,
                                         FontFamily::math_it, FontFamily::math_bf};
constexpr float atlas_sizes[] = {15.5f, 21.0f};

}  // namespace

// The callback captures this, which ties fonts_ to the address of this object. It reads baked_
// only when something is measured, so filling the list in the body is early enough.
MathFontAtlas::MathFontAtlas()
    : atlas_(std::make_unique<ImFontAtlas>()),
      fonts_([this](FontFamily family, float size) { return pick(family, size); }) {
  for (FontFamily family : atlas_families)
    for (float size : atlas_sizes) baked_.push_back({family, size, add_font_family(*atlas_, family, size, 2)});
  build_font_atlas(*atlas_);
  // Measuring needs the glyph tables only.
  atlas_->ClearTexData();
}

// Defined here because the header only forward-declares ImFontAtlas, and unique_ptr needs the
// complete type to delete it.
MathFontAtlas::~MathFontAtlas() = default;

// The smallest baked size at least the size asked for, else the largest.
ImFont* MathFontAtlas::pick(FontFamily family, float size) const {
  const Baked* best = nullptr;
  for (const Baked& baked : baked_) {
    if (baked.family != family || !baked.font) continue;
    // While the best size is too small, any larger one wins; once it is large enough, only a
    // smaller one that still suffices does. With 15.5 and 21 baked, asking for 12 gives 15.5, 18
    // gives 21, and 30 gives 21.
    bool better = !best || (best->size < size ? baked.size > best->size
                                              : baked.size >= size && baked.size < best->size);
    if (better) best = &baked;
  }
  return best ? best->font : nullptr;
}

// [3] Drawing

namespace {

ImU32 to_u32(Color32 c) { return ImGui::ColorConvertFloat4ToU32(to_imgui(c)); }

}  // namespace

void draw_painter(ImDrawList& draw_list, const Painter& painter, const ImGuiMathFonts& fonts,
                  float dx, float dy) {
  auto at = [dx, dy](MathPoint p) { return ImVec2(p.x + dx, p.y + dy); };
  // The clip corners move by the same offset as the commands, and true intersects them with the
  // clip already in force. The push needs the matching pop after the loop.
  if (painter.clip) draw_list.PushClipRect(at(painter.clip->min), at(painter.clip->max), true);
  for (const PaintCommand& command : painter.commands) {
    if (const auto* text = std::get_if<PaintText>(&command)) {
      const TextRun& run = *text->run;
      ImFont* font = fonts.font(run.family, run.size);
      // A run without a font is skipped alone; the loop goes on, so the clip is still popped.
      if (!font) continue;
      draw_list.AddText(font, run.size, at(text->pos), to_u32(run.colour), run.text.data(),
                        run.text.data() + run.text.size());
    } else if (const auto* rect = std::get_if<PaintRect>(&command)) {
      draw_list.AddRectFilled(at(rect->min), at(rect->max), to_u32(rect->colour));
    } else if (const auto* line = std::get_if<PaintPolyline>(&command)) {
      // AddPolyline reads a contiguous ImVec2 array, so the moved points are gathered first.
      std::vector<ImVec2> points;
      for (MathPoint p : line->points) points.push_back(at(p));
      draw_list.AddPolyline(points.data(), static_cast<int>(points.size()), to_u32(line->colour),
                            ImDrawFlags_None, line->width);
    } else if (const auto* disc = std::get_if<PaintDisc>(&command)) {
      draw_list.AddCircleFilled(at(disc->centre), disc->radius, to_u32(disc->colour));
    } else if (const auto* ring = std::get_if<PaintRing>(&command)) {
      // A segment count of 0 leaves it to ImGui to choose one from the radius.
      draw_list.AddCircle(at(ring->centre), ring->radius, to_u32(ring->colour), 0, ring->width);
    }
  }
  if (painter.clip) draw_list.PopClipRect();
}

}  // namespace velkor::math

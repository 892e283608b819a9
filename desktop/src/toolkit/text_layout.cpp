// Text measured and painted glyph by glyph from the baked fonts' tables. Painting emits the glyph
// quads itself rather than through the toolkit's text call, so that a line lands on whole pixels
// at any pixels-per-point (not whole points) and italic text can be sheared.
#include "text_layout.h"

#include <imgui_internal.h>

#include <cmath>
#include <optional>

namespace velkor {

namespace {

constexpr std::string_view ellipsis = "\u2026";

struct Char {
  unsigned int code;
  std::size_t offset;
  std::size_t length;
};

// Calls f(Char) for each character; invalid bytes come out as U+FFFD one byte long.
template <class F>
void for_each_char(std::string_view text, F&& f) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    unsigned int c = 0;
    int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) n = 1;
    f(Char{c, static_cast<std::size_t>(p - begin), static_cast<std::size_t>(n)});
    p += n;
  }
}

// Line breaks and carriage returns inside one line are drawn as blanks.
unsigned int one_line(unsigned int c) { return c == '\n' || c == '\r' ? ' ' : c; }

bool is_blank(unsigned int c) { return c == ' ' || c == '\t' || c == 0x3000; }

float advance(const ImFont* font, unsigned int c, float scale) {
  return const_cast<ImFont*>(font)->GetCharAdvance(static_cast<ImWchar>(one_line(c))) * scale;
}

float measure(const ImFont* font, std::string_view text, float scale) {
  float width = 0;
  for_each_char(text, [&](Char ch) { width += advance(font, ch.code, scale); });
  return width;
}

}  // namespace

TextLayout layout_text_line(const FontSet& fonts, std::string_view text, FontFamily family, float size) {
  TextLayout layout;
  layout.text = std::string(text);
  layout.family = family;
  layout.size = size;
  layout.height = size;
  layout.pixels_per_point = fonts.pixels_per_point();
  layout.has_glyph = !text.empty();
  layout.font = fonts.font(family, size);
  if (!layout.font) return layout;
  const float scale = size / layout.font->FontSize;
  layout.width = measure(layout.font, text, scale);
  // Every face merged into a baked font is placed on the first face's ascent, so the first glyph's
  // baseline is the font's.
  layout.baseline = layout.font->Ascent * scale;
  return layout;
}

float text_width(const FontSet& fonts, std::string_view text, FontFamily family, float size) {
  const ImFont* font = fonts.font(family, size);
  return font ? measure(font, text, size / font->FontSize) : 0;
}

std::vector<std::size_t> wrap_points(const FontSet& fonts, std::string_view text, FontFamily family, float size,
                                     float max_width) {
  std::vector<std::size_t> rows{0};
  const ImFont* font = fonts.font(family, size);
  if (!font) return rows;
  const float scale = size / font->FontSize;
  std::size_t row_start = 0;
  float x = 0;
  std::size_t opening = 0;  // where the last word of this row began; 0 for none
  float x_at_opening = 0;
  bool after_blank = false;
  for_each_char(text, [&](Char ch) {
    if (ch.code == '\n') {
      row_start = ch.offset + ch.length;
      rows.push_back(row_start);
      x = 0;
      opening = 0;
      after_blank = false;
      return;
    }
    const float a = advance(font, ch.code, scale);
    const bool blank = is_blank(ch.code);
    if (!blank && after_blank) {
      opening = ch.offset;
      x_at_opening = x;
    }
    if (!blank && x + a > max_width && ch.offset > row_start) {
      if (opening > row_start) {
        row_start = opening;
        rows.push_back(row_start);
        x -= x_at_opening;
      }
      // A word wider than the row is broken before the character that does not fit.
      if (x + a > max_width && ch.offset > row_start) {
        row_start = ch.offset;
        rows.push_back(row_start);
        x = 0;
      }
      opening = 0;
    }
    x += a;
    after_blank = blank;
  });
  return rows;
}

std::string elide_to_width(const FontSet& fonts, std::string_view text, FontFamily family, float size,
                           float max_width) {
  const ImFont* font = fonts.font(family, size);
  if (!font) return std::string(text);
  const float scale = size / font->FontSize;
  if (measure(font, text, scale) <= max_width) return std::string(text);
  const float room = max_width - measure(font, ellipsis, scale);
  std::size_t keep = 0;
  float x = 0;
  bool full = false;
  for_each_char(text, [&](Char ch) {
    if (full) return;
    const float a = advance(font, ch.code, scale);
    if (x + a > room) {
      full = true;
      return;
    }
    x += a;
    keep = ch.offset + ch.length;
  });
  std::string out(text.substr(0, keep));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  out += ellipsis;
  return out;
}

void paint_text_layout(ImDrawList* draw_list, const TextLayout& layout, ImVec2 top_left, ImU32 color,
                       bool italic) {
  const ImFont* font = layout.font;
  if (!draw_list || !font || layout.text.empty() || (color & IM_COL32_A_MASK) == 0) return;
  const float scale = layout.size / font->FontSize;
  const float ppp = layout.pixels_per_point > 0 ? layout.pixels_per_point : 1;
  const float x0 = std::round(top_left.x * ppp) / ppp;
  const float y0 = std::round(top_left.y * ppp) / ppp;
  const float baseline = y0 + layout.baseline;
  const float shear = italic ? italic_shear : 0;
  auto lean = [&](float y) { return (baseline - y) * shear; };
  draw_list->PushTextureID(font->ContainerAtlas->TexID);
  float x = x0;
  for_each_char(layout.text, [&](Char ch) {
    const ImFontGlyph* glyph = const_cast<ImFont*>(font)->FindGlyph(static_cast<ImWchar>(one_line(ch.code)));
    if (!glyph) return;
    if (glyph->Visible) {
      const float left = x + glyph->X0 * scale, right = x + glyph->X1 * scale;
      const float top = y0 + glyph->Y0 * scale, bottom = y0 + glyph->Y1 * scale;
      draw_list->PrimReserve(6, 4);
      draw_list->PrimQuadUV(ImVec2(left + lean(top), top), ImVec2(right + lean(top), top),
                            ImVec2(right + lean(bottom), bottom), ImVec2(left + lean(bottom), bottom),
                            ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V0), ImVec2(glyph->U1, glyph->V1),
                            ImVec2(glyph->U0, glyph->V1), color);
    }
    x += glyph->AdvanceX * scale;
  });
  draw_list->PopTextureID();
}

}  // namespace velkor

// The font faces the program carries and the window's font families built from them.
// A family is an ordered list of faces: a glyph missing from one face comes from the next.
// The SVG rasteriser's font sets live in fonts_svg.h.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace velkor {

// One embedded font file, registered under `key` at face index 0.
struct FontFace {
  std::string_view key;     // "ui", "ui-bold", "ui-mono", "sans", "bold", "mono", "serif", ...
  std::string_view family;  // the family name inside the file
  std::string_view style;
  std::string_view (*bytes)();
};

std::span<const FontFace> font_faces();
// The face registered under key; nullptr for an unknown key.
const FontFace* find_font_face(std::string_view key);

// Stands for the toolkit's own built-in face in a family's list.
inline constexpr std::string_view toolkit_face_key = "toolkit";

enum class FontFamily { proportional, monospace, bold, math, math_it, math_bf };
inline constexpr FontFamily all_font_families[] = {FontFamily::proportional, FontFamily::monospace,
                                                   FontFamily::bold,         FontFamily::math,
                                                   FontFamily::math_it,      FontFamily::math_bf};

std::string_view font_family_name(FontFamily family);
// The face keys of a family in fallback order (a key may repeat; a repeat adds no glyph).
std::vector<std::string_view> family_faces(FontFamily family);

// The code points baked for a family, as the toolkit's zero-terminated list of inclusive ranges:
// Latin, Greek, punctuation, super- and subscripts, letter-like symbols, arrows, the symbols the
// window draws, and the mathematical operators (all of them in the math families).
const ImWchar* family_glyph_ranges(FontFamily family);

// Builds every family at the sizes the window draws it (the text styles, and the formula sizes
// for the math families) into the context's font atlas, and makes the body style the default.
// The atlas keeps pointers to the embedded bytes without owning them.
void install_fonts(ImGuiContext* context);

// The baked font of `family` best suited to drawing at `size` points (the smallest at least that
// size, else the largest), from the current context's atlas; nullptr before install_fonts.
// Draw it at `size`: the toolkit scales the glyphs.
ImFont* gui_font(FontFamily family, float size);

}  // namespace velkor

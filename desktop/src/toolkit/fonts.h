// The font faces the program carries and the window's font families built from them.
// A family is an ordered list of faces: a glyph missing from one face comes from the next.
// The SVG rasteriser's font sets live in fonts_svg.h.
#pragma once

#include <optional>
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
// only what the window can show (Latin-1 and Greek for typing, the model's texts, the window's
// symbols, the typesetter's operators and delimiters). Every family bakes the same list.
const ImWchar* family_glyph_ranges(FontFamily family);

// Adds one family's faces, merged into one font of `pixels` pixels, without copying the embedded
// bytes; nullptr when no face could be added. Build the atlas with build_font_atlas.
ImFont* add_font_family(ImFontAtlas& atlas, FontFamily family, float pixels, int oversample);
// Bakes the glyphs of every font added and lets go of the faces. The atlas keeps its one-channel
// texture; nothing converts it to 32-bit pixels.
void build_font_atlas(ImFontAtlas& atlas);

// [3] Baked fonts

// One family baked at one size. `size` is in points; the atlas holds it at size times the
// pixels-per-point it was baked for, so text stays crisp at any zoom.
struct BakedFont {
  FontFamily family;
  float size;
  ImFont* font = nullptr;
};

// Every family at the sizes the window draws it. Other sizes draw the nearest larger one scaled.
struct BakedSize {
  FontFamily family;
  float size;
};
std::span<const BakedSize> baked_sizes();

// The baked fonts of one atlas. Looking a font up needs no GUI context, so text can be measured
// on an atlas alone (the formula typesetter's checks run without a window).
class FontSet {
 public:
  FontSet() = default;
  // The set of an atlas that bake_fonts filled; empty when the atlas holds something else.
  static FontSet from_atlas(ImFontAtlas* atlas);

  // The baked font of `family` best suited to drawing at `size` points: the smallest at least
  // that size, else the largest. nullptr for an empty set.
  ImFont* font(FontFamily family, float size) const;
  float pixels_per_point() const { return pixels_per_point_; }
  ImFontAtlas* atlas() const { return atlas_; }
  const std::vector<BakedFont>& baked() const { return baked_; }
  bool empty() const { return baked_.empty(); }

 private:
  ImFontAtlas* atlas_ = nullptr;
  float pixels_per_point_ = 1;
  std::vector<BakedFont> baked_;
};

// Clears the atlas, bakes every family at its sizes times pixels_per_point and builds it. The
// atlas reads the embedded bytes in place and lets go of them once the glyphs are baked.
FontSet bake_fonts(ImFontAtlas& atlas, float pixels_per_point);

// An atlas of its own with every family baked, for measuring text without a window.
class StandaloneFonts {
 public:
  explicit StandaloneFonts(float pixels_per_point = 1);
  ~StandaloneFonts();
  StandaloneFonts(const StandaloneFonts&) = delete;
  StandaloneFonts& operator=(const StandaloneFonts&) = delete;
  const FontSet& fonts() const { return fonts_; }

 private:
  ImFontAtlas* atlas_;
  FontSet fonts_;
};

// Bakes every family into the context's atlas at the given pixels-per-point, scales drawing back
// to points, and makes the body style the default font.
void install_fonts(ImGuiContext* context, float pixels_per_point = 1);

class WindowContext;
// The same for a window, at its pixels-per-point; the window bakes again when that changes.
void install_fonts(WindowContext& context);

// The baked font of `family` for `size` points from the current context's atlas; nullptr
// before install_fonts. Draw it at `size`: the toolkit scales the glyphs.
ImFont* gui_font(FontFamily family, float size);

// "proportional", "monospace", "bold", "math", "math-it", "math-bf"; none for other names.
std::optional<FontFamily> font_family_from_name(std::string_view name);

}  // namespace velkor

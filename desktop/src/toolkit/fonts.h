// The font faces the program carries and the window's font families built from them.
// A family is an ordered list of faces: a glyph missing from one face comes from the next.
// The SVG rasteriser's font sets live in fonts_svg.h.
#pragma once

#include <memory>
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
// Lets go of the memory that the face's bytes took when they were read. The bytes are part of
// the program file and come back from it when next read, so a face read once (to bake glyphs or
// copy it) costs no memory afterwards.
void release_face_pages(const FontFace& face);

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
// Bakes the glyphs of every font added and lets go of the faces and of their pages. The atlas
// keeps its one-channel texture; nothing converts it to 32-bit pixels.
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
  bool operator==(const BakedSize&) const = default;
};
std::span<const BakedSize> baked_sizes();
// The size of baked_sizes() that draws `family` at `size` points: the smallest at least that
// size, else the largest.
BakedSize size_to_bake(FontFamily family, float size);

// The baked fonts of one atlas. Looking a font up needs no GUI context, so text can be measured
// on an atlas alone (the formula typesetter's checks run without a window).
//
// A set baked on first use holds only the sizes drawn so far. Asked for another, it notes the
// size as wanted and lends the nearest baked font of the family (else of the proportional
// family); the window bakes the wanted sizes before its next frame and does not show the frame
// that borrowed. Copies of a set share its notes, so such a set stays on one thread (the
// window's); a set with every size baked can be read from any.
class FontSet {
 public:
  FontSet() = default;

  // The baked font of `family` for drawing at `size` points (size_to_bake's), or a stand-in as
  // above. nullptr for an empty set.
  ImFont* font(FontFamily family, float size) const;
  float pixels_per_point() const { return pixels_per_point_; }
  ImFontAtlas* atlas() const { return atlas_; }
  const std::vector<BakedFont>& baked() const { return baked_; }
  bool empty() const { return baked_.empty(); }
  // Whether a lookup asked for a size this set lacks.
  bool wants_sizes() const { return wanted_ && !wanted_->empty(); }
  // The sizes this set was baked with and those wanted since: what the next bake should hold.
  std::vector<BakedSize> sizes_in_use() const;

 private:
  friend FontSet bake_font_sizes(ImFontAtlas& atlas, float pixels_per_point, std::span<const BakedSize> sizes,
                                 bool on_first_use);
  ImFontAtlas* atlas_ = nullptr;
  float pixels_per_point_ = 1;
  std::vector<BakedFont> baked_;
  std::vector<BakedSize> asked_;  // what the bake was given, a size no face could draw among them
  std::shared_ptr<std::vector<BakedSize>> wanted_;  // none: every size is baked
};

// Clears the atlas, bakes every family at its sizes times pixels_per_point and builds it. The
// atlas reads the embedded bytes in place and lets go of them once the glyphs are baked.
FontSet bake_fonts(ImFontAtlas& atlas, float pixels_per_point);
// The same for `sizes` only (sizes outside baked_sizes() are left out); with `on_first_use`
// the set notes the other sizes as they are asked for.
FontSet bake_font_sizes(ImFontAtlas& atlas, float pixels_per_point, std::span<const BakedSize> sizes,
                        bool on_first_use);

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

// The window's fonts in `atlas`: `sizes` and the body style's baked now, the others on first use.
// Needs no GUI context, so it can run on a thread of its own while the window is being made.
FontSet bake_window_fonts(ImFontAtlas& atlas, float pixels_per_point, std::span<const BakedSize> sizes);
// Makes the context draw with `fonts`, baked into its atlas: drawing scaled back to points, the
// body style the default font.
void use_window_fonts(ImGuiContext* context, const FontSet& fonts);

// Bakes every family into the context's atlas at the given pixels-per-point, scales drawing back
// to points, and makes the body style the default font.
FontSet install_fonts(ImGuiContext* context, float pixels_per_point = 1);
// The same with `sizes` baked now and the others on first use (the body style's always).
FontSet install_fonts_on_use(ImGuiContext* context, float pixels_per_point, std::span<const BakedSize> sizes);

class WindowContext;
// The window's fonts at its pixels-per-point, baked on first use; the window bakes again when
// that changes.
void install_fonts(WindowContext& context);

// "proportional", "monospace", "bold", "math", "math-it", "math-bf"; none for other names.
std::optional<FontFamily> font_family_from_name(std::string_view name);

}  // namespace velkor

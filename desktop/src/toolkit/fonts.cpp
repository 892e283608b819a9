// The embedded font faces, the window's font families and their baking into the toolkit's atlas.
#include "fonts.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include <embed/font_bold.h>
#include <embed/font_mono.h>
#include <embed/font_sans.h>
#include <embed/font_serif.h>
#include <embed/font_serif_bf.h>
#include <embed/font_serif_it.h>
#include <embed/font_ui.h>
#include <embed/font_ui_bold.h>
#include <embed/font_ui_mono.h>

#include "embedded_pages.h"
#include "theme.h"
#include "window_context.h"

namespace velkor {

// [1] Faces

std::span<const FontFace> font_faces() {
  static constexpr std::array<FontFace, 9> faces{{
      {"ui", "Liberation Sans", "Regular", embedded_font_ui},
      {"ui-bold", "Liberation Sans", "Bold", embedded_font_ui_bold},
      {"ui-mono", "Noto Sans Mono", "Regular", embedded_font_ui_mono},
      {"sans", "DejaVu Sans", "Book", embedded_font_sans},
      {"bold", "DejaVu Sans", "Bold", embedded_font_bold},
      {"mono", "DejaVu Sans Mono", "Book", embedded_font_mono},
      {"serif", "DejaVu Serif", "Book", embedded_font_serif},
      {"serif-it", "DejaVu Serif", "Italic", embedded_font_serif_it},
      {"serif-bf", "DejaVu Serif", "Bold", embedded_font_serif_bf},
  }};
  return faces;
}

const FontFace* find_font_face(std::string_view key) {
  for (const FontFace& face : font_faces())
    if (face.key == key) return &face;
  return nullptr;
}

void release_face_pages(const FontFace& face) { tq::release_embedded_pages(face.bytes()); }

// [2] Families

std::string_view font_family_name(FontFamily family) {
  switch (family) {
    case FontFamily::proportional: return "proportional";
    case FontFamily::monospace: return "monospace";
    case FontFamily::bold: return "bold";
    case FontFamily::math: return "math";
    case FontFamily::math_it: return "math-it";
    case FontFamily::math_bf: return "math-bf";
  }
  return "proportional";
}

namespace {

using FaceList = std::vector<std::string_view>;

struct Families {
  FaceList proportional, monospace, bold, math, math_it, math_bf;
};

// The toolkit's defaults name one built-in face for both of its families; ours go in front,
// with "sans" last in monospace for the symbols neither monospace face has. The derived families
// copy the proportional list as it stands after that.
Families build_families() {
  Families f;
  f.proportional = {toolkit_face_key};
  f.monospace = {toolkit_face_key};
  f.proportional.insert(f.proportional.begin(), {"ui", "sans"});
  f.monospace.insert(f.monospace.begin(), {"ui-mono", "mono"});
  f.monospace.push_back("sans");
  auto then_proportional = [&](FaceList head) {
    head.insert(head.end(), f.proportional.begin(), f.proportional.end());
    return head;
  };
  f.bold = then_proportional({"ui-bold", "bold", "sans"});
  f.math = then_proportional({"serif"});
  f.math_it = then_proportional({"serif-it", "serif"});
  f.math_bf = then_proportional({"serif-bf", "serif"});
  return f;
}

const Families& families() {
  static const Families f = build_families();
  return f;
}

}  // namespace

std::vector<std::string_view> family_faces(FontFamily family) {
  const Families& f = families();
  switch (family) {
    case FontFamily::proportional: return f.proportional;
    case FontFamily::monospace: return f.monospace;
    case FontFamily::bold: return f.bold;
    case FontFamily::math: return f.math;
    case FontFamily::math_it: return f.math_it;
    case FontFamily::math_bf: return f.math_bf;
  }
  return f.proportional;
}

namespace {

// What the window can show, without the terminating zero: the characters a person may type in
// Latin-1 and Greek, the model's own texts, the program's symbols and the formula typesetter's.
// Nothing past U+27E9: the toolkit indexes every font by code point up to the largest it holds,
// so one far code point (U+FFFD, say) costs every baked font a table of 64k entries. A character
// outside these draws as "?".
constexpr ImWchar shown_ranges[] = {
    0x0020, 0x007E, 0x00A0, 0x00FF,  // Basic Latin, Latin-1: ° ± ² ³ µ · ½ × ÷
    0x0391, 0x03A9, 0x03B1, 0x03C9,  // Greek letters
    0x03D1, 0x03D1, 0x03D5, 0x03D6, 0x03F1, 0x03F1, 0x03F5, 0x03F5,  // ϑ ϕ ϖ ϱ ϵ
    0x2010, 0x2027,                  // dashes, ‖, quotes, •, …
    0x2030, 0x203A,                  // ‰ ′ ″ ‴ ‹ ›
    0x2070, 0x209C,                  // superscripts and subscripts
    0x2103, 0x2103, 0x2109, 0x2109, 0x210F, 0x210F, 0x2113, 0x2113,  // ℃ ℉ ℏ ℓ
    0x211D, 0x211D, 0x2126, 0x2126, 0x212B, 0x212B,                  // ℝ Ω Å
    0x2190, 0x2199, 0x21D0, 0x21D5,  // arrows
    0x2200, 0x221E,                  // ∀ ∂ ∇ ∈ ∑ ∏ − ∓ ∖ ∗ ∘ ∙ √ ∝ ∞
    0x2227, 0x222F,                  // ∧ ∨ ∩ ∪ ∫ ∬ ∭ ∮ ∯
    0x223C, 0x223C, 0x2248, 0x2248,  // ∼ ≈
    0x2260, 0x2265,                  // ≠ ≡ ≤ ≥
    0x226A, 0x226B,                  // ≪ ≫
    0x2294, 0x2299,                  // ⊔ ⊕ ⊗ ⊙
    0x22C5, 0x22C5,                  // ⋅
    0x2308, 0x230B,                  // ⌈ ⌉ ⌊ ⌋
    0x25B2, 0x25C5, 0x25CB, 0x25CB, 0x25CF, 0x25CF,  // ▲ ▸ ▾ ○ ●
    0x2600, 0x2600, 0x2630, 0x2630, 0x263E, 0x263E,  // ☀ ☰ ☾
    0x2713, 0x2715,                  // ✓ ✕
    0x27E8, 0x27E9,                  // ⟨ ⟩
};

template <std::size_t N>
constexpr std::array<ImWchar, N + 1> zero_terminated(const ImWchar (&ranges)[N]) {
  std::array<ImWchar, N + 1> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = ranges[i];
  return out;
}

constexpr auto shown_glyphs = zero_terminated(shown_ranges);

}  // namespace

const ImWchar* family_glyph_ranges(FontFamily) { return shown_glyphs.data(); }

// [3] Baking into the atlas

std::optional<FontFamily> font_family_from_name(std::string_view name) {
  for (FontFamily family : all_font_families)
    if (font_family_name(family) == name) return family;
  return std::nullopt;
}

std::span<const BakedSize> baked_sizes() {
  using F = FontFamily;
  // The sizes the window's texts are drawn at, per family: the text styles; headings, titles and
  // values in "bold"; symbols in monospace; formulas at 21 and conditions at 15.5 points with their
  // scripts near 11, and the prose inside formulas (0.94 of the size) in the proportional family.
  static constexpr BakedSize sizes[] = {
      {F::proportional, 11.5f}, {F::proportional, 12}, {F::proportional, 12.5f}, {F::proportional, 13},
      {F::proportional, 13.5f}, {F::proportional, 14}, {F::proportional, 14.5f}, {F::proportional, 15},
      {F::proportional, 15.5f}, {F::proportional, 20},
      {F::bold, 11.5f}, {F::bold, 13.5f}, {F::bold, 14.5f}, {F::bold, 15}, {F::bold, 15.5f},
      {F::bold, 17}, {F::bold, 22}, {F::bold, 23}, {F::bold, 26}, {F::bold, 30},
      {F::monospace, 13.5f}, {F::monospace, 14}, {F::monospace, 15},
      {F::math, 11}, {F::math, 15.5f}, {F::math, 21},
      {F::math_it, 11}, {F::math_it, 15.5f}, {F::math_it, 21},
      {F::math_bf, 11}, {F::math_bf, 15.5f}, {F::math_bf, 21},
  };
  return sizes;
}

namespace {

float pixel_size(float points, float pixels_per_point) { return points * pixels_per_point; }

void add_face(ImFontAtlas& atlas, std::string_view key, float pixels, bool merge, const ImWchar* ranges,
              int oversample) {
  const FontFace* face = find_font_face(key);
  if (!face) return;
  ImFontConfig config;
  config.MergeMode = merge;
  config.FontNo = 0;
  config.SizePixels = pixels;
  config.GlyphRanges = ranges;
  config.OversampleH = oversample;
  std::string_view bytes = face->bytes();
  // The atlas copies every face it does not own, once per font: 32 fonts of two to four faces
  // each came to some 40 MB of copies. Handed over as its own, the bytes are read in place;
  // build_font_atlas takes them back before the atlas could free them.
  config.FontDataOwnedByAtlas = true;
  atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), pixels, &config,
                             ranges);
}

}  // namespace

ImFont* add_font_family(ImFontAtlas& atlas, FontFamily family, float pixels, int oversample) {
  std::vector<std::string_view> added;
  const int before = atlas.Fonts.Size;
  for (std::string_view key : family_faces(family)) {
    // A face already in the chain has no glyph left to give. Neither has the toolkit's built-in
    // face: it covers only Latin-1, which "ui" and "ui-mono" cover whole, and merging it would
    // bring in its own ellipsis and baseline offset.
    if (key == toolkit_face_key) continue;
    if (std::find(added.begin(), added.end(), key) != added.end()) continue;
    add_face(atlas, key, pixels, !added.empty(), family_glyph_ranges(family), oversample);
    added.push_back(key);
  }
  return atlas.Fonts.Size > before ? atlas.Fonts[before] : nullptr;
}

void build_font_atlas(ImFontAtlas& atlas) {
  atlas.Build();
  // The faces are the program's own bytes: the atlas must never free them.
  for (ImFontConfig& config : atlas.ConfigData) {
    config.FontData = nullptr;
    config.FontDataOwnedByAtlas = false;
  }
  atlas.ClearInputData();
  for (const FontFace& face : font_faces()) release_face_pages(face);
}

namespace {

// Of the entries of `family`, the smallest at least `size` points, else the largest; nullptr
// when the family has none.
template <class Sized>
const Sized* best_size(std::span<const Sized> entries, FontFamily family, float size) {
  const Sized* best = nullptr;
  for (const Sized& entry : entries) {
    if (entry.family != family) continue;
    bool better = !best || (best->size < size ? entry.size > best->size : entry.size >= size && entry.size < best->size);
    if (better) best = &entry;
  }
  return best;
}

bool holds(std::span<const BakedSize> sizes, const BakedSize& size) {
  return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

}  // namespace

BakedSize size_to_bake(FontFamily family, float size) {
  const BakedSize* best = best_size(baked_sizes(), family, size);
  return best ? *best : BakedSize{family, size};
}

ImFont* FontSet::font(FontFamily family, float size) const {
  const std::span<const BakedFont> baked(baked_);
  const BakedSize* wanted = best_size(baked_sizes(), family, size);
  if (!wanted) return nullptr;
  for (const BakedFont& entry : baked)
    if (entry.family == wanted->family && entry.size == wanted->size) return entry.font;
  if (wanted_ && !holds(asked_, *wanted) && !holds(*wanted_, *wanted)) wanted_->push_back(*wanted);
  const BakedFont* stand_in = best_size(baked, family, size);
  if (!stand_in) stand_in = best_size(baked, FontFamily::proportional, size);
  return stand_in ? stand_in->font : nullptr;
}

std::vector<BakedSize> FontSet::sizes_in_use() const {
  std::vector<BakedSize> sizes = asked_;
  if (wanted_)
    for (const BakedSize& size : *wanted_)
      if (!holds(sizes, size)) sizes.push_back(size);
  return sizes;
}

FontSet bake_font_sizes(ImFontAtlas& atlas, float pixels_per_point, std::span<const BakedSize> sizes,
                        bool on_first_use) {
  if (!(pixels_per_point > 0)) pixels_per_point = 1;
  atlas.Clear();
  // Rows only as many as the glyphs fill: a power-of-two height would leave up to half the
  // texture empty.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  // Two horizontal samples a texel keep small text smooth at one pixel a point; at two or more
  // pixels a point the glyphs are large enough without, and the atlas stays a quarter the size.
  const int oversample = pixels_per_point >= 2 ? 1 : 2;
  FontSet set;
  std::vector<std::pair<BakedSize, ImFont*>> added;
  // In the table's order, whatever order they were asked in, so an atlas is the same for the
  // same sizes.
  for (const BakedSize& baked : baked_sizes()) {
    if (!holds(sizes, baked)) continue;
    set.asked_.push_back(baked);
    if (ImFont* font = add_font_family(atlas, baked.family, pixel_size(baked.size, pixels_per_point), oversample))
      added.push_back({baked, font});
  }
  build_font_atlas(atlas);
  for (const auto& [baked, font] : added) set.baked_.push_back({baked.family, baked.size, font});
  set.atlas_ = &atlas;
  set.pixels_per_point_ = pixels_per_point;
  if (on_first_use) set.wanted_ = std::make_shared<std::vector<BakedSize>>();
  return set;
}

FontSet bake_fonts(ImFontAtlas& atlas, float pixels_per_point) {
  return bake_font_sizes(atlas, pixels_per_point, baked_sizes(), false);
}

StandaloneFonts::StandaloneFonts(float pixels_per_point) : atlas_(IM_NEW(ImFontAtlas)()) {
  fonts_ = bake_fonts(*atlas_, pixels_per_point);
  // Measuring needs the glyph tables only.
  atlas_->ClearTexData();
}

StandaloneFonts::~StandaloneFonts() { IM_DELETE(atlas_); }

namespace {

std::vector<BakedSize> with_body_size(std::span<const BakedSize> sizes) {
  const TextStyleEntry& body = text_style(TextStyle::body);
  const BakedSize body_size = size_to_bake(body.family, body.size);
  std::vector<BakedSize> out(sizes.begin(), sizes.end());
  if (!holds(out, body_size)) out.push_back(body_size);
  return out;
}

FontSet install_sizes(ImGuiContext* context, float pixels_per_point, std::span<const BakedSize> sizes,
                      bool on_first_use) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  FontSet fonts = bake_font_sizes(*ImGui::GetIO().Fonts, pixels_per_point, with_body_size(sizes), on_first_use);
  ImGui::SetCurrentContext(previous);
  use_window_fonts(context, fonts);
  return fonts;
}

}  // namespace

FontSet bake_window_fonts(ImFontAtlas& atlas, float pixels_per_point, std::span<const BakedSize> sizes) {
  return bake_font_sizes(atlas, pixels_per_point, with_body_size(sizes), true);
}

void use_window_fonts(ImGuiContext* context, const FontSet& fonts) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  // Layout is in points: glyphs baked at pixels draw scaled back by the pixels-per-point.
  io.FontGlobalScale = 1.0f / fonts.pixels_per_point();
  const TextStyleEntry& body = text_style(TextStyle::body);
  io.FontDefault = fonts.font(body.family, body.size);
  ImGui::SetCurrentContext(previous);
}

FontSet install_fonts(ImGuiContext* context, float pixels_per_point) {
  return install_sizes(context, pixels_per_point, baked_sizes(), false);
}

FontSet install_fonts_on_use(ImGuiContext* context, float pixels_per_point, std::span<const BakedSize> sizes) {
  return install_sizes(context, pixels_per_point, sizes, true);
}

void install_fonts(WindowContext& context) { context.install_fonts(); }

}  // namespace velkor

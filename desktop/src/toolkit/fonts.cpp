// The embedded font faces, the window's font families and their baking into the toolkit's atlas.
#include "fonts.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include <embed/font_bold.h>
#include <embed/font_mono.h>
#include <embed/font_sans.h>
#include <embed/font_serif.h>
#include <embed/font_serif_bf.h>
#include <embed/font_serif_it.h>
#include <embed/font_ui.h>
#include <embed/font_ui_bold.h>
#include <embed/font_ui_mono.h>

#include "theme.h"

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

// What prose, labels and plain-text formulas show, without the terminating zero.
constexpr ImWchar text_ranges[] = {
    0x0020, 0x007E, 0x00A0, 0x00FF,  // Basic Latin, Latin-1: ° ± ² ³ µ · × ÷
    0x0391, 0x03A9, 0x03B1, 0x03C9,  // Greek letters
    0x03D1, 0x03D1, 0x03D5, 0x03D6, 0x03F1, 0x03F1, 0x03F5, 0x03F5,  // ϑ ϕ ϖ ϱ ϵ
    0x2010, 0x2027,                  // dashes, ‖, quotes, •, …
    0x2030, 0x203A,                  // ‰ ′ ″ ‴ ‹ ›
    0x2070, 0x209C,                  // superscripts and subscripts
    0x2103, 0x2103, 0x2109, 0x2109, 0x210F, 0x210F, 0x2113, 0x2113,  // ℃ ℉ ℏ ℓ
    0x211D, 0x211D, 0x2126, 0x2126, 0x212B, 0x212B,                  // ℝ Ω Å
    0x2190, 0x2199, 0x21D0, 0x21D5,  // arrows
    0x2308, 0x230B,                  // ⌈ ⌉ ⌊ ⌋
    0x25B2, 0x25C5, 0x25CB, 0x25CB, 0x25CF, 0x25CF,  // ▲ ▸ ▾ ○ ●
    0x2600, 0x2600, 0x2630, 0x2630, 0x263E, 0x263E,  // ☀ ☰ ☾
    0x2713, 0x2715,                  // ✓ ✕
    0x27E8, 0x27E9,                  // ⟨ ⟩
    0xFFFD, 0xFFFD,                  // shown for a character no face has
};

// Prose needs only the operators that plain text writes; formulas get the whole block.
constexpr ImWchar prose_operator_ranges[] = {
    0x2200, 0x2248,  // ∀ … ∂ ∑ − √ ∞ ∫ … ≈
    0x2260, 0x2265,  // ≠ ≡ ≤ ≥
    0x2294, 0x2299,  // ⊔ ⊕ ⊗ ⊙
    0x22C5, 0x22C5,  // ⋅
};
constexpr ImWchar math_operator_ranges[] = {0x2200, 0x22FF};

template <std::size_t A, std::size_t B>
constexpr std::array<ImWchar, A + B + 1> zero_terminated(const ImWchar (&a)[A],
                                                         const ImWchar (&b)[B]) {
  std::array<ImWchar, A + B + 1> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

constexpr auto prose_glyphs = zero_terminated(text_ranges, prose_operator_ranges);
constexpr auto math_glyphs = zero_terminated(text_ranges, math_operator_ranges);

}  // namespace

const ImWchar* family_glyph_ranges(FontFamily family) {
  bool math = family == FontFamily::math || family == FontFamily::math_it ||
              family == FontFamily::math_bf;
  return math ? math_glyphs.data() : prose_glyphs.data();
}

// [3] Baking into the atlas

namespace {

struct BakedFont {
  FontFamily family;
  float size;
};

// Every text style, and the math families at the two sizes formulas and conditions are set in.
// Other sizes draw the nearest of these scaled.
std::vector<BakedFont> baked_fonts() {
  std::vector<BakedFont> list;
  for (const TextStyleEntry& entry : text_styles()) list.push_back({entry.family, entry.size});
  for (FontFamily math : {FontFamily::math, FontFamily::math_it, FontFamily::math_bf})
    for (float size : {15.5f, 21.0f}) list.push_back({math, size});
  return list;
}

void add_face(ImFontAtlas& atlas, std::string_view key, float size, bool merge,
              const ImWchar* ranges) {
  ImFontConfig config;
  config.MergeMode = merge;
  config.FontNo = 0;
  config.SizePixels = size;
  config.GlyphRanges = ranges;
  config.OversampleH = 2;  // a third less atlas than the default 3, with no visible loss
  const FontFace* face = find_font_face(key);
  if (!face) return;
  std::string_view bytes = face->bytes();
  // The bytes are part of the program: the atlas must never free them.
  config.FontDataOwnedByAtlas = false;
  atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), size,
                             &config, ranges);
}

void add_family(ImFontAtlas& atlas, FontFamily family, float size) {
  std::vector<std::string_view> added;
  for (std::string_view key : family_faces(family)) {
    // A face already in the chain has no glyph left to give. Neither has the toolkit's built-in
    // face: it covers only Latin-1, which "ui" and "ui-mono" cover whole, and merging it would
    // bring in its own ellipsis and baseline offset.
    if (key == toolkit_face_key) continue;
    if (std::find(added.begin(), added.end(), key) != added.end()) continue;
    add_face(atlas, key, size, !added.empty(), family_glyph_ranges(family));
    added.push_back(key);
  }
}

}  // namespace

void install_fonts(ImGuiContext* context) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  for (const BakedFont& baked : baked_fonts()) add_family(*io.Fonts, baked.family, baked.size);
  // The atlas keeps a private copy of every face it is given; once the glyphs are baked those
  // copies (some 18 MB) are dead weight.
  io.Fonts->Build();
  io.Fonts->ClearInputData();
  io.FontDefault = text_style_font(TextStyle::body);
  ImGui::SetCurrentContext(previous);
}

ImFont* gui_font(FontFamily family, float size) {
  if (!ImGui::GetCurrentContext()) return nullptr;
  // The atlas holds the baked fonts in the order of baked_fonts() (their names went with the
  // input data); anything else in it means the fonts were not installed.
  const ImVector<ImFont*>& fonts = ImGui::GetIO().Fonts->Fonts;
  const std::vector<BakedFont> baked = baked_fonts();
  if (fonts.Size < static_cast<int>(baked.size())) return nullptr;
  ImFont* best = nullptr;
  float best_size = 0;
  for (std::size_t i = 0; i < baked.size(); ++i) {
    if (fonts[static_cast<int>(i)]->FontSize != baked[i].size) return nullptr;
    if (baked[i].family != family) continue;
    float candidate = baked[i].size;
    bool better = !best || (best_size < size ? candidate > best_size
                                             : candidate >= size && candidate < best_size);
    if (better) {
      best = fonts[static_cast<int>(i)];
      best_size = candidate;
    }
  }
  return best;
}

}  // namespace velkor

// The typesetter on the toolkit: text measured with baked fonts, from the toolkit's atlas in the
// window or from an atlas of its own where there is no window, and the draw commands carried into
// a draw list (the details card places formulas and conditions in its flow and paints them here).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "fonts.h"
#include "math_fonts.h"
#include "math_paint.h"
#include "model_data.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace velkor::math {

// The baked font to draw a family at a size with (the toolkit scales it); nullptr when none.
using FontPicker = std::function<ImFont*(FontFamily family, float size)>;

// The toolkit family a typesetter family name stands for: "prose" is the proportional family.
FontFamily toolkit_family(std::string_view family);

// Measures with the picked fonts alone: no GUI context is touched.
class ImGuiMathFonts : public MathFonts {
 public:
  explicit ImGuiMathFonts(FontPicker picker) : picker_(std::move(picker)) {}
  TextMeasure measure(std::string_view text, std::string_view family, float size) const override;
  ImFont* font(std::string_view family, float size) const;

 private:
  FontPicker picker_;
};

// The fonts of the window (its context's set, which must outlive the measures).
ImGuiMathFonts window_math_fonts(const FontSet& fonts);

// An atlas of the math families and the proportional family at the formula and condition
// sizes, built without a GUI context, for layouts with no window (the self-test, tests).
class MathFontAtlas {
 public:
  MathFontAtlas();
  ~MathFontAtlas();
  MathFontAtlas(const MathFontAtlas&) = delete;
  MathFontAtlas& operator=(const MathFontAtlas&) = delete;
  const ImGuiMathFonts& fonts() const { return fonts_; }

 private:
  struct Baked {
    FontFamily family;
    float size;
    ImFont* font;
  };
  ImFont* pick(FontFamily family, float size) const;
  std::unique_ptr<ImFontAtlas> atlas_;
  std::vector<Baked> baked_;
  ImGuiMathFonts fonts_;
};

// Adds the painter's commands to the draw list, moved by (dx, dy), inside its clip rectangle.
void draw_painter(ImDrawList& draw_list, const Painter& painter, const ImGuiMathFonts& fonts,
                  float dx = 0, float dy = 0);

}  // namespace velkor::math

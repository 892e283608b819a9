// The one thing the typesetter asks of fonts: how wide a line of text is in a family at a size,
// and where the baseline of its first glyph lies. Behind it stand the toolkit's baked fonts in
// the program, and fixed-pitch stand-ins in tests that check geometry to the hundredth.
#pragma once

#include <optional>
#include <string_view>

namespace velkor::math {

// Family names the typesetter draws with: the three registered math families, and "prose",
// which stands for the toolkit's proportional family.
inline constexpr std::string_view family_math = "math";
inline constexpr std::string_view family_math_it = "math-it";
inline constexpr std::string_view family_math_bf = "math-bf";
inline constexpr std::string_view family_prose = "prose";

struct TextMeasure {
  float width = 0;
  // From the top of the laid-out line down to the first glyph's baseline; none without a glyph.
  std::optional<float> baseline;
};

class MathFonts {
 public:
  virtual ~MathFonts() = default;
  // `text` is laid out on one line, without wrapping.
  virtual TextMeasure measure(std::string_view text, std::string_view family, float size) const = 0;
};

}  // namespace velkor::math

// Every formula and typeset condition of the built-in model lays out with the program's own
// fonts, measured from an atlas built without a window; and those measurements behave.
#include <gtest/gtest.h>

#include <imgui.h>

#include "math_draw.h"
#include "math_paint.h"
#include "math_stub_fonts.h"
#include "model_data.h"

namespace velkor::math {
namespace {

const MathFontAtlas& atlas() {
  static const MathFontAtlas built;
  return built;
}

std::string describe(const std::variant<FormulaExtent, std::string>& result) {
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
}

TEST(MathDescriptor, EveryTreeOfTheModelTypesets) {
  const ModelDescriptor& descriptor = model_descriptors(0);
  ASSERT_EQ(descriptor.caps.size(), 99u);
  testing::StubFonts stub;
  int formulas = 0, conditions = 0;
  for (const auto& [id, cap] : descriptor.caps) {
    if (cap.math && !cap.math->is_null()) {
      ++formulas;
      EXPECT_EQ(describe(check_formula_layout(atlas().fonts(), *cap.math, formula_size)), "") << id;
      EXPECT_EQ(describe(check_formula_layout(stub, *cap.math, formula_size)), "") << id;
      // The painter never falls back to plain text for the model's own formulas, however narrow.
      auto lines = formula_lines(atlas().fonts(), cap.math, 120, rgb_hex(0));
      ASSERT_TRUE(lines) << id;
      for (const FormulaLine& line : *lines) EXPECT_GE(line.box.width, 0) << id;
    }
    for (std::size_t i = 0; i < cap.cond_math.size(); ++i) {
      const std::optional<Value>& tree = cap.cond_math[i];
      if (!tree || tree->is_null()) continue;
      ++conditions;
      EXPECT_EQ(describe(check_formula_layout(atlas().fonts(), *tree, condition_size)), "") << id << " " << i;
      EXPECT_TRUE(condition_tree(cap, i)) << id << " " << i;
    }
  }
  EXPECT_EQ(formulas, 99);
  EXPECT_GT(conditions, 0);
}

TEST(MathDescriptor, AtlasMeasurements) {
  const ImGuiMathFonts& fonts = atlas().fonts();
  TextMeasure x = fonts.measure("x", family_math_it, 21);
  ASSERT_TRUE(x.baseline);
  EXPECT_GT(x.width, 5);
  EXPECT_LT(x.width, 21);
  EXPECT_GT(*x.baseline, 0.6f * 21);
  EXPECT_LT(*x.baseline, 21);
  // Sizes between the baked ones scale the nearest larger font.
  TextMeasure half = fonts.measure("x", family_math_it, 10.5f);
  EXPECT_NEAR(half.width, x.width / 2, 0.05);
  TextMeasure empty = fonts.measure("", family_math, 21);
  EXPECT_FALSE(empty.baseline);
  EXPECT_EQ(empty.width, 0);

  // The italic face is its own (its "f" reaches further); the serif faces carry the
  // operators formulas use, so none of them is the fallback glyph.
  const ImFontGlyph* italic = fonts.font(family_math_it, 21)->FindGlyph('f');
  const ImFontGlyph* upright = fonts.font(family_math, 21)->FindGlyph('f');
  EXPECT_NE(italic->X1 - italic->X0, upright->X1 - upright->X0);
  for (std::string_view family : {family_math, family_math_it, family_math_bf}) {
    ImFont* font = fonts.font(family, 21);
    ASSERT_NE(font, nullptr);
    for (ImWchar c : {0x2211, 0x222B, 0x221A, 0x2212, 0x2264, 0x03C1, 0x2032, 0x2016, 0x2113, 0x2202})
      EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << family << " U+" << std::hex << c;
  }
  EXPECT_NE(fonts.font(family_prose, 15.5f), fonts.font(family_math, 15.5f));
}

}  // namespace
}  // namespace velkor::math

// The baked fonts hold a glyph for every character the window can show: the model's texts (its
// descriptor with the explanation templates, the topic index, the knowledge pack's names and
// units), the window's own symbols, and every text run of every typeset formula and condition.
#include <gtest/gtest.h>

#include <imgui.h>

#include <set>
#include <sstream>
#include <string>

#include <embed/topic_index.h>

#include "fonts.h"
#include "json.h"
#include "math_draw.h"
#include "math_paint.h"
#include "model_data.h"
#include "pack_data.h"
#include "text.h"

namespace velkor {
namespace {

const FontSet& window_fonts() {
  static const StandaloneFonts fonts(1);
  return fonts.fonts();
}

void add_code_points(std::string_view text, std::set<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) out.insert(tq::text::next_code_point(text, i));
}

// Every string of a document, member names included.
void add_strings(const tq::json::Value& value, std::set<char32_t>& out) {
  if (const std::string* s = value.as_string()) add_code_points(*s, out);
  if (const auto* array = value.as_array())
    for (const tq::json::Value& item : *array) add_strings(item, out);
  if (const auto* object = value.as_object())
    for (const tq::json::Member& member : object->members) {
      add_code_points(member.key, out);
      add_strings(member.value, out);
    }
}

std::set<char32_t> document_code_points(std::string_view document) {
  std::set<char32_t> out;
  tq::json::ParseResult read = tq::json::parse(document);
  EXPECT_TRUE(read.ok());
  if (read.ok()) add_strings(*read.value, out);
  return out;
}

// The code points of `wanted` that a baked font of the family lacks, at every size it is baked.
std::string missing_glyphs(FontFamily family, const std::set<char32_t>& wanted) {
  std::ostringstream missing;
  for (const BakedFont& baked : window_fonts().baked()) {
    if (baked.family != family) continue;
    for (char32_t c : wanted) {
      if (c < 0x20 || c == 0x7F) continue;  // control characters are never drawn
      if (!baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c)))
        missing << " U+" << std::hex << std::uppercase << static_cast<unsigned>(c) << " at " << std::dec
                << baked.size;
    }
  }
  return missing.str();
}

// The families the window sets the model's texts in: prose, headings and values, symbols.
constexpr FontFamily text_families[] = {FontFamily::proportional, FontFamily::bold, FontFamily::monospace};

TEST(Glyphs, EveryTextOfTheModelHasItsGlyphs) {
  const std::pair<std::string_view, std::string_view> documents[] = {
      {"descriptor", built_in_models()[0].descriptor()},
      {"topic index", embedded_topic_index()},
      {"knowledge pack", tq::pack_document()},
  };
  for (const auto& [name, document] : documents) {
    const std::set<char32_t> wanted = document_code_points(document);
    EXPECT_GT(wanted.size(), 40u) << name;
    for (FontFamily family : text_families)
      EXPECT_EQ(missing_glyphs(family, wanted), "") << name << " in " << font_family_name(family);
  }
}

TEST(Glyphs, TheWindowsOwnSymbolsHaveTheirGlyphs) {
  // What the window writes itself: menu and theme symbols, arrows of the history, list marks,
  // quotes and dashes of messages, the ellipsis of cut texts, units and number exponents, and what
  // a person may type (Latin-1 and Greek letters).
  std::set<char32_t> wanted;
  add_code_points("☰☀☾▸▾▲●○✓✕•·…–—‘’“”‹›←↑→↓↔⇒⇔×÷±−°µΩℓ℃℉²³¹⁰⁴⁵⁶⁷⁸⁹⁺⁻₀₁₂₃₄₅₆₇₈₉≤≥≈≠√∞∂∫‰′″", wanted);
  for (char32_t c = 0x20; c < 0x7F; ++c) wanted.insert(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) wanted.insert(c);
  for (char32_t c = 0x391; c <= 0x3A9; ++c)
    if (c != 0x3A2) wanted.insert(c);  // U+03A2 is unassigned
  for (char32_t c = 0x3B1; c <= 0x3C9; ++c) wanted.insert(c);
  for (FontFamily family : text_families)
    EXPECT_EQ(missing_glyphs(family, wanted), "") << font_family_name(family);
}

// Every text run a laid-out box holds, with the family and size it is drawn in.
void collect_runs(const math::MathBox& box, std::vector<const math::TextRun*>& runs) {
  for (const math::MathItem& item : box.items)
    if (const auto* text = std::get_if<math::MathText>(&item)) runs.push_back(text->run.get());
}

TEST(Glyphs, EveryTypesetFormulaAndConditionHasItsGlyphs) {
  const math::ImGuiMathFonts fonts([](FontFamily family, float size) { return window_fonts().font(family, size); });
  std::vector<const math::TextRun*> runs;
  std::vector<math::FormulaLine> lines;
  for (const auto& [id, cap] : model_descriptors(0).caps) {
    // Wide enough for one line, and narrow enough to break: both ways the window sets it.
    for (float width : {4000.0f, 240.0f})
      if (auto formula = math::formula_lines(fonts, cap.math, width, rgb_hex(0)))
        lines.insert(lines.end(), formula->begin(), formula->end());
    for (std::size_t i = 0; i < cap.cond_math.size(); ++i)
      if (auto condition = math::condition_line(fonts, math::condition_tree(cap, i), 4000, rgb_hex(0)))
        lines.push_back(std::move(*condition));
  }
  for (const math::FormulaLine& line : lines) collect_runs(line.box, runs);
  ASSERT_GT(runs.size(), 500u);
  std::set<std::string> missing;
  for (const math::TextRun* run : runs) {
    ImFont* font = fonts.font(run->family, run->size);
    ASSERT_NE(font, nullptr) << run->family;
    std::set<char32_t> wanted;
    add_code_points(run->text, wanted);
    for (char32_t c : wanted)
      if (!font->FindGlyphNoFallback(static_cast<ImWchar>(c))) missing.insert(run->family + " \"" + run->text + "\"");
  }
  std::string all;
  for (const std::string& m : missing) all += m + "; ";
  EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace velkor

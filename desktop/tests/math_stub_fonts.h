// Fonts for typesetter tests that check geometry exactly: every character is the same fraction
// of an em wide and every line's first baseline lies 0.8 em below its top.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "math_box.h"
#include "math_fonts.h"
#include "text.h"

namespace velkor::math::testing {

class StubFonts : public MathFonts {
 public:
  explicit StubFonts(float advance_em = 0.5f) : advance_em_(advance_em) {}
  TextMeasure measure(std::string_view text, std::string_view, float size) const override {
    TextMeasure out;
    out.width = static_cast<float>(tq::text::count_code_points(text)) * advance_em_ * size;
    if (!text.empty()) out.baseline = 0.8f * size;
    return out;
  }

 private:
  float advance_em_;
};

inline tq::json::Value tree(std::string_view json) {
  tq::json::ParseResult parsed = tq::json::parse(json);
  if (!parsed.ok()) throw std::runtime_error("bad test tree: " + parsed.error.message);
  return *parsed.value;
}

inline MathStyle style_at(float size, bool display = true) { return {size, size, display}; }

template <class T>
std::vector<const T*> items_of(const MathBox& box) {
  std::vector<const T*> out;
  for (const MathItem& item : box.items)
    if (const T* shape = std::get_if<T>(&item)) out.push_back(shape);
  return out;
}

// The results point into the box: it must outlive them.
template <class T>
std::vector<const T*> items_of(MathBox&&) = delete;

// The text runs of a box by their text, in painting order.
inline std::vector<const MathText*> runs_of(const MathBox& box, std::string_view text) {
  std::vector<const MathText*> out;
  for (const MathText* run : items_of<MathText>(box))
    if (run->run->text == text) out.push_back(run);
  return out;
}
std::vector<const MathText*> runs_of(MathBox&&, std::string_view) = delete;

// The baseline a run sits on, from its top-left corner.
inline float baseline_of(const MathText& text) { return text.pos.y + 0.8f * text.run->size; }

}  // namespace velkor::math::testing

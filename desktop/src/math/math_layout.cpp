// The heart of the typesetter: the dispatcher over node kinds, text runs with their class
// ascents and descents, spaces, and groups with the spacing of operators, words and punctuation.
// Every construct assembles its children through append_box.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "math_box.h"
#include "math_tree.h"
#include "text.h"

namespace velkor::math {

namespace {

bool contains_code_point(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

std::u32string code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) out.push_back(tq::text::next_code_point(text, i));
  return out;
}

bool is_tall(char32_t c) {
  // ICU's uppercase property also covers Greek capitals such as Γ and Ω, so only the tall
  // lower-case letters, brackets and signs need listing below.
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE)) return true;
  if (c >= U'0' && c <= U'9') return true;
  return contains_code_point(U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂", c);
}

// Brackets, the slash and the integral sign appear here and in the tall set, because they reach
// both above the letters and below the baseline.
bool is_descender(char32_t c) { return contains_code_point(U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋", c); }

}  // namespace

// [1] Text runs and boxes

MathBox layout_text_run(const MathFonts& fonts, std::string_view text, std::string_view family,
                        float size, Color32 colour) {
  TextMeasure measure = fonts.measure(text, family, size);
  auto run = std::make_shared<TextRun>();
  run->text = std::string(text);
  run->family = std::string(family);
  run->size = size;
  run->colour = colour;
  run->width = measure.width;
  run->has_glyph = measure.baseline.has_value();

  // One tall or descending code point decides for the whole run. At size 20, "x" gets ascent 10.8
  // and descent 0.4, while "xy" keeps ascent 10.8 but has descent 4.4.
  bool tall = false, descends = false;
  for (char32_t c : code_points(text)) {
    tall = tall || is_tall(c);
    descends = descends || is_descender(c);
  }
  MathBox box;
  // The box's origin lies on the baseline with y growing downwards, so the top-left corner of the
  // text sits at a negative y. When the fonts report no baseline, 0.93 of the size stands in for
  // it.
  float top = measure.baseline ? -*measure.baseline : -0.93f * size;
  box.items.push_back(MathText{std::move(run), {0, top}});
  box.width = measure.width;
  box.ascent = (tall ? 0.74f : 0.54f) * size;
  box.descent = (descends ? 0.22f : 0.02f) * size;
  return box;
}

// Moves the child's items into the parent's coordinates and grows the parent's ascent and descent
// to cover them. The parent's width is left alone, so the caller must set it.
void append_box(MathBox& parent, MathBox child, float dx, float dy) {
  auto shift = [dx, dy](MathPoint& p) {
    p.x += dx;
    p.y += dy;
  };
  for (MathItem& item : child.items) {
    std::visit(
        [&](auto& shape) {
          using T = std::decay_t<decltype(shape)>;
          if constexpr (std::is_same_v<T, MathText>) shift(shape.pos);
          else if constexpr (std::is_same_v<T, MathRect>) {
            shift(shape.min);
            shift(shape.max);
          } else if constexpr (std::is_same_v<T, MathPolyline>) {
            for (MathPoint& p : shape.points) shift(p);
          } else {
            // Discs and rings both end up here, since both are placed by their centre. An item
            // kind without a centre needs a branch of its own.
            shift(shape.centre);
          }
        },
        item);
    parent.items.push_back(std::move(item));
  }
  // A positive dy lowers the child, which takes from its ascent and adds to its descent: ascent 10
  // and descent 4 moved by 3 count as 7 and 7.
  parent.ascent = std::max(parent.ascent, child.ascent - dy);
  parent.descent = std::max(parent.descent, child.descent + dy);
}

MathStyle script_style(MathStyle style) {
  // Each level shrinks to 0.71 of the one above but never below half the base size. From base 20
  // the sizes run 14.2, about 10.1, then 10 for all deeper levels. Scripts also lose the display
  // flag, which tightens their operator gaps.
  return {std::max(0.71f * style.size, 0.5f * style.base_size), style.base_size, false};
}

// [2] Groups

namespace {

// A pen that appends boxes left to right.
struct Pen {
  MathBox box;
  // The running width lives here and not in the box, so whoever uses the pen copies x into
  // box.width at the end.
  float x = 0;
  void put(MathBox child) {
    // The width has to be read before the child is moved away.
    float w = child.width;
    append_box(box, std::move(child), x, 0);
    x += w;
  }
  void space(float w) {
    MathBox gap;
    gap.width = w;
    put(std::move(gap));
  }
};

constexpr std::u32string_view binary_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

bool is_binary_operator(std::string_view text) {
  std::u32string cps = code_points(text);
  // Only a single code point counts, so an operator spelt with several characters takes the wider
  // gap of relations.
  return cps.size() == 1 && contains_code_point(binary_operators, cps[0]);
}

// Function names and labels: upright texts of two or more letters.
bool is_word(const Value& node) {
  const std::string* kind = node_kind(node);
  if (!kind || *kind != "r") return false;
  std::u32string cps = code_points(node_text(node, 0));
  // A single upright letter is no word and gets no extra distance from its neighbours.
  if (cps.size() < 2) return false;
  for (char32_t c : cps)
    if (!tq::text::is_alphabetic(c)) return false;
  return true;
}

bool one_of(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  for (std::string_view k : kinds)
    if (k == kind) return true;
  return false;
}

// What a word keeps its distance from: symbols, numbers and constructs, not operators or text.
bool spaced_from_word(std::string_view kind) {
  // "r" is absent, so two neighbouring words get no gap from this rule; the tree has to put a
  // space node between them.
  return one_of(kind, {"^", "_", "^_", "a", "d", "f", "g", "i", "k", "n", "q"});
}

}  // namespace

// Lays the children out in one pass from left to right. The marker remembers what kind came last,
// with "open" and "close" standing for upright brackets, and it decides the gaps around the next
// operator or word.
MathBox layout_math_group(const MathContext& context, std::span<const Value> children,
                          MathStyle style) {
  const float s = style.size;
  // The 0.99 absorbs rounding when the size equals the base size. Script sizes, at 0.71 or less of
  // larger bases, fall below it and so use the narrower gaps unless the style asks for display.
  const bool display = s >= 0.99f * style.base_size || style.display;
  Pen pen;
  std::string marker = "none";
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Value& child = children[i];
    const std::string* kind = node_kind(child);
    // A child without a kind is skipped and leaves the marker as it was, so the spacing behaves as
    // if the child were not there.
    if (!kind) continue;
    if (*kind == "o") {
      std::string_view text = node_text(child, 0);
      // At the start, or after an opening bracket, operator, punctuation or space, a plus or minus
      // is a sign and sits tight against its operand. At size 20 in display style, "a+b" gets 4.4
      // on each side of the plus, but "(−b" gets nothing.
      bool unary = one_of(marker, {"none", "open", "o", "p", "s"});
      float gap = is_binary_operator(text) ? (unary ? 0.0f : 0.22f) : 0.28f;
      gap *= s * (display ? 1.0f : 0.6f);
      pen.space(gap);
      pen.put(layout_text_run(context.fonts, text, family_math, s, context.colour));
      pen.space(gap);
      marker = "o";
      continue;
    }
    bool word = is_word(child);
    // The gap before a word depends on the marker, so a closing bracket separates it while an
    // opening one does not.
    if (word && (spaced_from_word(marker) || marker == "close")) pen.space(0.2f * s);
    pen.put(layout_math_node(context, child, style));
    if (*kind == "p") pen.space(0.17f * s);
    // The gap after a word is added by looking ahead, because the next child adds none for itself.
    // The kinds tested are never words, so the gap before a word and this one cannot both fall in
    // the same place.
    if (word && i + 1 < children.size()) {
      const std::string* next = node_kind(children[i + 1]);
      if (next && spaced_from_word(*next)) pen.space(0.2f * s);
    }
    marker = *kind;
    if (*kind == "r") {
      std::string_view text = node_text(child, 0);
      // Brackets arrive as plain "r" nodes; only one whose whole text is the bracket changes the
      // marker.
      if (text == "(" || text == "[" || text == "{") marker = "open";
      if (text == ")" || text == "]" || text == "}") marker = "close";
    }
  }
  pen.box.width = pen.x;
  // A group reports itself as upright even when its only child is a single slanted letter.
  pen.box.slanted = false;
  // Returning a member does not move it by itself, so without std::move the whole item list would
  // be copied.
  return std::move(pen.box);
}

// [3] The dispatcher

namespace {

const Value& empty_node() {
  // Being static, this node outlives the call, which lets argument_or_empty hand out a reference
  // to it.
  static const Value empty = make_group_node({});
  return empty;
}

// A missing argument lays out as nothing.
const Value& argument_or_empty(const Value& node, std::size_t i) {
  const Value* argument = node_argument(node, i);
  // Only an absent argument is replaced; a null one is passed on as it is and then laid out by the
  // dispatcher.
  return argument ? *argument : empty_node();
}

// Absent and null both mean no such part.
const Value* optional_argument(const Value& node, std::size_t i) {
  const Value* argument = node_argument(node, i);
  return argument && !argument->is_null() ? argument : nullptr;
}

MathBox space_box(const Value& node, float size) {
  MathBox box;
  const Value* em = node_argument(node, 0);
  std::optional<double> value = em ? em->to_f64() : std::nullopt;
  // The argument is a width in ems: 0.5 at size 20 gives 10. A missing, unreadable or non-finite
  // value gives no width, which keeps infinities and NaN out of the pen's running total.
  box.width = value && std::isfinite(*value) ? static_cast<float>(*value) * size : 0.0f;
  return box;
}

// Only an unsigned integer 0 takes the bar away: 0.0 and "junk" keep it.
bool fraction_bar(const Value& node) {
  const Value* flag = node_argument(node, 2);
  // A missing flag also keeps the bar.
  if (!flag || !flag->is_number()) return true;
  std::optional<std::uint64_t> value = flag->to_u64();
  return !(value && *value == 0);
}

}  // namespace

// Calls itself through layout_math_group for nested groups, so the recursion goes as deep as the
// tree does. Each kind fixes the order of its arguments, and the calls below are where that order
// is written down.
MathBox layout_math_node(const MathContext& context, const Value& node, MathStyle style) {
  const std::string* kind_text = node_kind(node);
  if (!kind_text) return {};
  const std::string& kind = *kind_text;
  const float s = style.size;
  const MathFonts& fonts = context.fonts;

  if (kind == "i") {
    std::string_view text = node_text(node, 0);
    MathBox box = layout_text_run(fonts, text, family_math_it, s, context.colour);
    // Only a lone italic letter is marked slanted; a run such as "ab" is not.
    box.slanted = code_points(text).size() == 1;
    return box;
  }
  if (kind == "k") return layout_text_run(fonts, node_text(node, 0), family_math_bf, s, context.colour);
  if (kind == "n" || kind == "o" || kind == "p" || kind == "r")
    return layout_text_run(fonts, node_text(node, 0), family_math, s, context.colour);
  // Prose inside a formula has its own colour in the context, separate from the one for symbols.
  if (kind == "t")
    return layout_text_run(fonts, node_text(node, 0), family_prose, 0.94f * s, context.prose_colour);
  if (kind == "s") return space_box(node, s);
  if (kind == "g") {
    const Value* children = node_argument(node, 0);
    // A group whose argument is missing or not an array is laid out as an empty group.
    const tq::json::Array* list = children ? children->as_array() : nullptr;
    return layout_math_group(context, list ? std::span<const Value>(*list) : std::span<const Value>(),
                             style);
  }
  if (kind == "f")
    return layout_fraction(context, argument_or_empty(node, 0), argument_or_empty(node, 1),
                           fraction_bar(node), style);
  if (kind == "q") return layout_root(context, argument_or_empty(node, 0), node_argument(node, 1), style);
  if (kind == "d") {
    // The body is laid out first and in the same style, because the delimiters are given a
    // finished box and not a node.
    MathBox body = layout_math_node(context, argument_or_empty(node, 2), style);
    return layout_delimiters(context, node_text(node, 0), node_text(node, 1), std::move(body), s);
  }
  if (kind == "a") return layout_accent(context, node_text(node, 0), argument_or_empty(node, 1), style);
  if (kind == "L")
    return layout_big_operator(context, node_text(node, 0), optional_argument(node, 1),
                               optional_argument(node, 2), style);
  if (kind == "^")
    return layout_scripts(context, argument_or_empty(node, 0), nullptr, node_argument(node, 1), style);
  // The lower script goes in the third place and the upper one in the fourth, with a null pointer
  // for the one that is missing. "^_" stores its lower script first.
  if (kind == "_")
    return layout_scripts(context, argument_or_empty(node, 0), node_argument(node, 1), nullptr, style);
  if (kind == "^_")
    return layout_scripts(context, argument_or_empty(node, 0), node_argument(node, 1),
                          node_argument(node, 2), style);
  if (kind == "m") {
    const Value* alignment = node_argument(node, 3);
    std::string_view align = "c";
    // The view points into the node's own string, which stays alive for the whole call. Anything
    // but a string leaves the columns at "c".
    if (alignment && alignment->is_string()) align = *alignment->as_string();
    return layout_matrix(context, argument_or_empty(node, 0), node_text(node, 1), node_text(node, 2),
                         align, style);
  }
  // An unknown kind gives an empty box, so its neighbours are still laid out.
  return {};
}

}  // namespace velkor::math

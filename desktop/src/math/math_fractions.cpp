// The constructs that stack or shift their children: fractions, roots, super- and subscripts
// with primes, and big operators with limits. The axis of a formula lies 0.3 em above its
// baseline; every constant is a multiple of the construct's size.
#include <algorithm>
#include <cmath>

#include "math_box.h"
#include "math_tree.h"
#include "text.h"

namespace velkor::math {

// [1] Fractions

MathBox layout_fraction(const MathContext& context, const Value& numerator,
                        const Value& denominator, bool bar, MathStyle style) {
  const float s = style.size;
  // In display the parts keep the full size and only lose display; a fraction nested inside them
  // then drops to script size.
  const MathStyle part = style.display ? MathStyle{s, style.base_size, false} : script_style(style);
  MathBox n = layout_math_node(context, numerator, part);
  MathBox m = layout_math_node(context, denominator, part);
  const float h = 0.12f * s;
  const float w = std::max(n.width, m.width) + 2 * h;
  const float axis = 0.3f * s;
  // Half the thickness of the bar, which is at least one point thick: at s = 20 the bar is 1.1 and
  // t is 0.55.
  const float t = std::max(0.055f * s, 1.0f) / 2;
  const float gap = (style.display ? 0.16f : 0.1f) * s;
  const float n_width = n.width, m_width = m.width;
  // Places the numerator's lowest edge one gap above the bar, and the next line places the
  // denominator's top one gap below it. In display at s = 20, a numerator descent of 4 gives -(6 +
  // 0.55 + 3.2 + 4) = -13.75, and a denominator ascent of 14 gives 11.75.
  const float n_y = -(axis + t + gap + n.descent);
  const float m_y = t - axis + gap + m.ascent;

  MathBox box;
  append_box(box, std::move(n), (w - n_width) / 2, n_y);
  append_box(box, std::move(m), (w - m_width) / 2, m_y);
  // Without a bar the spacing stays the same. The bar stops h / 2 short of each side, so adjacent
  // fractions do not join.
  if (bar) box.items.push_back(MathRect{{h / 2, -axis - t}, {w - h / 2, t - axis}});
  box.width = w;
  return box;
}

// [2] Roots

MathBox layout_root(const MathContext& context, const Value& radicand, const Value* index,
                    MathStyle style) {
  const float s = style.size;
  MathBox r = layout_math_node(context, radicand, style);
  // Height of the overbar above the baseline, leaving 0.16 s over the radicand.
  const float f = r.ascent + 0.16f * s;
  const float w = 0.62f * s;
  MathBox box;
  float shift = 0;
  if (index) {
    MathBox x = layout_math_node(context, *index, script_style(script_style(style)));
    // The index may overlap the first 35% of the sign, and only the excess pushes the sign right.
    // At s = 20, w is 12.4, so an index 6 wide shifts it by 1.66.
    shift = std::max(x.width - 0.35f * w, 0.0f);
    const float y = -(0.1f * s + 0.15f * f + x.descent);
    append_box(box, std::move(x), 0, y);
  }
  const float k = std::max(0.06f * s, 1.0f);
  // One stroke draws the whole sign: a short rise, down to just below the radicand, up to the
  // overbar and along it to 0.1 s past the radicand's width.
  box.items.push_back(MathPolyline{{{shift, -0.3f * f},
                                    {shift + 0.18f * w, -0.4f * f},
                                    {shift + 0.48f * w, r.descent + 0.04f * s},
                                    {shift + w, -f},
                                    {shift + w + r.width + 0.1f * s, -f}},
                                   k});
  const float r_width = r.width, r_descent = r.descent;
  append_box(box, std::move(r), shift + w + 0.05f * s, 0);
  box.ascent = std::max(box.ascent, f + k);
  box.descent = std::max(box.descent, r_descent + 0.04f * s);
  // Ends 0.06 s beyond the overbar, so whatever follows does not touch it.
  box.width = r_width + w + shift + 0.16f * s;
  return box;
}

// [3] Scripts and primes

namespace {

bool is_prime_text(std::string_view text) { return text == "′" || text == "″" || text == "‴"; }

bool is_prime_node(const Value& node) {
  const std::string* kind = node_kind(node);
  return kind && *kind == "r" && is_prime_text(node_text(node, 0));
}

struct PrimeSplit {
  std::string prime;                // empty: the superscript holds no prime
  std::optional<Value> remainder;  // what stays a superscript
};

// A prime leads the superscript either alone or as the first child of a group.
PrimeSplit split_prime(const Value* superscript) {
  if (!superscript) return {};
  if (is_prime_node(*superscript)) return {std::string(node_text(*superscript, 0)), std::nullopt};
  const std::string* kind = node_kind(*superscript);
  const Value* children = kind && *kind == "g" ? node_argument(*superscript, 0) : nullptr;
  const tq::json::Array* list = children ? children->as_array() : nullptr;
  // With no leading prime the whole superscript is the remainder; a prime further inside a group
  // stays an ordinary part of it.
  if (!list || list->empty() || !is_prime_node(list->front())) return {"", *superscript};
  PrimeSplit split{std::string(node_text(list->front(), 0)), std::nullopt};
  // A group of ′ and 2 splits into the prime ′ and a group holding 2; a group with the prime alone
  // leaves no remainder.
  if (list->size() > 1) split.remainder = make_group_node(std::vector<Value>(list->begin() + 1, list->end()));
  return split;
}

}  // namespace

MathBox layout_scripts(const MathContext& context, const Value& base, const Value* subscript,
                       const Value* superscript, MathStyle style) {
  const std::string* base_kind = node_kind(base);
  // A big operator places its own limits: the subscript becomes the lower one and the superscript
  // the upper one.
  if (base_kind && *base_kind == "L")
    return layout_big_operator(context, node_text(base, 0), subscript, superscript, style);

  const float s = style.size;
  MathBox box = layout_math_node(context, base, style);
  bool slanted = box.slanted;
  float pen = box.width;

  PrimeSplit split = split_prime(superscript);
  std::optional<Value> remaining = superscript ? std::optional<Value>(*superscript) : std::nullopt;
  if (!split.prime.empty()) {
    // Primes are set near full size right after the base, and the pen moves past them, so the
    // remaining scripts start to their right.
    MathBox prime = layout_text_run(context.fonts, split.prime, family_math, 0.92f * s, context.colour);
    const float dx = (slanted ? 0.17f : 0.04f) * s;
    const float prime_width = prime.width;
    append_box(box, std::move(prime), pen + dx, -0.06f * s);
    pen += dx + prime_width;
    remaining = std::move(split.remainder);
    if (!remaining && !subscript) {
      box.width = pen;
      box.slanted = false;
      return box;
    }
    // The prime now separates the scripts from the italic glyph, so they need no extra lean.
    slanted = false;
  }

  const MathStyle script = script_style(style);
  std::optional<MathBox> q, p;
  if (remaining) q = layout_math_node(context, *remaining, script);
  if (subscript) p = layout_math_node(context, *subscript, script);

  // u is how far the superscript is raised and v how far the subscript is lowered. Tall or deep
  // bases push them outwards; the superscript's bottom stays at least 0.25 s above the baseline,
  // and the subscript's top at most 0.55 s above it.
  float u = std::max(0.42f * s, box.ascent - 0.3f * s);
  if (q) u = std::max(u, q->descent + 0.25f * s);
  float v = std::max(0.18f * s, box.descent + 0.06f * s);
  if (p) v = std::max(v, p->ascent - 0.55f * s);
  if (p && q) {
    const float z = std::max(v, 0.25f * s);
    // Clear space between the two scripts; if it is under 0.12 s, only the subscript gives way. At
    // s = 20 with u = 8.4, a superscript descent of 3, a subscript ascent of 10 and z = 5, the gap
    // is 0.4, so v becomes 7 and the gap 2.4.
    const float gap = (u - q->descent) - (p->ascent - z);
    v = gap < 0.12f * s ? z + (0.12f * s - gap) : z;
  }

  float reach = 0;
  if (q) {
    const float dx = (slanted ? 0.06f : 0.02f) * s;
    // Both scripts start near the same pen position, so the wider one decides the width.
    reach = std::max(reach, dx + q->width);
    append_box(box, std::move(*q), pen + dx, -u);
  }
  if (p) {
    reach = std::max(reach, 0.02f * s + p->width);
    append_box(box, std::move(*p), pen + 0.02f * s, v);
  }
  box.width = pen + reach + 0.04f * s;
  box.slanted = false;
  return box;
}

// [4] Big operators

namespace {

bool is_integral(char32_t c) { return c >= U'\u222B' && c <= U'\u222F'; }

}  // namespace

MathBox layout_big_operator(const MathContext& context, std::string_view op, const Value* lower,
                            const Value* upper, MathStyle style) {
  const float s = style.size;
  const MathStyle script = script_style(style);
  std::optional<MathBox> lo, up;
  if (lower) lo = layout_math_node(context, *lower, script);
  if (upper) up = layout_math_node(context, *upper, script);

  std::u32string cps;
  // The loop has no increment of its own; next_code_point advances i.
  for (std::size_t i = 0; i < op.size();) cps.push_back(tq::text::next_code_point(op, i));

  MathBox sign;
  bool integral = false, side_limits = false;
  // Operators of several code points, such as "lim", are set as text at the plain size and carry
  // their limits above and below even outside display.
  if (cps.size() >= 2) {
    sign = layout_text_run(context.fonts, op, family_math, s, context.colour);
  } else {
    integral = cps.size() == 1 && is_integral(cps[0]);
    const float t = integral ? (style.display ? 1.75f : 1.25f) : (style.display ? 1.45f : 1.1f);
    MathBox glyph = layout_text_run(context.fonts, op, family_math, s * t, context.colour);
    const float d = (integral ? 0.93f : 0.77f) * s * t;
    const float c = (integral ? 0.26f : 0.25f) * s * t;
    // Lowers the glyph so that the middle of its assumed extent, d up and c down, lands on the
    // axis. For a display sum at s = 20, d = 22.33 and c = 7.25 give k = 1.54, hence 20.79 above
    // and 8.79 below the baseline, centred at 6.
    const float k = (d - c) / 2 - 0.3f * s;
    sign.width = glyph.width;
    append_box(sign, std::move(glyph), 0, k);
    sign.ascent = d - k;
    sign.descent = c + k;
    side_limits = integral || !style.display;
  }

  const float u = sign.width, e = sign.ascent, f = sign.descent;
  MathBox box;
  if (side_limits) {
    append_box(box, std::move(sign), 0, 0);
    float widest = 0;
    if (up) {
      widest = std::max(widest, up->width);
      const float y = -(e - 0.35f * s + std::min(up->descent, 0.1f * s));
      append_box(box, std::move(*up), u + (integral ? 0 : 0.04f * s), y);
    }
    if (lo) {
      widest = std::max(widest, lo->width);
      const float y = 0.5f * lo->ascent + f - 0.1f * s;
      // Under an integral the lower limit is drawn back to the left by 0.18 s, while the upper one
      // starts right at the sign's edge.
      append_box(box, std::move(*lo), u - (integral ? 0.18f * s : 0), y);
    }
    box.width = 0.12f * s + u + widest;
    return box;
  }

  // The widest of sign and limits sets the column in which all of them are centred.
  float g = u;
  if (up) g = std::max(g, up->width);
  if (lo) g = std::max(g, lo->width);
  append_box(box, std::move(sign), (g - u) / 2, 0);
  if (up) {
    // Leaves 0.12 s between the sign and the limit's lowest edge; the lower limit mirrors this
    // with its ascent.
    const float x = (g - up->width) / 2, y = -(e + 0.12f * s + up->descent);
    append_box(box, std::move(*up), x, y);
  }
  if (lo) {
    const float x = (g - lo->width) / 2, y = f + 0.12f * s + lo->ascent;
    append_box(box, std::move(*lo), x, y);
  }
  box.width = g + 0.1f * s;
  return box;
}

}  // namespace velkor::math

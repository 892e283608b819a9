// Sweeps of one quantity of the request: the range around its stated value, the positions to
// sample, the order in which to solve them, its name in titles, and its value written back as text.
#include <algorithm>
#include <cmath>
#include <deque>

#include "figures_sweep.h"
#include "num.h"

namespace tq {

namespace {

// The limit counts finite positions, so NaN or infinite entries in the explicit list take no
// place. The stated value may still be added on top of it.
constexpr std::size_t kMaxExplicitValues = 64;
constexpr std::int64_t kMaxStepsEachSide = 8;

// Nearest whole number, halves away from zero; NaN is 0 and the ends of the 64-bit range hold.
std::int64_t round_saturating(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // As a double this literal is 2^63, one above the largest 64-bit value. The test therefore
  // catches every result too big for the cast below, which would be undefined behaviour.
  if (r >= 9223372036854775807.0) return INT64_MAX;
  if (r <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(r);
}

}  // namespace

// The first matching rule sets the range, so a step wins over a logarithmic, wide or whole-number
// sweep. The limits then narrow it.
SweepRange sweep_range(const SweepCandidate& c) {
  const double v = c.stated;
  SweepRange r;
  if (c.step) {
    // Eight steps match kMaxStepsEachSide, so sweep_points loses steps to the limits and not to
    // this range.
    r = {v - 8 * *c.step, v + 8 * *c.step};
  } else if (c.log == 1 && v > 0) {
    // One decade each way: 50 gives 5 to 500. Zero and negative values fall through to the later
    // rules.
    r = {v / 10, 10 * v};
  } else if (c.wide) {
    const double w = v == 0 ? 3 : 2 * std::fabs(v);
    r = {v - w, v + w};
  } else if (c.integer && v >= 10) {
    r = {v - 20, v + 20};
  } else if (c.integer) {
    // At least four each side, and no crossing below zero from a value that is not negative: 3
    // gives d = 4 and the range 0 to 7, while -8 gives d = 6 and -14 to -2.
    const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    r = {v < 0 ? v - d : std::max(v - d, 0.0), v + d};
  } else if (v != 0 || std::isnan(v)) {
    // The min and max keep the ends in order for negative values: -4 gives -7 to -1.
    r = {std::min(0.25 * v, 1.75 * v), std::max(0.25 * v, 1.75 * v)};
  } else {
    r = {-1, 1};
  }
  if (c.lower && !std::isnan(*c.lower) && *c.lower > r.lo) r.lo = *c.lower;
  if (c.upper && !std::isnan(*c.upper) && *c.upper < r.hi) r.hi = *c.upper;
  // Limits can leave nothing between the ends. A whole number 3 with lower limit 10 has lo 10 and
  // hi 7, and becomes 10 to 14. The negated test also catches NaN ends.
  if (!(r.lo < r.hi)) r.hi = r.lo + (c.integer ? 4 : 1);
  return r;
}

std::vector<double> sweep_points(const SweepCandidate& c, std::size_t n) {
  const SweepRange r = sweep_range(c);
  const double v = c.stated;
  std::vector<double> out;
  if (c.values) {
    for (double x : *c.values)
      if (std::isfinite(x) && out.size() < kMaxExplicitValues) out.push_back(x);
  } else if (c.step) {
    // Half of n goes to each side: n = 9 gives four steps each way, and from 16 on the cap of
    // eight holds. With n below 2 one step each way remains.
    std::int64_t h = std::min(static_cast<std::int64_t>(n / 2), kMaxStepsEachSide);
    if (h == 0) h = 1;
    for (std::int64_t k = -h; k <= h; ++k) {
      const double x = v + static_cast<double>(k) * *c.step;
      if (x >= r.lo && x <= r.hi) out.push_back(x);
    }
  } else if (c.integer) {
    const double span = std::floor(r.hi - r.lo);
    // A span the counter cannot hold gives no whole positions.
    const std::uint64_t m = span >= 0 && span < 18446744073709551615.0 ? static_cast<std::uint64_t>(span) + 1 : 0;
    const std::uint64_t nn = std::max<std::uint64_t>(n, 1);
    // Rounds m / nn up without an addition that could overflow. For 0 to 7 and n = 5, m is 8 and
    // the stride 2, giving 0, 2, 4, 6; a stated 3 is then inserted below.
    const std::uint64_t stride = std::max<std::uint64_t>(1, m / nn + (m % nn != 0));
    const std::uint64_t count = m / stride + (m % stride != 0);
    for (std::uint64_t j = 0; j < count; ++j) out.push_back(r.lo + static_cast<double>(j * stride));
  } else if (c.log == 1 && r.lo > 0) {
    // Two points at least, since the spacing divides by n - 1. Equal ratios between neighbours
    // make 5 to 500 with n = 3 come out as 5, 50, 500.
    n = std::max<std::size_t>(n, 2);
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(r.lo * std::pow(r.hi / r.lo, static_cast<double>(i) / static_cast<double>(n - 1)));
  } else {
    n = std::max<std::size_t>(n, 2);
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(r.lo + static_cast<double>(i) * (r.hi - r.lo) / static_cast<double>(n - 1));
  }
  // The stated value is always sampled; a value that is not finite cannot be placed in order.
  if (!std::isfinite(v)) return out;
  // A computed position can miss the stated value by rounding, so a relative difference up to
  // 1e-12 counts as the same point and avoids a near duplicate.
  const double tolerance = std::max(std::fabs(v), 1e-300) * 1e-12;
  if (std::none_of(out.begin(), out.end(), [&](double p) { return std::fabs(p - v) <= tolerance; })) {
    out.push_back(v);
    std::stable_sort(out.begin(), out.end());
  }
  return out;
}

std::vector<std::size_t> sample_visit_order(std::size_t n) {
  std::vector<std::size_t> order;
  if (n == 0) return order;
  order.push_back(0);
  if (n == 1) return order;
  order.push_back(n - 1);
  // Both ends of each queued interval have already been visited. For n = 5 the order is 0, 4, 2,
  // 1, 3. Neighbouring ends have no midpoint between them, which ends the splitting.
  std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
  while (!queue.empty()) {
    const auto [a, b] = queue.front();
    queue.pop_front();
    const std::size_t m = a + (b - a) / 2;
    if (m == a || m == b) continue;
    order.push_back(m);
    queue.push_back({a, m});
    queue.push_back({m, b});
  }
  return order;
}

std::string candidate_display_name(const SweepCandidate& c) {
  if (c.text_number) return "the number in " + c.name;
  if (c.entry == 0) return c.name;
  if (c.matrix_columns) {
    // Zero columns count as one to avoid dividing by zero. Positions are shown from 1: index 4
    // with three columns is [2,2].
    const std::uint64_t cols = *c.matrix_columns == 0 ? 1 : *c.matrix_columns;
    return c.name + "[" + std::to_string(c.entry_index / cols + 1) + "," + std::to_string(c.entry_index % cols + 1) + "]";
  }
  return c.name + "[" + std::to_string(c.entry_index + 1) + "]";
}

std::string swept_value_text(const SweepCandidate& c, double x) {
  if (c.text_number) {
    const TextNumber& t = *c.text_number;
    const std::size_t start = std::min(t.start, t.text.size());
    // Clamping keeps start <= end <= size, so substr cannot throw on a span that reaches past the
    // text.
    const std::size_t end = std::clamp(t.end, start, t.text.size());
    return t.text.substr(0, start) + format_py_int(round_saturating(x)) + t.text.substr(end);
  }
  if (c.entry != 0) {
    // Works on a copy, so the candidate keeps its stated list. An index past the end changes
    // nothing.
    std::vector<double> values = c.list_values;
    if (c.entry_index < values.size()) values[c.entry_index] = x;
    const std::size_t cols = c.matrix_columns ? std::max<std::size_t>(*c.matrix_columns, 1) : 0;
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // A plain list is joined with commas; a matrix has spaces within a row and semicolons
      // between rows, as in "a b; c d" for two columns.
      if (i) out += cols == 0 ? ", " : (i % cols == 0 ? "; " : " ");
      out += format_py_float(values[i]);
    }
    return out;
  }
  if (c.integer) return format_py_int(round_saturating(x));
  if (c.typed_unit.empty()) return format_py_float(x);
  return format_py_float(x) + " " + c.typed_unit;
}

}  // namespace tq

// The complex roots figure: the answer's complex results as marked points in the complex plane,
// the lines they trace while the strongest swept quantity runs across its range, and a dashed unit
// circle when the answer speaks of a radius.
#include <algorithm>
#include <cmath>

#include "figures_complex.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// Complex results beyond the fourth, in output order, get neither a marker nor a line.
constexpr std::size_t kMaxRoots = 4;
constexpr std::size_t kMaxSweepCount = 31;

// Only the presence of both keys is tested. Whether the parts can be read is decided later by
// complex_input_parts, so a name can pass here and still have no base root.
bool is_complex_object(const json::Value& v) {
  const json::Object* obj = v.as_object();
  return obj && obj->contains("re") && obj->contains("im");
}

// One solved sweep position. The x is kept because positions are solved out of order and must be
// sorted before the lines are built.
struct ComplexSample {
  double x = 0;
  std::vector<std::optional<ComplexParts>> roots;  // one per root name
};

}  // namespace

std::string complex_roots_figure(const std::vector<RootTrack>& tracks, const std::vector<BaseRoot>& roots,
                                 bool unit_circle, std::string_view note) {
  std::vector<double> xs, ys;
  for (const RootTrack& t : tracks)
    for (const ComplexParts& z : t.points) {
      xs.push_back(z.re);
      ys.push_back(z.im);
    }
  for (const BaseRoot& r : roots) {
    xs.push_back(r.value.re);
    ys.push_back(r.value.im);
  }
  // The origin always counts, so the two lists are never empty, even with no tracks and no roots.
  xs.push_back(0);
  ys.push_back(0);
  if (unit_circle) {
    // The corners (-1, -1) and (1, 1) make the ranges take in the whole circle, even when every
    // root lies close to the origin.
    xs.insert(xs.end(), {-1, 1});
    ys.insert(ys.end(), {-1, 1});
  }
  const auto [xr, yr] = square_plot_ranges(xs, ys);
  // The vertical axis runs from 278 to 44 because SVG y grows downwards. The clip rectangle below
  // repeats this area as numbers, 504 - 96 = 408 wide and 278 - 44 = 234 high, so the two must
  // change together.
  const ChartAxis xa{xr.lo, xr.hi, 96, 504, false};
  const ChartAxis ya{yr.lo, yr.hi, 278, 44, false};

  std::string body;
  draw_axes(body, xa, ya, "Real part", "Imaginary part", note);
  body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath><g clip-path=\"url(#CLIPID)\">";
  // The radius is the pixel distance from 0 to 1 on the horizontal axis alone. It fits the
  // vertical axis only while both axes have the same number of pixels per unit.
  if (unit_circle)
    body += "<circle class=\"tqp-c4\" stroke-dasharray=\"5 4\" cx=\"" + svg_num(axis_pixel(xa, 0)) + "\" cy=\"" +
            svg_num(axis_pixel(ya, 0)) + "\" r=\"" + svg_num(std::fabs(axis_pixel(xa, 1) - axis_pixel(xa, 0))) + "\"/>";
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    std::vector<ChartPoint> points;
    for (const ComplexParts& z : tracks[i].points) points.push_back({true, z.re, z.im});
    const std::string data = series_path_data(points, xa, ya);
    // A track with no path data is skipped, but i still advances, so the later tracks keep their
    // own colour class.
    if (!data.empty()) body += "<path class=\"" + std::string(cycle_class(kCurveClasses, i)) + "\" d=\"" + data + "\"/>";
  }
  // The clip group ends before the markers, so a marker or label near the edge of the plot is not
  // cut off.
  body += "</g>";
  for (std::size_t k = 0; k < roots.size(); ++k) {
    const double X = axis_pixel(xa, roots[k].value.re);
    const double Y = axis_pixel(ya, roots[k].value.im);
    // Each label sits 16 pixels lower against its marker than the one before: offsets -8, 8, 24
    // and 40 for k from 0 to 3. Roots at the same point therefore still get separate labels.
    body += "<circle class=\"tqp-m\" cx=\"" + svg_num(X) + "\" cy=\"" + svg_num(Y) + "\" r=\"6\"/><text class=\"tqp-mt\" x=\"" +
            svg_num(X + 9) + "\" y=\"" + svg_num(Y - 8 + 16 * static_cast<double>(k)) + "\">" +
            xml_escape(roots[k].name + " = " + complex_text(roots[k].value)) + "</text>";
  }
  return body;
}

std::optional<FigureDraft> complex_figure(const GenericFigureData& data, const FigureSampler& sampler,
                                          const SweepCandidate* candidate) {
  std::vector<std::string> names;
  for (const OutputEntry& e : data.outputs)
    if (names.size() < kMaxRoots && is_complex_object(e.value)) names.push_back(e.name);
  if (names.empty()) return std::nullopt;

  std::vector<BaseRoot> roots;
  std::vector<RootTrack> tracks;
  for (const std::string& name : names) {
    if (const OutputEntry* e = find_output_entry(data.outputs, name))
      if (const auto z = complex_input_parts(e->value)) roots.push_back({name, *z});
    // A track is added even when the base value could not be read, so tracks[i] always belongs to
    // names[i]. The roots list may be shorter and must not be indexed that way.
    tracks.push_back({name, {}});
  }

  if (candidate) {
    const std::uint64_t n = sampler.evaluations_left();
    // Takes up to 9 samples, or 30% of the evaluations left if that is more. With 20 left it is 9,
    // with 60 left 18, and with 200 left 60, which the cap below cuts to 31.
    std::uint64_t p = std::max<std::uint64_t>(std::min<std::uint64_t>(n, 9), static_cast<std::uint64_t>(std::floor(0.3 * static_cast<double>(n))));
    if (p < 3) p = 2;
    p = std::min<std::uint64_t>(p, kMaxSweepCount);
    const std::vector<double> positions = sweep_points(*candidate, static_cast<std::size_t>(p));
    std::vector<ComplexSample> samples;
    for (std::size_t index : sample_visit_order(positions.size())) {
      // Stopping here keeps the samples already solved, and the figure is drawn from those.
      if (sampler.refuses()) break;
      const double x = positions[index];
      const auto outputs = sampler.solve({{candidate->name, swept_value_text(*candidate, x)}});
      if (!outputs) continue;
      ComplexSample s{x, {}};
      for (const std::string& name : names) {
        const OutputEntry* e = find_output_entry(*outputs, name);
        // A missing root is stored as an empty slot, because the loop that fills the tracks reads
        // s.roots[i] by name index.
        s.roots.push_back(e ? complex_input_parts(e->value) : std::nullopt);
      }
      samples.push_back(std::move(s));
    }
    std::stable_sort(samples.begin(), samples.end(), [](const ComplexSample& a, const ComplexSample& b) { return a.x < b.x; });
    for (const ComplexSample& s : samples)
      for (std::size_t i = 0; i < names.size(); ++i)
        if (s.roots[i]) tracks[i].points.push_back(*s.roots[i]);
  }

  // The circle is asked for by a result whose label contains the lower-case word radius, or whose
  // name is exactly that.
  const bool unit_circle = std::any_of(data.outputs.begin(), data.outputs.end(), [](const OutputEntry& e) {
    return e.label.find("radius") != std::string::npos || e.name == "radius";
  });

  FigureDraft draft;
  draft.body = complex_roots_figure(tracks, roots, unit_circle, data.marker_note);
  draft.title = candidate ? "The roots in the complex plane as " + candidate_display_name(*candidate) + " varies"
                          : "The roots in the complex plane";
  std::vector<std::string> items;
  for (const BaseRoot& r : roots) items.push_back(r.name + " = " + complex_text(r.value));
  draft.caption = "Your inputs give " + text::join(items, ", ") + ".";
  if (candidate) {
    const SweepRange range = sweep_range(*candidate);
    draft.caption += " The lines trace each root as " + candidate_display_name(*candidate) + " runs from " +
                     format_significant(range.lo, 4) + " to " + format_significant(range.hi, 4) +
                     " (the other inputs as entered).";
  }
  if (unit_circle) draft.caption += " Dashed: the unit circle.";
  return draft;
}

}  // namespace tq

// Figure images. The cleaning bounds what the SVG reader sees (a coordinate of 5e9 would stall
// the rasteriser), and the pixel size is capped so a huge scale crops instead of allocating.
#include "figure_images.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "figures_pipeline.h"
#include "fonts_svg.h"
#include "json.h"
#include "raster_pool.h"

namespace velkor {

namespace {

constexpr double kNumberClamp = 100000;
// The clipping box lies beyond this threshold on every side, so a polyline returned as written
// would not have been cut by the box either.
constexpr double kPathThreshold = 3000;
constexpr double kBoxLeft = -4000, kBoxRight = 4520, kBoxTop = -4000, kBoxBottom = 4340;

// Names are compared whole. The scan counts '-' as part of a name, so "stroke-width" is not taken
// for "width".
constexpr std::array<std::string_view, 15> kNumericAttributes = {
    "d", "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool name_char(char c) { return ascii_letter(c) || decimal_digit(c) || c == '-' || c == '_'; }

// The whole text as a double (the C reader: overflow gives infinity); none when it does not read.
std::optional<double> read_double(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use: "1.2.3" leaves ".3" unread and so gives
  // none rather than 1.2.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// [1] Path clipping

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// One command letter with the numbers up to the next letter: "M0,0 10,10" is a single segment
// holding four numbers.
struct Segment {
  char command = 0;
  std::vector<double> numbers;
};

struct ParsedPath {
  std::vector<Segment> segments;
  bool qualifies = true;
};

// Gathers each number in `pending` until a letter, a blank, a comma or a new minus ends it. A part
// that does not fit only clears `qualifies`; clean_svg_path then goes back to the original text,
// so a half-read path is not written out.
ParsedPath parse_path(std::string_view value) {
  ParsedPath path;
  std::string pending;
  auto end_number = [&] {
    if (pending.empty()) return;
    const auto number = read_double(pending);
    pending.clear();
    // A number before the first command has no segment to go to, and back() on an empty vector
    // would be undefined.
    if (!number || !std::isfinite(*number) || path.segments.empty()) {
      path.qualifies = false;
      return;
    }
    path.segments.back().numbers.push_back(*number);
  };
  for (char c : value) {
    if (ascii_letter(c) && c != 'e' && c != 'E') {
      end_number();
      path.segments.push_back({c, {}});
    } else if (c == ' ' || c == ',') {
      // Empty `pending` is ignored by end_number, so ", " between two numbers counts as one
      // separator.
      end_number();
    } else if (c == '-' && !(pending.ends_with('e') || pending.ends_with('E'))) {
      // A minus inside an exponent stays; anywhere else it begins the next number: "10-5" is 10
      // and -5, "1e-5" is one number.
      end_number();
      pending = "-";
    } else {
      pending += c;
    }
  }
  end_number();
  // Only absolute M and L with complete pairs can be clipped as straight lines. A curve, a
  // relative command or a closing Z disqualifies the whole path.
  for (const Segment& segment : path.segments)
    if ((segment.command != 'M' && segment.command != 'L') || segment.numbers.size() % 2 != 0) path.qualifies = false;
  return path;
}

bool inside_box(Point p) { return p.x >= kBoxLeft && p.x <= kBoxRight && p.y >= kBoxTop && p.y <= kBoxBottom; }

// Parametric clipping of a -> b, one boundary at a time: left, right, top, bottom.
std::optional<std::pair<Point, Point>> clip_line(Point a, Point b) {
  // Points on the line are a + t(b - a) with t from 0 to 1. A negative p means the boundary is
  // being entered and may raise t0; a positive p means it is being left and may lower t1. From
  // (0,0) to (9040,0) the right edge gives 4520 / 9040 = 0.5, so the visible end is (4520,0).
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - kBoxLeft, kBoxRight - a.x, a.y - kBoxTop, kBoxBottom - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // A line parallel to this boundary is either wholly outside it or not limited by it, and there
    // is no p to divide by.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return std::nullopt;
  }
  return std::pair{Point{a.x + t0 * dx, a.y + t0 * dy}, Point{a.x + t1 * dx, a.y + t1 * dy}};
}

void write_point(std::string& out, char command, Point p) {
  out += command;
  out += format_trimmed_float(p.x);
  out += ',';
  out += format_trimmed_float(p.y);
  out += ' ';
}

// `pen` is the last point written and `previous` the last point read; they part once a line is
// cut. A path wholly outside the box gives an empty string.
std::string clipped_polyline(const ParsedPath& path) {
  std::string out;
  bool pen_down = false;
  Point pen;
  std::optional<Point> previous;
  for (const Segment& segment : path.segments) {
    for (std::size_t i = 0; i + 1 < segment.numbers.size(); i += 2) {
      const Point point{segment.numbers[i], segment.numbers[i + 1]};
      // Further pairs in an M segment are lines, as in SVG. An L with no point before it is taken
      // as a start.
      const bool line_point = i > 0 || (segment.command == 'L' && previous);
      if (!line_point) {
        pen_down = false;
        if (inside_box(point)) {
          write_point(out, 'M', point);
          pen_down = true;
          pen = point;
        }
      } else if (auto visible = clip_line(*previous, point)) {
        // A new M is needed where the visible piece does not begin at the pen, as when the path
        // comes back into the box at another place.
        if (!(pen_down && pen == visible->first)) write_point(out, 'M', visible->first);
        write_point(out, 'L', visible->second);
        pen_down = true;
        pen = visible->second;
      }
      // Kept uncut even when outside the box, so that the next line has its true slope.
      previous = point;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

// [2] Drawing

std::uint32_t pixel_side(double scaled) {
  const double side = std::ceil(scaled);
  std::uint32_t pixels = 0;
  // Converting a double too large for the integer type is undefined, so the bound is tested first.
  // Zero, negative and NaN sides stay 0 and end as 1 pixel; 1040.4 becomes 1041 and 6000 becomes
  // 4096.
  if (side > 0) pixels = side >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(side);
  return std::clamp<std::uint32_t>(pixels, 1, kLargestImageSide);
}

std::string text_member(const tq::json::Value& object, std::string_view key) {
  const tq::json::Value* value = object.get(key);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

}  // namespace

std::string format_trimmed_float(double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text(buffer);
  // Zeros go only from behind a point: "100000.00" loses two and stops at the point, so the zeros
  // of 100000 survive.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text.empty() || text == "-") return "0";
  return text;
}

void clamp_svg_number(std::string& number, std::string& out) {
  if (number.empty()) return;
  const auto value = read_double(number);
  // Text that does not read, or a value within the limit, is copied exactly as written. "5e9"
  // becomes 100000, while "1e999" overflows to infinity and becomes 0.
  if (!value || std::fabs(*value) <= kNumberClamp) out += number;
  else if (std::isinf(*value)) out += '0';
  else out += format_trimmed_float(std::clamp(*value, -kNumberClamp, kNumberClamp));
  number.clear();
}

std::string clean_svg_points(std::string_view value) {
  std::string out, pending;
  for (char c : value) {
    if (decimal_digit(c) || c == '.') {
      pending += c;
    } else if (c == 'e' || c == 'E') {
      if (pending.empty()) out += c;
      else pending += c;
    } else if (c == '+' || c == '-') {
      if (pending.empty() || pending.ends_with('e') || pending.ends_with('E')) {
        pending += c;
      } else {
        // The sign goes straight to the output and the digits after it are clamped without it,
        // which works because the limit is symmetric: "10-5e9" becomes "10-100000".
        clamp_svg_number(pending, out);
        out += c;
      }
    } else {
      clamp_svg_number(pending, out);
      out += c;
    }
  }
  // The last number has no character after it to end it.
  clamp_svg_number(pending, out);
  return out;
}

std::string clean_svg_path(std::string_view value) {
  if (value.empty()) return {};
  const ParsedPath path = parse_path(value);
  if (!path.qualifies) return clean_svg_points(value);
  const bool within = std::all_of(path.segments.begin(), path.segments.end(), [](const Segment& segment) {
    return std::all_of(segment.numbers.begin(), segment.numbers.end(),
                       [](double n) { return std::fabs(n) <= kPathThreshold; });
  });
  // A path of ordinary size keeps its text byte for byte, without a rounding to two decimals.
  if (within) return std::string(value);
  return clipped_polyline(path);
}

std::string clean_svg_numbers(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t equals = svg.find("=\"", position);
    if (equals == std::string_view::npos) break;
    std::size_t name_start = equals;
    while (name_start > position && name_char(svg[name_start - 1])) --name_start;
    const std::size_t value_start = equals + 2;
    // With no closing quote the rest of the text is appended unchanged after the loop.
    const std::size_t close = svg.find('"', value_start);
    if (close == std::string_view::npos) break;
    const std::string_view name = svg.substr(name_start, equals - name_start);
    const std::string_view value = svg.substr(value_start, close - value_start);
    const bool numeric = std::find(kNumericAttributes.begin(), kNumericAttributes.end(), name) != kNumericAttributes.end();
    // Only a plain space before the name counts, so a prefixed name such as "a:x" keeps its value
    // as written.
    const bool after_blank = name_start > 0 && svg[name_start - 1] == ' ';
    out.append(svg.substr(position, value_start - position));
    if (numeric && after_blank) out += name == "d" ? clean_svg_path(value) : clean_svg_points(value);
    else out.append(value);
    out += '"';
    position = close + 1;
  }
  out.append(svg.substr(position));
  return out;
}

std::string lighten_figure_greys(std::string text) {
  static constexpr std::pair<std::string_view, std::string_view> kSwaps[] = {
      {"#85828f", "#b4b1bf"}, {"#7f7c8a", "#b9b6c4"}, {"#8a8794", "#a19eac"}};
  for (const auto& [from, to] : kSwaps) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
      text.replace(at, from.size(), to);
      // No replacement is itself one of the greys searched for, so the order of the swaps does not
      // matter and a second run changes nothing.
      at += to.size();
    }
  }
  return text;
}

std::optional<RasterImage> render_figure_svg(std::string_view svg, bool dark, float scale) {
  // NaN, infinite, zero and negative scales all stop here, before a pixel size is derived from
  // them.
  if (svg.empty() || !(std::isfinite(scale) && scale > 0)) return std::nullopt;
  std::string cleaned = clean_svg_numbers(svg);
  if (dark) cleaned = lighten_figure_greys(std::move(cleaned));

  // The pixel size comes from the natural size as the image keeps it, so that drawing the same
  // image again at its own scale gives the same pixels.
  const SvgCanvasRule capped = [scale](const SvgNaturalSize& natural) -> std::variant<SvgCanvas, std::string> {
    if (!natural.known) return std::string("the SVG has no size");
    const float width = static_cast<float>(natural.width), height = static_cast<float>(natural.height);
    // Only the pixel sides are capped; the scale is passed on unchanged. A width of 3000 at scale
    // 2 asks for 6000 pixels and gets 4096.
    return SvgCanvas{pixel_side(static_cast<double>(scale) * width), pixel_side(static_cast<double>(scale) * height),
                     scale, natural.width, natural.height};
  };
  std::variant<SvgImage, std::string> drawn = draw_svg(cleaned, dejavu_fonts(), capped, SvgAlpha::straight);
  auto* svg_image = std::get_if<SvgImage>(&drawn);
  if (!svg_image) return std::nullopt;
  RasterImage image;
  image.natural_width = static_cast<float>(svg_image->natural_width);
  image.natural_height = static_cast<float>(svg_image->natural_height);
  image.width = svg_image->width;
  image.height = svg_image->height;
  image.pixels = std::move(svg_image->rgba);
  return image;
}

std::vector<FigureImage> answer_figures(SubjectModelAccessor model, std::string_view request_text, bool dark,
                                        float scale) {
  const tq::SubjectModel& subject = model();
  // The engine looks the answer up by this text, so it must be the request that was solved.
  auto parsed = tq::json::parse(tq::figures_for_request(subject, request_text));
  std::vector<FigureImage> figures;
  if (!parsed.ok()) return figures;
  const auto* array = parsed.value->as_array();
  if (!array) return figures;
  std::vector<std::string> svgs;
  for (const tq::json::Value& element : *array) {
    figures.push_back(FigureImage{text_member(element, "slug"), text_member(element, "title"),
                                  text_member(element, "caption"), text_member(element, "svg"), nullptr,
                                  text_member(element, "kind")});
    // A copy, because the figure keeps its own SVG for later redraws.
    svgs.push_back(figures.back().svg);
  }
  // Drawn side by side: the answer waits for its slowest figure, not for the sum of them.
  std::vector<std::optional<RasterImage>> images = render_figures_side_by_side(svgs, dark, scale);
  // Images are matched to figures by index. One that failed to draw keeps its place in the list
  // with a null image.
  for (std::size_t i = 0; i < figures.size(); ++i)
    if (images[i]) figures[i].image = std::make_shared<const RasterImage>(std::move(*images[i]));
  return figures;
}

}  // namespace velkor

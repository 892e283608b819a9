// Figure images: the figures of a solved computation fetched from the engine and turned into
// pixels, and one figure drawn again at another size. An SVG is cleaned before it is read: huge
// coordinates are clamped, long polylines clipped to a margin around the figure, and in the dark
// theme three greys of the shared figure style are lightened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {
struct SubjectModel;
}

namespace velkor {

// Straight (not premultiplied) RGBA, rows top to bottom, transparent where nothing is drawn.
struct RasterImage {
  std::vector<std::uint8_t> pixels;
  float natural_width = 0, natural_height = 0;  // SVG user units, after cleaning
  std::uint32_t width = 0, height = 0;          // pixels
};

struct FigureImage {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;  // as the engine gave it, so that it can be drawn again at another size
  std::shared_ptr<const RasterImage> image;  // absent when the SVG did not rasterise
  std::string kind;                          // the figure's "kind", as the engine named it
};

inline constexpr std::uint32_t kLargestImageSide = 4096;

using SubjectModelAccessor = const tq::SubjectModel& (*)();

// Runs on the thread that computed the answer: the engine's figure entry finds it in that
// thread's cache.
std::vector<FigureImage> answer_figures(SubjectModelAccessor model, std::string_view request_text, bool dark,
                                        float scale);

// `scale` is pixels per SVG user unit.
std::optional<RasterImage> render_figure_svg(std::string_view svg, bool dark, float scale);

// The whole document with the numbers of its numeric attributes cleaned.
std::string clean_svg_numbers(std::string_view svg);
// The dark theme's lighter greys in place of the figure style's.
std::string lighten_figure_greys(std::string text);
// A "d" value: an M/L polyline with a coordinate beyond 3000 is clipped to the margin box; any
// other path has its numbers clamped.
std::string clean_svg_path(std::string_view value);
// Every number of an attribute value limited to -100000..100000.
std::string clean_svg_points(std::string_view value);
// Appends the cleaned number to `out` and empties `number`.
void clamp_svg_number(std::string& number, std::string& out);
// Two decimals without trailing zeros or point: 12.5, 3, 100000, -0.
std::string format_trimmed_float(double value);

}  // namespace velkor

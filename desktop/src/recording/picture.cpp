// The recording's painter over cairo. Frames are RGBA in memory (what ffmpeg and PNG take);
// cairo wants native-endian ARGB, which on this little-endian machine is the same bytes with red
// and blue swapped, so a session swaps them on the way in and out.
#include "picture.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "whole_file.h"

namespace velkor {

namespace {

void swap_red_blue(std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i + 3 < size; i += 4) std::swap(bytes[i], bytes[i + 2]);
}

bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

void set_colour(cairo_t* cr, PaintColour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void polygon_path(cairo_t* cr, const std::vector<PathPoint>& points) {
  cairo_new_path(cr);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, points[i].x, points[i].y);
    else
      cairo_line_to(cr, points[i].x, points[i].y);
  }
  cairo_close_path(cr);
}

bool polygon_finite(const std::vector<PathPoint>& points) {
  if (points.size() < 2) return false;
  for (const PathPoint& p : points)
    if (!finite({p.x, p.y})) return false;
  return true;
}

}  // namespace

PaintColour colour_from_hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

struct Painter::State {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width, height;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

Painter::Painter(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
    : state_(new State{std::move(rgba), width, height}) {
  State& s = *state_;
  s.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  swap_red_blue(s.rgba.data(), s.rgba.size());
  s.surface = cairo_image_surface_create_for_data(s.rgba.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                  static_cast<int>(height), static_cast<int>(width) * 4);
  s.cr = cairo_create(s.surface);
  cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_miter_limit(s.cr, 4.0);
  cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_BUTT);
}

Painter::~Painter() {
  if (state_->cr) cairo_destroy(state_->cr);
  if (state_->surface) cairo_surface_destroy(state_->surface);
  delete state_;
}

void Painter::stroke_rounded_rect(float l, float t, float w, float h, float r, PaintColour colour, float line_width) {
  if (!finite({l, t, w, h, r, line_width})) return;
  cairo_t* cr = state_->cr;
  // Each quarter circle is one cubic whose control points lie 0.5522848 r along its tangents.
  const double k = 0.5522848 * r;
  const double R = l + w, B = t + h;
  cairo_new_path(cr);
  cairo_move_to(cr, l + r, t);
  cairo_line_to(cr, R - r, t);
  cairo_curve_to(cr, R - r + k, t, R, t + r - k, R, t + r);
  cairo_line_to(cr, R, B - r);
  cairo_curve_to(cr, R, B - r + k, R - r + k, B, R - r, B);
  cairo_line_to(cr, l + r, B);
  cairo_curve_to(cr, l + r - k, B, l, B - r + k, l, B - r);
  cairo_line_to(cr, l, t + r);
  cairo_curve_to(cr, l, t + r - k, l + r - k, t, l + r, t);
  cairo_close_path(cr);
  set_colour(cr, colour);
  cairo_set_line_width(cr, line_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

void Painter::stroke_circle(float cx, float cy, float radius, PaintColour colour, float line_width) {
  if (!finite({cx - radius, cy - radius, 2 * radius, line_width}) || radius < 0) return;
  cairo_t* cr = state_->cr;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_close_path(cr);
  set_colour(cr, colour);
  cairo_set_line_width(cr, line_width);
  cairo_stroke(cr);
}

void Painter::fill_polygon(const std::vector<PathPoint>& points, PaintColour colour) {
  if (!polygon_finite(points)) return;
  polygon_path(state_->cr, points);
  set_colour(state_->cr, colour);
  cairo_fill(state_->cr);
}

void Painter::stroke_polygon(const std::vector<PathPoint>& points, PaintColour colour, float line_width,
                             LineJoin join) {
  if (!polygon_finite(points) || !std::isfinite(line_width)) return;
  cairo_t* cr = state_->cr;
  polygon_path(cr, points);
  set_colour(cr, colour);
  cairo_set_line_width(cr, line_width);
  cairo_set_line_join(cr, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

void Painter::draw_picture(const FramePicture& picture, int x, int y, double opacity) {
  if (picture.width == 0 || picture.height == 0 || !(opacity > 0)) return;
  if (picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) return;
  std::vector<std::uint8_t> argb(picture.rgba.begin(),
                                 picture.rgba.begin() + static_cast<std::ptrdiff_t>(picture.width) * picture.height * 4);
  swap_red_blue(argb.data(), argb.size());
  cairo_surface_t* source =
      cairo_image_surface_create_for_data(argb.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(picture.width),
                                          static_cast<int>(picture.height), static_cast<int>(picture.width) * 4);
  cairo_t* cr = state_->cr;
  cairo_set_source_surface(cr, source, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(cr, std::min(opacity, 1.0));
  cairo_set_source_rgb(cr, 0, 0, 0);  // lets go of the source before it is destroyed
  cairo_surface_destroy(source);
}

std::vector<std::uint8_t> Painter::finish() {
  State& s = *state_;
  cairo_destroy(s.cr);
  s.cr = nullptr;
  cairo_surface_flush(s.surface);
  cairo_surface_destroy(s.surface);
  s.surface = nullptr;
  swap_red_blue(s.rgba.data(), s.rgba.size());
  return std::move(s.rgba);
}

FramePicture black_picture(std::uint32_t width, std::uint32_t height) {
  FramePicture p{std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0), width, height};
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

std::uint64_t pixel_digest(const std::uint8_t* bytes, std::size_t size) {
  constexpr std::uint64_t prime = 0x100000001b3ull;
  std::uint64_t h = static_cast<std::uint64_t>(size) ^ 0x9e3779b97f4a7c15ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);  // little-endian machine: the word as the bytes give it
    const std::uint64_t mixed = (h ^ word) * prime;
    h = (mixed << 23) | (mixed >> 41);
  }
  for (; i < size; ++i) h = (h ^ bytes[i]) * prime;
  return h;
}

namespace {

cairo_status_t append_chunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// The picture is encoded in memory and written whole, so a full disk never leaves a PNG that does
// not decode, nor destroys a good one that was there.
std::optional<std::string> write_png(const std::string& path, const std::uint8_t* rgba, std::uint32_t width,
                                     std::uint32_t height) {
  std::vector<std::uint8_t> argb(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  swap_red_blue(argb.data(), argb.size());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      argb.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * 4);
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append_chunk, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::string(cairo_status_to_string(status));
  return tq::write_whole_file(path, png);
}

}  // namespace velkor

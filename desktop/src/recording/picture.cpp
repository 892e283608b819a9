// The recording's painter over cairo. Frames are RGBA in memory (what ffmpeg and PNG take);
// cairo wants native-endian ARGB, which on this little-endian machine is the same bytes with red
// and blue swapped, so a session swaps them on the way in and out.
#include "picture.h"

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// What the encoder says when it fails, kept for the caller.
struct PngOutput {
  std::string bytes;
  char error[200] = "";
};

void append_png(png_structp png, png_bytep data, png_size_t length) {
  // No exception may pass through the encoder: a failure is reported its own way.
  bool stored = true;
  try {
    static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "not enough memory for the picture");
}

void flush_png(png_structp) {}

[[noreturn]] void fail_png(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
  std::snprintf(out->error, sizeof out->error, "%s", message ? message : "the PNG encoder failed");
  png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

// The bytes of a row as the file holds them: colours of a premultiplied pixel divided by its
// alpha (the frames of the painter are premultiplied), a fully transparent pixel all zero. An
// opaque pixel stays as it is.
const std::uint8_t* straight_row(const std::uint8_t* row, std::uint32_t width, std::uint8_t* scratch) {
  bool opaque = true;
  for (std::uint32_t x = 0; x < width && opaque; ++x) opaque = row[x * 4 + 3] == 255;
  if (opaque) return row;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t* in = row + x * 4;
    std::uint8_t* out = scratch + x * 4;
    const unsigned alpha = in[3];
    for (int c = 0; c < 3; ++c) out[c] = alpha == 0 ? 0 : static_cast<std::uint8_t>((in[c] * 255u + alpha / 2) / alpha);
    out[3] = static_cast<std::uint8_t>(alpha);
  }
  return scratch;
}

// [PNG] The image data is one zlib stream, compressed in bands of rows on threads of their own.
// Each band is a raw deflate stream that ends on a byte boundary (a sync flush; the last one
// finishes), and starts afresh, so the bands joined in order behind the zlib header and ahead
// of the checksum of the whole are one stream that every decoder reads.

constexpr int kPngLevel = 3;
// An 8 KB window reaches the row above in pictures up to 2000 pixels wide; with it, four bands
// together take no more memory than one stream with the defaults.
constexpr int kPngWindowBits = 13;
constexpr int kPngMemLevel = 6;
constexpr std::uint32_t kRowsPerBandAtLeast = 128;
constexpr unsigned kMostBands = 4;

struct PngBand {
  std::uint32_t first_row = 0, rows = 0;
  std::string bytes;      // compressed, the first `used` of them
  std::size_t used = 0;
  uLong adler = 1;        // of the band's uncompressed bytes
  uLong length = 0;       // uncompressed bytes
  bool ok = false;
};

bool deflate_into(z_stream& z, PngBand& band, int flush) {
  for (;;) {
    if (band.bytes.size() - band.used < 4096)
      band.bytes.resize(std::max<std::size_t>(2 * band.bytes.size(), 64 * 1024));
    z.next_out = reinterpret_cast<Bytef*>(band.bytes.data() + band.used);
    z.avail_out = static_cast<uInt>(band.bytes.size() - band.used);
    const int status = deflate(&z, flush);
    band.used = band.bytes.size() - z.avail_out;
    if (status == Z_STREAM_ERROR) return false;
    // Room left over means the input is taken and the flush done.
    if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_out != 0) return true;
  }
}

// Every row of the band with its filter byte (none), as the file holds it.
void compress_band(PngBand& band, const std::uint8_t* rgba, std::uint32_t width, bool last) {
  z_stream z{};
  if (deflateInit2(&z, kPngLevel, Z_DEFLATED, -kPngWindowBits, kPngMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return;
  const std::size_t stride = std::size_t{width} * 4;
  std::vector<std::uint8_t> scratch(stride);
  static const Bytef no_filter = 0;
  band.ok = true;
  for (std::uint32_t y = band.first_row; y < band.first_row + band.rows && band.ok; ++y) {
    const std::uint8_t* row = straight_row(rgba + y * stride, width, scratch.data());
    band.adler = adler32(band.adler, &no_filter, 1);
    band.adler = adler32(band.adler, row, static_cast<uInt>(stride));
    band.length += 1 + stride;
    z.next_in = const_cast<Bytef*>(&no_filter);
    z.avail_in = 1;
    band.ok = deflate_into(z, band, Z_NO_FLUSH);
    z.next_in = const_cast<Bytef*>(row);
    z.avail_in = static_cast<uInt>(stride);
    band.ok = band.ok && deflate_into(z, band, Z_NO_FLUSH);
  }
  band.ok = band.ok && deflate_into(z, band, last ? Z_FINISH : Z_SYNC_FLUSH);
  deflateEnd(&z);
  band.bytes.resize(band.used);
}

// The zlib stream of the image data; empty when the compressor failed.
std::string compress_image(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::uint32_t count = std::clamp<std::uint32_t>(height / kRowsPerBandAtLeast, 1, std::min(kMostBands, cores));
  std::vector<PngBand> bands(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    bands[i].first_row = static_cast<std::uint32_t>(std::uint64_t{height} * i / count);
    bands[i].rows = static_cast<std::uint32_t>(std::uint64_t{height} * (i + 1) / count) - bands[i].first_row;
  }
  std::vector<std::thread> helpers;
  try {
    for (std::uint32_t i = 1; i < count; ++i)
      helpers.emplace_back(compress_band, std::ref(bands[i]), rgba, width, i + 1 == count);
  } catch (const std::system_error&) {
    // Bands without a thread of their own are compressed here.
  }
  for (std::uint32_t i = static_cast<std::uint32_t>(helpers.size()) + 1; i < count; ++i)
    compress_band(bands[i], rgba, width, i + 1 == count);
  compress_band(bands[0], rgba, width, count == 1);
  for (std::thread& helper : helpers) helper.join();

  std::string stream = {'\x78', '\x5e'};  // deflate with a 32 KB window at most, a fast level
  uLong adler = 1;
  for (PngBand& band : bands) {
    if (!band.ok) return {};
    stream += band.bytes;
    band.bytes = std::string();
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
  return stream;
}

// Nothing in here may need destroying: a failure jumps out of the encoder past it.
bool encode_png(PngOutput& out, const std::string& image_data, std::uint32_t width, std::uint32_t height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, fail_png, ignore_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, append_png, flush_png);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), reinterpret_cast<png_const_bytep>(image_data.data()),
                  image_data.size());
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The picture is encoded in memory and written whole, so a full disk never leaves a PNG that does
// not decode, nor destroys a good one that was there. Rows are read where they lie: no copy of
// the picture is made.
std::optional<std::string> write_png(const std::string& path, const std::uint8_t* rgba, std::uint32_t width,
                                     std::uint32_t height) {
  if (width == 0 || height == 0) return std::string("the picture has no pixels");
  const std::string image_data = compress_image(rgba, width, height);
  if (image_data.empty()) return std::string("the PNG encoder could not compress the picture");
  PngOutput out;
  out.bytes.reserve(image_data.size() + 128);
  if (!encode_png(out, image_data, width, height))
    return std::string(out.error[0] ? out.error : "the PNG encoder could not start");
  return tq::write_whole_file(path, out.bytes);
}

}  // namespace velkor

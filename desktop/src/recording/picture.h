// Pictures of the recording (RGBA bytes, premultiplied) and the painter that draws on them:
// anti-aliased paths through cairo, and one picture laid over another with an opacity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkor {

// 8-bit RGBA, rows top to bottom, colour premultiplied by alpha; width × height × 4 bytes.
struct FramePicture {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const FramePicture&) const = default;
};

struct PathPoint {
  float x = 0, y = 0;
};

// A straight colour with an alpha in 0 … 1.
struct PaintColour {
  double r = 0, g = 0, b = 0, a = 1;
};
PaintColour colour_from_hex(std::uint32_t rgb, double alpha = 1.0);

enum class LineJoin { Miter, Round };

// One drawing session over a frame's bytes: the frame is taken in, painted, and handed back.
// Every operation skips silently what cannot be drawn (shapes that are not finite).
class Painter {
 public:
  Painter(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Rounded corners are quarter circles, each one cubic curve.
  void stroke_rounded_rect(float left, float top, float width, float height, float radius, PaintColour colour,
                           float line_width);
  void stroke_circle(float cx, float cy, float radius, PaintColour colour, float line_width);
  void fill_polygon(const std::vector<PathPoint>& points, PaintColour colour);
  void stroke_polygon(const std::vector<PathPoint>& points, PaintColour colour, float line_width, LineJoin join);
  // Source-over with nearest-neighbour sampling, no transform.
  void draw_picture(const FramePicture& picture, int x, int y, double opacity);

  std::vector<std::uint8_t> finish();  // the frame's RGBA bytes

 private:
  struct State;
  State* state_;
};

// An opaque black picture.
FramePicture black_picture(std::uint32_t width, std::uint32_t height);

// The pixel digest of a frame's bytes (a 64-bit hash read 8 bytes at a time).
std::uint64_t pixel_digest(const std::uint8_t* bytes, std::size_t size);

// Writes the frame as an 8-bit RGBA PNG; the system's or the encoder's reason on failure.
std::optional<std::string> write_png(const std::string& path, const std::uint8_t* rgba, std::uint32_t width,
                                     std::uint32_t height);

}  // namespace velkor

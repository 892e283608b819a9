// Composing one video frame: its key first (everything the frame shows, as text), then, only when
// the key differs from the previous frame's, the drawing.
#include "compose.h"

#include <algorithm>
#include <cmath>

#include "number_text.h"

namespace velkor {

namespace {

// Composes the video's frames from the window picture, the zoom view and the overlays held in the
// Recorder. compose_frame works out which overlays are active at r.frames_written, writes what it
// finds into a key, and either resends the previous bytes or draws over base_frame. zoom_to_region
// and highlight_region change the recorder's state and then call compose_frame once per frame, so
// state must be set before the call. Lengths are given for a height of 1080 and multiplied by the
// scale s.
float video_scale(const Recorder& r) { return static_cast<float>(r.height) / 1080.0f; }

PaintColour accent(bool dark, double alpha) { return colour_from_hex(dark ? 0xf0347a : 0xc8155a, alpha); }

// A window fraction to frame pixels through the zoom view.
float map_x(const Recorder& r, float x) { return (x - r.zoom.x) / r.zoom.width * static_cast<float>(r.width); }
// With zoom.y 0.25 and zoom.height 0.5 on 1080 rows, y = 0.5 lands at 540. Points outside the view
// give values below 0 or beyond the height.
float map_y(const Recorder& r, float y) { return (y - r.zoom.y) / r.zoom.height * static_cast<float>(r.height); }

std::string list_text(std::initializer_list<float> values) {
  std::string text = "[";
  for (float v : values) {
    if (text.size() > 1) text += ',';
    text += shortest_float_text(v);
  }
  return text + "]";
}

// 8-bit alpha steps, as the painter's colours take them.
double alpha_of(float scaled) { return std::trunc(std::clamp(scaled, 0.0f, 255.0f)) / 255.0; }

// Needs start <= frames_written < end, or the unsigned differences wrap. With nr = 8 the ring's
// first frame has 0, the fifth 0.5 and the last 1/8; a ring too short for both fades never reaches
// 1.
float ring_alpha(const Recorder& r, std::uint64_t nr) {
  const std::uint64_t fw = r.frames_written;
  const float a_in = static_cast<float>(std::min(fw - r.highlight.start, nr));
  const float a_out = static_cast<float>(std::min(r.highlight.end - fw, nr));
  const float n = static_cast<float>(nr);
  return std::min(a_in / n, a_out / n);
}

// The ring sits 6 s outside the region on each side. The wide faint stroke goes first, as a glow
// under the narrow strong one. The radius is held to half the shorter side, and to 0 if a side
// comes out negative.
void draw_ring(Painter& painter, const Recorder& r, float s, float a) {
  const FractionRect& h = r.highlight.rect;
  const float left = map_x(r, h.x), right = map_x(r, h.x + h.width);
  const float top = map_y(r, h.y), bottom = map_y(r, h.y + h.height);
  const float l = left - 6 * s, t = top - 6 * s;
  const float w = right - left + 12 * s, ht = bottom - top + 12 * s;
  const float radius = std::max(0.0f, std::min({10 * s, w / 2, ht / 2}));
  painter.stroke_rounded_rect(l, t, w, ht, radius, accent(r.dark, alpha_of(70 * a)), 9 * s);
  painter.stroke_rounded_rect(l, t, w, ht, radius, accent(r.dark, alpha_of(255 * a)), 3 * s);
}

// p runs from 0 to just under 1. Halfway, the circle has radius 23 s and alpha 110 of 255.
void draw_click(Painter& painter, const Recorder& r, float s, std::uint64_t nc) {
  const float p = static_cast<float>(r.frames_written - r.click.start) / static_cast<float>(nc);
  painter.stroke_circle(map_x(r, r.click.point.x), map_y(r, r.click.point.y), (10 + 26 * p) * s,
                        accent(r.dark, alpha_of(220 * (1 - p))), 3.5f * s);
}

// The caller must have checked that pointer_position is set. The shadow is the same outline
// shifted by (2 s, 3 s) and is filled first so that the arrow covers it.
void draw_pointer(Painter& painter, const Recorder& r, float s) {
  const float x = map_x(r, r.pointer_position->x), y = map_y(r, r.pointer_position->y);
  if (auto shadow = pointer_path(s, x, y, 2 * s, 3 * s)) painter.fill_polygon(*shadow, PaintColour{0, 0, 0, 70 / 255.0});
  if (auto arrow = pointer_path(s, x, y, 0, 0)) {
    painter.fill_polygon(*arrow, PaintColour{1, 1, 1, 1});
    painter.stroke_polygon(*arrow, colour_from_hex(0x14141c), 1.6f * s, LineJoin::Round);
  }
}

}  // namespace

// The lower bound of 1 keeps the divisions by these counts defined at low frame rates. If 0.35 s
// makes 7 frames, lift_step is 1/7 and a caption crosses in 7 frames.
OverlayFrames overlay_frames(std::uint32_t fps) {
  const auto at_least_one = [fps](float seconds) { return std::max<std::uint64_t>(frames_for_seconds(seconds, fps), 1); };
  return {at_least_one(0.25f), at_least_one(0.25f), at_least_one(0.35f), 1.0f / static_cast<float>(at_least_one(0.35f)),
          at_least_one(0.5f)};
}

// The focus is mapped through the current zoom, so the answer can change during a zoom while focus
// and caption stay where they are.
bool focus_overlaps_caption(const Recorder& r, const FractionRect& focus, float x, float y, float width,
                            float height) {
  const float margin = 12 * video_scale(r);
  return map_x(r, focus.x + focus.width) > x - margin && map_x(r, focus.x) < x + width + margin &&
         map_y(r, focus.y) < y + height + margin && map_y(r, focus.y + focus.height) > y - margin;
}

std::optional<std::string> compose_frame(Recorder& r) {
  const OverlayFrames durations = overlay_frames(r.fps);
  const std::uint64_t fw = r.frames_written;
  const float s = video_scale(r);

  // The count of received pictures stands for the window's content, so a new picture forces a
  // redraw without comparing pixels.
  std::string key = std::to_string(r.pictures_received) + ":" +
                    list_text({r.zoom.x, r.zoom.y, r.zoom.width, r.zoom.height}) + ":" +
                    (r.pointer_position ? list_text({r.pointer_position->x, r.pointer_position->y}) : "none");

  const bool ring = r.highlight.active && r.highlight.start <= fw && fw < r.highlight.end;
  float ring_a = 0;
  if (ring) {
    ring_a = ring_alpha(r, durations.ring);
    const FractionRect& h = r.highlight.rect;
    key += ":ring" + list_text({h.x, h.y, h.width, h.height}) + fixed_text(ring_a, 3);
  }

  const bool click = r.click.active && r.click.start <= fw && fw < r.click.start + durations.click;
  if (click) key += ":click" + std::to_string(fw - r.click.start);

  bool caption_shown = false;
  float caption_alpha = 0;
  if (r.caption) {
    ShownCaption& c = *r.caption;
    // The lift moves before the key is compared, because the key contains it; while a caption is
    // sliding, its frames are therefore drawn anew. The bounds stop it exactly at 0 or 1.
    const float target = r.focus && focus_overlaps_caption(r, *r.focus, static_cast<float>(c.x), c.normal_y,
                                                           static_cast<float>(c.picture.width),
                                                           static_cast<float>(c.picture.height))
                             ? 1.0f
                             : 0.0f;
    if (target > c.lift)
      c.lift = std::min(c.lift + durations.lift_step, 1.0f);
    else if (target < c.lift)
      c.lift = std::max(c.lift - durations.lift_step, 0.0f);
    if (c.start <= fw && fw < c.end) {
      caption_shown = true;
      const float n = static_cast<float>(durations.caption);
      // The + 1 makes the first frame visible: with 8 fade frames it has 1/8, the eighth has 1,
      // and the last before the end has 1/8 again.
      caption_alpha = std::min(static_cast<float>(std::min(fw - c.start + 1, durations.caption)) / n,
                               static_cast<float>(std::min(c.end - fw, durations.caption)) / n);
      key += ":cap" + std::to_string(c.start) + ":" + std::to_string(c.end) + ":" + fixed_text(caption_alpha, 3) +
             ":" + fixed_text(c.lift, 3);
    }
  }

  bool fading = false;
  float fade_opacity = 0;
  if (r.fade) {
    if (fw < r.fade->start + durations.title_fade) {
      fading = true;
      // Dividing by one more than the count avoids a frame of the full card or of none: with
      // title_fade = 15 the opacity goes from 0.9375 down to 0.0625.
      fade_opacity = 1.0f - static_cast<float>(fw - r.fade->start + 1) / static_cast<float>(durations.title_fade + 1);
      key += ":fade" + fixed_text(fade_opacity, 4);
    } else {
      r.fade.reset();
    }
  }
  key += r.dark ? ":d" : ":l";

  // Whatever changes the drawing has to be in the key by now, as a match skips all the drawing
  // below.
  if (r.previous && r.previous->key == key) return emit_frame(r, r.previous->bytes, std::move(key));

  FramePicture base = base_frame(r);
  Painter painter(std::move(base.rgba), r.width, r.height);
  // Later drawings cover earlier ones: the fading card hides ring, click and pointer, and the
  // caption stays readable on top of it.
  if (ring) draw_ring(painter, r, s, ring_a);
  if (click) draw_click(painter, r, s, durations.click);
  if (r.pointer_position && r.pointer) draw_pointer(painter, r, s);
  if (fading) painter.draw_picture(r.fade->picture, 0, 0, std::clamp(fade_opacity, 0.0f, 1.0f));
  if (caption_shown) {
    const ShownCaption& c = *r.caption;
    const float g = std::clamp(c.lift, 0.0f, 1.0f);
    // Eases the linear lift at both ends. A lift of 0.25 gives e = 0.15625, so a caption going
    // from 946 to 65 is drawn at y = 808.
    const float e = (3 - 2 * g) * g * g;
    const float y = round_half_away(c.normal_y + (c.alternative_y - c.normal_y) * e);
    painter.draw_picture(c.picture, c.x, static_cast<int>(y), caption_alpha);
  }
  return emit_frame(r, painter.finish(), std::move(key));
}

FramePicture base_frame(const Recorder& r) {
  const std::uint32_t W = r.width, H = r.height;
  const FramePicture& p = r.window;
  // With the full view and equal sizes the picture is returned as it is, without resampling.
  if (r.zoom == FractionRect{0, 0, 1, 1} && p.width == W && p.height == H) return p;
  // An empty picture has no pixel to read, and the clamp to size - 1 in the taps would get a
  // negative bound.
  if (p.width == 0 || p.height == 0) return black_picture(W, H);

  FramePicture out{std::vector<std::uint8_t>(static_cast<std::size_t>(W) * H * 4), W, H};
  const float PW = static_cast<float>(p.width), PH = static_cast<float>(p.height);
  const float sx = r.zoom.width * PW / static_cast<float>(W);
  const float sy = r.zoom.height * PH / static_cast<float>(H);
  struct Tap {
    std::size_t i0, i1;
    float f;
  };
  const auto taps = [](std::uint32_t count, float step, float origin, float size) {
    std::vector<Tap> t(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Pixel centres are mapped to pixel centres, hence the two halves. From 4 source columns to
      // 2, the first output column gives v = 0.5, an even mix of columns 0 and 1, and the second
      // gives 2.5.
      const float v = std::clamp((static_cast<float>(i) + 0.5f) * step + origin * size - 0.5f, 0.0f, size - 1);
      const float v0 = std::floor(v);
      const std::size_t i0 = static_cast<std::size_t>(v0);
      // On the last source pixel both indices are the same, so nothing beyond the edge is read.
      t[i] = {i0, std::min<std::size_t>(i0 + 1, static_cast<std::size_t>(size) - 1), v - v0};
    }
    return t;
  };
  const std::vector<Tap> columns = taps(W, sx, r.zoom.x, PW);
  const std::vector<Tap> rows = taps(H, sy, r.zoom.y, PH);
  const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
  for (std::uint32_t j = 0; j < H; ++j) {
    const Tap& ty = rows[j];
    const std::uint8_t* row0 = p.rgba.data() + ty.i0 * stride;
    const std::uint8_t* row1 = p.rgba.data() + ty.i1 * stride;
    std::uint8_t* o = out.rgba.data() + static_cast<std::size_t>(j) * W * 4;
    for (std::uint32_t i = 0; i < W; ++i) {
      const Tap& tx = columns[i];
      for (int c = 0; c < 3; ++c) {
        const float top = static_cast<float>(row0[tx.i1 * 4 + c]) * tx.f + static_cast<float>(row0[tx.i0 * 4 + c]) * (1 - tx.f);
        const float bottom = static_cast<float>(row1[tx.i1 * 4 + c]) * tx.f + static_cast<float>(row1[tx.i0 * 4 + c]) * (1 - tx.f);
        // Adding 0.5 turns the cut of the integer conversion into rounding.
        const float v = bottom * ty.f + top * (1 - ty.f) + 0.5f;
        o[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
      }
      o[i * 4 + 3] = 255;
    }
  }
  return out;
}

// The first outline point is the arrow's tip, so the tip lies exactly at (x, y) when the offset is
// 0. A single non-finite point drops the whole path, and draw_pointer then skips that shape.
std::optional<std::vector<PathPoint>> pointer_path(float scale, float x, float y, float dx, float dy) {
  static constexpr PathPoint outline[] = {{0, 0}, {0, 25}, {6, 19.5f}, {10.5f, 29}, {14.5f, 27.2f}, {10.2f, 18}, {18, 18}};
  const float k = 1.25f * scale;
  std::vector<PathPoint> points;
  for (const PathPoint& p : outline) {
    const PathPoint q{x + dx + p.x * k, y + dy + p.y * k};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return std::nullopt;
    points.push_back(q);
  }
  return points;
}

// The view is 1.16 times the region's larger side, between 0.32 and 1, and is shifted to stay
// inside the window. A region at (0.8, 0.1) of 0.15 × 0.1 gives z = 0.32; centring would put x at
// 0.715 and y at -0.01, so the origin becomes (0.68, 0).
FractionRect zoom_target(std::optional<FractionRect> region) {
  if (!region) return {0, 0, 1, 1};
  const float z = std::min(1.0f, std::max({region->height * 1.16f, region->width * 1.16f, 0.32f}));
  const auto origin = [z](float centre) { return std::min(1 - z, std::max(0.0f, centre - z / 2)); };
  return {origin(region->x + region->width / 2), origin(region->y + region->height / 2), z, z};
}

std::optional<std::string> zoom_to_region(Recorder& r, std::optional<FractionRect> region, float seconds) {
  const FractionRect target = zoom_target(region);
  const std::uint64_t n = std::max<std::uint64_t>(frames_for_seconds(seconds, r.fps), 1);
  // Copied because r.zoom is overwritten on each pass, while every step is measured from where the
  // move began.
  const FractionRect start = r.zoom;
  for (std::uint64_t k = 1; k <= n; ++k) {
    const float t = std::min(1.0f, static_cast<float>(k) / static_cast<float>(n));
    const float e = (3 - 2 * t) * t * t;
    r.zoom = {start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e,
              start.width + (target.width - start.width) * e, start.height + (target.height - start.height) * e};
    if (auto error = compose_frame(r)) return error;
  }
  // Removes the rounding left by the interpolation, so that base_frame's exact comparison with the
  // full window can match.
  r.zoom = target;
  return std::nullopt;
}

// The highlight is set before the loop because compose_frame reads it. It stays active afterwards,
// but its frame range has passed, so later frames do not draw it.
std::optional<std::string> highlight_region(Recorder& r, FractionRect region, float seconds) {
  const std::uint64_t n = frames_for_seconds(seconds, r.fps);
  r.highlight = {true, region, r.frames_written, frames_after(r.frames_written, n)};
  for (std::uint64_t i = 0; i < n; ++i)
    if (auto error = compose_frame(r)) return error;
  return std::nullopt;
}

}  // namespace velkor

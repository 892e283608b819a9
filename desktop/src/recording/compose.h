// Frame composition: the window picture seen through the zoom view, scaled to the video, with the
// overlays of the moment (highlight ring, click mark, pointer, title fade, caption), and the
// two animations that drive them (zoom and highlight). A frame whose key equals the one before is
// sent again without drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"
#include "recorder.h"

namespace velkor {

// The durations of the overlays' fades and motions, in frames (each at least 1).
struct OverlayFrames {
  std::uint64_t ring;          // the ring fades in and out over this many frames
  std::uint64_t caption;       // so does a caption
  std::uint64_t click;         // the click mark expands and fades
  float lift_step;             // a caption moves this share of the way per frame
  std::uint64_t title_fade;    // the frames after a title card fade out of it
};
OverlayFrames overlay_frames(std::uint32_t fps);

// Adds exactly one frame.
std::optional<std::string> compose_frame(Recorder& recorder);

// The window seen through the zoom view at the video size, no overlays.
FramePicture base_frame(const Recorder& recorder);

// The arrow of the pointer at frame position (x, y) plus the offset; nothing when not finite.
std::optional<std::vector<PathPoint>> pointer_path(float scale, float x, float y, float dx, float dy);

// Moves the zoom view to show the region (the whole window when none), composing the frames of
// the move; the view ends exactly on the target.
std::optional<std::string> zoom_to_region(Recorder& recorder, std::optional<FractionRect> region, float seconds);
// The view that zooming to a region ends at: square in fractions, kept inside the window.
FractionRect zoom_target(std::optional<FractionRect> region);

// Rings the region for `seconds` of frames, composing them.
std::optional<std::string> highlight_region(Recorder& recorder, FractionRect region, float seconds);

// Whether a window rectangle, mapped through the zoom view, comes within 12 s pixels of a
// caption box of the given size placed at (x, y).
bool focus_overlaps_caption(const Recorder& recorder, const FractionRect& focus, float x, float y, float width,
                            float height);

}  // namespace velkor

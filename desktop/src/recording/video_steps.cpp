// Pointer motion, typing pieces, caption times and waits, in video time.
#include "video_steps.h"

#include <algorithm>
#include <cmath>

#include "compose.h"
#include "narrate.h"
#include "text.h"

namespace velkor {

// Turns the steps of a run into composed frames, or into the texts and times needed for them.
// animate_pointer and hold_for_wait call compose_frame once a frame and return its first error at
// once. The recorder carries the pointer position from one move to the next, while typing_prefixes
// and caption_seconds work on the text alone.
std::optional<std::string> animate_pointer(Recorder& r, FractionRect region, FractionPoint anchor) {
  if (!r.pointer) return std::nullopt;
  const FractionPoint target{region.x + anchor.x * region.width, region.y + anchor.y * region.height};
  const FractionPoint start = r.pointer_position.value_or(FractionPoint{0.5f, 0.62f});
  const float fps = static_cast<float>(r.fps);
  // At least one frame, because the loop divides by n; at 20 fps the motion takes 14 frames and
  // the click 7.
  const std::uint64_t n = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::round(0.7f * fps)));
  const std::uint64_t w = r.frames_written;
  r.highlight = {true, region, w + n / 2, frames_after(w + n, static_cast<std::uint64_t>(std::round(1.4f * fps)))};
  r.focus = region;
  for (std::uint64_t i = 1; i <= n; ++i) {
    const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(n));
    // Eases in and out: t = 0.25 gives about 0.156, and t = 1 gives 1, which ends the motion on
    // the target.
    const float e = t * t * (3 - 2 * t);
    r.pointer_position = FractionPoint{start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e};
    if (auto error = compose_frame(r)) return error;
  }
  r.click = {true, target, r.frames_written};
  const auto click_frames = static_cast<std::uint64_t>(std::round(0.35f * fps));
  for (std::uint64_t i = 0; i < click_frames; ++i)
    if (auto error = compose_frame(r)) return error;
  return std::nullopt;
}

std::vector<std::string> typing_prefixes(std::string_view text) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ') cuts.push_back(i);
  cuts.push_back(text.size());
  const std::size_t count = cuts.size();
  const std::size_t steps = std::min<std::size_t>(count, 14);
  std::vector<std::string> texts;
  for (std::size_t j = 1; j <= steps; ++j) {
    // With 20 cuts and 14 steps, j = 1, 2 and 14 pick cuts 2, 3 and 20.
    const std::size_t number = (j * count + steps - 1) / steps;  // ceil(j × count ÷ steps), from 1
    texts.emplace_back(text.substr(0, cuts[number - 1]));
  }
  return texts;
}

float caption_seconds(std::string_view text) {
  return std::max(static_cast<float>(count_words(text)) / 2.6f + 1.0f, 2.5f);
}

std::optional<std::string> hold_for_wait(Recorder& r, double milliseconds) {
  const double frames = std::round(static_cast<double>(r.fps) * milliseconds / 1000.0);
  // Written as a negation so that NaN returns here too.
  if (!(frames > 0)) return std::nullopt;
  // Converting a double beyond the 64-bit range is undefined, so the count is capped first.
  const std::uint64_t n = frames >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(frames);
  for (std::uint64_t i = 0; i < n; ++i)
    if (auto error = compose_frame(r)) return error;
  return std::nullopt;
}

}  // namespace velkor

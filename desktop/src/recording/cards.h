// Title cards and captions of a recording, written as small SVG documents in the sans faces and
// rasterised once each: the card becomes whole frames of its own, the caption is laid over the
// frames composed while it lasts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "recorder.h"

namespace velkor {

// The card's SVG document at the video size (W × H) for the theme.
std::string title_card_svg(std::uint32_t width, std::uint32_t height, bool dark, std::string_view title,
                           std::string_view subtitle);

// The caption's SVG document for a video of W × H, with the box's size.
struct CaptionDrawing {
  std::string svg;
  float box_width = 0, box_height = 0;
};
std::optional<CaptionDrawing> caption_svg(std::uint32_t width, std::uint32_t height, std::string_view text);

// A card's frames: n in all, the first fade_in of them fading in from the frame before.
struct TitleFrames {
  std::uint64_t n = 1;
  std::uint64_t fade_in = 1;
};
TitleFrames title_frames(float seconds, std::uint32_t fps);
// The card's opacity on its i-th frame (from 1).
float title_opacity(std::uint64_t i, std::uint64_t fade_in);
// "title:{card digest}:{thousandths of the opacity}:{first}".
std::string title_frame_key(std::uint64_t card_digest, float opacity, bool first);

// Adds the frames of a title card: fading in over the first ones, then steady; the frames after
// it fade from the card to the window.
std::optional<std::string> draw_title_card(Recorder& recorder, std::string_view title, std::string_view subtitle,
                                           float seconds, std::optional<std::string_view> chapter);

// Plays the running caption to its end, then shows the text from the current frame for
// `seconds` (a blank text only ends the running caption). Adds no frame for the new caption.
std::optional<std::string> draw_caption(Recorder& recorder, std::string_view text, float seconds);

}  // namespace velkor

// Text in the recording's SVG drawings: the rasterising of a document with the program's sans
// faces, the measure of a line, wrapping to a width, and escaping. Shared by the recorder's title
// cards and captions and by the lesson images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace velkor {

// The family every text element names first; the second is DejaVu Sans.
inline constexpr const char* kSvgSansFamily = "Liberation Sans";

// The document drawn unscaled (one user unit a pixel, from the top left corner) into a
// transparent picture of max(width, 1) × max(height, 1); nothing when the text is not an SVG
// document or the picture would be too large.
std::optional<FramePicture> render_svg(std::string_view svg, std::uint32_t width, std::uint32_t height);

// The width in pixels of one line of text set in the sans faces; never negative.
float text_width(std::string_view text, float font_size, bool bold);

// The words (runs between Unicode white space) in lines no wider than max_width where possible;
// a word wider than that is a line of its own, never split.
std::vector<std::string> wrap_text(std::string_view text, float font_size, bool bold, float max_width);

// Ampersands, angle brackets and double quotes as entities; characters that XML 1.0 forbids are
// dropped and bytes that are not UTF-8 become U+FFFD, so that any text leaves the document valid.
std::string escape_svg_text(std::string_view text);

}  // namespace velkor

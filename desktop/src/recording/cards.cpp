// The documents of title cards and captions, and their place in the frame stream.
#include "cards.h"

#include <algorithm>
#include <cmath>

#include "compose.h"
#include "number_text.h"
#include "svg_text.h"
#include "text.h"

namespace velkor {

namespace {

// Builds title cards and captions as SVG text, rasterises them and puts them into the recording's
// frames. A title card is written out here as whole frames: draw_title_card ends the running
// caption, writes the frames still owed, emits the card, then leaves it in r.fade for
// compose_frame to blend away. A caption adds no frames of its own: draw_caption stores the
// picture and its frame range in r.caption, and compose_frame lays it over the frames inside that
// range. Both go by r.frames_written as the current time. An empty optional means success, a
// string is the error.
struct CardColours {
  const char* background;
  const char* title;
  const char* subtitle;
  const char* accent;
};

CardColours card_colours(bool dark) {
  if (dark) return {"#0b0b10", "#eeedf3", "#a4a1ad", "#f0347a"};
  return {"#f6f4ef", "#19171f", "#57545f", "#c8155a"};
}

std::string one_decimal(float value) { return fixed_text(value, 1); }

// Here y is the baseline of the text, not its top, so callers add most of a font size to the top
// of the line. Only the line itself is escaped. A null weight leaves the attribute out.
std::string text_element(float x, float y, float size, const char* weight, const char* fill, std::string_view line) {
  std::string element = "<text x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y) + "\" font-family=\"" +
                        kSvgSansFamily + ", DejaVu Sans\" font-size=\"" + shortest_float_text(size) + "\"";
  if (weight) element += std::string(" font-weight=\"") + weight + "\"";
  return element + " fill=\"" + fill + "\">" + escape_svg_text(line) + "</text>";
}

std::string svg_open(std::string_view width, std::string_view height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::string(width) + "\" height=\"" +
         std::string(height) + "\">";
}

// Frames whose key says they equal the previous frame are copies, not redrawn.
std::optional<std::string> emit_card_frame(Recorder& r, const FramePicture& card, float opacity, bool first,
                                           const std::string& key) {
  if (r.previous && r.previous->key == key) return emit_frame(r, r.previous->bytes, key);
  // A card that opens the recording fades in from black, other cards from the window without
  // overlays.
  FramePicture base = first ? black_picture(r.width, r.height) : base_frame(r);
  Painter painter(std::move(base.rgba), r.width, r.height);
  painter.draw_picture(card, 0, 0, opacity);
  return emit_frame(r, painter.finish(), key);
}

}  // namespace

// Sizes scale with the height against 1080. At 1080, one title line and one subtitle line take
// 82.6 + 48.6 + 40 = 171.2 pixels, so the block starts at y = 454.4 and the title's baseline is at
// 520.9.
std::string title_card_svg(std::uint32_t W, std::uint32_t H, bool dark, std::string_view title,
                           std::string_view subtitle) {
  const CardColours colours = card_colours(dark);
  const float w = static_cast<float>(W), h = static_cast<float>(H);
  const float s = h / 1080.0f;
  const float T = round_half_away(70 * s), S = round_half_away(36 * s);
  const std::vector<std::string> title_lines = wrap_text(title, T, true, 0.8f * w);
  const std::vector<std::string> subtitle_lines = wrap_text(subtitle, S, false, 0.8f * w);
  float total = static_cast<float>(title_lines.size()) * 1.18f * T;
  // The 40 s gap counts only with a subtitle, so a title alone is still centred.
  if (!subtitle_lines.empty()) total += static_cast<float>(subtitle_lines.size()) * 1.35f * S + 40 * s;
  float y = (h - total) * 0.5f;

  std::string body;
  for (const std::string& line : title_lines) {
    body += text_element((w - text_width(line, T, true)) * 0.5f, y + 0.95f * T, T, "700", colours.title, line);
    y += 1.18f * T;
  }
  if (!subtitle_lines.empty()) {
    // The accent bar lies inside the 40 s gap, 14 s below the title block, and so needs no height
    // of its own in the total.
    body += "<rect x=\"" + one_decimal((w - 120 * s) * 0.5f) + "\" y=\"" + one_decimal(y + 0.35f * 40 * s) +
            "\" width=\"" + one_decimal(120 * s) + "\" height=\"" + one_decimal(6 * s) + "\" rx=\"" +
            one_decimal(3 * s) + "\" fill=\"" + colours.accent + "\"/>";
    y += 40 * s;
    for (const std::string& line : subtitle_lines) {
      body += text_element((w - text_width(line, S, false)) * 0.5f, y + 0.95f * S, S, nullptr, colours.subtitle, line);
      y += 1.35f * S;
    }
  }
  return svg_open(std::to_string(W), std::to_string(H)) + "<rect width=\"" + std::to_string(W) + "\" height=\"" +
         std::to_string(H) + "\" fill=\"" + colours.background + "\"/>" + body + "</svg>";
}

// Returns nothing when wrapping leaves no lines. At a height of 1080 the font is 34 and the line
// step 44, so one line gives a box 18 + 44 + 18 = 80 pixels high and two lines give 124.
std::optional<CaptionDrawing> caption_svg(std::uint32_t W, std::uint32_t H, std::string_view text) {
  const float w = static_cast<float>(W);
  const float s = static_cast<float>(H) / 1080.0f;
  const float F = std::max(round_half_away(34 * s), 12.0f);
  const float px = round_half_away(30 * s), py = round_half_away(18 * s);
  const float L = round_half_away(1.3f * F);
  const std::vector<std::string> lines = wrap_text(text, F, false, 0.78f * w - 2 * px);
  // max_element below is dereferenced, which needs at least one line.
  if (lines.empty()) return std::nullopt;
  std::vector<float> widths;
  for (const std::string& line : lines) widths.push_back(text_width(line, F, false));
  const float widest = *std::max_element(widths.begin(), widths.end());

  CaptionDrawing drawing;
  drawing.box_width = std::min(std::ceil(widest + 2 * px), w - 8);
  drawing.box_height = std::ceil(2 * py + static_cast<float>(lines.size()) * L);
  std::string body;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // When the box has been capped at w - 8, centring a very wide line could give a negative x;
    // the lower bound keeps its start inside the box.
    const float x = std::max((drawing.box_width - widths[i]) * 0.5f, px * 0.5f);
    const float y = py + static_cast<float>(i) * L + 0.98f * F;
    body += text_element(x, y, F, nullptr, "#ffffff", lines[i]);
  }
  const float rx = round_half_away(14 * s);
  const float stroke = std::max(2 * s, 1.0f);
  // Both sizes are whole numbers, from ceil or from w - 8, so draw_caption can cut them to
  // integers and still rasterise at the document's own size.
  const std::string bw = shortest_float_text(drawing.box_width), bh = shortest_float_text(drawing.box_height);
  drawing.svg = svg_open(bw, bh) + "<rect x=\"0\" y=\"0\" width=\"" + bw + "\" height=\"" + bh + "\" rx=\"" +
                shortest_float_text(rx) +
                "\" fill=\"#0b0b10\" fill-opacity=\"0.86\" stroke=\"#f0347a\" stroke-opacity=\"0.55\" stroke-width=\"" +
                shortest_float_text(stroke) + "\"/>" + body + "</svg>";
  return drawing;
}

// The fade takes a third of the card but at most half a second: with n = 90 and 15 frames to the
// half second it is 15, with n = 30 it is 10. The lower bound of 1 matters for n below 3, because
// title_opacity divides by it.
TitleFrames title_frames(float seconds, std::uint32_t fps) {
  const std::uint64_t n = std::max<std::uint64_t>(frames_for_seconds(seconds, fps), 1);
  const std::uint64_t half_second = frames_for_seconds(0.5f, fps);
  return {n, std::max<std::uint64_t>(std::min(n / 3, half_second), 1)};
}

// With fade_in = 15 the first frame has 1/15 and the fifteenth already 1. Counting starts at 1; an
// i of 0 would wrap in the unsigned subtraction and give full opacity.
float title_opacity(std::uint64_t i, std::uint64_t fade_in) {
  return i - 1 < fade_in ? static_cast<float>(i) / static_cast<float>(fade_in) : 1.0f;
}

// The opacity is cut, not rounded: 1/15 becomes 66. Steady frames all give 1000 and so share one
// key, which lets emit_card_frame resend the bytes.
std::string title_frame_key(std::uint64_t card_digest, float opacity, bool first) {
  const auto thousandths = static_cast<std::uint32_t>(std::trunc(opacity * 1000.0f));
  return "title:" + std::to_string(card_digest) + ":" + std::to_string(thousandths) + ":" + (first ? "true" : "false");
}

std::optional<std::string> draw_title_card(Recorder& r, std::string_view title, std::string_view subtitle,
                                           float seconds, std::optional<std::string_view> chapter) {
  // This may write frames, so it has to come before r.frames_written is compared with the
  // narration's start.
  if (auto error = draw_caption(r, "", 0)) return error;
  // The title's own narration, queued just before at this frame, plays under the card.
  const bool own_narration = !r.narration_cues.empty() && r.narration_cues.back().start_frame == r.frames_written;
  // Owed frames would push the card past the start of its own narration, so they are written only
  // when there is none.
  if (!own_narration)
    while (r.frames_due > r.frames_written)
      if (auto error = compose_frame(r)) return error;
  if (chapter) push_text_cue(r, *chapter);
  r.fade.reset();

  const std::optional<FramePicture> card = render_svg(title_card_svg(r.width, r.height, r.dark, title, subtitle), r.width, r.height);
  if (!card) return std::string("the title card could not be drawn");

  const TitleFrames frames = title_frames(seconds, r.fps);
  // Taken before the loop, as r.frames_written grows inside it; every frame of an opening card
  // must keep the black base.
  const bool first = r.frames_written == 0;
  // Ring and click are ended here so that neither shows up again over the window after the card.
  r.highlight.active = false;
  r.click.active = false;
  const std::uint64_t digest = pixel_digest(card->rgba.data(), card->rgba.size());
  for (std::uint64_t i = 1; i <= frames.n; ++i) {
    const float a = title_opacity(i, frames.fade_in);
    if (auto error = emit_card_frame(r, *card, a, first, title_frame_key(digest, a, first))) return error;
  }
  // The start is the first frame after the card, from which compose_frame counts the fade.
  r.fade = FadePicture{*card, r.frames_written};
  return std::nullopt;
}

// A running caption is first composed up to its end, so two captions never overlap. The new one
// replaces it only after its picture has been drawn, and a failure to draw leaves no caption set.
std::optional<std::string> draw_caption(Recorder& r, std::string_view text, float seconds) {
  if (r.caption) {
    while (r.caption->end > r.frames_written)
      if (auto error = compose_frame(r)) return error;
    r.caption.reset();
  }
  const std::string_view trimmed = tq::text::trim(text);
  if (trimmed.empty()) return std::nullopt;

  const std::optional<CaptionDrawing> drawing = caption_svg(r.width, r.height, trimmed);
  if (!drawing) return std::string("the caption could not be drawn");
  // Converting a negative, NaN or too large float to an unsigned integer is undefined, so the
  // first two become 0 and the last is capped below 2^32.
  const auto pixels = [](float v) { return v > 0 ? static_cast<std::uint32_t>(std::min(v, 4e9f)) : 0u; };
  std::optional<FramePicture> picture = render_svg(drawing->svg, pixels(drawing->box_width), pixels(drawing->box_height));
  if (!picture) return std::string("the caption could not be drawn");

  const float W = static_cast<float>(r.width), H = static_cast<float>(r.height);
  ShownCaption caption;
  caption.x = static_cast<std::int32_t>(round_half_away((W - drawing->box_width) * 0.5f));
  // For an 80 pixel box at a height of 1080 this is 1080 - 80 - 54 = 946, and the alternative
  // place near the top is 65.
  caption.normal_y = std::max(round_half_away(H - drawing->box_height - 0.05f * H), 0.0f);
  caption.alternative_y = round_half_away(0.06f * H);
  caption.start = r.frames_written;
  // The end is exclusive, and a caption lasts at least one frame even when `seconds` is 0.
  caption.end = frames_after(caption.start, std::max<std::uint64_t>(frames_for_seconds(seconds, r.fps), 1));
  // If the focus is already under the caption, it starts at the top at once; only later changes
  // make it slide, step by step, in compose_frame.
  caption.lift = r.focus && focus_overlaps_caption(r, *r.focus, static_cast<float>(caption.x), caption.normal_y,
                                                   drawing->box_width, drawing->box_height)
                     ? 1.0f
                     : 0.0f;
  caption.picture = std::move(*picture);
  r.caption_cues.push_back({caption.start, caption.end, std::string(trimmed)});
  r.caption = std::move(caption);
  return std::nullopt;
}

}  // namespace velkor

// SVG text to pixels and measures through librsvg, with the sans font set made current on the
// calling thread first: a thread that never chose a set would lay text out in the machine's
// own fonts.
#include "svg_text.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "fonts_svg.h"
#include "number_text.h"
#include "text.h"

namespace velkor {

namespace {

// XML 1.0 allows tab, line feed, carriage return and everything from U+0020 on except the
// surrogates and U+FFFE, U+FFFF.
bool allowed_in_xml(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

std::optional<FramePicture> render_svg(std::string_view svg, std::uint32_t width, std::uint32_t height) {
  // A side of 0 is drawn as 1, so the picture returned can be larger than the one asked for.
  const std::uint32_t w = std::max<std::uint32_t>(width, 1);
  const std::uint32_t h = std::max<std::uint32_t>(height, 1);
  if (w > 536870911u) return std::nullopt;
  // The document is laid out at its own size, so that its user units stay pixels whatever
  // picture size the caller asked for.
  const SvgCanvasRule unscaled = [w, h](const SvgNaturalSize& natural) -> std::variant<SvgCanvas, std::string> {
    // The document's own size counts only when it is intrinsic and both sides are positive;
    // otherwise the requested size stands in for it.
    const bool own_size = natural.intrinsic && natural.width > 0 && natural.height > 0;
    return SvgCanvas{std::min<std::uint32_t>(w, 1u << 30), std::min<std::uint32_t>(h, 1u << 30), 1,
                     own_size ? natural.width : w, own_size ? natural.height : h};
  };
  std::variant<SvgImage, std::string> drawn = draw_svg(svg, sans_fonts(), unscaled, SvgAlpha::premultiplied);
  auto* image = std::get_if<SvgImage>(&drawn);
  if (!image) return std::nullopt;
  FramePicture picture;
  picture.width = w;
  picture.height = h;
  picture.rgba = std::move(image->rgba);
  return picture;
}

// Lays the text out as a one-line SVG starting at x = 0 and returns the right edge of its logical
// box, so the advance of the glyphs counts and not just their ink. Blank text is 0 wide without
// any layout.
float text_width(std::string_view text, float font_size, bool bold) {
  if (tq::text::trim(text).empty()) return 0.0f;
  // The baseline sits two font sizes down in a box three high: size 10 gives y 20 and height 30,
  // with room above and below the line.
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"" +
                          shortest_float_text(3 * font_size) + "\"><text x=\"0\" y=\"" +
                          shortest_float_text(2 * font_size) + "\" font-family=\"" + kSvgSansFamily +
                          ", DejaVu Sans\" font-size=\"" + shortest_float_text(font_size) + "\" font-weight=\"" +
                          (bold ? "700" : "400") + "\">" + escape_svg_text(text) + "</text></svg>";
  // The estimate for when the SVG cannot be read or measured: 10 code points at size 20 give 110.
  const float fallback = 0.55f * font_size * static_cast<float>(tq::text::count_code_points(text));
  SvgHandle handle = read_svg(svg, sans_fonts());
  if (!handle) return std::max(fallback, 0.0f);
  const RsvgRectangle viewport{0, 0, 20000, 3.0 * font_size};
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical, &error)) {
    if (error) g_error_free(error);
    return std::max(fallback, 0.0f);
  }
  const double right = logical.x + logical.width;
  return std::isfinite(right) ? std::max(static_cast<float>(right), 0.0f) : 0.0f;
}

// Fills lines greedily, measuring the whole candidate line each time a word is added. Any run of
// white space, line breaks included, becomes one space. A word wider than max_width is not split
// but gets a line of its own, and blank text gives no lines.
std::vector<std::string> wrap_text(std::string_view text, float font_size, bool bold, float max_width) {
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  const auto take_word = [&] {
    if (word.empty()) return;
    if (line.empty()) {
      line = std::move(word);
    } else {
      std::string candidate = line + " " + word;
      if (text_width(candidate, font_size, bold) > max_width) {
        lines.push_back(std::move(line));
        line = std::move(word);
      } else {
        line = std::move(candidate);
      }
    }
    // A moved-from string has no promised content, so the word is emptied before more characters
    // are appended.
    word.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // Moves i past the character, so start to i covers exactly its bytes in the source.
    const char32_t c = tq::text::next_code_point(text, i);
    if (tq::text::is_white_space(c))
      take_word();
    else
      word.append(text.substr(start, i - start));
  }
  // The last word has no white space after it to trigger this in the loop.
  take_word();
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string escape_svg_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = tq::text::next_code_point(text, i);
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default:
        // Characters XML forbids are dropped, since even one, such as U+0001, would make the whole
        // document unreadable.
        if (allowed_in_xml(c)) tq::text::append_utf8(out, c);
    }
  }
  return out;
}

}  // namespace velkor

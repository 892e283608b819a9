// The font sets of the SVG rasteriser, made from the embedded faces through a private font
// configuration, and the one call that turns an SVG text into pixels with a chosen set.
// The sets are built once per process and then only read, from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace velkor {

struct SvgFontSet {
  std::string name;            // "sans_fonts" or "dejavu_fonts"
  std::string default_family;  // what text without a family, or with an unknown one, is set in
  FcConfig* config = nullptr;  // holds only the set's embedded faces
};

// Liberation Sans with DejaVu Sans behind it, for the drawings of recordings and courses.
const SvgFontSet& sans_fonts();
// DejaVu Sans for serif and sans-serif text, DejaVu Sans Mono for monospace, for figures.
const SvgFontSet& dejavu_fonts();

// Makes `fonts` the font set of the SVG text the calling thread draws from now on. The SVG
// library takes the thread's default text font map, which would otherwise be built from the
// fonts installed on the machine.
void use_svg_fonts_on_this_thread(const SvgFontSet& fonts);

struct SvgImage {
  double natural_width = 0, natural_height = 0;  // the document's own size in pixels
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

// Draws an SVG document scaled by `scale` onto a transparent canvas of its natural size times the
// scale (rounded up). Fails with a message when the text is not an SVG document, has no size, or
// the scale or the pixel size is out of range.
std::variant<SvgImage, std::string> rasterize_svg(std::string_view svg, const SvgFontSet& fonts,
                                                  double scale = 1.0);

}  // namespace velkor

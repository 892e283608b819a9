// The font sets of the SVG rasteriser, made from the embedded faces through a private font
// configuration, and the program's one SVG rasteriser: figures, recordings and the self-test all
// draw through `draw_svg`. The sets are built once per process and then only read, from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

typedef struct _FcConfig FcConfig;
typedef struct _RsvgHandle RsvgHandle;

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

// A parsed SVG document; reading one makes the font set current on the calling thread, so that
// the document's text is measured and drawn in the set's faces.
struct SvgHandleFree {
  void operator()(RsvgHandle* handle) const;
};
using SvgHandle = std::unique_ptr<RsvgHandle, SvgHandleFree>;

// Empty, with the reader's message in `error` when asked, when the text is not an SVG document.
SvgHandle read_svg(std::string_view svg, const SvgFontSet& fonts, std::string* error = nullptr);

// The document's own size: its width and height in pixels (`intrinsic`), else its viewBox.
struct SvgNaturalSize {
  double width = 0, height = 0;
  bool known = false;
  bool intrinsic = false;
};

// Where a document is drawn: a transparent canvas of width × height pixels, the document fitted
// into a viewport of viewport_width × viewport_height user units, scaled by `scale`.
struct SvgCanvas {
  std::uint32_t width = 1, height = 1;
  double scale = 1;
  double viewport_width = 0, viewport_height = 0;
};

// Each caller's sizing rule: the canvas for a document of this natural size, or why there is none.
using SvgCanvasRule = std::function<std::variant<SvgCanvas, std::string>(const SvgNaturalSize&)>;

// Straight RGBA for textures and PNG files; premultiplied RGBA for composing video frames.
enum class SvgAlpha { straight, premultiplied };

// Draws a document onto the canvas its rule chooses, rows top to bottom. Fails with a message when
// the text is not an SVG document, the rule refuses it, or the canvas cannot be made or drawn.
std::variant<SvgImage, std::string> draw_svg(std::string_view svg, const SvgFontSet& fonts,
                                             const SvgCanvasRule& rule, SvgAlpha alpha);

// Draws an SVG document scaled by `scale` onto a transparent canvas of its natural size times the
// scale (rounded up), in straight alpha. Fails with a message when the text is not an SVG document,
// has no size, or the scale or the pixel size is out of range.
std::variant<SvgImage, std::string> rasterize_svg(std::string_view svg, const SvgFontSet& fonts,
                                                  double scale = 1.0);

}  // namespace velkor

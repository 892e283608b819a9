// The SVG rasteriser's font sets and the drawing of an SVG text into RGBA pixels.
//
// The embedded faces reach fontconfig as anonymous in-memory files (memfd), named through
// /proc/self/fd: nothing is written to disk, so there is no folder to create, clean up or share
// with another process, and the files vanish with the process. Each set gets its own fontconfig
// configuration holding only its faces and its family rules; the system's configuration is never
// loaded, because one of ours is made current before any text library can ask for it.
#include "fonts_svg.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <map>
#include <memory>

#include "fonts.h"

namespace velkor {

// [1] Faces as in-memory files

namespace {

// The path of a memfd holding the face's bytes; empty when the face could not be stored.
std::string face_file(std::string_view key) {
  static std::map<std::string_view, std::string> files;  // only touched under the sets' guard
  if (auto it = files.find(key); it != files.end()) return it->second;
  const FontFace* face = find_font_face(key);
  if (!face) return {};
  int fd = memfd_create(("velkor-font-" + std::string(key)).c_str(), MFD_CLOEXEC);
  if (fd < 0) return {};
  std::string_view bytes = face->bytes();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
  release_face_pages(*face);
  // The descriptor stays open for the life of the process: the fonts are read through it.
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  files.emplace(key, path);
  return path;
}

// [2] The sets

struct SetRecipe {
  const char* name;
  const char* default_family;
  std::vector<std::string_view> faces;
  const char* serif;       // the families each generic name resolves to, in order
  const char* sans_serif;
  const char* monospace;
};

// Families as fontconfig alias rules. The rule that sends an unknown family to sans-serif must
// come before the generic aliases, or the family it appends would never be resolved.
std::string config_text(const SetRecipe& r) {
  auto alias = [](const char* generic, const char* families) {
    return std::string("<alias binding=\"same\"><family>") + generic + "</family><prefer>" +
           families + "</prefer></alias>\n";
  };
  return std::string(
             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
             "<fontconfig>\n"
             "<match target=\"pattern\">"
             "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>"
             "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>"
             "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>"
             "<edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit>"
             "</match>\n") +
         alias("serif", r.serif) + alias("sans-serif", r.sans_serif) +
         alias("monospace", r.monospace) + "</fontconfig>\n";
}

SvgFontSet build_set(const SetRecipe& recipe) {
  SvgFontSet set{recipe.name, recipe.default_family, FcConfigCreate()};
  std::string text = config_text(recipe);
  FcConfigParseAndLoadFromMemory(set.config, reinterpret_cast<const FcChar8*>(text.c_str()),
                                 FcTrue);
  FcConfigSetRescanInterval(set.config, 0);
  FcConfigBuildFonts(set.config);
  for (std::string_view key : recipe.faces) {
    std::string path = face_file(key);
    if (!path.empty())
      FcConfigAppFontAddFile(set.config, reinterpret_cast<const FcChar8*>(path.c_str()));
  }
  return set;
}

struct SvgFontSets {
  SvgFontSet sans, dejavu;
};

// Both sets are made together under one guard, so that a private configuration is current
// before the first text is laid out on any thread.
const SvgFontSets& svg_font_sets() {
  static const SvgFontSets sets = [] {
    SvgFontSets s;
    s.sans = build_set({"sans_fonts", "Liberation Sans", {"ui", "ui-bold", "sans", "bold"},
                        // No serif or monospace face is loaded: those go to the default family.
                        "<family>Liberation Sans</family><family>DejaVu Sans</family>",
                        "<family>Liberation Sans</family><family>DejaVu Sans</family>",
                        "<family>Liberation Sans</family><family>DejaVu Sans</family>"});
    s.dejavu = build_set({"dejavu_fonts", "DejaVu Sans", {"sans", "bold", "mono"},
                          "<family>DejaVu Sans</family>", "<family>DejaVu Sans</family>",
                          "<family>DejaVu Sans Mono</family><family>DejaVu Sans</family>"});
    // A thread that never chose a set falls back to the current configuration: the figures'.
    FcConfigSetCurrent(s.dejavu.config);
    return s;
  }();
  return sets;
}

}  // namespace

const SvgFontSet& sans_fonts() { return svg_font_sets().sans; }
const SvgFontSet& dejavu_fonts() { return svg_font_sets().dejavu; }

// [3] Per-thread font maps

namespace {

struct ThreadFontMaps {
  std::map<const SvgFontSet*, PangoFontMap*> maps;
  ~ThreadFontMaps() {
    for (auto& [set, map] : maps) g_object_unref(map);
  }
};

}  // namespace

void use_svg_fonts_on_this_thread(const SvgFontSet& fonts) {
  thread_local ThreadFontMaps thread_maps;
  PangoFontMap*& map = thread_maps.maps[&fonts];
  if (!map) {
    map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), fonts.config);
  }
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
}

// [4] Drawing

namespace {

// Beyond this many pixels a canvas is refused rather than allocated (1 GiB at 16384 squared).
constexpr double max_pixels = 64.0 * 1024 * 1024;

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string take_error(GError* error, const char* fallback) {
  if (!error) return fallback;
  std::string text = error->message ? error->message : fallback;
  g_error_free(error);
  return text;
}

SvgNaturalSize natural_size(RsvgHandle* handle) {
  SvgNaturalSize size;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height)) {
    size.known = size.intrinsic = true;
    return size;
  }
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox,
                                       &viewbox);
  if (!has_viewbox) return SvgNaturalSize{};
  size.width = viewbox.width;
  size.height = viewbox.height;
  size.known = true;
  return size;
}

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 255) return static_cast<std::uint8_t>(channel);
  const double value = channel / (alpha / 255.0) + 0.5;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// Cairo keeps premultiplied native-endian ARGB (B, G, R, A in memory on this platform).
std::vector<std::uint8_t> rgba_pixels(cairo_surface_t* surface, std::uint32_t width,
                                      std::uint32_t height, SvgAlpha alpha) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4, 0);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::uint8_t* o = &out[static_cast<std::size_t>(y) * width * 4];
    for (std::uint32_t x = 0; x < width; ++x, o += 4) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (alpha == SvgAlpha::premultiplied) {
        o[0] = static_cast<std::uint8_t>(r), o[1] = static_cast<std::uint8_t>(g);
        o[2] = static_cast<std::uint8_t>(b), o[3] = static_cast<std::uint8_t>(a);
        continue;
      }
      if (a == 0) continue;
      o[0] = unpremultiply(r, a), o[1] = unpremultiply(g, a), o[2] = unpremultiply(b, a);
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  return out;
}

}  // namespace

void SvgHandleFree::operator()(RsvgHandle* handle) const { g_object_unref(handle); }

SvgHandle read_svg(std::string_view svg, const SvgFontSet& fonts, std::string* error) {
  use_svg_fonts_on_this_thread(fonts);
  GError* failure = nullptr;
  SvgHandle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure));
  std::string message = take_error(failure, "unknown error");
  if (error) *error = std::move(message);
  return handle;
}

std::variant<SvgImage, std::string> draw_svg(std::string_view svg, const SvgFontSet& fonts,
                                             const SvgCanvasRule& rule, SvgAlpha alpha) {
  std::string read_error;
  SvgHandle handle = read_svg(svg, fonts, &read_error);
  if (!handle) return "the SVG could not be read: " + read_error;
  const SvgNaturalSize natural = natural_size(handle.get());
  std::variant<SvgCanvas, std::string> chosen = rule(natural);
  if (auto* refusal = std::get_if<std::string>(&chosen)) return std::move(*refusal);
  const SvgCanvas& canvas = std::get<SvgCanvas>(chosen);

  SvgImage image;
  image.natural_width = natural.width;
  image.natural_height = natural.height;
  image.width = canvas.width;
  image.height = canvas.height;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return std::string("no memory for the drawing");
  std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
  if (canvas.scale != 1) cairo_scale(cr.get(), canvas.scale, canvas.scale);
  const RsvgRectangle viewport{0, 0, canvas.viewport_width, canvas.viewport_height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
    return "the SVG could not be drawn: " + take_error(error, "unknown error");
  cairo_surface_flush(surface.get());
  image.rgba = rgba_pixels(surface.get(), image.width, image.height, alpha);
  return image;
}

std::variant<SvgImage, std::string> rasterize_svg(std::string_view svg, const SvgFontSet& fonts,
                                                  double scale) {
  if (!(std::isfinite(scale) && scale > 0)) return std::string("the scale must be above zero");
  const SvgCanvasRule scaled = [scale](const SvgNaturalSize& natural) -> std::variant<SvgCanvas, std::string> {
    if (!natural.known || !(natural.width > 0 && natural.height > 0)) return std::string("the SVG has no size");
    const double w = std::ceil(natural.width * scale);
    const double h = std::ceil(natural.height * scale);
    if (!(w <= 32767 && h <= 32767 && w * h <= max_pixels))
      return std::string("the drawing is too large to rasterise");
    return SvgCanvas{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), scale, natural.width,
                     natural.height};
  };
  return draw_svg(svg, fonts, scaled, SvgAlpha::straight);
}

}  // namespace velkor

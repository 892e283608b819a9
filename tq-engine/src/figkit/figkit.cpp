// The figure document: its number texts, the shared style sheet, the document frame, XML escaping
// and the value-with-unit texts of labels.
#include "figkit.h"

#include <charconv>
#include <cmath>

#include "sigfig.h"
#include "text.h"

namespace tq {

// [1] Number texts -----------------------------------------------------------------------------

std::string svg_fixed(double value, int decimals) {
  // to_chars would write "inf" or "nan" here; both infinities and NaN share one text instead.
  if (!std::isfinite(value)) return "NaN";
  // The largest double has 309 digits before the point, so with sign and point there is still room
  // for 89 decimals. The result of to_chars is not checked, so callers must stay within that.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

std::string svg_significant(double value, unsigned digits) {
  if (!std::isfinite(value)) return "NaN";
  return format_significant(value, digits);
}

// [2] Style sheet and document frame -----------------------------------------------------------

std::string_view figure_style_sheet() {
// Adjacent string literals join at compile time, so the macro can put the shared font list inside
// the rules while the sheet stays one constant.
#define TQ_MONO "font-family:ui-monospace,Menlo,Consolas,monospace"
  // Static storage keeps the returned view valid after the function ends.
  static constexpr std::string_view sheet =
      ".tqp-g{stroke:#8a879455;stroke-width:1}"
      ".tqp-f{fill:none;stroke:#8a8794}"
      ".tqp-t{fill:#85828f;" TQ_MONO ";font-size:14px}"
      ".tqp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
      ".tqp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
      ".tqp-c2,.tqp-c3,.tqp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
      ".tqp-c2{stroke:#18a874}"
      ".tqp-c3{stroke:#7a5cf0}"
      ".tqp-c4{stroke:#8a8794;stroke-width:1.8}"
      ".tqp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
      ".tqp-mt{fill:#18a874;" TQ_MONO ";font-size:15px;font-weight:600}"
      ".tqp-d{fill:#e0306f}"
      ".tqp-d2{fill:#18a874}"
      ".tqp-d3{fill:#7a5cf0}"
      ".tqp-d4{fill:#8a8794}"
      ".tqp-b{fill:#e0306f99}"
      ".tqp-b2{fill:#18a87499}"
      ".tqp-b3{fill:#7a5cf099}"
      ".tqp-b4{fill:#8a879473}"
      ".tqp-s{fill:#e0306f40}"
      ".tqp-s2{fill:#18a87440}"
      ".tqp-s3{fill:#7a5cf040}"
      ".tqp-s4{fill:#8a879440}"
      ".tqp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
      ".tqp-lt{fill:#7f7c8a;font-size:13px}"
      ".tqp-k{fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round}"
      ".tqp-kd{fill:#8a8794}"
      ".tqp-ka{fill:#8a879424}"
      ".tqp-vt{fill:#18a874;" TQ_MONO ";font-size:13px}"
      ".tqp-hp{fill:#e0306f}"
      ".tqp-hn{fill:#7a5cf0}"
      ".tqp-ht{fill:#7f7c8a;" TQ_MONO "}";
#undef TQ_MONO
  return sheet;
}

namespace {

// Copies the stretches between hits and resumes the search behind each hit, so inserted text is
// never searched again. from must not be empty: an empty pattern matches at pos without moving it,
// and the loop would not end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

// The height rounded half away from zero, in its shortest decimal form ("300", not "300.0").
std::string height_text(double height) {
  if (!std::isfinite(height)) return "NaN";
  char buf[64];
  // Without a format argument to_chars picks the shortest text that reads back as the same number:
  // 300.5 rounds to 301 and is written "301".
  auto res = std::to_chars(buf, buf + sizeof buf, std::round(height));
  return std::string(buf, res.ptr);
}

}  // namespace

// Title and caption are escaped here, but id and body go in as they are: id must be fit for an
// attribute value, and body must be finished markup with its own texts already escaped. The ids of
// the title, description and clip path all derive from id, so figures placed in one page need
// different ids to keep their references apart.
std::string svg_document(std::string_view id, std::string_view title, std::string_view caption,
                         std::string_view body, double height) {
  const std::string h = height_text(height);
  const std::string clip_id = std::string(id) + "-k";
  std::string out;
  out.reserve(body.size() + 1700);
  // The drawing is always 520 units wide and the same height goes into viewBox and the height
  // attribute, so one unit of the body is one pixel at the natural size.
  out += "<svg class=\"tqp\" viewBox=\"0 0 520 ";
  out += h;
  out += "\" role=\"img\" aria-labelledby=\"";
  out += id;
  out += "-t\" aria-describedby=\"";
  out += id;
  out += "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" "
         "font-size=\"12\" width=\"520\" height=\"";
  out += h;
  out += "\"><style>";
  out += figure_style_sheet();
  out += "</style><title id=\"";
  out += id;
  out += "-t\">";
  out += xml_escape(title);
  out += "</title><desc id=\"";
  out += id;
  out += "-d\">";
  out += xml_escape(caption);
  out += "</desc>";
  // With id "fig1", each CLIPID in the body becomes "fig1-k", so the clip path and the references
  // to it change together.
  out += replace_all(body, "CLIPID", clip_id);
  out += "</svg>";
  return out;
}

// [3] Escaping ---------------------------------------------------------------------------------

namespace {

// The character range of XML 1.0: of the control characters below 0x20 only tab, line feed and
// carriage return may appear, even in escaped form.
bool allowed_in_xml(char32_t cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

}  // namespace

// Works in a single pass over code points, so the "&" of an entity just written is not escaped
// again. The apostrophe stays as it is, so the result suits element text and attributes in double
// quotes, not in single quotes.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = text::next_code_point(text, i);
    switch (cp) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default:
        // A character that XML forbids would make the whole document unreadable, so it goes.
        // A broken byte sequence comes back as the replacement sign, which XML accepts.
        if (allowed_in_xml(cp)) text::append_utf8(out, cp);
    }
  }
  return out;
}

// [4] Values with units ------------------------------------------------------------------------

namespace {

struct Prefix {
  std::string_view text;
  double scale;
};

// From pico to tera; the value is divided by the scale.
constexpr std::array<Prefix, 9> kPrefixes{{{"p", 1e-12}, {"n", 1e-9}, {"\u00B5", 1e-6}, {"m", 1e-3},
                                           {"", 1}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}, {"T", 1e12}}};

// The match is exact and case-sensitive. A unit outside the list, such as "kg" or "mV", gets no
// prefix, which keeps a second one from being put before the first.
bool prefixable(std::string_view unit) {
  static constexpr std::string_view units[] = {"A",  "F", "H",  "J",  "N",  "S",  "T",  "V",  "W",
                                               "s",  "m", "\u03A9", "Hz", "VA", "Wb", "Pa", "var"};
  for (std::string_view u : units)
    if (unit == u) return true;
  return false;
}

// Used for both the rounding test and the final text in unit_display_text, so the two cannot
// disagree about when a number reads "1000".
std::string sig4(double v) { return svg_significant(v, 4); }

}  // namespace

std::string unit_display_text(double value, std::string_view unit) {
  if (!std::isfinite(value)) return "?";
  if (unit.empty() || unit == "1") return sig4(value);
  // Must come before the prefixable test, whose list holds only the sign and not the spelled-out
  // names.
  if (unit == "ohm" || unit == "Ohm" || unit == "ohms") unit = "\u03A9";
  // Zero has to leave here, since its logarithm is minus infinity and could not be converted to
  // int below.
  if (!prefixable(unit) || value == 0) return sig4(value) + " " + std::string(unit);

  // The decimal exponent, floored so that values below 1 work too: 0.0047 V gives -3, hence index
  // (-3 + 12) / 3 = 3, the prefix "m" and the text "4.7 mV".
  const int e10 = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // Below pico the index sum would be negative and wrap to a huge std::size_t, so 5e-13 F stays
  // "5e-13 F".
  if (e10 <= -13) return sig4(value) + " " + std::string(unit);
  // Prefix index: p for e10 in -12..-10, up to T from 12.
  std::size_t index = e10 >= 12 ? 8 : static_cast<std::size_t>((e10 + 12) / 3);
  double scaled = value / kPrefixes[index].scale;
  // Rounding to four digits can reach the next prefix: 999.96 V has exponent 2 and no prefix but
  // would read "1000 V", so it moves up one step and reads "1 kV". Tera has no successor in the
  // table, so 2e15 Hz stays "2000 THz".
  if (index < 8 && sig4(std::fabs(scaled)) == "1000") {
    ++index;
    scaled = value / kPrefixes[index].scale;
  }
  std::string out = sig4(scaled);
  out += ' ';
  out += kPrefixes[index].text;
  out += unit;
  return out;
}

}  // namespace tq

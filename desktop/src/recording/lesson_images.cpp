// Lesson images. The layout numbers are computed in 32-bit floats so that the same title always
// lands on the same pixels; grabbed frames are opaque, so drawing on them needs no blending
// beyond plain source-over.
#include "lesson_images.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <stb_image.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "child_process.h"
#include "file_read.h"
#include "narration_settings.h"
#include "number_text.h"
#include "svg_text.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// A grab decodes a little around one point of the video; far longer means ffmpeg is stuck.
constexpr std::chrono::milliseconds kFrameGrabTimeLimit{std::chrono::seconds(120)};

constexpr std::uint32_t kThumbWidth = 1280, kThumbHeight = 720;
// Six tiles of 384 with a gap of 8 on every side make 8 + 6 × 392 = 2360. Four rows of 216 with a
// 38 pixel strip below each for the label make 8 + 4 × 254 = 1024. The steps 392 and 254 are
// written out again where tiles and labels are placed, so all of these change together.
constexpr std::uint32_t kSheetWidth = 2360, kSheetHeight = 1024;
constexpr std::uint32_t kTileWidth = 384, kTileHeight = 216;
constexpr int kSheetColumns = 6;
// Text starts at x = 64, so a line that fits ends by x = 764, on the dark side of the gradient.
constexpr float kTitleWidth = 700.0f;

// Ends inside the width attribute: whoever uses it goes on with the number and the closing quote.
const char* const kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";

// Rounded to the nearest whole number, ties to even, as the layout writes its y values.
std::string even_rounded(float value) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and
  // 4.
  return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

// The root locale keeps the capitals the same whatever language the system runs in; a Turkish
// locale would turn i into a dotted capital.
std::string upper_case(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// Only the content is escaped. The attributes go in as they are, so they must already be valid
// markup.
std::string text_element(const std::string& attributes, std::string_view content) {
  return "<text " + attributes + ">" + escape_svg_text(content) + "</text>";
}

std::string tile_name(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "sheet%02d.png", k);
  return name;
}

// The negated test also catches NaN, which would pass a plain "ms <= 0". The upper bound becomes
// 2^64 as a double, so whatever gets past it fits the cast, which would otherwise be undefined.
std::uint64_t saturating_millis(double seconds) {
  const double ms = std::round(seconds * 1000.0);
  if (!(ms > 0)) return 0;
  if (ms >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(ms);
}

// Grabs one frame into png and reads it back; the file is removed once read. ffmpeg asked for a
// time after the last frame ends well without writing anything, so the file must be there, and
// one left by an earlier run must not pass for it.
std::variant<FramePicture, std::string> grab_picture(const std::string& ffmpeg, const fs::path& video, double seconds,
                                                std::string_view scale, const fs::path& png) {
  std::error_code ignored;
  fs::remove(png, ignored);
  if (auto error = run_ffmpeg_grab(ffmpeg, grab_arguments(seconds, video, scale, png))) return *error;
  // A failed lookup also counts as no picture, since the error code is ignored and exists then
  // returns false.
  if (!fs::exists(png, ignored))
    return "ffmpeg wrote no picture at " + contact_sheet_label(seconds) + " of " + path_text(video);
  auto picture = read_picture(png);
  // This return comes before the removal, so a picture that cannot be read stays in the work
  // folder.
  if (std::holds_alternative<std::string>(picture)) return picture;
  fs::remove(png, ignored);
  return picture;
}

}  // namespace

// -ss stands before -i, so ffmpeg seeks in the input instead of decoding everything up to that
// point. -y replaces a file without asking, and the error log level keeps chatter out of the text
// that run_ffmpeg_grab quotes.
std::array<std::string, 13> grab_arguments(double seconds, const fs::path& video, std::string_view scale,
                                           const fs::path& png) {
  return {"-y", "-hide_banner", "-loglevel", "error", "-ss", fixed_text(seconds, 3), "-i", path_text(video),
          "-frames:v", "1", "-vf", std::string(scale), path_text(png)};
}

// No value means that ffmpeg ended well, which does not yet prove that it wrote a picture;
// grab_picture looks for the file itself.
std::optional<std::string> run_ffmpeg_grab(const std::string& ffmpeg, const std::array<std::string, 13>& args) {
  ChildSpec spec;
  spec.program = ffmpeg;
  spec.args.assign(args.begin(), args.end());
  // With no input to read, ffmpeg cannot wait for a key or swallow what is typed in the terminal.
  // Only its error output is kept, for the message below.
  spec.input = ChildInput::Null;
  spec.output = ChildOutput::Null;
  spec.error = ChildOutput::Capture;
  spec.time_limit = kFrameGrabTimeLimit;
  const auto ran = run_child(spec);
  if (const auto* failure = std::get_if<ChildFailure>(&ran)) return describe_child_failure("ffmpeg", *failure);
  const ChildOutcome& outcome = std::get<ChildOutcome>(ran);
  if (!outcome.end.success()) return "ffmpeg failed: " + last_error_line(outcome.error);
  return std::nullopt;
}

std::variant<FramePicture, std::string> read_picture(const fs::path& path) {
  const std::string where = "could not read " + path_text(path) + ": ";
  auto bytes = read_whole_file(path);
  if (auto* failure = std::get_if<ReadFailure>(&bytes)) return where + failure->reason;
  const std::string& data = std::get<std::string>(bytes);
  // The decoder takes the length as an int, so a larger size would not survive the cast below.
  if (data.size() > static_cast<std::size_t>(INT_MAX)) return where + "the file is too large";
  int width = 0, height = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts four
  // bytes a pixel and channels is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()),
                                          &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return where + (reason ? reason : "not an image");
  }
  FramePicture picture;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  // Widened before multiplying, so that a large picture does not overflow int. The copy lets the
  // decoder's own buffer be freed at once.
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  // The recording's pictures carry premultiplied colour.
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const unsigned alpha = picture.rgba[i + 3];
    if (alpha == 255) continue;
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At alpha
    // 0 every colour becomes 0.
    for (int c = 0; c < 3; ++c) picture.rgba[i + c] = static_cast<std::uint8_t>((picture.rgba[i + c] * alpha + 127) / 255);
  }
  return picture;
}

std::optional<std::string> write_picture_png(const FramePicture& picture, const fs::path& path) {
  // Two 32-bit sides times 4 can need 66 bits, so the product is taken in 128 and compared with
  // SIZE_MAX before it is narrowed. A zero side needs 0 bytes and would pass the size test, hence
  // its own check. A buffer longer than needed is accepted.
  const unsigned __int128 needed = static_cast<unsigned __int128>(picture.width) * picture.height * 4;
  if (picture.rgba.empty() || needed > SIZE_MAX || picture.rgba.size() < static_cast<std::size_t>(needed) ||
      picture.width == 0 || picture.height == 0)
    return std::string("picture size");
  if (auto error = write_png(path.string(), picture.rgba.data(), picture.width, picture.height))
    return "could not write " + path_text(path) + ": " + *error;
  return std::nullopt;
}

// Tries sizes 84, 80 and so on down to 44 until the title takes at most three lines, none wider
// than kTitleWidth. Widths are measured again after wrapping, since a single long word can still
// be too wide. At 44 the result is taken as it is, fitting or not.
std::string thumbnail_svg(std::string_view title, std::string_view kicker) {
  int size = 84;
  std::vector<std::string> lines;
  while (true) {
    lines = wrap_text(title, static_cast<float>(size), true, kTitleWidth);
    bool fits = lines.size() <= 3;
    for (const std::string& line : lines)
      if (text_width(line, static_cast<float>(size), true) > kTitleWidth) fits = false;
    if (fits || size <= 44) break;
    size -= 4;
  }
  const float n = static_cast<float>(size);
  const float line_height = 1.1f * n;
  const float block = static_cast<float>(lines.size()) * line_height;
  // Centres the block of lines in the 720 pixel height, shifted down by a fifth of the font size.
  // Two lines at size 84 give a block of 184.8 and a top of 16.8 + 267.6 = 284.4, which puts the
  // kicker at y 250, the title baselines at 360 and 452, and the accent bar at 495.
  const float top = 0.2f * n + (720.0f - block) * 0.5f;
  const std::string font = "font-family=\"" + std::string(kSvgSansFamily) + "\" ";

  std::string svg = std::string(kSvgOpen) + "1280\" height=\"720\">";
  svg += "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">";
  // The cover stays nearly solid up to x = 704, thins out by x = 1024 and is gone at the right
  // edge, where the frame shows unchanged.
  for (const auto& [offset, opacity] : {std::pair{"0", "0.96"}, {"0.55", "0.88"}, {"0.8", "0.25"}, {"1", "0"}})
    svg += std::string("<stop offset=\"") + offset + "\" stop-color=\"#0b0b10\" stop-opacity=\"" + opacity + "\"/>";
  svg += "</linearGradient></defs>";
  svg += "<rect x=\"0\" y=\"0\" width=\"1280\" height=\"720\" fill=\"url(#g)\"/>";
  svg += text_element("x=\"64\" y=\"" + even_rounded(top - 34.0f) + "\" " + font +
                          "font-size=\"32\" font-weight=\"700\" fill=\"#f0347a\" letter-spacing=\"1\"",
                      upper_case(kicker));
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const float y = static_cast<float>(j) * line_height + (0.9f * n + top);
    svg += text_element("x=\"64\" y=\"" + even_rounded(y) + "\" " + font + "font-size=\"" + std::to_string(size) +
                            "\" font-weight=\"700\" fill=\"#ffffff\"",
                        lines[j]);
  }
  svg += "<rect x=\"64\" y=\"" + even_rounded(block + top + 26.0f) +
         "\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#f0347a\"/>";
  svg += text_element("x=\"64\" y=\"664\" " + font + "font-size=\"34\" font-weight=\"700\" fill=\"#eeedf3\"", "VELKOR");
  return svg + "</svg>";
}

std::array<double, 24> contact_sheet_times(double duration, double last_frame) {
  // A duration that is not a number or below zero has no middle to show: every tile shows the start.
  const double length = duration > 0 ? duration : 0.0;
  // Zero, a negative number and NaN all end as 0 here, which puts every tile at the start.
  const double latest = last_frame > 0 ? last_frame : 0.0;
  const double step = length / 24.0;
  std::array<double, 24> times{};
  // The cap comes after the rounding, so rounding cannot carry a time past it. For 24 frames at 24
  // fps the last middle is 0.979 and is held to the last frame's 0.958; for 48 seconds the times
  // run 1, 3, 5 up to 47.
  for (int k = 0; k < 24; ++k) times[k] = std::min(std::round((k + 0.5) * step * 1000.0) / 1000.0, latest);
  return times;
}

double last_frame_time(std::uint64_t frames, std::uint32_t fps) {
  if (frames == 0 || fps == 0) return 0.0;
  // Integer division rounds down: 30 frames at 30 fps give 29000 / 30 = 966 ms, while the frame
  // starts at 966.67. The 128-bit product cannot overflow for any frame count.
  const unsigned __int128 ms = static_cast<unsigned __int128>(frames - 1) * 1000 / fps;
  return static_cast<double>(ms) / 1000.0;
}

// Tenths are cut off, not rounded, so 59.96 reads 0:59.9 and the seconds never show 60.
std::string contact_sheet_label(double seconds) {
  const std::uint64_t ms = saturating_millis(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(ms / 60'000),
                static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms / 100 % 10));
  return text;
}

std::string contact_sheet_labels_svg(const std::array<double, 24>& times) {
  std::string svg = std::string(kSvgOpen) + "2360\" height=\"1024\">";
  for (int k = 0; k < 24; ++k) {
    const int c = k % kSheetColumns, r = k / kSheetColumns;
    // Four pixels in from the tile's left edge, with the baseline 22 below its bottom. Tile 7 is
    // column 1, row 1, so its label stands at x 404, y 500.
    svg += text_element("x=\"" + std::to_string(12 + 392 * c) + "\" y=\"" + std::to_string(246 + 254 * r) +
                            "\" font-family=\"" + kSvgSansFamily + "\" font-size=\"20\" fill=\"#d6d4dd\"",
                        contact_sheet_label(times[k]));
  }
  return svg + "</svg>";
}

std::optional<std::string> make_thumbnail(const std::string& ffmpeg, const fs::path& video, double seconds,
                                          std::string_view title, std::string_view kicker, const fs::path& work,
                                          const fs::path& output) {
  // Both sides are given, so a video of another shape is stretched to fill the thumbnail, and the
  // overlay's pixels match the frame's.
  auto frame = grab_picture(ffmpeg, video, seconds, "scale=1280:720", work / "thumb-frame.png");
  if (auto* error = std::get_if<std::string>(&frame)) return *error;
  FramePicture& picture = std::get<FramePicture>(frame);
  const std::optional<FramePicture> overlay = render_svg(thumbnail_svg(title, kicker), kThumbWidth, kThumbHeight);
  if (!overlay) return std::string("the thumbnail could not be drawn");
  const std::uint32_t width = picture.width, height = picture.height;
  Painter painter(std::move(picture.rgba), width, height);
  painter.draw_picture(*overlay, 0, 0, 1.0);
  return write_picture_png(FramePicture{painter.finish(), width, height}, output);
}

std::optional<std::string> make_contact_sheet(const std::string& ffmpeg, const fs::path& video, double duration,
                                              double last_frame, const fs::path& work, const fs::path& output) {
  const std::array<double, 24> times = contact_sheet_times(duration, last_frame);
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kSheetWidth) * kSheetHeight * 4);
  // The dark ground #0b0b10, also used in the thumbnail's gradient, at full opacity. It shows in
  // the gaps and behind the labels.
  for (std::size_t i = 0; i < sheet.size(); i += 4) {
    sheet[i] = 11;
    sheet[i + 1] = 11;
    sheet[i + 2] = 16;
    sheet[i + 3] = 255;
  }
  Painter painter(std::move(sheet), kSheetWidth, kSheetHeight);
  const std::string scale = "scale=" + std::to_string(kTileWidth) + ":" + std::to_string(kTileHeight);
  for (int k = 0; k < 24; ++k) {
    // Tiles are grabbed one after another, and the first failure ends the sheet before anything is
    // written to output.
    auto tile = grab_picture(ffmpeg, video, times[k], scale, work / tile_name(k));
    if (auto* error = std::get_if<std::string>(&tile)) return *error;
    const int c = k % kSheetColumns, r = k / kSheetColumns;
    painter.draw_picture(std::get<FramePicture>(tile), 8 + 392 * c, 8 + 254 * r, 1.0);
  }
  // The labels are one transparent layer over the whole sheet, drawn from the same times as the
  // grabs, so a capped time is also the one shown.
  const std::optional<FramePicture> labels = render_svg(contact_sheet_labels_svg(times), kSheetWidth, kSheetHeight);
  if (!labels) return std::string("the labels could not be drawn");
  painter.draw_picture(*labels, 0, 0, 1.0);
  return write_picture_png(FramePicture{painter.finish(), kSheetWidth, kSheetHeight}, output);
}

}  // namespace velkor

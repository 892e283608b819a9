// The two pictures made from each finished lesson video: a 1280 × 720 thumbnail (one frame,
// darkened from the left, with a kicker line, the title and the brand) and a 2360 × 1024 contact
// sheet of 24 frames at even intervals with their times. Frames come out of the video through
// one ffmpeg run each; the overlay texts are SVG drawn by render_svg.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "picture.h"

namespace velkor {

// Runs ffmpeg with the 13 arguments of a frame grab and waits for it.
std::optional<std::string> run_ffmpeg_grab(const std::string& ffmpeg, const std::array<std::string, 13>& args);
// The grab of one frame at `seconds`, scaled by the filter, into png.
std::array<std::string, 13> grab_arguments(double seconds, const std::filesystem::path& video, std::string_view scale,
                                           const std::filesystem::path& png);

// A PNG (or other decodable) file as a premultiplied RGBA picture.
std::variant<Picture, std::string> read_picture(const std::filesystem::path& path);
// The picture as an 8-bit RGBA PNG file, created or replaced.
std::optional<std::string> write_picture_png(const Picture& picture, const std::filesystem::path& path);

// The thumbnail's overlay as SVG: gradient, kicker, title lines at the largest size that fits,
// accent bar and brand.
std::string thumbnail_svg(std::string_view title, std::string_view kicker);

// The 24 grab times of a contact sheet, whole milliseconds: the middles of 24 equal slices.
std::array<double, 24> contact_sheet_times(double duration);
// A tile's label: minutes (never wrapped into hours), seconds and tenths: "1:05.3".
std::string contact_sheet_label(double seconds);
// The labels of the 24 tiles as one SVG document the size of the sheet.
std::string contact_sheet_labels_svg(const std::array<double, 24>& times);

std::optional<std::string> make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video,
                                          double seconds, std::string_view title, std::string_view kicker,
                                          const std::filesystem::path& work, const std::filesystem::path& output);

std::optional<std::string> make_contact_sheet(const std::string& ffmpeg, const std::filesystem::path& video,
                                              double duration, const std::filesystem::path& work,
                                              const std::filesystem::path& output);

}  // namespace velkor

// The two pictures made from each finished lesson video: a 1280 × 720 thumbnail (one frame,
// darkened from the left, with a kicker line, the title and the brand) and a 2360 × 1024 contact
// sheet of 24 frames at even intervals with their times. Frames come out of the video through
// one ffmpeg run each; the overlay texts are SVG drawn by render_svg.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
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
std::variant<FramePicture, std::string> read_picture(const std::filesystem::path& path);
// The picture as an 8-bit RGBA PNG file, created or replaced.
std::optional<std::string> write_picture_png(const FramePicture& picture, const std::filesystem::path& path);

// The thumbnail's overlay as SVG: gradient, kicker, title lines at the largest size that fits,
// accent bar and brand.
std::string thumbnail_svg(std::string_view title, std::string_view kicker);

// The 24 grab times of a contact sheet, whole milliseconds: the middles of 24 equal slices, none
// after the last frame's time (ffmpeg finds no picture after it). In a video shorter than about
// 48 frames the last slices' middles lie past that frame.
std::array<double, 24> contact_sheet_times(double duration,
                                           double last_frame = std::numeric_limits<double>::infinity());
// A tile's label: minutes (never wrapped into hours), seconds and tenths: "1:05.3".
std::string contact_sheet_label(double seconds);
// The labels of the 24 tiles as one SVG document the size of the sheet.
std::string contact_sheet_labels_svg(const std::array<double, 24>& times);

// When the last of `frames` frames starts, in whole milliseconds rounded down: a grab written with
// three decimals and rounded up would ask for a time after it. 0 without frames.
double last_frame_time(std::uint64_t frames, std::uint32_t fps);

// Each grab must give a picture: "ffmpeg wrote no picture at 0:01.4 of {video}" otherwise, so the
// callers keep the thumbnail's time and last_frame at or before last_frame_time.
std::optional<std::string> make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video,
                                          double seconds, std::string_view title, std::string_view kicker,
                                          const std::filesystem::path& work, const std::filesystem::path& output);

std::optional<std::string> make_contact_sheet(const std::string& ffmpeg, const std::filesystem::path& video,
                                              double duration, double last_frame, const std::filesystem::path& work,
                                              const std::filesystem::path& output);

}  // namespace velkor

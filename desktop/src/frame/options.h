// Reading the command line: the option lookups, the readers of option values, and the splitting
// of a Windows-style command-line text. Values that do not read count as absent; nothing here
// reports an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recording_settings.h"

namespace velkor {

using Args = std::vector<std::string>;

// The argument after the first occurrence of name; absent when name is missing or last.
std::optional<std::string> option_value(const Args& args, std::string_view name);
bool has_option(const Args& args, std::string_view name);
// Every argument that follows a "--only", in order.
std::vector<std::string> collect_only_options(const Args& args);

// A 32-bit float in decimal form ("1.5", "-2e3", ".5", "inf", "NaN"); no blanks, no hex.
std::optional<float> read_f32(std::string_view text);
// An optional "+" and decimal digits only; absent on overflow.
std::optional<std::uint64_t> read_whole_u64(std::string_view text);

// The largest window side in points: X11 coordinates are 16-bit signed.
constexpr float kLargestWindowSide = 32767;

// "WxH" split at the first x or X, each part trimmed; both parts above zero and at most
// kLargestWindowSide.
std::optional<std::pair<float, float>> parse_window_size(std::string_view text);
// The number as written, untrimmed; the caller keeps it only from 0.5 to 4.
std::optional<float> parse_scale(std::string_view text);
std::optional<float> scale_in_range(std::optional<float> scale);
std::optional<std::uint64_t> parse_enlarge(std::string_view text);
// The --fps value when it reads as a whole number from 1 to 120.
std::optional<std::uint32_t> read_fps_option(std::string_view text);
// The --fps value when it reads, else 30.
std::uint32_t parse_fps(const std::optional<std::string>& text);
// The recording that --record asks for, with --fps and --frames.
RecordingSettings parse_record_option(const Args& args, const std::string& record_file);

// Splits a command line by the Windows rules; the first element is the program path. An empty
// text gives an empty list.
std::vector<std::string> split_windows_command_line(std::string_view line);

}  // namespace velkor

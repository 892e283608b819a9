// The check that an encoded video is whole before it takes its name. ffmpeg can end well after a
// write that failed (a full disk when it writes the file's index), leaving a file that no player
// opens; ffprobe reads the file back and counts its frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velkor {

// What the recording sent to ffmpeg.
struct ExpectedVideo {
  std::uint64_t frames = 0;
  std::uint32_t fps = 1;
};

// ffprobe beside the ffmpeg that runs (a program named by its path), else ffprobe on the search
// path.
std::string ffprobe_for(const std::string& ffmpeg);

// What is wrong with a video ("it holds 12 of 18 frames", ffprobe's own message, …), or why it
// could not be read back at all, in which case it may well be whole.
struct VideoFault {
  std::string reason;
  bool checked = true;
};

// Nothing when the file's first video stream holds the expected frames and lasts as long as they
// do.
std::optional<VideoFault> check_video(const std::string& ffprobe, const std::filesystem::path& file,
                                      const ExpectedVideo& expected);

}  // namespace velkor

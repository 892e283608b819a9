// The settings of a recording of a whole automated run.
#pragma once

#include <cstdint>
#include <string>

namespace velkor {

struct RecordingSettings {
  std::string file;         // the video file to write
  std::uint32_t fps = 30;   // 1 to 120
  float hold = 1.2f;        // seconds of video for a step without a hold of its own
  bool pointer = true;      // draw the pointer
  bool frames = false;      // keep the frame pictures
  bool operator==(const RecordingSettings&) const = default;
};

}  // namespace velkor

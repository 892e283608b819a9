// The end of a recording: the frames still due played out, the sink closed, the caption files
// written, the narration track built and muxed into the video (or, for a PNG frames folder,
// frames.txt and the commands that would make and narrate the video), and the recording report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "json.h"
#include "recorder.h"

namespace velkor {

// A word for a POSIX shell: the text in single quotes, each single quote inside written as '\''.
// Commands that people paste must not let a file name run anything.
std::string shell_quote(std::string_view text);

// The command that makes the video from frames.txt when run inside the frames folder. frames.txt
// names its last picture twice (so that its duration is kept), which gives ffmpeg one frame more
// than the recording had: the command stops at the recording's count.
std::string make_video_command(std::uint32_t fps, std::uint64_t frames, std::string_view output_file);
// The command that puts the narration track into that video (the same output_file) and writes
// narrated.mp4 in the folder it is run in.
std::string mux_command(std::string_view output_file, std::string_view track);

// Why a recording is a frames folder: ffmpeg was not there, or the frames were asked for.
inline constexpr const char* kFramesFolderNote =
    "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder";
inline constexpr const char* kFramesAskedForNote =
    "the frames were asked for: the frames and frames.txt are written; run make_video in that folder";

// Consumes the recorder whatever happens; the report, or the first error.
std::variant<tq::json::Object, std::string> finish_recording(Recorder recorder);

}  // namespace velkor

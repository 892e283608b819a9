// Reading a video back through ffprobe. Packets are counted rather than frames decoded: one
// packet a frame is what the encoder writes, and counting them costs no decoding.
#include "video_check.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "child_process.h"
#include "narration_settings.h"
#include "number_text.h"
#include "recorder.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// Runs ffprobe as a child process on a video file and turns its text output into either no fault
// or a reason a person can read. check_video captures both output streams of the child, read_probe
// picks the packet count and the duration out of the normal one, and these are compared with the
// expected frames and rate. ffprobe_for only chooses a program name that a caller can pass in.
// Nothing is kept between calls.
struct ProbedStream {
  std::optional<std::uint64_t> packets;
  std::optional<double> seconds;
};

// ffprobe's "key=value" lines of the first video stream; nothing when the file has none.
std::optional<ProbedStream> read_probe(std::string_view text) {
  ProbedStream stream;
  bool any = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Set by any key=value line, whether or not its value parses, so a stream with unreadable
    // numbers still counts as a stream.
    any = true;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "nb_read_packets") {
      std::uint64_t n = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), n).ec == std::errc()) stream.packets = n;
    } else if (key == "duration") {
      double d = 0;
      // A value that does not start with a number, such as N/A, leaves the field empty rather than
      // zero.
      if (std::from_chars(value.data(), value.data() + value.size(), d).ec == std::errc()) stream.seconds = d;
    }
  }
  if (!any) return std::nullopt;
  return stream;
}

}  // namespace

std::string ffprobe_for(const std::string& ffmpeg) {
  const fs::path program{ffmpeg};
  // A bare name has an empty parent path, so the test below would look for ffprobe in the working
  // directory.
  if (ffmpeg.find('/') == std::string::npos) return "ffprobe";
  const fs::path beside = program.parent_path() / "ffprobe";
  std::error_code ec;
  if (fs::is_regular_file(beside, ec)) return beside.string();
  return "ffprobe";
}

std::optional<VideoFault> check_video(const std::string& ffprobe, const fs::path& file, const ExpectedVideo& expected) {
  ChildSpec spec;
  spec.program = ffprobe;
  spec.args = {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
               "stream=nb_read_packets,duration", "-of", "default=noprint_wrappers=1", file.string()};
  spec.output = ChildOutput::Capture;
  spec.error = ChildOutput::Capture;
  spec.time_limit = kFfmpegTimeLimit;
  const auto ran = run_child(spec);
  // No verdict on the file was reached here, so checked is false; the later faults keep its
  // default of true.
  if (const auto* failure = std::get_if<ChildFailure>(&ran))
    return VideoFault{describe_child_failure("ffprobe", *failure), false};
  const ChildOutcome& outcome = std::get<ChildOutcome>(ran);
  if (!outcome.end.success()) {
    const std::string said = last_error_line(outcome.error);
    return VideoFault{"ffprobe cannot read it (" + describe_child_end(outcome.end) + ")" +
                      (said.empty() ? "" : ": " + said)};
  }
  const std::optional<ProbedStream> stream = read_probe(outcome.output);
  if (!stream) return VideoFault{"it holds no video"};
  const std::uint64_t packets = stream->packets.value_or(0);
  if (packets != expected.frames)
    return VideoFault{"it holds " + std::to_string(packets) + " of " + std::to_string(expected.frames) + " frames"};
  // A container may round a duration to its time base; anything within a frame is the same video.
  const double fps = expected.fps == 0 ? 1.0 : static_cast<double>(expected.fps);
  const double seconds = static_cast<double>(expected.frames) / fps;
  // 18 frames at 6 fps should last 3 s and may be off by about 0.168 s; without a duration only
  // the packet count decides.
  if (stream->seconds && std::abs(*stream->seconds - seconds) > 1.0 / fps + 0.001)
    return VideoFault{"it lasts " + fixed_text(*stream->seconds, 3) + " s, not " + fixed_text(seconds, 3) + " s"};
  return std::nullopt;
}

}  // namespace velkor

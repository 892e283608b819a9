// The narration of a finished recording as sound: the spoken clips placed on the video's time
// line by frame numbers and mixed into one mono 16-bit WAV track, and the ffmpeg passes that put
// the track into the video (copied video, 48 kHz AAC, optionally normalised to a loudness target
// by two loudnorm passes, then measured once more for the report).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "companion_files.h"
#include "json.h"
#include "recorder.h"
#include "video_check.h"

namespace velkor {

// out/lesson.mp4 gives out/lesson.narration.wav; a path without a file name gives video.narration.wav.
std::filesystem::path narration_track_path(const std::filesystem::path& video);
// out/lesson.mp4 gives out/lesson.mux.mp4; out/lesson gives out/lesson.mux.mp4.
std::filesystem::path muxing_file_path(const std::filesystem::path& video);

// The mixed samples of the recorder's clips over the whole video, at the first clip's rate.
struct NarrationTrack {
  std::vector<std::int16_t> samples;
  std::uint32_t sample_rate = 0;
};
// Nothing when there is no clip to place.
std::optional<NarrationTrack> mix_narration(const Recorder& recorder);
// The RIFF WAVE bytes of a mono 16-bit track.
std::string wav_bytes(const NarrationTrack& track);

struct NoNarration {};
// The track written among the video's companions (kept beside the video, or a working file that
// goes once the set is published), nothing when nothing was spoken, or an error text.
std::variant<NoNarration, CompanionFile, std::string> build_narration_track(const Recorder& recorder,
                                                                            CompanionFiles& companions, bool kept);

// A loudness number as loudnorm's options take it: the shortest text that reads back to the same
// 32-bit float, never with an exponent ("-16", "-1.5").
std::string loudness_option_text(float value);
// "loudnorm=I={T}:TP=-1.5:LRA=11:print_format=json".
std::string loudnorm_measure_filter(float target);

// The five values of a measuring pass, in the order the normalising filter names them.
struct LoudnormMeasurement {
  double input_i = 0, input_tp = 0, input_lra = 0, input_thresh = 0, target_offset = 0;
};
// The filter of the normalising pass; nothing when a measured value is not finite (silent
// narration measures as -inf), since loudnorm can do nothing sound with it: then the track is
// only resampled.
std::optional<std::string> loudnorm_normalise_filter(float target, const LoudnormMeasurement& measured);

// The text ffmpeg wrote to standard error when it exits with 0; an error text otherwise.
struct CommandError {
  std::string message;
};
std::variant<std::string, CommandError> run_command(const std::string& program, const std::vector<std::string>& args);

// The flat JSON object that loudnorm prints at the end of its output.
std::optional<tq::json::Object> find_loudnorm_json(std::string_view text);
// A measured value: a text that reads as a double once trimmed (infinities included), or a
// finite JSON number.
std::optional<double> loudnorm_field(const tq::json::Object& object, std::string_view key);

// The mux arguments after the program.
std::vector<std::string> mux_arguments(const std::string& video, const std::string& track,
                                       const std::string& audio_filter, const std::string& muxing_file);

// loudnorm normalises in windows of 3 s and makes nonsense of less (a 2 s narration came out
// 39 dB too quiet): a shorter track is measured and normalised with silence added up to this
// length, which the mux's -shortest cuts off again.
inline constexpr double kLoudnessWindowSeconds = 3.0;
// The filter that comes before loudnorm for a video of that length: "apad=whole_dur=3," when it
// is shorter than the window, else nothing.
std::string loudness_padding(const ExpectedVideo& video);

// Muxes the track into the video, which is replaced on success once the muxed file holds the
// whole video (checked through ffprobe). With a target: the measured loudness of the finished
// video, or nothing when the narration was silent. Without: nothing.
struct MuxResult {
  std::optional<double> loudness;
};
struct MuxCheck {
  std::string ffprobe;
  ExpectedVideo video;
};
std::variant<MuxResult, std::string> mux_narration(const std::string& ffmpeg, const std::filesystem::path& video,
                                                   const std::filesystem::path& track, std::optional<float> target,
                                                   const MuxCheck& check);

}  // namespace velkor

// The narration track and its mux. Clips are summed in 32 bits so that overlapping speech
// saturates once at the end instead of wrapping; ffmpeg runs as a child with a time limit, and
// its standard error is kept because loudnorm reports its measurement there.
#include "narration_track.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <system_error>

#include "child_process.h"
#include "float_text.h"
#include "number_text.h"
#include "text.h"
#include "wav.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// The measuring and the normalising filter both splice in these two texts, so the second pass aims
// at the same limits that the first one measured against.
constexpr const char* kTruePeak = "-1.5";
constexpr const char* kLoudnessRange = "11";
// The last pass in mux_narration reads only input_i, the loudness of what goes in, so this target
// merely completes the filter and does not shift the reported number.
constexpr float kCheckTarget = -16.0f;

// Cuts at the last dot unless that dot comes first: "lesson.v2.mp4" gives "lesson.v2", while
// ".hidden" stays whole.
std::string file_stem_text(const fs::path& path) {
  if (!path.has_filename()) return "video";
  std::string name = path_text(path.filename());
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Halves round away from zero. The limits are tested before the cast because converting a double
// outside the integer's range is undefined behaviour.
std::int32_t round_to_int32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

std::int64_t round_to_int64(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // 9.2e18 lies a little below 2^63 (about 9.223e18), so whatever passes both tests fits the cast;
  // values in the narrow gap saturate early.
  if (rounded >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

// Writes the low byte first, as RIFF requires, whatever the byte order of the machine.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

// A text measurement as Rust-like float reading takes it: an optional sign, then digits,
// "inf", "infinity" or "nan" in any case.
std::optional<double> read_double_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  // std::from_chars takes a leading minus but no plus, so the sign is taken off here. A second
  // sign is refused below, or "+-5" would read as -5.
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "1.5x" is refused. This test also works for a number out of
  // range, since from_chars still moves its end past the digits.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small still reads, as infinity or zero, the way strtod rounds it.
    value = std::strtod(std::string(text).c_str(), nullptr);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // The sign applies to infinity too: "-inf" becomes minus infinity, which
  // loudnorm_normalise_filter later turns down.
  return negative ? -value : value;
}

}  // namespace

fs::path narration_track_path(const fs::path& video) {
  fs::path track = video;
  track.replace_filename(file_stem_text(video) + ".narration.wav");
  return track;
}

// The file stays in the video's own directory, so mux_narration can put it in the video's place
// with a plain rename.
fs::path muxing_file_path(const fs::path& video) {
  fs::path file = video;
  file.replace_extension("mux.mp4");
  return file;
}

// A clip without a rate cannot be placed in time, and one above any rate a clip may have would
// make the track (the whole video at that rate) larger than memory; such a clip adds nothing.
namespace {
bool placeable(const NarrationClip& clip) { return clip.sample_rate > 0 && clip.sample_rate <= kHighestClipRate; }
}  // namespace

// The first placeable clip fixes the track's rate, even if it holds no samples; clips at other
// rates are resampled to it. A recording without frames but with such a clip gives an empty track,
// not nullopt.
std::optional<NarrationTrack> mix_narration(const Recorder& recorder) {
  const NarrationClip* first = nullptr;
  for (const NarrationClip& clip : recorder.narration_clips)
    if (placeable(clip)) {
      first = &clip;
      break;
    }
  if (!first) return std::nullopt;
  // A frame rate of 0 counts as 1, which keeps the divisions below finite.
  const double fps = recorder.fps == 0 ? 1.0 : static_cast<double>(recorder.fps);
  const std::uint32_t rate = first->sample_rate;
  const double track_rate = rate;
  // Rounded up so that the track covers the last frame: 1 frame at 24 fps and 22050 Hz is 918.75
  // samples, so 919.
  const double length = std::ceil(static_cast<double>(recorder.frames_written) / fps * track_rate);
  const std::size_t samples = length > 0 ? static_cast<std::size_t>(length) : 0;
  std::vector<std::int32_t> mix(samples, 0);

  for (const NarrationClip& clip : recorder.narration_clips) {
    const std::size_t n = clip.samples.size();
    if (!placeable(clip) || n == 0) continue;
    // Input samples per output sample. A 12000 Hz clip in a 24000 Hz track has step 0.5, so 1000
    // samples fill 2000 places.
    const double step = static_cast<double>(clip.sample_rate) / track_rate;
    const double output_length = std::floor(static_cast<double>(n) / step);
    // Each start is computed from its own frame number, so rounding does not add up from clip to
    // clip: frame 45 at 30 fps and 24000 Hz starts at sample 36000.
    const std::int64_t first_index = round_to_int64(static_cast<double>(clip.start_frame) / fps * track_rate);
    const std::int64_t room = first_index >= static_cast<std::int64_t>(samples)
                                  ? 0
                                  : static_cast<std::int64_t>(samples) - std::max<std::int64_t>(first_index, 0);
    // Speech that runs past the end of the video is cut off here. The limit also keeps `at` below
    // the size of mix, which is why the write below needs no upper check.
    const std::int64_t count = std::min<std::int64_t>(room, static_cast<std::int64_t>(output_length));
    for (std::int64_t j = 0; j < count; ++j) {
      const std::int64_t at = first_index + j;
      if (at < 0) continue;
      std::int32_t value;
      if (clip.sample_rate == rate) {
        value = clip.samples[static_cast<std::size_t>(j)];
      } else {
        // Linear interpolation between the two neighbours of x: at x = 2.5, between samples of 100
        // and 200, the value is 150.
        const double x = static_cast<double>(j) * step;
        const double base = std::floor(x);
        const std::size_t i0 = std::min(static_cast<std::size_t>(base), n - 1);
        // Both indices stop at the last sample. With 1000 samples and step 0.5, the final x is
        // 999.5, whose right neighbour would be sample 1000; the last sample is held instead.
        const std::size_t i1 = std::min(static_cast<std::size_t>(base) + 1, n - 1);
        const double a = clip.samples[i0], b = clip.samples[i1];
        value = round_to_int32(a + (b - a) * (x - base));
      }
      std::int32_t& slot = mix[static_cast<std::size_t>(at)];
      // The addition is done in 64 bits so that it cannot overflow before the clamp.
      const std::int64_t sum = static_cast<std::int64_t>(slot) + value;
      slot = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    }
  }

  NarrationTrack track;
  track.sample_rate = rate;
  track.samples.reserve(mix.size());
  // Going down to 16 bits only now keeps the order of the clips from mattering: 30000 + 10000 -
  // 15000 gives 25000, while clipping after each addition would give 17767.
  for (const std::int32_t v : mix) track.samples.push_back(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
  return track;
}

// The sizes are cast to 32 bits, so the caller must refuse longer tracks first, as
// build_narration_track does.
std::string wav_bytes(const NarrationTrack& track) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(track.samples.size() * 2);
  std::string out;
  out.reserve(44 + data_size);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the other 36 bytes of the 44-byte header plus
  // the data.
  put_u32(out, 36 + data_size);
  out += "WAVEfmt ";
  // The length of the format block, followed by format 1 (plain PCM) and one channel.
  put_u32(out, 16);
  put_u16(out, 1);
  put_u16(out, 1);
  put_u32(out, track.sample_rate);
  // Bytes per second: one channel of 2 bytes per sample. The bytes per sample frame (2) and bits
  // per sample (16) follow and must agree with it.
  put_u32(out, track.sample_rate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_size);
  for (const std::int16_t s : track.samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::variant<NoNarration, CompanionFile, std::string> build_narration_track(const Recorder& recorder,
                                                                            CompanionFiles& companions, bool kept) {
  const std::optional<NarrationTrack> track = mix_narration(recorder);
  if (!track) return NoNarration{};
  // The RIFF sizes are 32-bit: a longer track would write a header that lies about its data.
  if (track->samples.size() > (0xffffffffull - 36) / 2)
    return "could not write " + path_text(narration_track_path(companions.video)) +
           ": the narration is too long for a WAV file";
  auto written = write_companion(companions, "narration.wav", wav_bytes(*track), kept);
  if (auto* error = std::get_if<std::string>(&written)) return std::move(*error);
  return std::get<CompanionFile>(std::move(written));
}

std::string loudness_option_text(float value) { return tq::plain_decimal(value); }

std::string loudness_padding(const ExpectedVideo& video) {
  const double fps = video.fps == 0 ? 1.0 : static_cast<double>(video.fps);
  // 60 frames at 30 fps last 2 s and get padding; 90 frames last exactly 3 s and get none. The
  // text ends in a comma so that it can be put straight in front of another filter.
  if (static_cast<double>(video.frames) / fps >= kLoudnessWindowSeconds) return "";
  return "apad=whole_dur=" + tq::plain_decimal(kLoudnessWindowSeconds) + ",";
}

std::string loudnorm_measure_filter(float target) {
  return "loudnorm=I=" + loudness_option_text(target) + ":TP=" + kTruePeak + ":LRA=" + kLoudnessRange +
         ":print_format=json";
}

std::optional<std::string> loudnorm_normalise_filter(float target, const LoudnormMeasurement& m) {
  // One value that is not finite rules out the whole filter, because fixed_text would write it as
  // "nan", which is no usable option.
  for (const double v : {m.input_i, m.input_tp, m.input_lra, m.input_thresh, m.target_offset})
    if (!std::isfinite(v)) return std::nullopt;
  return "loudnorm=I=" + loudness_option_text(target) + ":TP=" + kTruePeak + ":LRA=" + kLoudnessRange +
         ":measured_I=" + fixed_text(m.input_i, 2) + ":measured_TP=" + fixed_text(m.input_tp, 2) +
         ":measured_LRA=" + fixed_text(m.input_lra, 2) + ":measured_thresh=" + fixed_text(m.input_thresh, 2) +
         ":offset=" + fixed_text(m.target_offset, 2) + ":linear=true,aresample=48000";
}

// The child gets no input, so ffmpeg cannot sit waiting for a key, and its standard output is
// dropped. Failures are worded as ffmpeg's whatever `program` is.
std::variant<std::string, CommandError> run_command(const std::string& program, const std::vector<std::string>& args) {
  ChildSpec spec;
  spec.program = program;
  spec.args = args;
  spec.input = ChildInput::Null;
  spec.output = ChildOutput::Null;
  spec.error = ChildOutput::Capture;
  spec.time_limit = kFfmpegTimeLimit;
  const auto ran = run_child(spec);
  if (const auto* failure = std::get_if<ChildFailure>(&ran))
    return CommandError{describe_child_failure("ffmpeg", *failure)};
  const ChildOutcome& outcome = std::get<ChildOutcome>(ran);
  std::string text;
  // next_code_point moves i forward itself, hence the loop without an increment.
  for (std::size_t i = 0; i < outcome.error.size();) tq::text::append_utf8(text, tq::text::next_code_point(outcome.error, i));
  if (outcome.end.success()) return text;
  return CommandError{"ffmpeg failed (" + describe_child_end(outcome.end) + "): " + last_error_line(text)};
}

std::optional<tq::json::Object> find_loudnorm_json(std::string_view text) {
  // Searching from the end skips braces in ffmpeg's earlier log lines. Taking the first closing
  // brace after it works only because the object is flat.
  const std::size_t open = text.rfind('{');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find('}', open);
  if (close == std::string_view::npos) return std::nullopt;
  tq::json::ParseResult parsed = tq::json::parse(text.substr(open, close - open + 1));
  if (!parsed.ok() || !parsed.value->is_object()) return std::nullopt;
  return std::move(*parsed.value->as_object());
}

// A missing or unreadable field gives nullopt, which mux_narration reports as an error, while the
// text "-inf" gives a value and merely leads to a mux without normalising.
std::optional<double> loudnorm_field(const tq::json::Object& object, std::string_view key) {
  const tq::json::Value* value = object.find(key);
  if (!value) return std::nullopt;
  if (const std::string* text = value->as_string()) return read_double_text(tq::text::trim(*text));
  if (value->is_number()) {
    const std::optional<double> number = value->to_f64();
    if (number && std::isfinite(*number)) return number;
  }
  return std::nullopt;
}

// Order matters to ffmpeg: the options after the inputs apply to the output file named last. Only
// the pictures of the first input and the sound of the second are mapped, so sound already in the
// video is not carried over. Dropped metadata and the bitexact flags keep encoder marks out of the
// file.
std::vector<std::string> mux_arguments(const std::string& video, const std::string& track,
                                       const std::string& audio_filter, const std::string& muxing_file) {
  return {"-y",     "-hide_banner", "-loglevel", "error",     "-i",      video,        "-i",
          track,    "-map",         "0:v",       "-map",      "1:a",     "-c:v",       "copy",
          "-af",    audio_filter,   "-c:a",      "aac",       "-b:a",    "160k",       "-ar",
          "48000",  "-ac",          "2",         "-shortest", "-map_metadata", "-1", "-fflags",
          "+bitexact", "-flags:a",  "+bitexact", "-movflags", "+faststart", muxing_file};
}

// The video stays untouched until the rename: measuring, muxing and checking all work on the track
// or on the file beside it.
std::variant<MuxResult, std::string> mux_narration(const std::string& ffmpeg, const fs::path& video,
                                                   const fs::path& track, std::optional<float> target,
                                                   const MuxCheck& check) {
  const fs::path muxing = muxing_file_path(video);
  const std::string video_text = path_text(video), track_text = path_text(track);
  const std::string padding = loudness_padding(check.video);
  // This plain filter remains when there is no target or when the measurement is not finite.
  std::string filter = "aresample=48000";
  bool normalised = false;
  if (target) {
    // The same padding goes before both loudnorm passes, so the measured values describe the sound
    // that is then normalised. No -loglevel error here: loudnorm prints its measurement at the
    // info level, and that option would silence it.
    auto measured = run_command(ffmpeg, {"-hide_banner", "-nostats", "-i", track_text, "-af",
                                         padding + loudnorm_measure_filter(*target), "-f", "null", "-"});
    if (auto* error = std::get_if<CommandError>(&measured)) return error->message;
    const std::optional<tq::json::Object> json = find_loudnorm_json(std::get<std::string>(measured));
    if (!json) return std::string("loudnorm gave no measurement");
    LoudnormMeasurement m;
    const std::pair<const char*, double*> fields[] = {{"input_i", &m.input_i},
                                                      {"input_tp", &m.input_tp},
                                                      {"input_lra", &m.input_lra},
                                                      {"input_thresh", &m.input_thresh},
                                                      {"target_offset", &m.target_offset}};
    // The first missing key ends the work, before anything has been written.
    for (const auto& [key, slot] : fields) {
      const std::optional<double> value = loudnorm_field(*json, key);
      if (!value) return "loudnorm gave no " + std::string(key);
      *slot = *value;
    }
    if (auto normalise = loudnorm_normalise_filter(*target, m)) {
      filter = padding + *normalise;
      normalised = true;
    }
  }

  std::error_code ec;
  auto muxed = run_command(ffmpeg, mux_arguments(video_text, track_text, filter, path_text(muxing)));
  if (auto* error = std::get_if<CommandError>(&muxed)) {
    // The result of the removal is ignored so that ffmpeg's own error is the one returned.
    fs::remove(muxing, ec);
    return error->message;
  }
  // The mux can end well after a write that failed, as the encoder can.
  if (auto fault = check_video(check.ffprobe, muxing, check.video)) {
    fs::remove(muxing, ec);
    // Separates a check that could not be made from one that found the muxed file wanting.
    if (!fault->checked) return "could not check the narrated " + video_text + ": " + fault->reason;
    // The mux runs with -loglevel error, so whatever it printed despite exiting with 0 is likely
    // to explain the fault.
    const std::string said = first_error_line(std::get<std::string>(muxed));
    return "ffmpeg did not finish adding the narration to " + video_text + ": " + fault->reason +
           (said.empty() ? "" : "; ffmpeg said: " + said);
  }
  fs::rename(muxing, video, ec);
  if (ec) return "could not replace " + video_text + ": " + ec.message();
  if (!normalised) return MuxResult{};

  // The integrated loudness alone is sound however short the sound is (it agrees with the EBU
  // meter), and added silence would only lower it, so the finished file is measured as it is.
  auto checked = run_command(ffmpeg, {"-hide_banner", "-nostats", "-i", video_text, "-vn", "-af",
                                      loudnorm_measure_filter(kCheckTarget), "-f", "null", "-"});
  if (auto* error = std::get_if<CommandError>(&checked)) return error->message;
  const std::optional<tq::json::Object> json = find_loudnorm_json(std::get<std::string>(checked));
  if (!json) return std::string("loudnorm gave no measurement");
  const std::optional<double> loudness = loudnorm_field(*json, "input_i");
  if (!loudness) return std::string("loudnorm gave no measurement");
  return MuxResult{loudness};
}

}  // namespace velkor

// Finishing a recording. Each step's error ends the finish. Nothing new appears under the
// recording's names unless all of it does: the video is read back before it takes its name, and
// its companions take theirs after it; a whole video that only lacks its narration stays under
// its temporary name, anything broken or half-made is removed.
#include "finish.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "captions.h"
#include "companion_files.h"
#include "compose.h"
#include "narration_track.h"
#include "number_text.h"
#include "video_check.h"
#include "whole_file.h"

namespace velkor {

namespace fs = std::filesystem;
using tq::json::Object;
using tq::json::Value;

namespace {

Value u64_value(std::uint64_t v) { return Value(tq::json::Number{std::to_string(v)}); }

// A name that starts with "-" would be read by ffmpeg as an option, so it is given as a path.
std::string not_an_option(std::string name) { return name.starts_with("-") ? "./" + name : name; }

// Paths in the pasted commands are absolute: make_video runs inside the frames folder and must
// write the video beside it, where mux_command, run from anywhere, reads it.
std::string absolute_text(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return path_text(ec ? path : absolute);
}

std::optional<std::string> play_out(Recorder& recorder) {
  std::uint64_t due = recorder.frames_due > recorder.frames_written ? recorder.frames_due - recorder.frames_written : 0;
  if (recorder.caption && recorder.caption->end > recorder.frames_written)
    due = std::max(due, recorder.caption->end - recorder.frames_written);
  for (std::uint64_t i = 0; i < due; ++i)
    if (auto error = compose_frame(recorder)) return error;
  return std::nullopt;
}

Object first_keys(const Recorder& recorder) {
  const std::uint32_t fps = recorder.fps;
  const double seconds =
      fps == 0 ? 0.0 : std::round(static_cast<double>(recorder.frames_written) / fps * 1000.0) / 1000.0;
  Object report;
  report.insert("frames", u64_value(recorder.frames_written));
  report.insert("fps", u64_value(fps));
  report.insert("seconds", Value::from_f64(seconds));
  report.insert("width", u64_value(recorder.width));
  report.insert("height", u64_value(recorder.height));
  report.insert("distinct_frames", u64_value(recorder.distinct_frames));
  report.insert("digest", hex16(recorder.running_digest));
  return report;
}

// The settings' float target as the number people wrote: -16, not -16.000000381….
Value loudness_target_value(std::optional<float> target) {
  if (!target) return Value(tq::json::Null{});
  return Value::from_f64(std::strtod(shortest_float_text(*target).c_str(), nullptr));
}

// The finished video takes its name only once nothing of it can fail any more, and its
// companions take theirs right after it.
std::optional<std::string> keep_video(const FfmpegSink& sink, CompanionFiles& companions) {
  std::error_code ec;
  fs::rename(sink.temporary, sink.file, ec);
  if (ec) return "could not keep " + sink.file + ": " + ec.message();
  return publish_companions(companions);
}

// ffmpeg can end well after a write that failed, so its file is read back before it counts: a
// broken one is removed, and what ffmpeg said names the cause (a full disk). One that could not
// be read back at all may be whole, and stays under its temporary name.
std::optional<std::string> check_encoded(const FfmpegSink& sink, const ExpectedVideo& expected) {
  const std::optional<VideoFault> fault = check_video(ffprobe_for(sink.child.program), sink.temporary, expected);
  if (!fault) return std::nullopt;
  if (!fault->checked) return "could not check " + sink.file + ": " + fault->reason;
  std::error_code ignored;
  fs::remove(sink.temporary, ignored);
  return "ffmpeg did not finish " + sink.file + ": " + fault->reason +
         (sink.said.empty() ? "" : "; ffmpeg said: " + sink.said);
}

// An encoder given no frame writes a file without a video stream, which is no video.
std::string nothing_recorded(FfmpegSink& sink) {
  close_ffmpeg_sink(sink);
  std::error_code ignored;
  fs::remove(sink.temporary, ignored);
  return sink.file + " is not written: no frame was recorded";
}

Object audio_report(const Recorder& recorder, std::optional<double> loudness) {
  Object audio;
  audio.insert("codec", "aac");
  audio.insert("rate", Value::from_i64(48000));
  audio.insert("loudness_target_lufs", loudness_target_value(recorder.narration.loudness));
  audio.insert("loudness_lufs",
               loudness ? Value::from_f64(std::round(*loudness * 10.0) / 10.0) : Value(tq::json::Null{}));
  return audio;
}

// On a failure after the encoding a whole video stays under its temporary name: it is not the
// recording that was asked for (its narration is missing); the next recording into the same file
// removes it. Its companions go in every case of failure.
std::variant<Object, std::string> finish_ffmpeg(Recorder& recorder, FfmpegSink& sink, Object report) {
  if (recorder.frames_written == 0) return nothing_recorded(sink);
  if (auto error = close_ffmpeg_sink(sink)) return *error;
  const ExpectedVideo expected{recorder.frames_written, recorder.fps};
  if (auto error = check_encoded(sink, expected)) return *error;
  report.insert("file", sink.file);
  CompanionFiles companions{fs::path(sink.file)};
  if (auto error = write_captions(recorder, companions, report)) return *error;
  auto built = build_narration_track(recorder, companions, false);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  const CompanionFile* track = std::get_if<CompanionFile>(&built);
  if (!track) {
    if (auto error = keep_video(sink, companions)) return *error;
    return report;
  }
  const std::optional<std::string> ffmpeg = locate_ffmpeg();
  if (!ffmpeg) return std::string("ffmpeg went away");
  const MuxCheck check{ffprobe_for(*ffmpeg), expected};
  auto muxed = mux_narration(*ffmpeg, sink.temporary, track->temporary, recorder.narration.loudness, check);
  if (auto* error = std::get_if<std::string>(&muxed)) return *error;
  if (auto error = keep_video(sink, companions)) return *error;
  report.insert("audio", audio_report(recorder, std::get<MuxResult>(muxed).loudness));
  return report;
}

std::variant<Object, std::string> finish_frames_folder(Recorder& recorder, FramesFolderSink& sink, Object report) {
  const fs::path video{sink.file};
  CompanionFiles companions{video};
  if (auto error = write_captions(recorder, companions, report)) return *error;
  auto built = build_narration_track(recorder, companions, true);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  const std::string video_text = absolute_text(video.has_filename() ? video : video / "video.mp4");
  if (const CompanionFile* track = std::get_if<CompanionFile>(&built)) {
    Object audio;
    audio.insert("track", path_text(track->final));
    audio.insert("mux_command", mux_command(video_text, absolute_text(track->final)));
    report.insert("audio", std::move(audio));
  }
  if (auto error = tq::write_whole_file(sink.folder / "frames.txt", finished_frames_list(sink, recorder.fps)))
    return "could not write frames.txt: " + *error;
  if (auto error = publish_companions(companions)) return *error;
  report.insert("frames_folder", path_text(sink.folder));
  report.insert("frames_written", u64_value(sink.pngs_written));
  report.insert("make_video", make_video_command(recorder.fps, recorder.frames_written, video_text));
  report.insert("note", recorder.frames ? kFramesAskedForNote : kFramesFolderNote);
  return report;
}

}  // namespace

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string make_video_command(std::uint32_t fps, std::uint64_t frames, std::string_view output_file) {
  return "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=" + std::to_string(fps) +
         ",pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart -frames:v " +
         std::to_string(frames) + " " + shell_quote(not_an_option(std::string(output_file)));
}

std::string mux_command(std::string_view output_file, std::string_view track) {
  return "ffmpeg -i " + shell_quote(not_an_option(std::string(output_file))) + " -i " + shell_quote(track) +
         " -map 0:v -map 1:a -c:v copy -af loudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000 -c:a aac -b:a 160k -ac 2 "
         "-shortest narrated.mp4";
}

std::variant<Object, std::string> finish_recording(Recorder recorder) {
  if (auto error = play_out(recorder)) return *error;
  Object report = first_keys(recorder);
  FrameSink sink = std::exchange(recorder.sink, NoSink{});
  if (auto* ffmpeg = std::get_if<FfmpegSink>(&sink)) return finish_ffmpeg(recorder, *ffmpeg, std::move(report));
  if (auto* folder = std::get_if<FramesFolderSink>(&sink))
    return finish_frames_folder(recorder, *folder, std::move(report));
  return report;
}

}  // namespace velkor

// Finishing a recording. Each step's error ends the finish with what is on disk left in place:
// a video without narration is still a video, and the report names only what was done.
#include "finish.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "captions.h"
#include "compose.h"
#include "whole_file.h"
#include "narration_track.h"
#include "number_text.h"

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

// The encoded (and narrated) video takes its name last, once nothing of it can fail any more.
std::optional<std::string> keep_video(const FfmpegSink& sink) {
  std::error_code ec;
  fs::rename(sink.temporary, sink.file, ec);
  if (ec) return "could not keep " + sink.file + ": " + ec.message();
  return std::nullopt;
}

// On a failure after the encoding the video stays under its temporary name: it is whole, but not
// the recording that was asked for (its narration is missing); the next recording into the same
// file removes it.
std::variant<Object, std::string> finish_ffmpeg(Recorder& recorder, FfmpegSink& sink, Object report) {
  if (auto error = close_ffmpeg_sink(sink)) return *error;
  report.insert("file", sink.file);
  const fs::path video{sink.file};
  if (auto error = write_captions(recorder, video, report)) return *error;
  auto built = build_narration_track(recorder, video);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  const fs::path* track = std::get_if<fs::path>(&built);
  if (!track) {
    if (auto error = keep_video(sink)) return *error;
    return report;
  }
  const std::optional<std::string> ffmpeg = locate_ffmpeg();
  if (!ffmpeg) return std::string("ffmpeg went away");
  auto muxed = mux_narration(*ffmpeg, sink.temporary, *track, recorder.narration.loudness);
  if (auto* error = std::get_if<std::string>(&muxed)) return *error;
  if (auto error = keep_video(sink)) return *error;
  std::error_code ignored;
  fs::remove(*track, ignored);
  const std::optional<double> loudness = std::get<MuxResult>(muxed).loudness;
  Object audio;
  audio.insert("codec", "aac");
  audio.insert("rate", Value::from_i64(48000));
  audio.insert("loudness_target_lufs", loudness_target_value(recorder.narration.loudness));
  audio.insert("loudness_lufs", loudness ? Value::from_f64(std::round(*loudness * 10.0) / 10.0) : Value(tq::json::Null{}));
  report.insert("audio", std::move(audio));
  return report;
}

std::variant<Object, std::string> finish_frames_folder(Recorder& recorder, FramesFolderSink& sink, Object report) {
  const fs::path video{sink.file};
  if (auto error = write_captions(recorder, video, report)) return *error;
  auto built = build_narration_track(recorder, video);
  if (auto* error = std::get_if<std::string>(&built)) return *error;
  const std::string video_text = absolute_text(video.has_filename() ? video : video / "video.mp4");
  if (const fs::path* track = std::get_if<fs::path>(&built)) {
    Object audio;
    audio.insert("track", path_text(*track));
    audio.insert("mux_command", mux_command(video_text, absolute_text(*track)));
    report.insert("audio", std::move(audio));
  }
  if (auto error = tq::write_whole_file(sink.folder / "frames.txt", finished_frames_list(sink, recorder.fps)))
    return "could not write frames.txt: " + *error;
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

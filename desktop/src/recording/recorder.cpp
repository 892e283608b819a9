// Starting a recording, the frame sink and the frame stream: every frame passes emit_frame,
// which folds its digest into the recording's, counts it and sends it on.
#include "recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "companion_files.h"
#include "compose.h"
#include "temporary_names.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// The resize makes the bytes agree with width × height × 4 whatever came in. A 2 × 1 picture
// holding only 4 bytes gains 4 zeros, and the alpha loop then turns that missing pixel into opaque
// black; surplus bytes are cut off.
FramePicture opaque_copy(const FramePicture& picture) {
  FramePicture copy = picture;
  copy.rgba.resize(static_cast<std::size_t>(copy.width) * copy.height * 4, 0);
  for (std::size_t i = 3; i < copy.rgba.size(); i += 4) copy.rgba[i] = 255;
  return copy;
}

// The padding keeps names in writing order when sorted: 7 gives f000007.png. From 1000000 on the
// name grows by a digit instead of being cut.
std::string six_digit_png(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "f%06llu.png", static_cast<unsigned long long>(number));
  return name;
}

// 45 repeats at 30 frames a second give "duration 1.500000". The rate must not be 0;
// start_recording and finished_frames_list both turn 0 into 1.
std::string duration_line(std::uint64_t repeats, std::uint32_t fps) {
  char line[64];
  std::snprintf(line, sizeof line, "duration %.6f\n", static_cast<double>(repeats) / static_cast<double>(fps));
  return line;
}

// ffmpeg opens its file only once frames come, and a folder it cannot write to would then be
// blamed on the step after this one; so the folder is tried here, with the file ffmpeg will write.
std::optional<std::string> folder_refuses(const fs::path& temporary) {
  // O_EXCL lets the open succeed only by creating the file, so the unlink below removes nothing
  // but this trial file.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) return std::nullopt;  // a file of this run that ffmpeg replaces
  if (fd < 0) {
    // Copied at once, because the path and string work that follows may overwrite errno.
    const int error = errno;
    // A bare file name has no parent path, so the message names the current folder.
    const fs::path folder = temporary.has_parent_path() ? temporary.parent_path() : fs::path(".");
    return "could not write into " + path_text(folder) + ": " + std::system_category().message(error);
  }
  ::close(fd);
  ::unlink(temporary.c_str());
  return std::nullopt;
}

// An empty name selects no sink. Otherwise ffmpeg is used when it is found and frames were not
// asked for; every other case, a missing ffmpeg included, falls to the PNG folder.
std::variant<FrameSink, std::string> open_sink(std::string_view file_text, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fps, bool frames) {
  if (file_text.empty()) return FrameSink{NoSink{}};
  const std::string file(file_text);
  const std::optional<std::string> ffmpeg = locate_ffmpeg();
  if (ffmpeg && !frames) {
    std::error_code ignored;  // ffmpeg reports a folder it cannot write to
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ignored);
    remove_stale_temporaries(file, kLeftoverEndings);
    const fs::path temporary = temporary_path(file);
    if (auto refusal = folder_refuses(temporary)) return *refusal;
    ChildSpec spec;
    spec.program = *ffmpeg;
    spec.args = ffmpeg_encode_arguments(width, height, fps, path_text(temporary));
    spec.input = ChildInput::Stream;
    spec.output = ChildOutput::Null;
    // Kept to name the cause when the file it leaves is not whole, and passed on when it ends.
    spec.error = ChildOutput::Capture;
    // send_to_sink restarts this limit for each frame and close_ffmpeg_sink once more for the
    // ending.
    spec.time_limit = kFfmpegTimeLimit;
    auto started = start_child(spec);
    if (auto* failure = std::get_if<ChildFailure>(&started)) return "could not start ffmpeg: " + failure->detail;
    return FrameSink{FfmpegSink{std::get<RunningChild>(std::move(started)), file, temporary, {}}};
  }
  remove_stale_temporaries(file, kLeftoverEndings);
  FramesFolderSink sink;
  sink.folder = frames_folder_for(file);
  sink.file = file;
  // The header has to be the first line of the list; send_to_sink appends the entries after it.
  sink.list = "ffconcat version 1.0\n";
  std::error_code ec;
  fs::create_directories(sink.folder, ec);
  if (ec) return "could not make " + path_text(sink.folder) + ": " + ec.message();
  return FrameSink{std::move(sink)};
}

// The limit restarts before the write, so time spent composing since the last frame is not charged
// to this one. A negative input means the pipe is gone, and the frame is refused without a write.
std::optional<std::string> send_to_sink(FfmpegSink& sink, const std::vector<std::uint8_t>& bytes) {
  if (sink.child.input < 0) return std::string("ffmpeg is closed");
  restart_time_limit(sink.child);
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto failure = write_child_input(sink.child, view)) return "ffmpeg stopped taking frames: " + failure->detail;
  return std::nullopt;
}

// A run of equal frames becomes one PNG with a duration. For digests A, A, B at 30 frames a
// second, the first A writes f000001.png, the second only raises repeats to 2, and B first adds
// "duration 0.066667" and then writes f000002.png. The last run stays pending for
// finished_frames_list to close.
std::optional<std::string> send_to_sink(FramesFolderSink& sink, const Recorder& recorder,
                                        const std::vector<std::uint8_t>& bytes, std::uint64_t digest) {
  if (sink.pending && sink.pending->digest == digest) {
    ++sink.pending->repeats;
    return std::nullopt;
  }
  // In the list a duration belongs to the file line before it, so the old run must be closed
  // before the new name is added.
  if (sink.pending) sink.list += duration_line(sink.pending->repeats, recorder.fps);
  sink.pending.reset();
  ++sink.pngs_written;
  const std::string name = six_digit_png(sink.pngs_written);
  // write_png gets a bare pointer and the dimensions, so a buffer that is too short has to be
  // caught here.
  if (bytes.size() < static_cast<std::size_t>(recorder.width) * recorder.height * 4) return std::string("frame size");
  if (auto error = write_png((sink.folder / name).string(), bytes.data(), recorder.width, recorder.height))
    return "could not write " + name + ": " + *error;
  sink.list += "file '" + name + "'\n";
  sink.pending = PendingPng{digest, 1};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> locate_ffmpeg() {
  if (const char* named = std::getenv("VELKOR_FFMPEG")) {
    std::error_code ec;
    // A variable that is empty or names nothing is passed over, and the search path is probed
    // instead.
    if (*named && fs::exists(fs::path(named), ec)) return program_at(named);
  }
  ChildSpec probe;
  probe.program = "ffmpeg";
  probe.args = {"-version"};
  probe.input = ChildInput::Null;
  probe.output = ChildOutput::Null;
  probe.error = ChildOutput::Null;
  probe.time_limit = std::chrono::seconds(20);
  // A program that cannot be started, overruns its 20 seconds or ends with an error all count as
  // no ffmpeg.
  const auto ran = run_child(probe);
  if (const auto* outcome = std::get_if<ChildOutcome>(&ran); outcome && outcome->end.success())
    return std::string("ffmpeg");
  return std::nullopt;
}

// Order matters: options before "-i" describe the input, those after it the output. Raw frames
// carry no header, so size, pixel format and rate must be told. The pad filter rounds both sides
// up to even numbers, as yuv420p with libx264 needs: 641 × 361 becomes 642 × 362.
std::vector<std::string> ffmpeg_encode_arguments(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                                 const std::string& file) {
  return {"-y", "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
          "-s", std::to_string(width) + "x" + std::to_string(height), "-framerate", std::to_string(fps),
          "-i", "-", "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "medium",
          "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-map_metadata", "-1",
          "-fflags", "+bitexact", "-flags:v", "+bitexact", file};
}

// Only the last ending is dropped, so demo.part.mp4 gives demo.part_frames. A leading dot is no
// ending: .mp4 gives .mp4_frames. A path without a file name uses "video".
fs::path frames_folder_for(const fs::path& file) {
  std::string stem = "video";
  if (file.has_filename()) {
    stem = path_text(file.filename());
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
  }
  fs::path folder = file;
  folder.replace_filename(stem + "_frames");
  return folder;
}

// The test subtracts instead of adding, so it cannot itself overflow.
std::uint64_t frames_after(std::uint64_t from, std::uint64_t count) {
  return count > UINT64_MAX - from ? UINT64_MAX : from + count;
}

// The sink is opened first, so a refusal returns its text before any recorder exists. The first
// picture fixes the frame size and already counts as received.
std::variant<Recorder, std::string> start_recording(std::string_view file, std::uint32_t fps, float hold,
                                                    bool pointer, bool frames, bool dark, const FramePicture& first) {
  const std::uint32_t rate = fps == 0 ? 1 : fps;  // a rate of 0 would divide by zero in the frames list
  auto sink = open_sink(file, first.width, first.height, rate, frames);
  if (auto* error = std::get_if<std::string>(&sink)) return *error;
  Recorder recorder;
  recorder.sink = std::get<FrameSink>(std::move(sink));
  recorder.width = first.width;
  recorder.height = first.height;
  recorder.window = opaque_copy(first);
  recorder.pictures_received = 1;
  recorder.fps = rate;
  recorder.hold = hold;
  recorder.pointer = pointer;
  recorder.frames = frames;
  recorder.dark = dark;
  return recorder;
}

// The video size stays as it was, whatever the size of the new picture. The end of a highlight is
// exclusive: one ending at 90 is switched off at frame 60 but left alone at frame 90, where it has
// already run out.
void set_window_picture(Recorder& recorder, const FramePicture& picture) {
  recorder.window = opaque_copy(picture);
  ++recorder.pictures_received;
  if (recorder.highlight.active && recorder.highlight.end > recorder.frames_written) recorder.highlight.active = false;
}

// The first error stops the loop; frames emitted before it stay in the recording.
std::optional<std::string> hold_frame(Recorder& recorder, float seconds) {
  const std::uint64_t n = frames_for_seconds(seconds, recorder.fps);
  for (std::uint64_t i = 0; i < n; ++i)
    if (auto error = compose_frame(recorder)) return error;
  return std::nullopt;
}

// The frames come first because push_text_cue marks the current frame. With 60 written and 90 due,
// thirty frames are composed and the chapter lands at 90.
std::optional<std::string> add_text_cue(Recorder& recorder, std::string_view text) {
  while (recorder.frames_due > recorder.frames_written)
    if (auto error = compose_frame(recorder)) return error;
  push_text_cue(recorder, text);
  return std::nullopt;
}

void push_text_cue(Recorder& recorder, std::string_view text) {
  const std::string_view trimmed = tq::text::trim(text);
  if (trimmed.empty()) return;
  recorder.chapters.push_back({recorder.frames_written, std::string(trimmed)});
}

// The sink gets the frame before the counters and the previous frame change, so a refused frame is
// not counted as written. Callers must give different pixels different keys, since an equal key
// reuses the stored digest unchecked.
std::optional<std::string> emit_frame(Recorder& recorder, std::vector<std::uint8_t> bytes, std::string key) {
  const bool same_as_before = recorder.previous && recorder.previous->key == key;
  const std::uint64_t digest = same_as_before ? recorder.previous->digest : pixel_digest(bytes.data(), bytes.size());
  // Multiplying after each XOR makes the result depend on the order of frames. Repeated frames are
  // folded in too, so a longer hold changes it. The product wraps at 64 bits.
  recorder.running_digest = (recorder.running_digest ^ digest) * 0x100000001b3ull;

  std::optional<std::string> error;
  if (auto* ffmpeg = std::get_if<FfmpegSink>(&recorder.sink))
    error = send_to_sink(*ffmpeg, bytes);
  else if (auto* folder = std::get_if<FramesFolderSink>(&recorder.sink))
    error = send_to_sink(*folder, recorder, bytes, digest);
  if (error) return error;

  // Counts changes from one frame to the next, not unique pictures: A, B, A counts 3.
  if (!recorder.previous || recorder.previous->digest != digest) ++recorder.distinct_frames;
  // The bytes and key are moved only here, after the sink and the comparisons have used them.
  recorder.previous = PreviousFrame{std::move(bytes), digest, std::move(key)};
  ++recorder.frames_written;
  return std::nullopt;
}

std::optional<std::string> close_ffmpeg_sink(FfmpegSink& sink) {
  restart_time_limit(sink.child);
  auto finished = finish_child(sink.child);
  if (auto* failure = std::get_if<ChildFailure>(&finished)) return "ffmpeg: " + failure->detail;
  const ChildOutcome& outcome = std::get<ChildOutcome>(finished);
  // Passed on after a good ending too, so that ffmpeg's messages are seen even when the file is
  // whole.
  std::fwrite(outcome.error.data(), 1, outcome.error.size(), stderr);
  std::fflush(stderr);
  sink.said = first_error_line(outcome.error);
  if (outcome.end.success()) return std::nullopt;
  std::error_code ignored;  // what a failed encoder leaves is no video
  fs::remove(sink.temporary, ignored);
  return "ffmpeg could not write " + sink.file + " (" + describe_child_end(outcome.end) + ")" +
         (sink.said.empty() ? "" : ": " + sink.said);
}

// Builds on a copy and leaves the sink unchanged. With two PNGs written and the second pending for
// 30 frames at 30 a second, it adds "duration 1.000000" and "file 'f000002.png'". Without a
// pending PNG the list is returned as it stands.
std::string finished_frames_list(const FramesFolderSink& sink, std::uint32_t fps) {
  std::string list = sink.list;
  if (sink.pending) {
    list += duration_line(sink.pending->repeats, fps == 0 ? 1 : fps);
    list += "file '" + six_digit_png(sink.pngs_written) + "'\n";
  }
  return list;
}

}  // namespace velkor

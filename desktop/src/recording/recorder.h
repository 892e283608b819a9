// The recorder of a scripted run: the latest picture of the window, the overlay state that
// frames are composed with, the cues and narration gathered for the end of the recording, and
// the frame sink (ffmpeg's input, a folder of PNG frames, or nowhere). Video time is counted in
// frames; a frame is added only when a step asks for one.
// The recorder knows nothing of the window: it is fed pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "child_process.h"
#include "narrate.h"
#include "narration_settings.h"
#include "picture.h"

namespace velkor {

// Fractions of the window picture: 0 is the left or top edge, 1 the right or bottom edge.
struct FractionRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FractionRect&) const = default;
};
struct FractionPoint {
  float x = 0, y = 0;
  bool operator==(const FractionPoint&) const = default;
};

// The ring drawn round a region while start ≤ frames written < end.
struct Highlight {
  bool active = false;
  FractionRect rect;
  std::uint64_t start = 0, end = 0;
};

// The expanding circle of a click.
struct ClickMark {
  bool active = false;
  FractionPoint point;
  std::uint64_t start = 0;
};

// A caption on screen while start ≤ frames written < end, moving between its normal place and
// its alternative place (lift 0 and 1) to keep clear of the control just used.
struct ShownCaption {
  FramePicture picture;
  std::uint64_t start = 0, end = 0;
  std::int32_t x = 0;
  float normal_y = 0, alternative_y = 0;
  float lift = 0;
};

// The title card that the frames after it fade out of.
struct FadePicture {
  FramePicture picture;
  std::uint64_t start = 0;
};

struct CaptionCue {
  std::uint64_t start_frame = 0, end_frame = 0;
  std::string text;
  bool operator==(const CaptionCue&) const = default;
};

struct ChapterMark {
  std::uint64_t frame = 0;
  std::string text;
  bool operator==(const ChapterMark&) const = default;
};

struct PreviousFrame {
  std::vector<std::uint8_t> bytes;
  std::uint64_t digest = 0;
  std::string key;
};

// ffmpeg encoding the frames fed to its standard input. It writes under a temporary name in the
// output's folder; the finished recording is renamed to the output file name, so that a run that
// is stopped half-way leaves nothing under that name that looks like a finished video.
struct FfmpegSink {
  RunningChild child;
  std::string file;                // the output file name as given
  std::filesystem::path temporary;  // what ffmpeg writes: temporary_path(file)
  std::string said;                 // the first line ffmpeg wrote to standard error, once it ended
};

// The last PNG written, and how many frames in a row it stands for.
struct PendingPng {
  std::uint64_t digest = 0;
  std::uint64_t repeats = 0;
};

// PNG frames in a folder, listed in ffconcat form.
struct FramesFolderSink {
  std::optional<PendingPng> pending;
  std::filesystem::path folder;
  std::string list;  // the text of frames.txt so far
  std::string file;  // the output file name as given
  std::uint64_t pngs_written = 0;
};

struct NoSink {};

using FrameSink = std::variant<NoSink, FfmpegSink, FramesFolderSink>;

struct Recorder {
  // Overlays.
  Highlight highlight;
  ClickMark click;
  std::optional<FractionPoint> pointer_position;
  std::optional<FractionRect> focus;
  FractionRect zoom{0, 0, 1, 1};
  std::optional<ShownCaption> caption;
  std::optional<FadePicture> fade;
  bool dark = false;

  // The latest picture of the window (alpha forced opaque) and how many have come.
  FramePicture window;
  std::uint64_t pictures_received = 0;

  // The video, fixed at the start.
  std::uint32_t width = 0, height = 0;
  std::uint32_t fps = 30;
  float hold = 1.2f;
  bool pointer = true;
  bool frames = false;

  // Narration.
  NarrationSettings narration;
  std::vector<NarrationClip> narration_clips;
  std::vector<NarrationCue> narration_cues;
  std::uint64_t not_spoken = 0;
  std::uint64_t frames_due = 0;

  std::vector<CaptionCue> caption_cues;
  std::vector<ChapterMark> chapters;

  std::uint64_t frames_written = 0;
  std::uint64_t distinct_frames = 0;
  std::uint64_t running_digest = 0xcbf29ce484222325ull;
  std::optional<PreviousFrame> previous;

  FrameSink sink;
};

// ffmpeg is bounded per piece of work (one frame taken, the file finished), not over the whole
// recording, which may run for as long as the script does.
inline constexpr std::chrono::milliseconds kFfmpegTimeLimit{std::chrono::minutes(10)};

// The program to run as ffmpeg: VELKOR_FFMPEG when something exists there, else "ffmpeg" when
// "ffmpeg -version" runs well from the search path; nothing otherwise.
std::optional<std::string> locate_ffmpeg();

// The arguments ffmpeg is started with to encode raw RGBA frames into the file.
std::vector<std::string> ffmpeg_encode_arguments(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                                 const std::string& file);

// The folder the PNG frames of an output file go to: out/demo.mp4 gives out/demo_frames.
std::filesystem::path frames_folder_for(const std::filesystem::path& file);

// from + count, saturating.
std::uint64_t frames_after(std::uint64_t from, std::uint64_t count);

// Starts a recording whose frames are the size of the first picture. Emits no frame.
std::variant<Recorder, std::string> start_recording(std::string_view file, std::uint32_t fps, float hold,
                                                    bool pointer, bool frames, bool dark, const FramePicture& first);

// A new picture of the window; it ends a highlight that has frames left to run.
void set_window_picture(Recorder& recorder, const FramePicture& picture);

// Adds the frames of `seconds` of video.
std::optional<std::string> hold_frame(Recorder& recorder, float seconds);

// Plays out the narration still due, then marks a chapter here.
std::optional<std::string> add_text_cue(Recorder& recorder, std::string_view text);
// Marks a chapter at the current frame; a blank text marks nothing.
void push_text_cue(Recorder& recorder, std::string_view text);

// Hands one finished frame to the sink. The key names what the frame shows: a frame whose key
// equals the one before has the same pixels, which are then not hashed again.
std::optional<std::string> emit_frame(Recorder& recorder, std::vector<std::uint8_t> bytes, std::string key);

// Closes ffmpeg's input and waits for it to finish the temporary file: "ffmpeg: {}" when waiting
// fails, "ffmpeg could not write {file} ({status})" and what it said when it ended badly (its file
// is removed). What it wrote to standard error goes on to ours.
std::optional<std::string> close_ffmpeg_sink(FfmpegSink& sink);

// The frames list as frames.txt holds it at the end: the last PNG's duration, and that PNG once
// more so that the duration is kept.
std::string finished_frames_list(const FramesFolderSink& sink, std::uint32_t fps);

}  // namespace velkor

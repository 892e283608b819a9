// Finishing a recording: the report of each sink, the frames folder's list and the commands
// written for people to paste (quoted for a POSIX shell), the play-out of what is still due, and
// a real mux of a short video with spoken and with silent narration.
#include "finish.h"

#include <algorithm>
#include <cmath>


#include <gtest/gtest.h>

#include "compose.h"
#include "temporary_names.h"
#include "test_support.h"
#include "wav.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

FramePicture solid(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
  return FramePicture{std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, v), w, h};
}

Recorder must_start(const std::string& file, std::uint32_t fps, bool frames, const FramePicture& first) {
  auto started = start_recording(file, fps, 1.2f, false, frames, false, first);
  if (auto* error = std::get_if<std::string>(&started)) {
    ADD_FAILURE() << *error;
    return Recorder{};
  }
  return std::get<Recorder>(std::move(started));
}

std::string report_text(const std::variant<tq::json::Object, std::string>& finished) {
  if (const auto* error = std::get_if<std::string>(&finished)) return "error: " + *error;
  return tq::json::write(std::get<tq::json::Object>(finished));
}

// The words a POSIX shell makes of a command, one a line, with the program's name left out.
std::string shell_words(const std::string& command) {
  const std::string rest = command.substr(command.find(' '));
  return testing::run_child("/bin/sh", {"-c", "printf '%s\\n'" + rest}).out;
}

// An environment variable set (or removed) until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    set(value);
  }
  ~ScopedVariable() { set(saved_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  void set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

fs::path fake_ffmpeg(const fs::path& dir, const std::string& name, const std::string& body) {
  const fs::path fake = dir / name;
  testing::write_file(fake, "#!/bin/sh\n" + body);
  fs::permissions(fake, fs::perms::owner_all);
  return fake;
}

TEST(RecordingFinish, WithoutAFileOnlyTheFrameKeys) {
  Recorder r = must_start("", 30, false, solid(4, 2, 9));
  ASSERT_EQ(hold_frame(r, 1.0f), std::nullopt);
  r.frames_due = 45;  // narration still running: played out
  const std::string report = report_text(finish_recording(std::move(r)));
  EXPECT_TRUE(report.starts_with(R"({"frames":45,"fps":30,"seconds":1.5,"width":4,"height":2,"distinct_frames":1,"digest":")"))
      << report;
  EXPECT_EQ(report.size(), std::string(R"({"frames":45,"fps":30,"seconds":1.5,"width":4,"height":2,"distinct_frames":1,"digest":"")").size() + 16 + 1);
}

TEST(RecordingFinish, ACaptionStillShowingLengthensTheVideo) {
  Recorder r = must_start("", 10, false, solid(4, 2, 9));
  ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
  r.frames_due = 7;
  r.caption = ShownCaption{solid(2, 2, 200), 0, 12, 0, 0, 0, 0};
  const std::string report = report_text(finish_recording(std::move(r)));
  EXPECT_TRUE(report.starts_with(R"({"frames":12,"fps":10,"seconds":1.2,)")) << report;
}

TEST(RecordingFinish, FramesFolderWithoutNarration) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "out" / "demo.mp4";
  Recorder r = must_start(file.string(), 30, true, solid(4, 2, 10));
  ASSERT_EQ(hold_frame(r, 1.0f), std::nullopt);
  set_window_picture(r, solid(4, 2, 90));
  ASSERT_EQ(hold_frame(r, 2.0f), std::nullopt);
  r.chapters = {{0, "Start"}};
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  const tq::json::Object& report = std::get<tq::json::Object>(finished);
  std::vector<std::string> keys;
  for (const auto& member : report.members) keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"frames", "fps", "seconds", "width", "height", "distinct_frames", "digest",
                                            "chapters", "frames_folder", "frames_written", "make_video", "note"}));
  const fs::path folder = dir.path() / "out" / "demo_frames";
  EXPECT_EQ(*report.find("frames_folder")->as_string(), folder.string());
  EXPECT_EQ(report.find("frames_written")->to_u64(), 2u);
  EXPECT_EQ(*report.find("note")->as_string(),
            "the frames were asked for: the frames and frames.txt are written; run make_video in that folder");
  EXPECT_EQ(*report.find("make_video")->as_string(),
            "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 -crf 18 "
            "-pix_fmt yuv420p -movflags +faststart -frames:v 90 '" + (dir.path() / "out" / "demo.mp4").string() + "'");
  EXPECT_EQ(testing::read_file(folder / "frames.txt"),
            "ffconcat version 1.0\nfile 'f000001.png'\nduration 1.000000\nfile 'f000002.png'\nduration 2.000000\n"
            "file 'f000002.png'\n");
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "demo.chapters.txt"));
}

// The note says why the frames were kept: ffmpeg is not there, or they were asked for.
TEST(RecordingFinish, TheNoteSaysWhyTheFramesWereKept) {
  testing::TempDir dir;
  const char* named = std::getenv("VELKOR_FFMPEG");
  const std::optional<std::string> saved_named = named ? std::optional<std::string>(named) : std::nullopt;
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::unsetenv("VELKOR_FFMPEG");
  ::setenv("PATH", dir.path().c_str(), 1);
  Recorder without = must_start((dir.path() / "a.mp4").string(), 30, false, solid(4, 2, 10));
  ::setenv("PATH", path.c_str(), 1);
  if (saved_named) ::setenv("VELKOR_FFMPEG", saved_named->c_str(), 1);
  Recorder asked = must_start((dir.path() / "b.mp4").string(), 30, true, solid(4, 2, 10));
  const auto note = [](Recorder r) { return report_text(finish_recording(std::move(r))); };
  EXPECT_NE(note(std::move(without)).find(R"("note":"ffmpeg was not found: the frames and frames.txt are written)"),
            std::string::npos);
  EXPECT_NE(note(std::move(asked)).find(R"("note":"the frames were asked for: the frames and frames.txt are written)"),
            std::string::npos);
}

TEST(RecordingFinish, FramesFolderWithNoFrameListsOnlyTheHeader) {
  testing::TempDir dir;
  Recorder r = must_start((dir.path() / "v.mp4").string(), 30, true, solid(4, 2, 10));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finish_recording(std::move(r))));
  EXPECT_EQ(testing::read_file(dir.path() / "v_frames" / "frames.txt"), "ffconcat version 1.0\n");
}

TEST(RecordingFinish, PastedCommandsQuoteOddFileNamesForTheShell) {
  testing::TempDir dir;
  const std::string odd = "it's $(touch pwned) `x` \"q\" a\\b.mp4";
  const fs::path file = dir.path() / odd;
  Recorder r = must_start(file.string(), 30, true, solid(4, 2, 10));
  ASSERT_EQ(hold_frame(r, 0.2f), std::nullopt);
  r.narration_clips = {{0, {100, -100}, 16000}};
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  const tq::json::Object& report = std::get<tq::json::Object>(finished);
  const tq::json::Value* audio = report.find("audio");
  ASSERT_NE(audio, nullptr);
  const std::string track = (dir.path() / "it's $(touch pwned) `x` \"q\" a\\b.narration.wav").string();
  EXPECT_EQ(*audio->get("track")->as_string(), track);
  EXPECT_TRUE(fs::exists(track));  // the track stays for the mux command

  // Each name reaches ffmpeg as one word, exactly as written, and nothing in it runs.
  const std::string mux = *audio->get("mux_command")->as_string();
  EXPECT_EQ(shell_words(mux), "-i\n" + file.string() + "\n-i\n" + track +
                                  "\n-map\n0:v\n-map\n1:a\n-c:v\ncopy\n-af\nloudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000\n"
                                  "-c:a\naac\n-b:a\n160k\n-ac\n2\n-shortest\nnarrated.mp4\n");
  const std::string make = *report.find("make_video")->as_string();
  EXPECT_TRUE(shell_words(make).ends_with("\n+faststart\n-frames:v\n6\n" + file.string() + "\n")) << make;
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));

  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("a'b"), "'a'\\''b'");
  // A name that ffmpeg would take for an option is given as a path.
  EXPECT_TRUE(make_video_command(25, 3, "-y.mp4").ends_with(" -frames:v 3 './-y.mp4'"));
  EXPECT_TRUE(mux_command("-y.mp4", "t.wav").starts_with("ffmpeg -i './-y.mp4' -i 't.wav' "));
}

// Speech of the stand-in, through its Piper command line.
std::optional<WavAudio> spoken_words(const fs::path& dir, const std::string& text) {
  const fs::path wav = dir / "speech.wav";
  ChildSpec spec;
  spec.program = std::string(VELKOR_SOURCE_DIR) + "/tools/speech-standin";
  spec.args = {"--model", std::string(VELKOR_SOURCE_DIR) + "/desktop/tests/data/voice.onnx", "--output_file",
               wav.string()};
  spec.input = ChildInput::Text;
  spec.input_text = text;
  const auto ran = run_child(spec);
  if (!std::holds_alternative<ChildOutcome>(ran) || !std::get<ChildOutcome>(ran).end.success()) return std::nullopt;
  auto read = read_wav(testing::read_file(wav));
  if (!std::holds_alternative<WavAudio>(read)) return std::nullopt;
  return std::get<WavAudio>(read);
}

struct AudioStream {
  std::string text;  // codec_name, sample_rate and channels as ffprobe gives them
  std::string video_frames;
};
AudioStream probe(const fs::path& file) {
  const auto audio = testing::run_child("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                                             "stream=codec_name,sample_rate,channels", "-of",
                                                             "default=noprint_wrappers=1", file.string()});
  const auto video = testing::run_child("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                             "-show_entries", "stream=nb_read_frames", "-of",
                                                             "default=noprint_wrappers=1:nokey=1", file.string()});
  return {audio.out, video.out};
}

Recorder short_video(const fs::path& file) {
  Recorder r = must_start(file.string(), 10, false, solid(64, 48, 40));
  EXPECT_TRUE(std::holds_alternative<FfmpegSink>(r.sink));
  EXPECT_EQ(hold_frame(r, 1.0f), std::nullopt);
  set_window_picture(r, solid(64, 48, 200));
  return r;
}

TEST(RecordingFinish, NarrationIsMuxedAsAnAacTrack) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  // Longer than loudnorm's window of 3 s: the track is measured and normalised as it is.
  const std::string text =
      "Heat flows from hot to cold. The film coefficient sets the rate at which the wall gives its heat away.";
  const std::optional<WavAudio> speech = spoken_words(dir.path(), text);
  ASSERT_TRUE(speech) << "the speech stand-in did not speak";
  const fs::path file = dir.path() / "talk.mp4";
  Recorder r = short_video(file);
  r.narration_clips = {{2, speech->samples, speech->sample_rate}};
  r.narration_cues = {{2, 20, text}};
  const std::uint64_t frames = 2 + speech->samples.size() * 10 / speech->sample_rate + 5;
  r.frames_due = frames;
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  const tq::json::Object& report = std::get<tq::json::Object>(finished);
  EXPECT_EQ(*report.find("file")->as_string(), file.string());
  const tq::json::Value* audio = report.find("audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(tq::json::write(*audio).substr(0, 60), R"({"codec":"aac","rate":48000,"loudness_target_lufs":-16.0,"lo)");
  const std::optional<double> loudness = audio->get("loudness_lufs")->to_f64();
  ASSERT_TRUE(loudness) << tq::json::write(*audio);
  EXPECT_LE(std::abs(*loudness + 16.0), 1.0) << *loudness;
  EXPECT_EQ(std::round(*loudness * 10) / 10, *loudness);
  EXPECT_FALSE(fs::exists(dir.path() / "talk.narration.wav"));
  EXPECT_FALSE(fs::exists(dir.path() / "talk.mux.mp4"));
  EXPECT_TRUE(testing::files_starting_with(dir.path(), "talk.part").empty());
  EXPECT_TRUE(fs::exists(dir.path() / "talk.srt"));
  const AudioStream streams = probe(file);
  EXPECT_EQ(streams.text, "codec_name=aac\nsample_rate=48000\nchannels=2\n");
  EXPECT_EQ(streams.video_frames, std::to_string(frames) + "\n");  // copied, not cut or re-encoded
}

// The integrated loudness of a file's sound as ffmpeg's EBU R128 meter gives it (its own gating
// over 400 ms blocks, so a short file is measured as well as a long one).
std::optional<double> measured_loudness(const fs::path& file) {
  const auto ran = testing::run_child("/usr/bin/ffmpeg", {"-hide_banner", "-nostats", "-i", file.string(), "-vn",
                                                          "-af", "ebur128", "-f", "null", "-"});
  const std::size_t summary = ran.err.rfind("Integrated loudness:");
  if (summary == std::string::npos) return std::nullopt;
  const std::size_t at = ran.err.find("I:", summary);
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(ran.err.c_str() + at + 2, nullptr);
}

// loudnorm makes nonsense of less than 3 s of sound; a recording that short still lands on its
// target, both as reported and as measured in the finished file.
TEST(RecordingFinish, AShortNarrationReachesItsLoudness) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const std::string text = "Heat flows from hot to cold.";
  const std::optional<WavAudio> speech = spoken_words(dir.path(), text);
  ASSERT_TRUE(speech) << "the speech stand-in did not speak";
  const fs::path file = dir.path() / "short.mp4";
  Recorder r = must_start(file.string(), 10, false, solid(64, 48, 40));
  r.narration_clips = {{0, speech->samples, speech->sample_rate}};
  r.narration_cues = {{0, 20, text}};
  r.frames_due = 20;  // a 2 s video, as long as the speech
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  const std::optional<double> reported =
      std::get<tq::json::Object>(finished).find("audio")->get("loudness_lufs")->to_f64();
  ASSERT_TRUE(reported);
  EXPECT_LE(std::abs(*reported + 16.0), 1.0) << *reported;
  const std::optional<double> measured = measured_loudness(file);
  ASSERT_TRUE(measured);
  EXPECT_LE(std::abs(*measured + 16.0), 1.0) << *measured;
  EXPECT_EQ(probe(file).video_frames, "20\n");
}

TEST(RecordingFinish, SilentNarrationIsOnlyResampled) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "quiet.mp4";
  Recorder r = short_video(file);
  r.narration_clips = {{0, std::vector<std::int16_t>(8000, 0), 16000}};
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  EXPECT_EQ(tq::json::write(*std::get<tq::json::Object>(finished).find("audio")),
            R"({"codec":"aac","rate":48000,"loudness_target_lufs":-16.0,"loudness_lufs":null})");
  EXPECT_EQ(probe(file).text, "codec_name=aac\nsample_rate=48000\nchannels=2\n");

  // Without a target there is no loudness pass at all.
  const fs::path plain = dir.path() / "plain.mp4";
  Recorder p = short_video(plain);
  p.narration.loudness.reset();
  p.narration_clips = {{0, std::vector<std::int16_t>(8000, 1000), 16000}};
  const auto unnormalised = finish_recording(std::move(p));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(unnormalised)) << std::get<std::string>(unnormalised);
  EXPECT_EQ(tq::json::write(*std::get<tq::json::Object>(unnormalised).find("audio")),
            R"({"codec":"aac","rate":48000,"loudness_target_lufs":null,"loudness_lufs":null})");
}

TEST(RecordingFinish, AnEncoderThatFailsAtTheEndFailsTheFinish) {
  testing::TempDir dir;
  Recorder r = [&] {
    ScopedVariable ffmpeg("VELKOR_FFMPEG", fake_ffmpeg(dir.path(), "fake-ffmpeg", "cat >/dev/null\nexit 3\n").string());
    return must_start((dir.path() / "v.mp4").string(), 30, false, solid(2, 2, 0));
  }();
  ASSERT_EQ(hold_frame(r, 0.1f), std::nullopt);
  EXPECT_EQ(report_text(finish_recording(std::move(r))),
            "error: ffmpeg could not write " + (dir.path() / "v.mp4").string() + " (exit code 3)");
  EXPECT_TRUE(testing::files_starting_with(dir.path(), "v.").empty());
}

// The files a recording leaves in its folder, without the earlier video.
std::vector<std::string> new_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::erase(names, "v.mp4");
  std::sort(names.begin(), names.end());
  return names;
}

// A recording whose video is not whole (ffmpeg ended well after a write failed) fails, the earlier
// video keeps its name, and no subtitle, script or track of the failed one appears beside it.
TEST(RecordingFinish, AVideoThatIsNotWholeNeverTakesTheName) {
  if (!fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "out" / "v.mp4";
  fs::create_directories(file.parent_path());
  testing::write_file(file, "the earlier video");
  const std::string encoder = "for last; do :; done\ncat >/dev/null\nprintf 'mdat' > \"$last\"\n"
                              "echo 'Error writing trailer: No space left on device' >&2\n";
  Recorder r = [&] {
    ScopedVariable ffmpeg("VELKOR_FFMPEG", fake_ffmpeg(dir.path(), "fake-ffmpeg", encoder).string());
    return must_start(file.string(), 10, false, solid(4, 2, 0));
  }();
  ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
  r.narration_cues = {{0, 5, "Heat flows."}};
  r.narration_clips = {{0, std::vector<std::int16_t>(800, 3000), 16000}};
  r.chapters = {{0, "Start"}};
  const std::string report = report_text(finish_recording(std::move(r)));
  EXPECT_TRUE(report.starts_with("error: ffmpeg did not finish " + file.string() + ": ffprobe cannot read it")) << report;
  EXPECT_TRUE(report.ends_with("; ffmpeg said: Error writing trailer: No space left on device")) << report;
  EXPECT_EQ(testing::read_file(file), "the earlier video");
  EXPECT_EQ(new_files(file.parent_path()), std::vector<std::string>{});
}

// The same with a real encoder on a disk that fills up: the step fails and names the cause, and
// the earlier video is still whole.
TEST(RecordingFinish, AFullDiskKeepsTheEarlierVideo) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::FullFolder disk;
  const fs::path file = disk.path() / "v.mp4";
  const auto first = finish_recording(short_video(file));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(first)) << std::get<std::string>(first);
  const std::string earlier = testing::read_file(file);
  // A little room is left, as on a disk that is nearly full: ffmpeg starts the file well and
  // fails only when it writes the rest.
  testing::write_file(disk.path() / "room", std::string(8192, 'r'));
  disk.fill(512);
  fs::remove(disk.path() / "room");
  // Noise does not compress, so this video needs more room than the first.
  FramePicture noise = solid(64, 48, 0);
  std::uint32_t seed = 1;
  for (std::uint8_t& byte : noise.rgba) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  Recorder again = must_start(file.string(), 10, false, noise);
  for (int i = 0; i < 10; ++i) {
    std::rotate(noise.rgba.begin(), noise.rgba.begin() + 4, noise.rgba.end());
    set_window_picture(again, noise);
    ASSERT_EQ(hold_frame(again, 0.1f), std::nullopt);
  }
  const std::string report = report_text(finish_recording(std::move(again)));
  EXPECT_TRUE(report.starts_with("error: ffmpeg ")) << report;
  EXPECT_TRUE(report.find("No space left on device") != std::string::npos ||
              report.find("File too large") != std::string::npos)
      << report;
  EXPECT_EQ(testing::read_file(file), earlier);
  EXPECT_TRUE(testing::files_starting_with(disk.path(), "v.part").empty());
}

// Without ffprobe the video cannot be read back: it may be whole, so it stays under its
// temporary name and the finish says why it did not take its name.
TEST(RecordingFinish, AVideoThatCannotBeCheckedKeepsItsTemporaryName) {
  if (!locate_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "v.mp4";
  const fs::path encoder = fake_ffmpeg(dir.path(), "ffmpeg", "exec /usr/bin/ffmpeg \"$@\"\n");
  ScopedVariable ffmpeg("VELKOR_FFMPEG", encoder.string());
  Recorder r = must_start(file.string(), 10, false, solid(64, 48, 40));
  ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
  ScopedVariable path("PATH", dir.path().string());  // no ffprobe here, nor beside the encoder
  EXPECT_EQ(report_text(finish_recording(std::move(r))),
            "error: could not check " + file.string() + ": could not start ffprobe: No such file or directory");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(temporary_path(file)));
}

// When adding the narration fails after a whole video was encoded, that video keeps its temporary
// name; the companions and the track go, and nothing new appears under the recording's names.
TEST(RecordingFinish, AFailedMuxLeavesOnlyTheVideoUnderItsTemporaryName) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "v.mp4";
  testing::write_file(file, "the earlier video");
  Recorder r = short_video(file);
  ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
  r.narration_cues = {{0, 5, "Heat flows."}};
  r.narration_clips = {{0, std::vector<std::int16_t>(8000, 3000), 16000}};
  r.narration.loudness.reset();
  ScopedVariable ffmpeg("VELKOR_FFMPEG", fake_ffmpeg(dir.path(), "failing-mux", "echo 'cannot mux' >&2\nexit 1\n").string());
  EXPECT_EQ(report_text(finish_recording(std::move(r))), "error: ffmpeg failed (exit code 1): cannot mux");
  EXPECT_EQ(testing::read_file(file), "the earlier video");
  EXPECT_EQ(new_files(dir.path()), (std::vector<std::string>{"failing-mux", temporary_path(file).filename().string()}));
}

// A recording that got no frame has no video to write: it fails, and the earlier file stays.
TEST(RecordingFinish, ARecordingWithoutFramesWritesNoVideo) {
  if (!locate_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "v.mp4";
  testing::write_file(file, "the earlier video");
  Recorder r = must_start(file.string(), 30, false, solid(64, 48, 40));
  EXPECT_EQ(report_text(finish_recording(std::move(r))), "error: " + file.string() + " is not written: no frame was recorded");
  EXPECT_EQ(testing::read_file(file), "the earlier video");
  EXPECT_EQ(new_files(dir.path()), std::vector<std::string>{});
}


// Both commands of a frames folder, pasted into a shell as the note says: make_video inside the
// folder writes the video that mux_command reads, with exactly the recording's frames.
TEST(RecordingFinish, ThePrintedCommandsMakeTheNarratedVideo) {
  if (!locate_ffmpeg() || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "out" / "demo.mp4";
  Recorder r = must_start(file.string(), 10, true, solid(64, 48, 10));
  ASSERT_EQ(hold_frame(r, 0.7f), std::nullopt);
  set_window_picture(r, solid(64, 48, 200));
  ASSERT_EQ(hold_frame(r, 0.6f), std::nullopt);
  std::vector<std::int16_t> tone(16000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.17));
  r.narration_clips = {{2, tone, 16000}};
  const auto finished = finish_recording(std::move(r));
  ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);
  const tq::json::Object& report = std::get<tq::json::Object>(finished);
  const std::string folder = *report.find("frames_folder")->as_string();

  const auto made = testing::run_child(
      "/bin/sh", {"-c", "cd " + shell_quote(folder) + " && " + *report.find("make_video")->as_string()});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const auto muxed = testing::run_child(
      "/bin/sh", {"-c", "cd " + shell_quote(dir.path().string()) + " && " +
                            *report.find("audio")->get("mux_command")->as_string()});
  ASSERT_EQ(muxed.exit_code, 0) << muxed.err;
  EXPECT_EQ(probe(file).video_frames, "13\n");
  const AudioStream narrated = probe(dir.path() / "narrated.mp4");
  EXPECT_EQ(narrated.video_frames, "13\n");
  EXPECT_EQ(narrated.text, "codec_name=aac\nsample_rate=48000\nchannels=2\n");
}

}  // namespace
}  // namespace velkor

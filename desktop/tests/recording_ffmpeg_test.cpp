// The ffmpeg sink end to end: frames fed to the encoder's input make a video with as many frames,
// and an encoder that fails at the end is reported.
#include "recorder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "compose.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

TEST(RecordingFfmpeg, EveryFrameReachesTheVideo) {
  if (!locate_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path file = dir.path() / "sub" / "clip.mp4";
  // An odd size: the encoder pads it to even.
  FramePicture first{std::vector<std::uint8_t>(63 * 47 * 4, 30), 63, 47};
  auto started = start_recording(file.string(), 30, 1.2f, true, false, false, first);
  ASSERT_TRUE(std::holds_alternative<Recorder>(started)) << std::get<std::string>(started);
  Recorder r = std::get<Recorder>(std::move(started));
  ASSERT_TRUE(std::holds_alternative<FfmpegSink>(r.sink));

  constexpr int frames = 37;
  for (int i = 0; i < frames; ++i) {
    if (i % 5 == 0) set_window_picture(r, FramePicture{std::vector<std::uint8_t>(63 * 47 * 4, static_cast<std::uint8_t>(i * 6)), 63, 47});
    ASSERT_EQ(compose_frame(r), std::nullopt) << i;
  }
  // Until the recording is finished, nothing under the output's name looks like a video.
  const fs::path temporary = std::get<FfmpegSink>(r.sink).temporary;
  EXPECT_EQ(temporary, dir.path() / "sub" / ("clip.part-" + std::to_string(::getpid()) + ".mp4"));
  ASSERT_EQ(close_ffmpeg_sink(std::get<FfmpegSink>(r.sink)), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
  fs::rename(temporary, file);

  ChildSpec probe;
  probe.program = "ffprobe";
  probe.args = {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=nb_read_frames,width,height", "-of", "default=noprint_wrappers=1", file.string()};
  probe.output = ChildOutput::Capture;
  const auto ran = run_child(probe);
  ASSERT_TRUE(std::holds_alternative<ChildOutcome>(ran));
  const ChildOutcome& outcome = std::get<ChildOutcome>(ran);
  ASSERT_TRUE(outcome.end.success()) << outcome.error;
  EXPECT_EQ(outcome.output, "width=64\nheight=48\nnb_read_frames=" + std::to_string(frames) + "\n");
}

// What a run that was killed while recording left is removed by the next recording into the same
// file; what a run that is still going writes is not.
// A run killed while it finished leaves its temporary video, muxing file and companions; the
// next recording into the same file removes them all, whatever its sink, and nothing of a run
// that is still going or of another file.
TEST(RecordingFfmpeg, LeftoversOfKilledRunsAreRemoved) {
  if (!locate_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = "v.part-" + std::to_string(gone), alive = std::to_string(::getppid());
  const std::vector<std::string> kept{"v.part-" + alive + ".mp4", "w.part-" + std::to_string(gone) + ".mp4"};
  for (const bool frames : {false, true}) {
    std::vector<std::string> left;
    for (const char* ending : {".mp4", ".mux.mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt", ".narration.wav"})
      left.push_back(dead + ending);
    for (const std::string& name : left) testing::write_file(dir.path() / name, "half a video");
    for (const std::string& name : kept) testing::write_file(dir.path() / name, "half a video");
    auto started = start_recording((dir.path() / "v.mp4").string(), 10, 1.2f, false, frames, false,
                                   FramePicture{std::vector<std::uint8_t>(16, 0), 2, 2});
    ASSERT_TRUE(std::holds_alternative<Recorder>(started)) << std::get<std::string>(started);
    for (const std::string& name : left) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  }
}

TEST(RecordingFfmpeg, AnEncoderThatFailsAtTheEndIsReported) {
  testing::TempDir dir;
  const fs::path fake = dir.path() / "fake-ffmpeg";
  testing::write_file(fake, "#!/bin/sh\ncat >/dev/null\nexit 3\n");
  fs::permissions(fake, fs::perms::owner_all);
  const char* old = std::getenv("VELKOR_FFMPEG");
  const std::string saved = old ? old : "";
  ::setenv("VELKOR_FFMPEG", fake.c_str(), 1);
  auto started = start_recording((dir.path() / "v.mp4").string(), 30, 1.2f, true, false, false,
                                 FramePicture{std::vector<std::uint8_t>(16, 0), 2, 2});
  if (old)
    ::setenv("VELKOR_FFMPEG", saved.c_str(), 1);
  else
    ::unsetenv("VELKOR_FFMPEG");
  ASSERT_TRUE(std::holds_alternative<Recorder>(started));
  Recorder r = std::get<Recorder>(std::move(started));
  ASSERT_EQ(hold_frame(r, 0.1f), std::nullopt);
  EXPECT_EQ(close_ffmpeg_sink(std::get<FfmpegSink>(r.sink)),
            "ffmpeg could not write " + (dir.path() / "v.mp4").string() + " (exit code 3)");
}

}  // namespace
}  // namespace velkor

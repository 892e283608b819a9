// The frame stream: pixel and running digests, the three sinks (a folder of PNG frames with its
// ffconcat list, ffmpeg's input, nowhere), the folder names, holds and chapter marks.
#include "recorder.h"

#include <cmath>
#include <cstdlib>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "compose.h"
#include "picture.h"
#include "picture_png.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

FramePicture solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  FramePicture p{{}, w, h};
  for (std::uint32_t i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 7});  // alpha is forced opaque
  return p;
}

Recorder must_start(std::string_view file, std::uint32_t fps, bool frames, const FramePicture& first) {
  auto started = start_recording(file, fps, 1.2f, true, frames, false, first);
  if (auto* error = std::get_if<std::string>(&started)) {
    ADD_FAILURE() << *error;
    return Recorder{};
  }
  return std::get<Recorder>(std::move(started));
}

TEST(RecordingFrames, PixelDigestVectors) {
  const auto digest = [](std::string_view bytes) {
    return pixel_digest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  EXPECT_EQ(digest(""), 0x9e3779b97f4a7c15ull);
  EXPECT_EQ(digest("a"), 0x22c04b334b917acfull);
  EXPECT_EQ(digest("abcdefgh"), 0x81136f665a59a24full);
  EXPECT_EQ(digest("abcdefghij"), 0x6403c233e2a53ec3ull);  // a whole word, then two bytes
  EXPECT_EQ(digest(std::string("\0\0\0\xff\0\0\0\xff\0\0\0\xff\0\0\0\xff", 16)), 0xc151bfdb9a93f3ull);
}

TEST(RecordingFrames, APngHoldsTheFrameItWasGiven) {
  testing::TempDir dir;
  // Premultiplied RGBA, as the painter gives it: opaque, half covered, faint and empty pixels.
  const std::vector<std::uint8_t> frame{10, 200, 30, 255, 64, 32, 0, 128, 3, 2, 1, 4, 0, 0, 0, 0,
                                        255, 255, 255, 255, 0, 0, 0, 255};
  const fs::path file = dir.path() / "frame.png";
  ASSERT_EQ(write_png(file.string(), frame.data(), 3, 2), std::nullopt);
  const auto png = testing::read_png(file);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 3);
  ASSERT_EQ(png->height, 2);
  // Read back premultiplied (cairo's ARGB words), every pixel is the one written.
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint8_t* p = frame.data() + i * 4;
    const std::uint32_t argb = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    EXPECT_EQ(png->pixels[i], argb) << i;
  }
  EXPECT_EQ(write_png((dir.path() / "empty.png").string(), frame.data(), 0, 2), "the picture has no pixels");
  EXPECT_FALSE(fs::exists(dir.path() / "empty.png"));
}

// A window-sized picture is compressed in several bands of rows side by side; read back, it is
// the picture written, row for row across the bands' seams.
TEST(RecordingFrames, ATallPngReadsBackWholeAcrossItsBands) {
  testing::TempDir dir;
  const std::uint32_t width = 301, height = 997;
  std::vector<std::uint8_t> frame(std::size_t{width} * height * 4);
  std::uint32_t state = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = frame.data() + (std::size_t{y} * width + x) * 4;
      // Runs of one colour with noise between, as text on a plain field; every seventh row clear.
      state = state * 1103515245u + 12345u;
      const bool plain = (x / 16 + y / 8) % 3 != 0;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(plain ? 40 * c + y % 5 : state >> (8 + 5 * c));
      p[3] = y % 7 == 0 ? 0 : 255;
      if (p[3] == 0) p[0] = p[1] = p[2] = 0;
    }
  }
  const fs::path file = dir.path() / "tall.png";
  ASSERT_EQ(write_png(file.string(), frame.data(), width, height), std::nullopt);
  const auto png = testing::read_png(file);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, static_cast<int>(width));
  ASSERT_EQ(png->height, static_cast<int>(height));
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    const std::uint8_t* p = frame.data() + i * 4;
    const std::uint32_t argb = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    wrong += png->pixels[i] != argb;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(RecordingFrames, FramesFolderNames) {
  const struct {
    const char* file;
    const char* folder;
  } cases[] = {
      {"out/demo.mp4", "out/demo_frames"}, {"noext", "noext_frames"},   {".hidden", ".hidden_frames"},
      {"a.b.mp4", "a.b_frames"},           {"out/", "out/video_frames"}, {"/abs/x.mkv", "/abs/x_frames"},
  };
  for (const auto& c : cases) EXPECT_EQ(frames_folder_for(c.file), fs::path(c.folder)) << c.file;
}

TEST(RecordingFrames, StillFramesBecomeOnePngWithALongerDuration) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "out" / "demo.mp4";
  Recorder r = must_start(file.string(), 30, true, solid(6, 4, 10, 20, 30));
  const fs::path folder = dir.path() / "out" / "demo_frames";
  ASSERT_TRUE(std::holds_alternative<FramesFolderSink>(r.sink));
  EXPECT_TRUE(fs::is_directory(folder));

  ASSERT_EQ(hold_frame(r, 0.1f), std::nullopt);  // three identical frames
  set_window_picture(r, solid(6, 4, 200, 0, 0));
  ASSERT_EQ(hold_frame(r, 1.0f), std::nullopt);
  const auto& sink = std::get<FramesFolderSink>(r.sink);
  EXPECT_EQ(sink.list, "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000002.png'\n");
  EXPECT_EQ(finished_frames_list(sink, r.fps),
            "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000002.png'\n"
            "duration 1.000000\nfile 'f000002.png'\n");
  EXPECT_EQ(sink.pngs_written, 2u);
  EXPECT_EQ(testing::files_starting_with(folder, "f").size(), 2u);
  EXPECT_EQ(r.frames_written, 33u);
  EXPECT_EQ(r.distinct_frames, 2u);

  // The PNG holds the frame at the video size, opaque.
  const std::string png = testing::read_file(folder / "f000002.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>(png[19]), 6u);  // width 6
  EXPECT_EQ(static_cast<unsigned char>(png[23]), 4u);  // height 4

  // A folder of no frame lists only its first line.
  Recorder empty = must_start((dir.path() / "empty.mp4").string(), 30, true, solid(2, 2, 0, 0, 0));
  EXPECT_EQ(finished_frames_list(std::get<FramesFolderSink>(empty.sink), 30), "ffconcat version 1.0\n");
}

TEST(RecordingFrames, RunningDigestDependsOnlyOnTheFrames) {
  // The none sink still counts frames and folds digests.
  Recorder a = must_start("", 30, false, solid(4, 4, 1, 2, 3));
  Recorder b = must_start("", 30, false, solid(4, 4, 1, 2, 3));
  ASSERT_TRUE(std::holds_alternative<NoSink>(a.sink));
  ASSERT_EQ(hold_frame(a, 0.5f), std::nullopt);
  for (int i = 0; i < 15; ++i) ASSERT_EQ(compose_frame(b), std::nullopt);
  EXPECT_EQ(a.frames_written, 15u);
  EXPECT_EQ(a.distinct_frames, 1u);
  EXPECT_EQ(a.running_digest, b.running_digest);

  std::uint64_t expected = 0xcbf29ce484222325ull;
  const std::uint64_t frame = pixel_digest(a.previous->bytes.data(), a.previous->bytes.size());
  for (int i = 0; i < 15; ++i) expected = (expected ^ frame) * 0x100000001b3ull;
  EXPECT_EQ(a.running_digest, expected);
}

TEST(RecordingFrames, HoldsCuesAndPictures) {
  Recorder r = must_start("", 30, false, solid(4, 4, 0, 0, 0));
  const struct {
    float seconds;
    std::uint64_t frames;
  } holds[] = {{0.0f, 0}, {-1.0f, 0}, {std::nanf(""), 0}, {1.5f, 45}, {0.05f, 2}};
  for (const auto& h : holds) {
    const std::uint64_t before = r.frames_written;
    ASSERT_EQ(hold_frame(r, h.seconds), std::nullopt);
    EXPECT_EQ(r.frames_written - before, h.frames) << h.seconds;
  }

  // A chapter waits for the narration still due; a blank one marks nothing but still catches up.
  r.frames_due = r.frames_written + 10;
  ASSERT_EQ(add_text_cue(r, "  \t"), std::nullopt);
  EXPECT_EQ(r.frames_written, 57u);
  EXPECT_TRUE(r.chapters.empty());
  ASSERT_EQ(add_text_cue(r, " Heat flow "), std::nullopt);
  EXPECT_EQ(r.frames_written, 57u);
  EXPECT_EQ(r.chapters, (std::vector<ChapterMark>{{57, "Heat flow"}}));

  // A new picture ends a ring with frames left; the video keeps the first picture's size.
  r.highlight = {true, {0, 0, 1, 1}, 50, 70};
  set_window_picture(r, solid(8, 2, 9, 9, 9));
  EXPECT_FALSE(r.highlight.active);
  EXPECT_EQ(r.pictures_received, 2u);
  ASSERT_EQ(compose_frame(r), std::nullopt);
  EXPECT_EQ(r.previous->bytes.size(), 4u * 4u * 4u);
}

TEST(RecordingFrames, AFailedFrameIsNotCounted) {
  testing::TempDir dir;
  Recorder r = must_start((dir.path() / "v.mp4").string(), 30, true, solid(4, 4, 0, 0, 0));
  const std::uint64_t digest = r.running_digest;
  EXPECT_EQ(emit_frame(r, std::vector<std::uint8_t>(12, 0), "short"), "frame size");
  EXPECT_EQ(r.frames_written, 0u);
  EXPECT_EQ(r.distinct_frames, 0u);
  EXPECT_FALSE(r.previous.has_value());
  EXPECT_NE(r.running_digest, digest);  // the fold happened before the sink refused

  // A folder that cannot be made refuses the start.
  testing::write_file(dir.path() / "file", "");
  auto refused = start_recording((dir.path() / "file" / "v.mp4").string(), 30, 1.2f, true, true, false,
                                 solid(2, 2, 0, 0, 0));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "could not make " + (dir.path() / "file" / "v_frames").string() + ": Not a directory");
}

// A folder that refuses new files even to root: a read-only file system where this process may
// mount one (the tests run as root in CI), else a folder without write permission.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() {
    if (::geteuid() != 0) {
      fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
      usable_ = true;
      return;
    }
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    usable_ = mounted_;
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    fs::permissions(dir_.path(), fs::perms::owner_all);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  const fs::path& path() const { return dir_.path(); }
  bool usable() const { return usable_; }

 private:
  testing::TempDir dir_;
  bool mounted_ = false;
  bool usable_ = false;
};

// ffmpeg would only fail on its first frames, blamed on a later step: the start says it.
TEST(RecordingFrames, AFolderThatCannotBeWrittenRefusesTheStart) {
  if (!locate_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  ReadOnlyFolder folder;
  if (!folder.usable()) GTEST_SKIP() << "no read-only folder can be made here";
  auto refused = start_recording((folder.path() / "v.mp4").string(), 30, 1.2f, true, false, false,
                                 solid(2, 2, 0, 0, 0));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  const std::string error = std::get<std::string>(refused);
  EXPECT_TRUE(error == "could not write into " + folder.path().string() + ": Read-only file system" ||
              error == "could not write into " + folder.path().string() + ": Permission denied")
      << error;
}

class FfmpegLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("VELKOR_FFMPEG")) saved = old;
  }
  void TearDown() override {
    if (saved)
      ::setenv("VELKOR_FFMPEG", saved->c_str(), 1);
    else
      ::unsetenv("VELKOR_FFMPEG");
  }
  std::optional<std::string> saved;
};

TEST_F(FfmpegLocation, VariableThenProbe) {
  testing::TempDir dir;
  ::setenv("VELKOR_FFMPEG", dir.path().c_str(), 1);  // a folder counts: it exists
  EXPECT_EQ(locate_ffmpeg(), dir.path().string());
  ::setenv("VELKOR_FFMPEG", (dir.path() / "missing").c_str(), 1);
  EXPECT_EQ(locate_ffmpeg(), "ffmpeg");  // falls back to the probe; the machine has ffmpeg

  // A probe that fails counts as not found: the frames folder is used.
  testing::write_file(dir.path() / "ffmpeg", "#!/bin/sh\nexit 1\n");
  fs::permissions(dir.path() / "ffmpeg", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir.path().c_str(), 1);
  const std::optional<std::string> found = locate_ffmpeg();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(found, std::nullopt);
}

// VELKOR_FFMPEG naming a bare file name is checked in the working folder, so that file is the
// program started, never another of that name on the search path.
TEST_F(FfmpegLocation, ABareNameStartsTheFileThatWasChecked) {
  testing::TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  testing::write_file("fakeff2", "#!/bin/sh\necho the local one\n");
  fs::permissions("fakeff2", fs::perms::owner_all);
  ::setenv("VELKOR_FFMPEG", "fakeff2", 1);
  const std::optional<std::string> found = locate_ffmpeg();
  ASSERT_TRUE(found);
  ChildSpec spec;
  spec.program = *found;
  spec.output = ChildOutput::Capture;
  const auto ran = run_child(spec);
  fs::current_path(before);
  ASSERT_TRUE(std::holds_alternative<ChildOutcome>(ran)) << *found << ": " << std::get<ChildFailure>(ran).detail;
  EXPECT_EQ(std::get<ChildOutcome>(ran).output, "the local one\n");
}

TEST_F(FfmpegLocation, AnEncoderThatStopsReadingFailsTheFrame) {
  ::setenv("VELKOR_FFMPEG", "/bin/true", 1);
  testing::TempDir dir;
  Recorder r = must_start((dir.path() / "v.mp4").string(), 30, false, solid(64, 64, 0, 0, 0));
  ASSERT_TRUE(std::holds_alternative<FfmpegSink>(r.sink));
  std::optional<std::string> error;
  for (int i = 0; i < 200 && !error; ++i) error = compose_frame(r);  // until the pipe breaks
  EXPECT_EQ(error, "ffmpeg stopped taking frames: Broken pipe");
  EXPECT_EQ(compose_frame(r), "ffmpeg is closed");

  // With the frames asked for, ffmpeg is not used even when it is there.
  Recorder folder = must_start((dir.path() / "w.mp4").string(), 30, true, solid(2, 2, 0, 0, 0));
  EXPECT_TRUE(std::holds_alternative<FramesFolderSink>(folder.sink));
}

}  // namespace
}  // namespace velkor

// Recorded runs of the program itself in a window, encoded by ffmpeg: a narrated tour with its
// subtitle, chapter and narration files and an AAC track, a bare wait that is exactly its frames,
// and narration that is only silence. Each run writes under its own temporary folder.
#include <csignal>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "json.h"
#include "json_lines.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// The report of the run's record stop line, written compactly; empty when there is none.
const tq::json::Value* recording_report(const std::vector<tq::json::Value>& lines) {
  for (const tq::json::Value& line : lines) {
    const tq::json::Value* action = line.get("action");
    if (action && action->as_string() && *action->as_string() == "record stop") return line.get("recording");
  }
  return nullptr;
}

std::string member(const tq::json::Value* object, std::string_view key) {
  const tq::json::Value* value = object ? object->get(key) : nullptr;
  return value ? tq::json::write(*value) : "<absent>";
}

std::string ffprobe(const std::vector<std::string>& args) {
  return testing::run_child("/usr/bin/ffprobe", args).out;
}

class RecordedProgram : public ::testing::Test {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    if (!fs::exists("/usr/bin/ffmpeg") || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  }
  testing::ChildResult run(const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--renderer", "glow", "--script", script, "--out", out().string()};
    args.insert(args.end(), more.begin(), more.end());
    return testing::run_child(testing::program_path(), args, {{"LOCALAPPDATA", (dir.path() / "data").string()}});
  }
  std::string script(const std::string& text) {
    testing::write_file(dir.path() / "script.json", text);
    return (dir.path() / "script.json").string();
  }
  testing::ChildResult run_script(const std::string& text) { return run(script(text)); }
  fs::path out() const { return dir.path() / "o"; }
  testing::TempDir dir;
};

TEST_F(RecordedProgram, ATourGivesItsVideoSubtitlesChaptersAndNarration) {
  const auto result = run(std::string(VELKOR_SOURCE_DIR) + "/desktop/tests/data/scripts/recorded_tour.json");
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  const auto lines = testing::json_lines(result.out);
  for (const auto& line : lines) EXPECT_NE(member(&line, "ok"), "false") << tq::json::write(line);
  const tq::json::Value* report = recording_report(lines);
  ASSERT_NE(report, nullptr) << result.out;
  EXPECT_EQ(member(report, "width"), "640");
  EXPECT_EQ(member(report, "height"), "480");
  const fs::path video = out() / "tour.mp4";
  for (const char* name : {"tour.mp4", "tour.srt", "tour.vtt", "tour.chapters.txt", "tour.narration.txt"})
    EXPECT_TRUE(fs::exists(out() / name)) << name;
  EXPECT_NE(testing::read_file(out() / "tour.chapters.txt").find("Computing"), std::string::npos);
  EXPECT_NE(testing::read_file(out() / "tour.srt").find("The Reynolds number compares"), std::string::npos);

  // ffmpeg counts the frames that the report says were written.
  EXPECT_EQ(ffprobe({"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
                     "-of", "default=noprint_wrappers=1:nokey=1", video.string()}),
            member(report, "frames") + "\n");
  EXPECT_EQ(ffprobe({"-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name,sample_rate", "-of",
                     "default=noprint_wrappers=1", video.string()}),
            "codec_name=aac\nsample_rate=48000\n");
  EXPECT_EQ(member(report->get("audio"), "codec"), R"("aac")");
  for (const auto& [subtitles, format] : {std::pair{"tour.srt", "srt"}, std::pair{"tour.vtt", "webvtt"}}) {
    const auto read = testing::run_child(
        "/usr/bin/ffmpeg", {"-v", "error", "-i", (out() / subtitles).string(), "-f", format, "-y", "/dev/null"});
    EXPECT_EQ(read.exit_code, 0) << subtitles << ": " << read.err;
    EXPECT_EQ(read.err, "") << subtitles;
  }
}

TEST_F(RecordedProgram, AWaitOfOneSecondIsTenFramesAtTenAndTheCommandLineWins) {
  const auto result = run(script(R"({"size":"640x480","record":{"file":"v.mp4","fps":10},"steps":["wait 1000"]})"));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = testing::json_lines(result.out);
  const tq::json::Value* report = recording_report(lines);
  ASSERT_NE(report, nullptr) << result.out;
  EXPECT_EQ(member(report, "frames"), "10");
  EXPECT_EQ(member(report, "seconds"), "1.0");
  EXPECT_EQ(member(report, "file"), "\"" + (out() / "v.mp4").string() + "\"");
  EXPECT_EQ(ffprobe({"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
                     "-of", "default=noprint_wrappers=1:nokey=1", (out() / "v.mp4").string()}),
            "10\n");

  // The command line's file and rate win over the script's.
  const auto again = run(script(R"({"size":"640x480","record":{"file":"v.mp4","fps":10},"steps":["wait 1000"]})"),
                         {"--record", "w.mp4", "--fps", "5"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const auto again_lines = testing::json_lines(again.out);
  const tq::json::Value* again_report = recording_report(again_lines);
  ASSERT_NE(again_report, nullptr) << again.out;
  EXPECT_EQ(member(again_report, "frames"), "5");
  EXPECT_EQ(member(again_report, "file"), "\"" + (out() / "w.mp4").string() + "\"");
}

TEST_F(RecordedProgram, SilentSpeechHasNoLoudnessAndTheRunStillSucceeds) {
  // A speaking program that only ever says nothing: a second and a half of silence.
  const auto result = run(script(R"({"size":"640x480","record":{"file":"quiet.mp4","fps":10},
    "narration":{"command":["sox","-n","-r","22050","-c","1","-b","16","{wav}","trim","0","1.5"]},
    "steps":[{"action":"narrate","text":"Nothing to hear.","block":true}]})"));
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  const auto lines = testing::json_lines(result.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(member(&lines[1], "spoken"), "true") << result.out;
  const tq::json::Value* report = recording_report(lines);
  ASSERT_NE(report, nullptr) << result.out;
  EXPECT_EQ(member(report->get("audio"), "loudness_lufs"), "null") << result.out;
  EXPECT_EQ(ffprobe({"-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name,sample_rate", "-of",
                     "default=noprint_wrappers=1", (out() / "quiet.mp4").string()}),
            "codec_name=aac\nsample_rate=48000\n");
}

// A speech program that ends well over a WAV header claiming 4294967295 samples a second: the
// narration step fails and says so; the recording is still finished and the program ends with 1.
TEST_F(RecordedProgram, ABrokenSpeechFileFailsItsStepAndNothingElse) {
  const auto result = run(script(R"({"size":"640x480","record":{"file":"v.mp4","fps":10},
    "narration":{"command":["sh","-c","printf 'RIFF\\046\\0\\0\\0WAVEfmt \\020\\0\\0\\0\\001\\0\\001\\0\\377\\377\\377\\377\\376\\377\\377\\377\\002\\0\\020\\0data\\002\\0\\0\\0\\001\\0' > \"$1\"","sh","{wav}"]},
    "steps":["wait 500",{"action":"narrate","text":"Too fast to hear."}]})"));
  EXPECT_EQ(result.exit_code, 1) << result.err;
  const auto lines = testing::json_lines(result.out);
  std::string error = "<no narrate line>";
  for (const auto& line : lines)
    if (member(&line, "action").starts_with("\"narrate")) error = member(&line, "error");
  EXPECT_TRUE(error.starts_with("\"the text-to-speech program wrote no usable speech: ")) << error;
  EXPECT_TRUE(error.ends_with(": the sample rate 4294967295 Hz is outside 8000 to 192000 Hz\"")) << error;
  EXPECT_NE(recording_report(lines), nullptr) << result.out;
  EXPECT_TRUE(fs::exists(out() / "v.mp4"));
}

// The program killed with everything it started, while it waits for speech in the middle of a
// recording: what ffmpeg wrote is left under a temporary name only, and the next recording into
// the same file replaces it with a finished video.
TEST_F(RecordedProgram, AKilledRecordingLeavesNoFinishedLookingVideo) {
  ::setenv("LOCALAPPDATA", (dir.path() / "data").c_str(), 1);
  ChildSpec spec;
  spec.program = testing::program_path();
  spec.args = {"--renderer", "glow", "--out", out().string(), "--script",
               script(R"({"size":"640x480","record":{"file":"v.mp4","fps":10},
    "narration":{"command":["sh","-c","while kill -0 $PPID 2>/dev/null; do sleep 0.1; done"]},
    "steps":["wait 1000",{"action":"narrate","text":"Never said."}]})")};
  spec.output = ChildOutput::Capture;
  spec.error = ChildOutput::Capture;
  spec.time_limit = std::chrono::seconds(120);
  auto started = start_child(spec);
  ASSERT_TRUE(std::holds_alternative<RunningChild>(started));
  RunningChild& child = std::get<RunningChild>(started);
  // The wait step's line: the recording runs, and the program now waits for the speech.
  for (;;) {
    auto line = read_child_line(child);
    ASSERT_TRUE(std::holds_alternative<std::optional<std::string>>(line));
    ASSERT_TRUE(std::get<std::optional<std::string>>(line)) << child.error_text;
    if (std::get<std::optional<std::string>>(line)->find("\"wait 1000\"") != std::string::npos) break;
  }
  // Its children: ffmpeg, and the speech program once the narration step has started it.
  std::vector<pid_t> killed;
  for (int tries = 0; tries < 400 && killed.size() < 3; ++tries) {
    if (tries > 0) ::usleep(50'000);
    killed = {child.pid};
    std::istringstream children(testing::read_file("/proc/" + std::to_string(child.pid) + "/task/" +
                                                   std::to_string(child.pid) + "/children"));
    for (pid_t pid; children >> pid;) killed.push_back(pid);
  }
  ASSERT_GE(killed.size(), 3u) << "the program, ffmpeg and the speech program";
  for (const pid_t pid : killed) ::kill(pid, SIGKILL);
  (void)finish_child(child);

  EXPECT_FALSE(fs::exists(out() / "v.mp4"));
  EXPECT_EQ(testing::files_starting_with(out(), "v.part-" + std::to_string(killed[0])).size(), 1u);

  const auto again = run_script(R"({"size":"640x480","record":{"file":"v.mp4","fps":10},"steps":["wait 500"]})");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(ffprobe({"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
                     "-of", "default=noprint_wrappers=1:nokey=1", (out() / "v.mp4").string()}),
            "5\n");
  EXPECT_TRUE(testing::files_starting_with(out(), "v.part").empty());
}

}  // namespace
}  // namespace velkor

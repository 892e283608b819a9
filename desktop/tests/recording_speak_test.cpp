// Speaking into a recording: the speech queued as a clip at the current frame with its cue, the
// video running on to the end of the speech and its pause, the catching up before the next text,
// and the silent path with its estimate and its one warning.
#include "speak.h"

#include <gtest/gtest.h>

#include "compose.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

Recorder silent_recorder() {
  return std::get<Recorder>(
      start_recording("", 30, 1.2f, true, false, false, FramePicture{std::vector<std::uint8_t>(8 * 6 * 4, 50), 8, 6}));
}

std::string result_text(const std::variant<tq::json::Value, std::string>& result) {
  if (auto* error = std::get_if<std::string>(&result)) return "error: " + *error;
  return tq::json::write(std::get<tq::json::Value>(result));
}

TEST(RecordingSpeak, WithoutAProgramTheTextGetsAnEstimate) {
  NarrationSettings settings;  // no command
  Recorder r = silent_recorder();
  bool warned = false;
  ::testing::internal::CaptureStderr();
  const std::string five = result_text(speak_text(settings, &r, warned, " one two three four five ", std::nullopt, false));
  const std::string one = result_text(speak_text(settings, &r, warned, "one", std::nullopt, false));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(five,
            "{\"seconds\":2.45,\"spoken\":false,\"note\":\"no text-to-speech program: the video stays silent here; "
            "the text goes into the subtitles and the narration script\"}");
  EXPECT_NE(one.find("\"seconds\":1.25"), std::string::npos);
  EXPECT_TRUE(warned);
  EXPECT_EQ(printed, silent_narration_warning("no text-to-speech program"));  // once for both

  // The second text waits for the first and its pause: 74 frames; each cue covers the estimate
  // and at most 0.3 s of the pause.
  EXPECT_EQ(r.frames_written, 74u);
  EXPECT_EQ(r.frames_due, 74u + 38u);
  EXPECT_EQ(r.narration_cues,
            (std::vector<NarrationCue>{{0, 69, "one two three four five"}, {74, 74 + 33, "one"}}));
  EXPECT_EQ(r.not_spoken, 2u);
  EXPECT_TRUE(r.narration_clips.empty());

  // Blocking runs the video to the end of the text; a caption lasts the whole text.
  ASSERT_EQ(result_text(speak_text(settings, &r, warned, "a b c d e", std::string_view("Conduction"), true)).substr(0, 5),
            "{\"sec");
  EXPECT_EQ(r.frames_written, 112u + 74u);
  EXPECT_EQ(r.caption_cues, (std::vector<CaptionCue>{{112, 112 + 74, "Conduction"}}));

  EXPECT_EQ(result_text(speak_text(settings, nullptr, warned, "x", std::nullopt, false)),
            "error: nothing is being recorded");
}

TEST(RecordingSpeak, SpeechIsQueuedAsAClipAndTheVideoCatchesUp) {
  testing::TempDir dir;
  const fs::path log = dir.path() / "runs.log";
  ::setenv("VELKOR_SPEECH_STANDIN_LOG", log.c_str(), 1);
  const tq::json::Value narration = *tq::json::parse(R"({"piper": "tools/speech-standin",
      "voice": "desktop/tests/data/voice.onnx", "cache": ")" + (dir.path() / "tts").string() + R"("})").value;
  auto read = read_narration_settings(&narration, VELKOR_SOURCE_DIR);
  ASSERT_TRUE(std::holds_alternative<NarrationSettings>(read)) << std::get<std::string>(read);
  const NarrationSettings settings = std::get<NarrationSettings>(read);
  ASSERT_TRUE(settings.command) << *settings.unavailable;

  Recorder r = silent_recorder();
  r.narration = settings;
  ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
  bool warned = false;
  const auto first = speak_text(settings, &r, warned, "Heat flows from hot to cold.", std::nullopt, false);
  ASSERT_TRUE(std::holds_alternative<tq::json::Value>(first)) << std::get<std::string>(first);
  const tq::json::Value& result = std::get<tq::json::Value>(first);
  EXPECT_TRUE(*result.get("spoken")->as_bool());
  EXPECT_EQ(result.get("note"), nullptr);
  ASSERT_EQ(r.narration_clips.size(), 1u);
  EXPECT_EQ(r.narration_clips[0].start_frame, 15u);
  EXPECT_EQ(r.narration_clips[0].sample_rate, 22050u);
  const float duration = static_cast<float>(r.narration_clips[0].samples.size()) / 22050.0f;
  EXPECT_EQ(r.frames_due, 15u + frames_for_seconds(duration + 0.45f, 30));
  EXPECT_EQ(r.frames_written, 15u);  // speaking adds no frame by itself
  EXPECT_FALSE(warned);

  // The same text again: from the cache, placed after the first one's pause.
  const std::uint64_t due = r.frames_due;
  const auto again = speak_text(settings, &r, warned, "Heat flows from hot to cold.", std::nullopt, false);
  ASSERT_TRUE(std::holds_alternative<tq::json::Value>(again));
  EXPECT_EQ(tq::json::write(*std::get<tq::json::Value>(again).get("seconds")),
            tq::json::write(*result.get("seconds")));
  EXPECT_EQ(r.frames_written, due);
  ASSERT_EQ(r.narration_clips.size(), 2u);
  EXPECT_EQ(r.narration_clips[1].start_frame, due);
  EXPECT_EQ(r.narration_clips[1].samples, r.narration_clips[0].samples);
  EXPECT_EQ(testing::read_file(log), "Heat flows from hot to cold.\n");  // spoken once
  ::unsetenv("VELKOR_SPEECH_STANDIN_LOG");
}

}  // namespace
}  // namespace velkor

// The narration track: clips placed by frame numbers, resampled, mixed and saturated, written as
// a WAV file; the loudnorm measurement read from ffmpeg's output; the ffmpeg runs and their errors.
#include "narration_track.h"

#include <cmath>

#include <gtest/gtest.h>

#include "test_support.h"
#include "wav.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

Recorder track_recorder(std::uint32_t fps, std::uint64_t frames, std::vector<NarrationClip> clips) {
  Recorder r;
  r.fps = fps;
  r.frames_written = frames;
  r.narration_clips = std::move(clips);
  return r;
}

TEST(RecordingNarrationTrack, ClipsArePlacedByFramesResampledAndMixed) {
  // 3 frames at 10 fps at 20 Hz: 6 samples. The first clip's rate is the track's.
  const Recorder r = track_recorder(10, 3,
                                    {{1, {100, 200, 300, 400, 500, 600}, 20},  // from sample 2, cut at the end
                                     {0, {1000, 2000, 3000}, 10}});           // resampled by linear interpolation
  const auto track = mix_narration(r);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->sample_rate, 20u);
  EXPECT_EQ(track->samples, (std::vector<std::int16_t>{1000, 1500, 2100, 2700, 3300, 3400}));

  // Loud overlapping clips saturate instead of wrapping.
  const auto loud = mix_narration(track_recorder(1, 1, {{0, {30000, -30000, 5}, 3}, {0, {30000, -30000, 5}, 3}}));
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->samples, (std::vector<std::int16_t>{32767, -32768, 10}));

  // 300 frames at 30 fps at 22050 Hz; a clip from frame 15 starts at sample 11025.
  const auto long_track = mix_narration(track_recorder(30, 300, {{15, {7, 8}, 22050}}));
  ASSERT_TRUE(long_track);
  ASSERT_EQ(long_track->samples.size(), 220500u);
  EXPECT_EQ(long_track->samples[11024], 0);
  EXPECT_EQ(long_track->samples[11025], 7);
  EXPECT_EQ(long_track->samples[11026], 8);

  EXPECT_FALSE(mix_narration(track_recorder(30, 300, {})));
  // A clip with no rate cannot be placed; it neither divides by zero nor sets the rate.
  const auto no_rate = mix_narration(track_recorder(10, 1, {{0, {5}, 0}, {0, {9, 9}, 20}}));
  ASSERT_TRUE(no_rate);
  EXPECT_EQ(no_rate->samples, (std::vector<std::int16_t>{9, 9}));
}

TEST(RecordingNarrationTrack, TheTrackIsNeverLongerThanTheVideo) {
  // Ten seconds of speech in a one-second video: the track holds one second at the clip's rate.
  const auto cut = mix_narration(track_recorder(10, 10, {{0, std::vector<std::int16_t>(80000, 3), 8000}}));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->samples.size(), 8000u);
  // A rate above any a clip may have would make even a short track larger than memory: such a
  // clip is left out, and does not set the track's rate.
  EXPECT_FALSE(mix_narration(track_recorder(10, 10, {{0, {1, 2, 3}, 4294967295u}})));
  const auto kept = mix_narration(track_recorder(10, 10, {{0, {1, 2, 3}, 4294967295u}, {0, {7}, 16000}}));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->sample_rate, 16000u);
  EXPECT_EQ(kept->samples.size(), 16000u);
}

TEST(RecordingNarrationTrack, TheTrackIsAMonoWavBesideTheVideo) {
  testing::TempDir dir;
  const fs::path video = dir.path() / "lesson.mp4";
  EXPECT_EQ(narration_track_path(video), dir.path() / "lesson.narration.wav");
  EXPECT_EQ(narration_track_path("out/"), fs::path("out/video.narration.wav"));
  EXPECT_EQ(muxing_file_path("out/lesson.mp4"), fs::path("out/lesson.mux.mp4"));
  EXPECT_EQ(muxing_file_path("out/lesson"), fs::path("out/lesson.mux.mp4"));

  CompanionFiles companions(video);
  EXPECT_TRUE(std::holds_alternative<NoNarration>(build_narration_track(track_recorder(30, 30, {}), companions, true)));
  // Two frames at 8000 a second: two samples at 8000 Hz.
  const auto built = build_narration_track(track_recorder(8000, 2, {{0, {-2, 3}, 8000}}), companions, true);
  ASSERT_TRUE(std::holds_alternative<CompanionFile>(built));
  EXPECT_EQ(std::get<CompanionFile>(built).final, dir.path() / "lesson.narration.wav");
  EXPECT_FALSE(fs::exists(dir.path() / "lesson.narration.wav"));  // until the companions take their names
  ASSERT_EQ(publish_companions(companions), std::nullopt);
  const std::string bytes = testing::read_file(dir.path() / "lesson.narration.wav");
  EXPECT_EQ(bytes, std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data"
                               "\x04\0\0\0\xfe\xff\x03\0",
                               48));
  const auto read = read_wav(bytes);
  ASSERT_TRUE(std::holds_alternative<WavAudio>(read));
  EXPECT_EQ(std::get<WavAudio>(read).samples, (std::vector<std::int16_t>{-2, 3}));

  CompanionFiles nowhere(dir.path() / "no" / "v.mp4");
  const auto refused = build_narration_track(track_recorder(10, 1, {{0, {1}, 20}}), nowhere, true);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "could not write " + (dir.path() / "no" / "v.narration.wav").string() + ": No such file or directory");
}

TEST(RecordingNarrationTrack, LoudnormMeasurementsAndFilters) {
  const std::string output = "[Parsed_loudnorm_0 @ 0x55] \n{\n\t\"input_i\" : \" -23.456 \",\n\t\"input_tp\" : \"-inf\","
                             "\n\t\"input_lra\" : 4,\n\t\"input_thresh\" : 1e999,\n\t\"target_offset\" : \"abc\"\n}\n";
  const auto json = find_loudnorm_json("{\"early\": 1}\n" + output);
  ASSERT_TRUE(json);
  EXPECT_EQ(loudnorm_field(*json, "input_i"), -23.456);
  EXPECT_EQ(loudnorm_field(*json, "input_tp"), -INFINITY);
  EXPECT_EQ(loudnorm_field(*json, "input_lra"), 4.0);
  EXPECT_EQ(loudnorm_field(*json, "input_thresh"), std::nullopt);  // a number must be finite
  EXPECT_EQ(loudnorm_field(*json, "target_offset"), std::nullopt);
  EXPECT_EQ(loudnorm_field(*json, "missing"), std::nullopt);
  EXPECT_FALSE(find_loudnorm_json("no object here"));
  EXPECT_FALSE(find_loudnorm_json("} {\"a\": "));
  EXPECT_FALSE(find_loudnorm_json("{\"a\" 1}"));

  EXPECT_EQ(loudnorm_measure_filter(-16.0f), "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json");
  EXPECT_EQ(loudness_option_text(-23.5f), "-23.5");
  EXPECT_EQ(loudness_option_text(1e20f), "100000000000000000000");
  EXPECT_EQ(loudness_option_text(0.001f), "0.001");
  EXPECT_EQ(loudness_option_text(-14.2f), "-14.2");
  EXPECT_EQ(loudnorm_normalise_filter(-16.0f, {-23.456, -4.004, 3.5, -33.5, 0.125}),
            "loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-23.46:measured_TP=-4.00:measured_LRA=3.50:"
            "measured_thresh=-33.50:offset=0.13:linear=true,aresample=48000");
  // Silence measures as -inf: nothing sound can be normalised from it.
  EXPECT_EQ(loudnorm_normalise_filter(-16.0f, {-INFINITY, -INFINITY, 0, -70, 0}), std::nullopt);

  const auto args = mux_arguments("v.mp4", "t.wav", "aresample=48000", "v.mux.mp4");
  ASSERT_EQ(args.size(), 34u);
  EXPECT_EQ(args[5], "v.mp4");
  EXPECT_EQ(args[7], "t.wav");
  EXPECT_EQ(args[15], "aresample=48000");
  EXPECT_EQ(args[20], "-ar");
  EXPECT_EQ(args.back(), "v.mux.mp4");
}

fs::path fake_ffmpeg(const fs::path& dir, const std::string& body) {
  const fs::path fake = dir / "fake-ffmpeg";
  testing::write_file(fake, "#!/bin/sh\n" + body);
  fs::permissions(fake, fs::perms::owner_all);
  return fake;
}

TEST(RecordingNarrationTrack, FfmpegRunsAndTheirErrors) {
  testing::TempDir dir;
  const auto failed = run_command(fake_ffmpeg(dir.path(), "printf 'first\\nbad \\377thing \\r\\n' >&2\nexit 2\n"), {});
  ASSERT_TRUE(std::holds_alternative<CommandError>(failed));
  EXPECT_EQ(std::get<CommandError>(failed).message, "ffmpeg failed (exit code 2): bad \uFFFDthing");
  const auto missing = run_command((dir.path() / "none").string(), {});
  ASSERT_TRUE(std::holds_alternative<CommandError>(missing));
  EXPECT_EQ(std::get<CommandError>(missing).message, "could not start ffmpeg: No such file or directory");
  const auto ok = run_command(fake_ffmpeg(dir.path(), "echo \"$@\" >&2\n"), {"a", "b c"});
  ASSERT_TRUE(std::holds_alternative<std::string>(ok));
  EXPECT_EQ(std::get<std::string>(ok), "a b c\n");

  const fs::path video = dir.path() / "v.mp4", track = dir.path() / "v.narration.wav";
  const MuxCheck check{"ffprobe", {10, 10}};
  const auto no_json = mux_narration(fake_ffmpeg(dir.path(), "echo nothing >&2\n"), video, track, -16.0f, check);
  EXPECT_EQ(std::get<std::string>(no_json), "loudnorm gave no measurement");
  const auto no_tp =
      mux_narration(fake_ffmpeg(dir.path(), "echo '{\"input_i\": \"-20\"}' >&2\n"), video, track, -16.0f, check);
  EXPECT_EQ(std::get<std::string>(no_tp), "loudnorm gave no input_tp");
}

// A mux that ends well without writing the whole file (a full disk when it writes the index) is
// caught before its file replaces the video, and the cause it gave is named.
TEST(RecordingNarrationTrack, AMuxThatLeavesNoWholeVideoReplacesNothing) {
  if (!fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  testing::TempDir dir;
  const fs::path video = dir.path() / "v.mp4", track = dir.path() / "v.narration.wav";
  testing::write_file(video, "the encoded video");
  const fs::path muxing = muxing_file_path(video);
  const std::string body = "for last; do :; done\nprintf 'half' > \"$last\"\n"
                           "echo 'Error writing trailer: No space left on device' >&2\n";
  const auto broken = mux_narration(fake_ffmpeg(dir.path(), body), video, track, std::nullopt, {"ffprobe", {10, 10}});
  ASSERT_TRUE(std::holds_alternative<std::string>(broken));
  EXPECT_TRUE(std::get<std::string>(broken).starts_with("ffmpeg did not finish adding the narration to " +
                                                        video.string() + ": ffprobe cannot read it"))
      << std::get<std::string>(broken);
  EXPECT_TRUE(std::get<std::string>(broken).ends_with("; ffmpeg said: Error writing trailer: No space left on device"))
      << std::get<std::string>(broken);
  EXPECT_EQ(testing::read_file(video), "the encoded video");
  EXPECT_FALSE(fs::exists(muxing));
}

}  // namespace
}  // namespace velkor

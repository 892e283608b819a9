// Subtitle, chapter and narration-script files: their times to the millisecond, the cue builder's
// splits, the two-line layout, the chapter rules and the report keys beside the files.
#include "captions.h"

#include <gtest/gtest.h>

#include "temporary_names.h"
#include "test_support.h"
#include "text.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// The two formats treat fractions differently. Subtitle times round to the nearest millisecond, so
// 0.0005 s becomes 001 and 0.0004 s becomes 000. Chapter times drop the fraction, so 59.99 s stays
// 0:59. Both turn a negative time into zero, and the hours field widens past two digits, as 360000
// s gives 100 hours.
TEST(RecordingCaptions, TimesAreFormattedExactly) {
  const struct {
    double seconds;
    const char* srt;
    const char* vtt;
  } subtitle[] = {
      {3725.5, "01:02:05,500", "01:02:05.500"}, {0.0004, "00:00:00,000", "00:00:00.000"},
      {0.0005, "00:00:00,001", "00:00:00.001"}, {62.345, "00:01:02,345", "00:01:02.345"},
      {360000, "100:00:00,000", "100:00:00.000"}, {-4, "00:00:00,000", "00:00:00.000"},
  };
  for (const auto& c : subtitle) {
    EXPECT_EQ(subtitle_time(c.seconds, ','), c.srt) << c.seconds;
    EXPECT_EQ(subtitle_time(c.seconds, '.'), c.vtt) << c.seconds;
  }
  // Chapter times show hours only from 3600 s on. Minutes have no leading zero below an hour, but
  // take two digits after the hours: 36061 s is 10:01:01.
  const std::pair<double, const char*> chapter[] = {
      {59.99, "0:59"}, {3600, "1:00:00"}, {125.9, "2:05"}, {0, "0:00"}, {3599.999, "59:59"}, {-1, "0:00"},
      {36000 + 61, "10:01:01"}};
  for (const auto& [seconds, text] : chapter) EXPECT_EQ(chapter_time(seconds), text) << seconds;
}

// Only the last extension is replaced, so a.b.mp4 keeps "a.b". A name that is nothing but ".mp4"
// counts as a stem without an extension, and a path ending in a slash gets the stem "video".
TEST(RecordingCaptions, SiblingFilesAreNamedByTheStem) {
  const struct {
    const char* video;
    const char* suffix;
    const char* expected;
  } cases[] = {{"talk.mp4", "srt", "talk.srt"},          {"out/lesson", "srt", "out/lesson.srt"},
               {".mp4", "srt", ".mp4.srt"},              {"out/a.b.mp4", "chapters.txt", "out/a.b.chapters.txt"},
               {"out/", "vtt", "out/video.vtt"}};
  for (const auto& c : cases) EXPECT_EQ(sibling_output_path(c.video, c.suffix), fs::path(c.expected)) << c.video;
}

// A mark ends a piece only when white space or the end of the text follows, which keeps 3.14 and
// "Next!Still" whole. The mark stays with the piece before it, and the white space around the
// pieces is dropped.
TEST(RecordingCaptions, MarksSplitOnlyBeforeWhiteSpace) {
  EXPECT_EQ(split_after_marks("Pi is 3.14 here.  Next!Still next? Done", U'.', U'!', U'?'),
            (std::vector<std::string>{"Pi is 3.14 here.", "Next!Still next?", "Done"}));
  EXPECT_EQ(split_after_marks(" . ", U'.', U'!', U'?'), (std::vector<std::string>{"."}));
  EXPECT_EQ(split_after_marks("", U',', U';', U':'), std::vector<std::string>{});
}

TEST(RecordingCaptions, CuesKeepToTheLimitAndShareTheTimeByCharacters) {
  // 84 characters is the longest text that still fits one cue, so this one passes through with its
  // times unchanged.
  const std::string exact(84, 'a');
  EXPECT_EQ(subtitle_cues({{exact, 1, 2}}), (std::vector<TimedText>{{exact, 1, 2}}));
  // White space is normalised first; white space alone is one empty cue.
  EXPECT_EQ(subtitle_cues({{"  a\t\n b  ", 0, 1}, {" \u00a0", 1, 2}}),
            (std::vector<TimedText>{{"a b", 0, 1}, {"", 1, 2}}));

  // 85 characters in two sentences: split after the mark.
  const std::string first = std::string(40, 'x') + ".", second = std::string(43, 'y');
  // 41 + 1 + 43 = 85 characters, one over the limit. The space at the split belongs to neither
  // cue, so the time is shared over 84 characters and the first cue ends at 85 × 41 / 84, about
  // 41.49 s.
  const auto two = subtitle_cues({{first + " " + second, 0, 85}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].text, first);
  EXPECT_EQ(two[1].text, second);
  EXPECT_DOUBLE_EQ(two[0].end, 85.0 * 41 / 84);
  // Exact equality is meant here: each cue starts on the very value where the one before it ended,
  // so rounding can open no gap or overlap. The last cue ends on the given end time itself.
  EXPECT_EQ(two[1].start, two[0].end);
  EXPECT_EQ(two[1].end, 85.0);

  // Three sentences of 200 characters over 10 s: one cue each, ends proportional to the characters.
  const std::string a = "Heat flows from the hot wall into the cold fluid by conduction and then convection.";
  const std::string b = "The film coefficient sets the rate.";
  const std::string c = "Doubling the velocity raises it by a factor set by the flow regime: 1.74, or so.";
  const std::string text = a + " " + b + " " + c;
  // The lengths are 83, 35 and 80, plus two joining spaces. Neighbouring sentences cannot share a
  // cue, since 83 + 1 + 35 = 119 and 35 + 1 + 80 = 116 both exceed 84. The shares below divide by
  // 198 because the two spaces are not counted.
  ASSERT_EQ(tq::text::count_code_points(text), 200u);
  const auto cues = subtitle_cues({{text, 0, 10}});
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].text, a);
  EXPECT_EQ(cues[1].text, b);
  // This sentence holds a colon and a comma, yet it stays whole: at 80 characters it fits, and
  // clause marks matter only for a sentence over the limit.
  EXPECT_EQ(cues[2].text, c);
  EXPECT_EQ(cues[0].start, 0.0);
  EXPECT_DOUBLE_EQ(cues[0].end, 10.0 * 83 / 198);
  EXPECT_EQ(cues[1].start, cues[0].end);
  EXPECT_DOUBLE_EQ(cues[1].end, 10.0 * 118 / 198);
  EXPECT_EQ(cues[2].start, cues[1].end);
  EXPECT_EQ(cues[2].end, 10.0);

  // Short sentences rejoin up to the limit; a long one splits at clauses, then at words.
  const std::string s1 = "The wall is held at 80 degrees.";  // 31
  // Two sentences and their space make 63 characters, while three would make 95. Cues fill from
  // the front, so the short remainder comes last.
  const auto joined = subtitle_cues({{s1 + " " + s1 + " " + s1, 0, 3}});
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].text, s1 + " " + s1);
  EXPECT_EQ(joined[1].text, s1);
  // One sentence of 114 characters. The comma gives parts of 51 and 62 characters; both fit, so
  // the space between the y and z words is not used as a break.
  const std::string clause = std::string(50, 'x') + ", " + std::string(30, 'y') + " " + std::string(30, 'z') + ".";
  const auto clauses = subtitle_cues({{clause, 0, 1}});
  ASSERT_EQ(clauses.size(), 2u);
  EXPECT_EQ(clauses[0].text, std::string(50, 'x') + ",");
  EXPECT_EQ(clauses[1].text, std::string(30, 'y') + " " + std::string(30, 'z') + ".");
  // With no marks to split at, words are packed in order: 60 + 1 + 30 = 91 is too long, so the
  // second word opens a new cue, where 30 + 1 + 10 = 41 fits.
  const std::string words = std::string(60, 'p') + " " + std::string(30, 'q') + " " + std::string(10, 'r');
  const auto wrapped = subtitle_cues({{words, 0, 1}});
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(wrapped[0].text, std::string(60, 'p'));
  EXPECT_EQ(wrapped[1].text, std::string(30, 'q') + " " + std::string(10, 'r'));

  // A word longer than the limit stays whole.
  const std::string word(100, 'w');
  // The 100-character word goes over the limit in a cue of its own, and "go" is left alone in the
  // cue before it.
  EXPECT_EQ(subtitle_cues({{"go " + word, 0, 1}}).size(), 2u);
}

TEST(RecordingCaptions, LongCuesBreakIntoTwoLinesAtTheMiddleSpace) {
  const std::string sixty = "The Nusselt number grows with the Reynolds number to the 0.8";
  ASSERT_EQ(sixty.size(), 60u);
  // The spaces nearest the middle, 30, are at offsets 29 and 33, so the break falls at 29. The
  // newline replaces that space.
  EXPECT_EQ(two_line_caption(sixty), "The Nusselt number grows with\nthe Reynolds number to the 0.8");
  // 42 characters still fit on one line, so the space near the end is left alone.
  EXPECT_EQ(two_line_caption(std::string(40, 'a') + " b"), std::string(40, 'a') + " b");
  // A long text without a space has nowhere to break and stays on one line.
  EXPECT_EQ(two_line_caption(std::string(60, 'w')), std::string(60, 'w'));
  // Only U+0020 breaks; the first of two equally near spaces wins.
  EXPECT_EQ(two_line_caption(std::string(21, 'a') + "\t" + std::string(21, 'b')), std::string(21, 'a') + "\t" + std::string(21, 'b'));
  // The text has 44 characters with spaces at offsets 21 and 23, both one away from the middle at
  // 22.
  EXPECT_EQ(two_line_caption(std::string(21, 'a') + " b " + std::string(20, 'c')),
            std::string(21, 'a') + "\nb " + std::string(20, 'c'));
}

TEST(RecordingCaptions, SubtitleFilesForASmallFixture) {
  // The second text has 44 characters and one space, so both formats must also show the two-line
  // layout.
  const std::vector<TimedText> cues{{"Heat flows.", 0, 1.5}, {std::string(21, 'a') + " " + std::string(22, 'b'), 1.5, 3725.5}};
  // SRT numbers its cues from 1 and puts a comma before the milliseconds. WebVTT has a header, no
  // numbers and a point instead. In both, a blank line follows the last cue too.
  EXPECT_EQ(srt_text(cues), "1\n00:00:00,000 --> 00:00:01,500\nHeat flows.\n\n"
                            "2\n00:00:01,500 --> 01:02:05,500\n" + std::string(21, 'a') + "\n" + std::string(22, 'b') + "\n\n");
  EXPECT_EQ(vtt_text(cues), "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHeat flows.\n\n"
                            "00:00:01.500 --> 01:02:05.500\n" + std::string(21, 'a') + "\n" + std::string(22, 'b') + "\n\n");
}

TEST(RecordingCaptions, ChapterRules) {
  const auto chapters = [](std::vector<double> seconds) {
    std::vector<Chapter> list;
    for (std::size_t i = 0; i < seconds.size(); ++i) list.push_back({seconds[i], "C" + std::to_string(i + 1)});
    return list;
  };
  // The second argument is the video's length in seconds and closes the last chapter: C3 runs from
  // 45 to 50, only 5 s.
  EXPECT_EQ(chapter_problems(chapters({0, 30, 45}), 50), (std::vector<std::string>{"\"C3\" is shorter than 10 s"}));
  EXPECT_EQ(chapter_problems(chapters({2.4}), 5),
            (std::vector<std::string>{"the first chapter starts at 0:02, not 0:00",
                                      "1 chapters; YouTube shows chapters from three", "\"C1\" is shorter than 10 s"}));
  // Lengths and the start are judged on the whole seconds a viewer sees. A start at 0.5 counts as
  // 0:00, and 0.5 to 9.9 counts as 0 to 9, which is too short.
  EXPECT_EQ(chapter_problems(chapters({0.5, 9.9, 30}), 60), (std::vector<std::string>{"\"C1\" is shorter than 10 s"}));
  // The real length is 9.7 s, but the shown times 0:00 and 0:10 are 10 s apart, so the chapter
  // passes.
  EXPECT_EQ(chapter_problems(chapters({0.5, 10.2, 30}), 60), std::vector<std::string>{});
  EXPECT_EQ(chapters_text(chapters({0, 75.5})), "0:00 C1\n1:15 C2\n");
}

// 900 frames at 30 fps make a 30 s video. The cues and chapters in the tests below are given in
// frames, so dividing by 30 gives their seconds.
Recorder fixture_recorder() {
  Recorder r;
  r.fps = 30;
  r.frames_written = 900;
  r.narration.voice_name = "en_GB-test";
  r.narration.pronunciations = {{"kW", "kilowatt"}};
  return r;
}

TEST(RecordingCaptions, WritesTheFilesAndTheReportKeys) {
  testing::TempDir dir;
  const fs::path video = dir.path() / "talk.mp4";
  Recorder r = fixture_recorder();
  // In seconds these run 0 to 1.5, 2 to 3.17 and 3.33 to 5.33. The empty middle text gives no
  // subtitle, but still counts as a text and keeps its line in the script.
  r.narration_cues = {{0, 45, "A 5 kW heater."}, {60, 95, ""}, {100, 160, "Heat flows."}};
  r.caption_cues = {{0, 30, "Not used: narration wins"}};
  r.chapters = {{0, "Introduction"}, {45, "Heaters"}};
  // The number of clips is what the report gives as "spoken".
  r.narration_clips = {NarrationClip{0, {1, 2}, 22050}};
  r.not_spoken = 2;
  r.narration.unavailable = "VELKOR_PIPER is not set";

  tq::json::Object report;
  // A key already in the report must stay, with the new ones added after it in a fixed order,
  // since the whole JSON text is compared.
  report.insert("frames", tq::json::Value::from_i64(900));
  ASSERT_EQ(write_captions(r, video, report), std::nullopt);
  const std::string p = dir.path().string();
  EXPECT_EQ(tq::json::write(report),
            R"({"frames":900,"subtitles":{"srt":")" + p + R"(/talk.srt","vtt":")" + p +
                R"(/talk.vtt","cues":2,"from":"narration"},"chapters":{"file":")" + p +
                R"(/talk.chapters.txt","list":[{"seconds":0.0,"time":"0:00","title":"Introduction"},)"
                R"({"seconds":1.5,"time":"0:01","title":"Heaters"}],"youtube_ok":false,"problems":[)"
                R"("2 chapters; YouTube shows chapters from three","\"Introduction\" is shorter than 10 s"]},)"
                R"("narration":{"texts":3,"script":")" + p + R"(/talk.narration.txt","spoken":1,)"
                R"("voice":"en_GB-test","note":"VELKOR_PIPER is not set: 2 of 3 texts were not spoken (their time )"
                R"(is estimated from the words); the subtitles and the narration script are written"}})");
  // The skipped empty text leaves no hole in the numbering: the third narration text becomes cue
  // 2.
  EXPECT_EQ(testing::read_file(dir.path() / "talk.srt"),
            "1\n00:00:00,000 --> 00:00:01,500\nA 5 kW heater.\n\n2\n00:00:03,333 --> 00:00:05,333\nHeat flows.\n\n");
  // The second chapter starts at 1.5 s, which the list cuts to 0:01, while the report also keeps
  // the exact seconds.
  EXPECT_EQ(testing::read_file(dir.path() / "talk.chapters.txt"), "0:00 Introduction\n0:01 Heaters\n");
  // The "spoken" line appears only where a pronunciation changes the text, here kW to kilowatt.
  EXPECT_EQ(testing::read_file(dir.path() / "talk.narration.txt"),
            "[0:00 - 0:01] A 5 kW heater.\n    spoken: A 5 kilowatt heater.\n[0:02 - 0:03] \n[0:03 - 0:05] Heat flows.\n");
}

TEST(RecordingCaptions, WhatIsAbsentWritesNothing) {
  testing::TempDir dir;
  const fs::path video = dir.path() / "v.mp4";
  tq::json::Object report;
  Recorder r = fixture_recorder();
  // A caption without text counts as no caption, so with no narration or chapters there is neither
  // a file nor a report key.
  r.caption_cues = {{0, 30, ""}};
  ASSERT_EQ(write_captions(r, video, report), std::nullopt);
  EXPECT_TRUE(report.members.empty());
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // Captions are the subtitles when nothing was narrated; empty narration texts give no subtitles.
  r.caption_cues = {{0, 30, "Conduction"}};
  ASSERT_EQ(write_captions(r, video, report), std::nullopt);
  EXPECT_EQ(tq::json::write(*report.find("subtitles")->get("from")), "\"captions\"");
  tq::json::Object narrated;
  // The caption from above is still set, so this shows that one narration text, even an empty one,
  // is enough to rule captions out as the source.
  r.narration_cues = {{0, 30, ""}};
  ASSERT_EQ(write_captions(r, dir.path() / "w.mp4", narrated), std::nullopt);
  EXPECT_FALSE(narrated.contains("subtitles"));
  // With no clip the voice is null although the recorder names one, and without a reason in
  // "unavailable" there is no note.
  EXPECT_EQ(tq::json::write(narrated),
            R"({"narration":{"texts":1,"script":")" + (dir.path() / "w.narration.txt").string() +
                R"(","spoken":0,"voice":null}})");
}

// Texts that would break the files' forms: a line break in a chapter title (one more line in the
// chapter list), "-->" and markup characters in a WebVTT cue.
TEST(RecordingCaptions, TextsCannotBreakTheFiles) {
  testing::TempDir dir;
  Recorder r = fixture_recorder();
  r.narration_cues = {{0, 45, "Heat --> work & a < b."}};
  // Each kind of line break becomes a space, and the CR LF pair only one. The space left by the
  // final vertical tab is not trimmed. Frames 15 and 30 are 0.5 s and 1 s, hence 0:00 and 0:01.
  r.chapters = {{0, "Two\nlines"}, {15, "Windows\r\nbreak"}, {30, "Para\u2029graph\v"}};
  tq::json::Object report;
  ASSERT_EQ(write_captions(r, dir.path() / "talk.mp4", report), std::nullopt);
  EXPECT_EQ(testing::read_file(dir.path() / "talk.chapters.txt"), "0:00 Two lines\n0:00 Windows break\n0:01 Para graph \n");
  EXPECT_EQ(testing::read_file(dir.path() / "talk.vtt"),
            "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHeat --&gt; work &amp; a &lt; b.\n\n");
  // The skip leaves the test at this point, so the checks of the files' own text above run even
  // without ffmpeg.
  if (!fs::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  for (const char* name : {"talk.vtt", "talk.srt"}) {
    // Converting each file to SRT shows that a real reader gets the original text back, with the
    // WebVTT escapes undone. Error output must be empty as well, because a complaint need not
    // change the exit code.
    const auto read = testing::run_child("/usr/bin/ffmpeg", {"-v", "error", "-i", (dir.path() / name).string(), "-f",
                                                             "srt", "-"});
    EXPECT_EQ(read.exit_code, 0) << name << ": " << read.err;
    EXPECT_EQ(read.err, "") << name;
    EXPECT_NE(read.out.find("\nHeat --> work & a < b.\n"), std::string::npos) << name << ": " << read.out;
  }
}

// The files are all written or none: one that cannot be written stops there, and what was
// written before it never appears under its name.
TEST(RecordingCaptions, AFileThatCannotBeWrittenLeavesNone) {
  testing::TempDir dir;
  const fs::path video = dir.path() / "talk.mp4";
  // An earlier file under the final name shows whether a failed run replaces anything.
  testing::write_file(dir.path() / "talk.srt", "the old subtitles");
  // A directory under the temporary name makes opening that file for writing fail, whatever the
  // user's permissions.
  fs::create_directory(companion_temporary_path(video, "vtt"));  // in the way of the WebVTT file
  Recorder r = fixture_recorder();
  r.caption_cues = {{0, 30, "Conduction"}};
  r.chapters = {{0, "Start"}};
  tq::json::Object report;
  // The message names the final file, not the temporary one that failed.
  EXPECT_EQ(write_captions(r, video, report),
            "could not write " + (dir.path() / "talk.vtt").string() + ": Is a directory");
  // The SRT text goes to its temporary name before the WebVTT file fails. The old content survives
  // only if files take their final names after all of them are written.
  EXPECT_EQ(testing::read_file(dir.path() / "talk.srt"), "the old subtitles");
  EXPECT_FALSE(fs::exists(dir.path() / "talk.vtt"));
  EXPECT_FALSE(fs::exists(dir.path() / "talk.chapters.txt"));
  // The temporary file that was already written must be removed on failure, or it would be left
  // beside the video.
  EXPECT_FALSE(fs::exists(companion_temporary_path(video, "srt")));
  EXPECT_FALSE(report.contains("subtitles"));
}

}  // namespace
}  // namespace velkor

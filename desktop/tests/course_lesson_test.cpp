// A lesson published: its slug, the video description, the thumbnail time, the metadata keys in
// order with and without a full recording report, and a whole lesson built from a stand-in
// child's video (thumbnail, contact sheet, metadata file, lesson result).
#include "lesson.h"

#include <map>

#include <gtest/gtest.h>

#include "course_fixtures.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using tq::json::Object;
using tq::json::Value;
using testing::object_of;

TEST(CourseLesson, Slugs) {
  // Letters are lowered, and a run of other characters becomes one dash, with none left at the
  // ends: ": " gives one dash, and so do the two bytes of the accented letter with the space after
  // it. Underscores stay as they are, even doubled. When nothing is left, the slug is "lesson".
  // The second literal is split because "\x9Cbe" would be read as one longer hex escape.
  const std::pair<const char*, const char*> cases[] = {
      {"  Heat Transfer: Part 2 ", "heat-transfer-part-2"},
      {"\xC3\x9C" "ber_1", "ber_1"},
      {"?!. ,", "lesson"},
      {"", "lesson"},
      {"heat.transfer", "heat-transfer"},
      {"INTRO", "intro"},
      {"\xE2\x80\x83intro\t", "intro"},
      {"a--b__c", "a-b__c"},
      {"caf\xC3\xA9 2", "caf-2"},
  };
  for (const auto& [id, slug] : cases) EXPECT_EQ(lesson_slug(id), slug) << id;
}

TEST(CourseLesson, Descriptions) {
  // The chapters go in when wanted is true and their text is not blank.
  struct Case {
    const char* description;
    const char* chapters;
    bool wanted;
    const char* footer;
    const char* text;
  };
  // Description and footer are trimmed, and a blank part goes with its heading. Chapters and
  // footer bring their own blank line, so an empty description leaves the text starting with
  // "\n\n". Chapters are trimmed at the end alone: in the last case the leading newline and spaces
  // stay and give a blank line under the heading.
  const Case cases[] = {
      {" About fins. ", "0:00 Start\n0:40 Fins\n\n", true, " Made here. ",
       "About fins.\n\nChapters\n0:00 Start\n0:40 Fins\n\nMade here."},
      {"About fins.", "0:00 Start\n", false, "", "About fins."},
      {"", "0:00 Start\n", true, "", "\n\nChapters\n0:00 Start"},
      {"", " \n", true, "   ", ""},
      {"", "", false, "Footer", "\n\nFooter"},
      {"d", "\n  0:00 Start", true, "", "d\n\nChapters\n\n  0:00 Start"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compose_description(c.description, c.chapters, c.wanted, c.footer), c.text) << c.description;
}

TEST(CourseLesson, ThumbnailTimes) {
  // For a video of 30 s. A missing time, a string and a number beyond a double's range fall back
  // to 12.0, and -3 is raised to 0. The 45 is lowered to 29.9, which is 0.1 s before the end and
  // earlier than the last frame.
  const std::pair<const char*, double> cases[] = {
      {R"({})", 12.0},
      {R"({"thumbnail":{"at":45}})", 29.9},
      {R"({"thumbnail":{"at":-3}})", 0.0},
      {R"({"thumbnail":{"at":"12"}})", 12.0},
      {R"({"thumbnail":{"at":7.5}})", 7.5},
      {R"({"thumbnail":{"at":1e999}})", 12.0},
  };
  // 29.966 is the start of the last of 900 frames at 30 a second: 899 / 30 = 29.9666, cut to
  // milliseconds.
  for (const auto& [lesson, time] : cases)
    EXPECT_DOUBLE_EQ(thumbnail_time(object_of(lesson), 30.0, 29.966), time) << lesson;
  // Without any length the time is 0, not the -0.1 that taking 0.1 s from the end would give.
  EXPECT_EQ(thumbnail_time(object_of(R"({"thumbnail":{"at":5}})"), 0.0, 0.0), 0.0);
  // At 5 frames a second the last frame starts 0.2 s before the end: no later time is taken.
  EXPECT_DOUBLE_EQ(thumbnail_time(object_of(R"({"thumbnail":{"at":45}})"), 30.0, 29.8), 29.8);

  // The last frame from the report's frames and rate; without them, 0.1 s before the end.
  EXPECT_DOUBLE_EQ(report_last_frame(object_of(R"({"frames":45,"fps":30,"seconds":1.5})"), 1.5), 1.466);
  // With frames and rate, the last of 45 frames starts at 44 / 30 = 1.4666 s, which is cut and not
  // rounded to 1.466. Here both are missing, and 1.5 - 0.1 gives 1.4.
  EXPECT_DOUBLE_EQ(report_last_frame(object_of(R"({"seconds":1.5})"), 1.5), 1.4);
  // A rate of 0 cannot be divided by, so it counts as missing.
  EXPECT_DOUBLE_EQ(report_last_frame(object_of(R"({"frames":45,"fps":0})"), 1.5), 1.4);
  // A report without a length stays at 0 and does not go below it.
  EXPECT_DOUBLE_EQ(report_last_frame(object_of(R"({})"), 0.0), 0.0);
}

// Tests the metadata from a report written by hand, with no child run. The files of the lesson are
// whatever a test puts into the folder.
class LessonMetadata : public ::testing::Test {
 public:
  LessonRun run_with(const std::string& report) {
    LessonRun run;
    run.report = object_of(report);
    // 1.25 s comes out as "render_seconds":1.3 in the expected texts: one decimal, with the half
    // rounded up.
    run.run_time = std::chrono::duration<double>(1.25);
    return run;
  }
  testing::TempDir dir;
};

TEST_F(LessonMetadata, EveryKeyFromAFullReport) {
  // Empty files are enough, because a name is listed when its file exists and is null otherwise.
  // The chapters file gets its text in the next step, since the description quotes it.
  for (const char* name : {"intro.mp4", "intro.srt", "intro.chapters.txt"}) testing::write_file(dir.path() / name, "");
  testing::write_file(dir.path() / "intro.chapters.txt", "0:00 Start\n0:12 Fins\n");
  // Ten bytes, which is the "thumbnail_bytes":10 expected below.
  testing::write_file(dir.path() / "intro.thumbnail.png", "0123456789");
  const LessonRun run = run_with(
      R"({"frames":360,"fps":30,"seconds":12.0,"width":1280,"height":720,"digest":"00ff","extra":1,)"
      R"("chapters":{"list":[{"time":"0:00","title":"Start"}],"youtube_ok":true,"problems":[]},)"
      R"("narration":{"spoken":3},"audio":{"loudness_lufs":-16.1}})");
  // The footer of blanks counts as none. The category is a number where a string is needed, so the
  // default "27" is used instead of 28.
  const Object course = object_of(R"({"course":"Fins","footer":"  ","tags":["c"],"language":"de","category_id":28})");
  // The "tags":null is a value that is present, so it wins over the course's ["c"]. A lesson can
  // drop the course's tags this way.
  const Object lesson = object_of(R"({"id":"Intro","title":"Start here","description":" Hi ","tags":null})");
  const Object metadata = lesson_metadata(course, lesson, {2, 7}, "intro", dir.path(), run);
  // The whole text is compared, so the order of the keys counts as well. "summary" keeps the
  // lesson's description untrimmed, while "description" is the composed text. The report's "extra"
  // is not passed on.
  EXPECT_EQ(tq::json::write(Value(metadata)),
            R"({"course":"Fins","lesson":2,"of":7,"id":"intro","title":"Start here",)"
            R"("description":"Hi\n\nChapters\n0:00 Start\n0:12 Fins","summary":" Hi ","tags":null,"language":"de",)"
            R"("category_id":"27","privacy":"private","made_for_kids":false,"duration_seconds":12.0,)"
            R"("files":{"video":"intro.mp4","subtitles_srt":"intro.srt","subtitles_vtt":null,)"
            R"("chapters":"intro.chapters.txt","narration_script":null,"thumbnail":"intro.thumbnail.png",)"
            R"("contact_sheet":null,"script":null,"log":null},"thumbnail_bytes":10,)"
            R"("chapters":[{"time":"0:00","title":"Start"}],"chapters_youtube_ok":true,"chapter_problems":[],)"
            R"("narration":{"spoken":3},"audio":{"loudness_lufs":-16.1},)"
            R"("video":{"width":1280,"height":720,"fps":30,"frames":360,"digest":"00ff"},"render_seconds":1.3,)"
            R"("made_with":"VELKOR Thermofluids 1.5.0"})");
  // The result is a short form of the metadata: spoken and loudness_lufs are lifted out of their
  // objects, and the metadata path is relative to the course's output folder.
  EXPECT_EQ(tq::json::write(Value(lesson_result(metadata, "intro", run.report))),
            R"({"id":"intro","title":"Start here","seconds":12.0,"metadata":"intro/intro.metadata.json",)"
            R"("chapters_youtube_ok":true,"spoken":3,"loudness_lufs":-16.1,"digest":"00ff","render_seconds":1.3})");
}

TEST_F(LessonMetadata, DefaultsForAnEmptyReport) {
  // Chapters that the site would refuse stay out of the description but are still listed.
  testing::write_file(dir.path() / "x.chapters.txt", "0:05 Late start\n");
  // A length given as a string is not read as a number, so the duration below is 0.0.
  const LessonRun run = run_with(R"({"seconds":"12","chapters":{"youtube_ok":false,"problems":["p"]}})");
  // The id is a number and the lesson has no title, so id and title both come from the slug. Tags
  // and footer are taken from the course, because the lesson has none.
  const Object metadata = lesson_metadata(object_of(R"({"tags":["course"],"footer":"F"})"), object_of(R"({"id":1})"),
                                          {1, 1}, "x", dir.path(), run);
  // Parts missing from the report keep their keys with null or an empty list, so the set of keys
  // is the same as for a full report. The chapters file is still listed under "files", although
  // its text stays out of the description.
  EXPECT_EQ(tq::json::write(Value(metadata)),
            R"({"course":"","lesson":1,"of":1,"id":"x","title":"x","description":"\n\nF","summary":"",)"
            R"("tags":["course"],"language":"en","category_id":"27","privacy":"private","made_for_kids":false,)"
            R"("duration_seconds":0.0,"files":{"video":null,"subtitles_srt":null,"subtitles_vtt":null,)"
            R"("chapters":"x.chapters.txt","narration_script":null,"thumbnail":null,"contact_sheet":null,)"
            R"("script":null,"log":null},"thumbnail_bytes":0,"chapters":[],"chapters_youtube_ok":false,)"
            R"("chapter_problems":["p"],"narration":null,"audio":null,)"
            R"("video":{"width":null,"height":null,"fps":null,"frames":null,"digest":null},"render_seconds":1.3,)"
            R"("made_with":"VELKOR Thermofluids 1.5.0"})");
  EXPECT_EQ(tq::json::write(Value(lesson_result(metadata, "x", run.report))),
            R"({"id":"x","title":"x","seconds":0.0,"metadata":"x/x.metadata.json","chapters_youtube_ok":false,)"
            R"("spoken":null,"loudness_lufs":null,"digest":null,"render_seconds":1.3})");
}

class LessonBuild : public ::testing::Test {
 public:
  // Gives the lesson's result, or the error text when it failed. Builds in one test go into the
  // same folder, which the tests of replaced files need.
  std::variant<Object, std::string> build(const std::string& lesson) {
    return build_lesson(object_of(R"({"course":"Fins"})"), object_of(lesson), {2, 7}, testing::course_fixtures(),
                        dir.path(), false, testing::fake_child());
  }
  testing::TempDir dir;
};

TEST_F(LessonBuild, AWholeLessonFromARecordedVideo) {
  const auto built = build(R"({"id":"Intro","title":"Fins","steps":["fake record"]})");
  // The message is evaluated when the check fails. On success std::get<std::string> would throw,
  // because the variant then holds the Object.
  ASSERT_TRUE(std::holds_alternative<Object>(built)) << std::get<std::string>(built);
  const Object& result = std::get<Object>(built);
  EXPECT_EQ(tq::json::write(*result.find("metadata")), R"("intro/intro.metadata.json")");
  EXPECT_EQ(tq::json::write(*result.find("seconds")), "2.0");

  const fs::path folder = dir.path() / "intro";
  // Bytes 1 to 3 of a PNG file are the letters "PNG", after a first byte that is not text.
  for (const char* name : {"intro.thumbnail.png", "intro.contact.png"})
    EXPECT_EQ(testing::read_file(folder / name).substr(1, 3), "PNG") << name;
  const std::string text = testing::read_file(folder / "intro.metadata.json");
  // The file is indented and ends with a newline, unlike the one-line form that the other checks
  // write.
  EXPECT_TRUE(text.starts_with("{\n  \"course\": \"Fins\",\n  \"lesson\": 2,\n  \"of\": 7,\n")) << text;
  EXPECT_TRUE(text.ends_with("\n}\n"));
  const Object metadata = object_of(text);
  EXPECT_EQ(tq::json::write(*metadata.find("files")),
            R"({"video":"intro.mp4","subtitles_srt":"intro.srt","subtitles_vtt":null,"chapters":"intro.chapters.txt",)"
            R"("narration_script":"intro.narration.txt","thumbnail":"intro.thumbnail.png",)"
            R"("contact_sheet":"intro.contact.png",)"
            R"("script":"intro.script.json","log":"intro.log.jsonl"})");
  // The size of the image depends on the ffmpeg that made it, so it is compared with the file and
  // not with a fixed number.
  EXPECT_EQ(*metadata.find("thumbnail_bytes"),
            Value::from_i64(static_cast<std::int64_t>(fs::file_size(folder / "intro.thumbnail.png"))));
  EXPECT_EQ(tq::json::write(*metadata.find("description")), R"("\n\nChapters\n0:00 Start\n0:01 Middle")");
}

// If one of these lessons were built after all, std::get<std::string> would throw and fail the
// test.
TEST_F(LessonBuild, FailuresEndTheLesson) {
  EXPECT_EQ(std::get<std::string>(build(R"({"title":"Fins","steps":["fake record"]})")), "a lesson has no \"id\"");
  // An id that is not a string counts as missing, whatever it holds.
  EXPECT_EQ(std::get<std::string>(build(R"({"id":["x"],"steps":[]})")), "a lesson has no \"id\"");
  EXPECT_TRUE(std::get<std::string>(build(R"({"id":"x","steps":["fake fail"]})")).starts_with("lesson x: step 2: "));
  // A report but no video: the thumbnail's failure is the lesson's.
  const auto no_video = build(R"({"id":"x","steps":["fake report"]})");
  ASSERT_TRUE(std::holds_alternative<std::string>(no_video));
  // A lesson that fails after its child run must not leave metadata that presents it as finished.
  EXPECT_FALSE(fs::exists(dir.path() / "x" / "x.metadata.json"));
}

// Each file of a folder by name, its bytes as a short digest (a failure then prints legibly).
std::map<std::string, std::string> contents(const fs::path& folder) {
  // The map sorts by name, while the order of a directory walk is not fixed, so two states of a
  // folder can be compared whole. The digests are compared within one run of the program, which is
  // as far as std::hash promises equal values.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] =
        std::to_string(std::hash<std::string>{}(testing::read_file(entry.path())));
  return files;
}

// A failed build leaves the last good one's files as they were, but for the log that says why and
// the script it ran; a good build replaces them all, an earlier file that it did not make too.
TEST_F(LessonBuild, ALessonsFilesAreReplacedTogether) {
  ASSERT_TRUE(std::holds_alternative<Object>(build(R"({"id":"x","steps":["fake record"]})")));
  const fs::path folder = dir.path() / "x";
  const std::map<std::string, std::string> before = contents(folder);
  // The later check that x.srt is gone means something because it was there first.
  ASSERT_TRUE(before.contains("x.srt"));

  const std::string error = std::get<std::string>(build(R"({"id":"x","steps":["fake record","fake fail"]})"));
  EXPECT_TRUE(error.ends_with("; the log is " + (folder / "x.log.jsonl").string())) << error;
  std::map<std::string, std::string> after = contents(folder);
  // The last line of the log holds the same text that the build returned, including the path of
  // the log itself.
  EXPECT_TRUE(testing::read_file(folder / "x.log.jsonl").ends_with(",\"error\":\"" + error + "\"}\n"));
  EXPECT_NE(after.at("x.script.json"), before.at("x.script.json"));
  // The two files that may change are set back to their earlier digests. The comparison then
  // covers the rest of the folder and also fails for any file that was added or lost.
  for (const char* name : {"x.log.jsonl", "x.script.json"}) after[name] = before.at(name);
  EXPECT_EQ(after, before);

  // This build succeeds without making subtitles, so the earlier x.srt has to go, or it would
  // stand beside a video it does not belong to.
  ASSERT_TRUE(std::holds_alternative<Object>(build(R"({"id":"x","steps":["fake record","fake no-srt"]})")));
  EXPECT_FALSE(fs::exists(folder / "x.srt"));
  EXPECT_TRUE(testing::read_file(folder / "x.script.json").find("fake no-srt") != std::string::npos);
  // The names under which files wait before they are published are gone after a good build.
  EXPECT_TRUE(testing::files_starting_with(folder, "x.part-").empty());
  const Object metadata = object_of(testing::read_file(folder / "x.metadata.json"));
  EXPECT_TRUE(metadata.find("files")->get("subtitles_srt")->is_null());
}

TEST_F(LessonBuild, ACourseNeedsFfmpeg) {
  // The value is copied into a string, because the setenv below may overwrite or free the text
  // that getenv points to.
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  ::setenv("VELKOR_FFMPEG", (dir.path() / "no-ffmpeg").c_str(), 1);
  ::setenv("PATH", dir.path().c_str(), 1);
  // Both ways to an ffmpeg are closed for this one build, the variable and the search path, and
  // both are restored before the check so that later tests find it again.
  const auto built = build(R"({"id":"x","steps":["fake report"]})");
  ::setenv("PATH", saved.c_str(), 1);
  ::unsetenv("VELKOR_FFMPEG");
  // The message has no lesson name and no log path, unlike the failures of a child run.
  EXPECT_EQ(std::get<std::string>(built), "ffmpeg is needed for a course (thumbnails, contact sheets)");
}

}  // namespace
}  // namespace velkor

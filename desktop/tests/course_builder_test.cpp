// A course run: the course file's failures that stop it before anything is made, the choice of
// lessons by --only, the progress lines and the summary, lessons built by a stand-in child, and
// the program itself building a recorded two-lesson course in a window.
#include "course.h"

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "course_fixtures.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using tq::json::Object;
using tq::json::Value;
using testing::object_of;

// Splits at newlines and keeps empty lines in the middle, while a closing newline adds no empty
// line after it. "a\n\nb\n" gives "a", "" and "b", and empty text gives no lines. The counts of
// output lines in the tests below rest on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // Without a further newline, end is npos. The length npos - start is then larger than what is
    // left, and substr cuts it to the rest of the text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// What one build_course call returned and printed. The error text stays in one piece because the
// tests compare whole messages with their newlines, and code stays -1 until the build has
// returned.
struct CourseRun {
  int code = -1;
  std::vector<std::string> out;
  std::string err;
};

// The builds of one test share one output folder, so a later build meets what an earlier one left
// there. Some tests rely on that.
class Course : public ::testing::Test {
 public:
  // A second call with the same name overwrites the first file, so a test that needs several
  // courses at once must give them different names.
  std::string course_file(const std::string& text, const std::string& name = "course.json") {
    testing::write_file(dir.path() / name, text);
    return (dir.path() / name).string();
  }
  CourseRun build(const std::string& file, const std::vector<std::string>& only = {}) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    CourseRun run;
    run.code = build_course(file, out().string(), false, only, testing::fake_child());
    run.out = lines_of(::testing::internal::GetCapturedStdout());
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
  }
  // Nothing here creates this folder. When it exists, build_course has made it or the test has put
  // something there itself.
  fs::path out() const { return dir.path() / "out"; }
  testing::TempDir dir;
};

// The failures that come before any lesson: code 2, a message on the error stream, no progress
// lines and no output folder.
TEST_F(Course, CoursesThatCannotStart) {
  const std::string missing = (dir.path() / "missing.json").string();
  struct Case {
    std::string file;
    std::string err;
  };
  // The course files are all written while this table is filled, hence a name for each. In
  // {"lessons": [],} the comma is at column 15, and the reported column 16 is the brace after it,
  // counted from 1. A top-level list and a "lessons" that is an object give the same message as a
  // course with no such key.
  const Case cases[] = {
      {missing, "could not read the course " + missing + ": No such file or directory\n"},
      {course_file("{\"lessons\": [],}", "comma.json"),
       "could not read the course " + (dir.path() / "comma.json").string() + ": trailing comma at line 1 column 16\n"},
      {course_file("[{\"id\": \"a\"}]", "array.json"),
       (dir.path() / "array.json").string() + ": the course has no \"lessons\" list\n"},
      {course_file("{\"lessons\": {}}", "object.json"),
       (dir.path() / "object.json").string() + ": the course has no \"lessons\" list\n"},
  };
  for (const Case& c : cases) {
    const CourseRun run = build(c.file);
    EXPECT_EQ(run.code, 2) << c.file;
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(fs::exists(out())) << c.file;
  }

  // This must follow the loop, which checks that nothing exists at this path. The course itself is
  // valid, so the blocked folder is the one reason to stop, and the system's wording after the
  // colon is left open.
  testing::write_file(out(), "a file where the folder would go");
  const CourseRun blocked = build(course_file(R"({"lessons": []})"));
  EXPECT_EQ(blocked.code, 2);
  EXPECT_TRUE(blocked.err.starts_with("could not make " + out().string() + ": ")) << blocked.err;
}

// Ids that differ only in case or separators would build into one folder, the second lesson over
// the first: the course is refused before anything is made, whatever --only chooses.
TEST_F(Course, LessonsThatWouldShareAFolderAreRefused) {
  // The slugs in order are pipe-flow, intro, pipe-flow, none, none, intro and pipe-flow.
  const std::string file = course_file(R"({"lessons": [
    {"id": "Pipe flow", "steps": ["fake record"]}, {"id": "intro"}, {"id": "pipe-flow", "steps": ["fake record"]},
    {}, {"id": 7}, {"id": " INTRO "}, {"id": "PIPE.FLOW"}]})");
  const auto clash = [&](const std::string& first, const std::string& second, const std::string& slug) {
    return file + ": the lessons \"" + first + "\" and \"" + second + "\" would both build into the folder " + slug +
           "\n";
  };
  // No choice, one of the clashing lessons, and a name that fits no lesson: the messages are the
  // same for all three, so the check looks at the whole course before the choice is applied.
  const std::vector<std::string> choices[] = {{}, {"pipe flow"}, {"nothing"}};
  for (const std::vector<std::string>& only : choices) {
    const CourseRun run = build(file, only);
    EXPECT_EQ(run.code, 2);
    // A later lesson is paired with the first one that took its folder, in course order.
    // "PIPE.FLOW" is therefore reported against "Pipe flow" and not against "pipe-flow", which
    // stands nearer.
    EXPECT_EQ(run.err, clash("Pipe flow", "pipe-flow", "pipe-flow") + clash("intro", " INTRO ", "intro") +
                           clash("Pipe flow", "PIPE.FLOW", "pipe-flow"));
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(fs::exists(out()));
  }

  // Lessons without a usable id have no folder of their own: they only fail.
  const CourseRun idless = build(course_file(R"({"lessons": [{}, {"id": 7}, {"id": "lesson"}]})"));
  // The first two go by the slug "lesson" in the progress lines, which is also the real slug of
  // the third, yet this is no clash. The lessons run and fail, which gives code 1 instead of 2.
  EXPECT_EQ(idless.code, 1);
  // Three lesson lines and the summary.
  EXPECT_EQ(idless.out.size(), 4u);
}

// Names given to --only and lesson ids are both turned into slugs before they are compared, so
// case, outer blanks and separators do not matter.
TEST_F(Course, OnlyChoosesLessonsBySlug) {
  // Lessons without steps fail at once, which is enough to see which ones were taken.
  const std::string file = course_file(R"({"lessons": [{"id": "intro"}, {"id": "Heat Transfer"}, {}, {"id": 7}]})");
  struct Case {
    std::vector<std::string> only;
    std::vector<std::string> lessons;
  };
  // " intro\t" and "Intro" are one slug and take the lesson once. "heat.transfer" before "intro"
  // still builds in course order. "lesson" takes the two entries without a usable id, since that
  // is the slug they fall back to, and an empty choice takes the whole course.
  const Case cases[] = {
      {{"INTRO"}, {"intro"}},
      {{" intro\t", "Intro"}, {"intro"}},
      {{"heat.transfer", "intro"}, {"intro", "heat-transfer"}},
      {{"lesson"}, {"lesson", "lesson"}},
      {{}, {"intro", "heat-transfer", "lesson", "lesson"}},
  };
  for (const Case& c : cases) {
    const CourseRun run = build(file, c.only);
    EXPECT_EQ(run.code, 1);
    std::vector<std::string> built;
    // The last line is the summary and is left out. Writing i + 1 < size() instead of i < size() -
    // 1 keeps the unsigned count from wrapping when there is no output.
    for (std::size_t i = 0; i + 1 < run.out.size(); ++i) built.push_back(tq::json::write(*object_of(run.out[i]).find("lesson")));
    std::vector<std::string> expected;
    // The values above are written back as JSON and keep their quotes, so the expected slugs need
    // them too.
    for (const std::string& lesson : c.lessons) expected.push_back("\"" + lesson + "\"");
    EXPECT_EQ(built, expected) << ::testing::PrintToString(c.only);
  }
  const CourseRun lessonless = build(file, {"lesson"});
  EXPECT_EQ(lessonless.out[0], R"({"lesson":"lesson","ok":false,"error":"a lesson has no \"id\""})");

  // A choice that fits no lesson is not an error: the run ends with 0 and still writes its
  // summary.
  const CourseRun none = build(file, {"nothing"});
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, (std::vector<std::string>{R"({"done":true,"lessons":0,"total_seconds":0.0,"ok":true})"}));
  // This replaces the summary of the builds above in the same folder. A course without "course"
  // and "description" gets both keys as null, so the keys stay the same for a reader of the file.
  EXPECT_EQ(testing::read_file(out() / "course.json"),
            "{\n  \"course\": null,\n  \"description\": null,\n  \"lessons\": [],\n  \"total_seconds\": 0.0,\n"
            "  \"ok\": true\n}\n");
}

TEST_F(Course, LessonsAreBuiltInOrderAndSummed) {
  // The third of five lessons, chosen with a failing one, is still lesson 3 of 5.
  const std::string file = course_file(R"({
    "course": {"name": "Fins"}, "description": "Short", "footer": "F",
    "lessons": [
      {"id": "one", "steps": ["fake record"]},
      {"id": "Broken", "steps": ["fake fail"]},
      {"id": "Fins", "title": "Fins and their efficiency", "steps": ["fake record"]},
      {"id": "four"}, {"id": "five"}
    ]})");
  // The choice names fins first, but Broken stands earlier in the course and is built first. Its
  // failure does not stop the lesson after it; it makes the run end with 1.
  const CourseRun run = build(file, {"fins", "broken"});
  EXPECT_EQ(run.code, 1) << run.err;
  ASSERT_EQ(run.out.size(), 3u) << run.err;
  // Folder and file names come from the slug, not from the id "Broken".
  const std::string log = (out() / "broken" / "broken.log.jsonl").string();
  EXPECT_EQ(run.out[0], R"({"lesson":"broken","ok":false,"error":"lesson broken: step 2: choose 7 (there is no choice 7); )"
                        R"(the log is )" + log + "\"}");
  // This line is checked key by key because its result holds the render time, which changes from
  // run to run.
  const Object built = object_of(run.out[1]);
  EXPECT_EQ(tq::json::write(*built.find("lesson")), R"("fins")");
  EXPECT_EQ(tq::json::write(*built.find("ok")), "true");
  const Value& result = *built.find("result");
  EXPECT_EQ(tq::json::write(*result.get("title")), R"("Fins and their efficiency")");
  // The count takes in the lessons that were built, 1 of the 2 chosen, and the 2.0 seconds are
  // those of fins alone. One failure is enough for "ok" to be false.
  EXPECT_EQ(run.out[2], R"({"done":true,"lessons":1,"total_seconds":2.0,"ok":false})");

  const Object metadata = object_of(testing::read_file(out() / "fins" / "fins.metadata.json"));
  EXPECT_EQ(tq::json::write(*metadata.find("lesson")), "3");
  EXPECT_EQ(tq::json::write(*metadata.find("of")), "5");
  // In the metadata the course name must be a string, so the object {"name": "Fins"} gives an
  // empty one. The summary below carries the same object unchanged.
  EXPECT_EQ(tq::json::write(*metadata.find("course")), R"("")");
  EXPECT_FALSE(fs::exists(out() / "one"));

  const Object summary = object_of(testing::read_file(out() / "course.json"));
  // The list holds the same result object that the progress line printed. The failed lesson has no
  // entry, and its sign here is "ok":false.
  EXPECT_EQ(tq::json::write(Value(summary)),
            R"({"course":{"name":"Fins"},"description":"Short","lessons":[)" + tq::json::write(result) +
                R"(],"total_seconds":2.0,"ok":false})");
}

TEST_F(Course, ACourseInTheWorkingFolderResolvesAgainstIt) {
  // The generated script holds absolute paths, so the child finds the course's files wherever
  // its own script lies.
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back right after the build,
  // before the checks and the tests that follow.
  fs::current_path(testing::course_fixtures());
  // A bare file name has no folder part of its own, which is the case this test is for.
  const CourseRun run = build("with_defaults.json", {"b"});
  fs::current_path(before);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(testing::read_file(out() / "b" / "b.script.json"), testing::golden_script("b.script.json", out()));
}

// The pid the stand-in writes once its lesson hangs; -1 when none comes.
pid_t wait_for_pid(const fs::path& file) {
  // Looks every 10 ms for up to 20,000 ms, about 2,000 times.
  for (int waited = 0; waited < 20'000; waited += 10) {
    const std::string text = testing::read_file(file);
    // The newline marks the number as complete. Without this check a half-written "12" of "1234\n"
    // would be taken for another process, which the test later kills.
    if (text.ends_with("\n")) return static_cast<pid_t>(std::stol(text));
    ::usleep(10'000);
  }
  return -1;
}

// A course build killed while a lesson records: the lesson's run ends with it, the lesson folder
// keeps its last whole build, the next build clears what the killed one left, and while one
// build runs a second one into the same folder is refused.
TEST_F(Course, AKilledBuildLeavesTheLastWholeLesson) {
  const std::string good = course_file(R"({"lessons": [{"id": "x", "steps": ["fake record"]}]})");
  // The first build makes the whole lesson that must outlive the killed one.
  ASSERT_EQ(build(good).code, 0);
  const fs::path folder = out() / "x";
  const std::string video = testing::read_file(folder / "x.mp4");
  const std::string metadata = testing::read_file(folder / "x.metadata.json");
  // An empty text here would make the later comparison pass for a missing video.
  ASSERT_FALSE(video.empty());

  // The same id leads to the same lesson folder, and the separate file name keeps the good course
  // for the later builds.
  const std::string hanging = course_file(R"({"lessons": [{"id": "x", "steps": ["fake hang"]}]})", "hang.json");
  const fs::path pid_file = dir.path() / "lesson.pid";
  // The build gets a process of its own, because SIGKILL inside this one would end the test
  // program.
  const pid_t builder = ::fork();
  ASSERT_GE(builder, 0);
  if (builder == 0) {
    // The child's output goes nowhere, so it cannot mix with the test's. The variable is set in
    // the child alone and does not reach the parent's builds. _exit ends the child without running
    // the fixture's destructors or the rest of the tests a second time.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("VELKOR_FAKE_PID_FILE", pid_file.c_str(), 1);
    ::_exit(build_course(hanging, out().string(), false, {}, testing::fake_child()));
  }
  // Once the pid is there, the first build holds the folder and its lesson is running. The second
  // build must not start earlier, or it could win the lock itself.
  const pid_t lesson = wait_for_pid(pid_file);
  ASSERT_GT(lesson, 0);

  const CourseRun second = build(good);
  EXPECT_EQ(second.code, 2);
  EXPECT_EQ(second.err, "could not lock " + out().string() + ": another course build is using it\n");
  EXPECT_TRUE(second.out.empty());

  ::kill(builder, SIGKILL);
  ::waitpid(builder, nullptr, 0);
  // The lesson has to end without help within ten seconds of its builder's death. This is an
  // EXPECT so that a failure still reaches the kill below and leaves no hanging process behind.
  EXPECT_TRUE(testing::process_ends_within(lesson, 10'000));
  ::kill(lesson, SIGKILL);
  EXPECT_EQ(testing::read_file(folder / "x.mp4"), video);
  EXPECT_EQ(testing::read_file(folder / "x.metadata.json"), metadata);
  // The summary of the earlier build no longer speaks for the folder.
  EXPECT_FALSE(fs::exists(out() / "course.json"));

  // Code 0 also shows that the lock went away with the killed process and needs no clearing by
  // hand.
  const CourseRun rerun = build(good);
  EXPECT_EQ(rerun.code, 0) << rerun.err;
  EXPECT_TRUE(testing::files_starting_with(folder, "x.part-").empty());
  EXPECT_TRUE(fs::exists(out() / "course.json"));
}

TEST(CourseTotals, SecondsAreSummedToMilliseconds) {
  // Gives the total as JSON text, so the tests see its rounding and its form as a number.
  const auto total = [](const std::vector<const char*>& results) {
    std::vector<Object> objects;
    for (const char* r : results) objects.push_back(object_of(r));
    return tq::json::write(total_seconds_of(objects));
  };
  // The sum 15.0008 is rounded once, to 15.001. Rounding each lesson first would give 15.0.
  EXPECT_EQ(total({R"({"seconds":10.0004})", R"({"seconds":5.0004})"}), "15.001");
  // A string, a missing value and a number too large for a double add nothing, which leaves 2.0.
  EXPECT_EQ(total({R"({"seconds":"3"})", R"({})", R"({"seconds":1e999})", R"({"seconds":2})"}), "2.0");
  EXPECT_EQ(total({}), "0.0");
  // Both values are finite but their sum is not, and JSON has no infinity, so the total is written
  // as null.
  EXPECT_EQ(total({R"({"seconds":1e308})", R"({"seconds":1e308})"}), "null");
}

// The program itself: a course run needs no window of its own, its lessons do.
class ProgramCourse : public ::testing::Test {
 public:
  // LOCALAPPDATA points into the test's own folder, so a run does not depend on the user's data.
  testing::ChildResult run(const std::vector<std::string>& args) {
    return testing::run_child(testing::program_path(), args, {{"LOCALAPPDATA", (dir.path() / "data").string()}});
  }
  testing::TempDir dir;
};

// The file is a valid JSON object, so it is the missing list that stops the run. No lesson starts,
// and the test needs no display.
TEST_F(ProgramCourse, ACourseWithoutLessonsEndsWithTwo) {
  const std::string file = (dir.path() / "c.json").string();
  testing::write_file(file, R"({"course": "nothing"})");
  const auto result = run({"--course", file, "--out", (dir.path() / "out").string()});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, file + ": the course has no \"lessons\" list\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

// Each lesson is a recorded, narrated window run of the program (the speech stand-in speaks).
TEST_F(ProgramCourse, TwoRecordedLessons) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const std::string course = (testing::course_fixtures() / "two_lessons.json").string();
  const fs::path out = dir.path() / "course";
  const auto result = run({"--course", course, "--out", out.string()});
  ASSERT_EQ(result.exit_code, 0) << result.err << result.out;
  const auto lines = lines_of(result.out);
  // Two lesson lines and the summary. This is an ASSERT because lines[2] is read next.
  ASSERT_EQ(lines.size(), 3u) << result.out;
  // The total depends on how long the recordings turn out, so the comparison ends before it.
  EXPECT_TRUE(lines[2].starts_with(R"({"done":true,"lessons":2,"total_seconds":)")) << lines[2];
  const Object summary = object_of(testing::read_file(out / "course.json"));
  EXPECT_EQ(tq::json::write(*summary.find("ok")), "true");
  for (const char* slug : {"opening", "second-lesson"}) {
    const fs::path folder = out / slug;
    for (const char* ending : {".mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt", ".thumbnail.png",
                               ".contact.png", ".script.json", ".log.jsonl", ".metadata.json"})
      EXPECT_TRUE(fs::exists(folder / (std::string(slug) + ending))) << slug << ending;
  }
  const Object opening = object_of(testing::read_file(out / "opening" / "opening.metadata.json"));
  EXPECT_EQ(tq::json::write(*opening.find("title")), R"("The home page")");
  EXPECT_EQ(tq::json::write(*opening.find("of")), "2");

  // --only builds one lesson, still counted in the whole course.
  const fs::path only_out = dir.path() / "only";
  // A fresh folder, since the one above already holds second-lesson and could not show that it was
  // left out. The choice in capitals is matched by slug.
  const auto one = run({"--course", course, "--out", only_out.string(), "--only", "OPENING"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_TRUE(fs::exists(only_out / "opening" / "opening.metadata.json"));
  EXPECT_FALSE(fs::exists(only_out / "second-lesson"));
  const Object only_metadata = object_of(testing::read_file(only_out / "opening" / "opening.metadata.json"));
  EXPECT_EQ(tq::json::write(*only_metadata.find("lesson")), "1");
  EXPECT_EQ(tq::json::write(*only_metadata.find("of")), "2");
}

// The course that docs/RECORDING.md shows, spoken by the stand-in as the guide says: the files the
// guide shows are the example files, and the course builds.
TEST_F(ProgramCourse, TheRecordingGuidesCourseBuilds) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const fs::path source(VELKOR_SOURCE_DIR);
  const std::string guide = testing::read_file(source / "docs/RECORDING.md");
  // Returns the JSON block that follows a file's name in the guide. A name that is not found gives
  // a marker that equals no example file, so the comparison fails and prints it instead of substr
  // throwing on npos.
  const auto shown = [&](const std::string& file) {
    const std::size_t named = guide.find(file + "`:\n\n```json\n");
    if (named == std::string::npos) return std::string("<not shown>");
    // The search for the fence starts at the name, and + 1 steps over the newline that ends the
    // fence line. The block runs up to the closing fence and keeps its own last newline, as the
    // file on disk does.
    const std::size_t start = guide.find('\n', guide.find("```json", named)) + 1;
    return guide.substr(start, guide.find("```\n", start) - start);
  };
  for (const char* file : {"docs/examples/first-course.json", "docs/examples/first-course-home.json"})
    EXPECT_EQ(shown(file), testing::read_file(source / file)) << file;

  const fs::path out = dir.path() / "first-course";
  const auto result = testing::run_child(
      testing::program_path(), {"--course", (source / "docs/examples/first-course.json").string(), "--out", out.string()},
      {{"LOCALAPPDATA", (dir.path() / "data").string()},
       {"VELKOR_PIPER", (source / "tools/speech-standin").string()},
       {"VELKOR_PIPER_VOICE", (source / "tools/speech-standin.onnx").string()}});
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  const auto lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_TRUE(lines[2].starts_with(R"({"done":true,"lessons":2,)")) << lines[2];
  for (const char* slug : {"pipe-flow", "the-home-page"}) {
    const Object metadata = object_of(testing::read_file(out / slug / (std::string(slug) + ".metadata.json")));
    EXPECT_EQ(tq::json::write(*metadata.find("narration")->get("spoken")), "1") << slug;
    // A null here would mean that the lesson was published without that file.
    for (const char* file : {"video", "subtitles_vtt", "thumbnail", "contact_sheet", "log"})
      EXPECT_FALSE(metadata.find("files")->get(file)->is_null()) << slug << " " << file;
  }
}

}  // namespace
}  // namespace velkor

// A lesson's generated script (golden files for the course file's forms), the merge and path
// rules behind it, and the child run against a stand-in program: result lines, the log, and every
// way a child can fail a lesson.
#include "lesson_script.h"

#include <gtest/gtest.h>

#include "course_fixtures.h"
#include "json_out.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using tq::json::Object;
using tq::json::Value;
using testing::course_fixtures;
using testing::object_of;

Value value_of(const std::string& text) { return *tq::json::parse(text).value; }

TEST(CourseMerge, ObjectsMergeShallowlyInOrder) {
  struct Case {
    const char* first;
    const char* second;
    const char* merged;
  };
  const Case cases[] = {
      {R"({"fps":30,"file":"x.mp4"})", R"({"hold":1,"fps":25})", R"({"fps":25,"file":"x.mp4","hold":1})"},
      {R"({"a":{"x":1,"y":2}})", R"({"a":{"z":3}})", R"({"a":{"z":3}})"},
      {R"("v.mp4")", R"({"hold":1})", R"({"hold":1})"},
      {R"({"fps":30})", R"("v.mp4")", R"({"fps":30})"},
      {"null", "[1]", "{}"},
  };
  for (const Case& c : cases) {
    const Value first = value_of(c.first), second = value_of(c.second);
    EXPECT_EQ(tq::json::write(Value(merge_objects(&first, &second))), c.merged) << c.first << " + " << c.second;
  }
  const Value only(value_of(R"({"b":1,"a":2})"));
  EXPECT_EQ(tq::json::write(Value(merge_objects(&only, nullptr))), R"({"b":1,"a":2})");
}

TEST(CourseMerge, NarrationPathsResolveAgainstTheirFolder) {
  EXPECT_EQ(resolve_course_path("/c", "/abs/v.onnx"), "/abs/v.onnx");
  EXPECT_EQ(resolve_course_path("/c", "voices/v.onnx"), "/c/voices/v.onnx");
  EXPECT_EQ(resolve_course_path("", "v.onnx"), "v.onnx");

  const Value narration = value_of(
      R"({"piper":"bin/piper","voice":"/v.onnx","pronunciations":{"LMTD":"L M T D"},"cache":"c","loudness":-16,"other":"x"})");
  EXPECT_EQ(tq::json::write(resolve_narration_paths(&narration, "/course")),
            R"({"piper":"/course/bin/piper","voice":"/v.onnx","pronunciations":{"LMTD":"L M T D"},)"
            R"("cache":"/course/c","loudness":-16,"other":"x"})");
  const Value text("voices");
  EXPECT_EQ(resolve_narration_paths(&text, "/course"), text);
  EXPECT_TRUE(resolve_narration_paths(nullptr, "/course").is_null());
}

// Generates the script of the course's lesson at index, as the file would hold it.
std::string generated_text(const Object& course, std::size_t index, const std::string& slug, const fs::path& out) {
  const Object& lesson = *(*course.find("lessons")->as_array())[index].as_object();
  auto source = find_lesson_script(lesson, slug, course_fixtures());
  if (auto* error = std::get_if<std::string>(&source)) return *error;
  auto generated = generated_lesson_script(course, std::get<LessonScriptSource>(source), slug, course_fixtures(), out);
  if (auto* error = std::get_if<std::string>(&generated)) return *error;
  return write_pretty(Value(std::get<Object>(generated))) + "\n";
}

TEST(CourseGeneratedScript, GoldenFiles) {
  const fs::path out = "/tmp/out";
  // Steps written in the course file, no defaults: only the recording file, the shared cache and
  // the steps.
  const Object plain = object_of(R"({"lessons":[{"id":"intro","steps":["home",{"do":"wait 10ms"}],"title":"x"}]})");
  EXPECT_EQ(generated_text(plain, 0, "intro", out), testing::golden_script("intro.script.json", out));

  // Script files beside the course: their window settings win over the defaults, "record" merges
  // into the defaults' and takes the lesson's file name, narration paths resolve against the
  // folder that named them; a "record" text and a plain array of steps are accepted.
  const Object course = object_of(testing::read_file(course_fixtures() / "with_defaults.json"));
  for (const auto& [index, slug] : {std::pair<std::size_t, const char*>{0, "a"}, {1, "b"}, {2, "c"}})
    EXPECT_EQ(generated_text(course, index, slug, out), testing::golden_script(std::string(slug) + ".script.json", out))
        << slug;
}

TEST(CourseGeneratedScript, LessonsWithoutUsableSteps) {
  const fs::path folder = course_fixtures();
  const std::string missing = (folder / "lessons/missing.json").string();
  const std::string broken = (folder / "lessons/trailing_comma.json").string();
  struct Case {
    const char* lesson;
    std::string error;
  };
  const Case cases[] = {
      {R"({"script":"lessons/missing.json"})", "lesson x: could not read " + missing + ": No such file or directory"},
      {R"({"script":"lessons/trailing_comma.json"})", "lesson x: " + broken + ": "},
      {R"({"steps":"home"})", "lesson x: give \"script\" (a file) or \"steps\" (a list)"},
      {R"({"script":["a.json"]})", "lesson x: give \"script\" (a file) or \"steps\" (a list)"},
      {R"({"script":"lessons/no_steps.json"})", "lesson x: the script has no \"steps\""},
  };
  for (const Case& c : cases) {
    const Object course = object_of(std::string(R"({"lessons":[)") + c.lesson + "]}");
    const std::string error = generated_text(course, 0, "x", "/tmp/out");
    EXPECT_TRUE(error.starts_with(c.error)) << c.lesson << " gave " << error;
  }
  const Object trailing = object_of(R"({"lessons":[{"script":"lessons/trailing_comma.json"}]})");
  EXPECT_EQ(generated_text(trailing, 0, "x", "/tmp/out"), "lesson x: " + broken + ": trailing comma at line 1 column 19");
}

TEST(CourseResultLines, FailedStepsAndReports) {
  EXPECT_EQ(failed_step_text(value_of(R"({"step":2,"action":"choose 7","ok":false,"error":"no choice"})")),
            "step 2: choose 7 (no choice)");
  EXPECT_EQ(failed_step_text(value_of(R"({"ok":false})")), "step null:  ()");
  EXPECT_EQ(failed_step_text(value_of(R"({"step":"x","action":3,"ok":false})")), "step \"x\":  ()");
  EXPECT_EQ(failed_step_text(value_of(R"({"step":1,"ok":true})")), std::nullopt);
  EXPECT_EQ(failed_step_text(value_of(R"({"step":1,"ok":"false"})")), std::nullopt);
  EXPECT_EQ(failed_step_text(value_of("[false]")), std::nullopt);

  EXPECT_NE(recording_report_of(value_of(R"({"recording":{"frames":0}})")), nullptr);
  EXPECT_EQ(recording_report_of(value_of(R"({"recording":{"file":"v.mp4"}})")), nullptr);
  EXPECT_EQ(recording_report_of(value_of(R"({"recording":"v.mp4"})")), nullptr);
}

// One lesson run by the stand-in program into a temporary output folder.
class LessonChild : public ::testing::Test {
 public:
  std::variant<LessonRun, std::string> run(const std::string& lesson, bool headless = false,
                                           LessonChildSettings child = testing::fake_child()) {
    const Object course = object_of(R"({"lessons":[)" + lesson + "]}");
    const Object& object = *(*course.find("lessons")->as_array())[0].as_object();
    return run_lesson_script(course, object, "x", course_fixtures(), out(), headless, child);
  }
  fs::path out() const { return dir.path() / "out"; }
  fs::path log() const { return out() / "x" / "x.log.jsonl"; }
  std::string error_of(const std::variant<LessonRun, std::string>& result) {
    const auto* error = std::get_if<std::string>(&result);
    return error ? *error : "<no error>";
  }
  testing::TempDir dir;
};

TEST_F(LessonChild, AReportedRecordingIsTheLessonsRun) {
  const auto result = run(R"({"steps":["fake report"]})", true);
  ASSERT_TRUE(std::holds_alternative<LessonRun>(result)) << error_of(result);
  const LessonRun& lesson = std::get<LessonRun>(result);
  EXPECT_EQ(lesson.stage.folder, out() / "x");
  EXPECT_EQ(lesson.stage.work, lesson_work_folder(out() / "x", "x"));
  EXPECT_EQ(tq::json::write(*lesson.report.find("seconds")), "2.0");
  EXPECT_GE(lesson.run_time.count(), 0.0);
  // The child is the program on the generated script, into the build's work folder until the
  // lesson is published; its every line is logged, the ones that are not JSON too.
  const fs::path work = lesson.stage.work;
  const std::string logged = testing::read_file(work / "x.log.jsonl");
  EXPECT_TRUE(logged.starts_with("args: --script " + (work / "x.script.json").string() + " --out " + work.string() +
                                 " --headless\n"))
      << logged;
  EXPECT_TRUE(logged.ends_with("\n{\"done\":true,\"steps\":4,\"ok\":true}\n")) << logged;
}

TEST_F(LessonChild, TheGeneratedScriptIsWrittenBeforeTheChildRuns) {
  // The stand-in ends well without a recording: the lesson fails, and its files stay.
  const auto result = run(R"({"steps":["home",{"do":"wait 10ms"}]})");
  EXPECT_EQ(error_of(result), "lesson x: the script did not finish (exit code 0); the log is " + log().string());
  EXPECT_EQ(testing::read_file(out() / "x" / "x.script.json"),
            testing::replace_all(testing::golden_script("intro.script.json", out()), "intro.mp4", "x.mp4"));
  EXPECT_TRUE(testing::read_file(log()).starts_with("args: --script "));
}

TEST_F(LessonChild, FailuresOfTheChild) {
  const std::string log_text = "; the log is " + log().string();
  struct Case {
    const char* steps;
    std::string error;
  };
  const Case cases[] = {
      // The first failed step wins over a later recording and over the exit code.
      {R"(["fake fail"])", "lesson x: step 2: choose 7 (there is no choice 7)" + log_text},
      {R"(["fake report","fake exit"])", "lesson x: the script did not finish (exit code 3)" + log_text},
      {R"(["fake no-report"])", "lesson x: the script did not finish (exit code 0)" + log_text},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(run(std::string(R"({"steps":)") + c.steps + "}")), c.error) << c.steps;
  EXPECT_EQ(error_of(run(R"({"steps":["fake hang"]})", false, testing::fake_child(std::chrono::seconds(1)))),
            "lesson x: the script did not finish (stopped at its time limit of 1 s)" + log_text);

  LessonChildSettings nowhere = testing::fake_child();
  nowhere.program = (dir.path() / "no-such-program").string();
  EXPECT_EQ(error_of(run(R"({"steps":[]})", false, nowhere)),
            "could not run the lesson's script: No such file or directory");
}

// A child that cannot even read its script says why only on standard error: the end of that is
// the lesson's reason, and the log ends with it.
TEST_F(LessonChild, AFailedLessonSaysWhyInItsErrorAndItsLog) {
  const std::string error = error_of(run(R"({"steps":["fake complain"]})"));
  EXPECT_EQ(error, "lesson x: the script did not finish (exit code 2): two / three / four; the log is " + log().string());
  const std::string logged = testing::read_file(log());
  const std::string last = logged.substr(logged.rfind('\n', logged.size() - 2) + 1);
  EXPECT_EQ(last, "{\"lesson\":\"x\",\"ok\":false,\"error\":\"" + error + "\"}\n");

  // A failed step is the reason even when the child says more.
  const std::string step = error_of(run(R"({"steps":["fake fail","fake complain"]})"));
  EXPECT_EQ(step, "lesson x: step 2: choose 7 (there is no choice 7); the log is " + log().string());
  EXPECT_TRUE(testing::read_file(log()).ends_with(",\"error\":\"" + step + "\"}\n"));
}

TEST_F(LessonChild, LinesEndingInCarriageReturnsAreLoggedWithLineFeeds) {
  const auto result = run(R"({"steps":["fake crlf","fake report"]})");
  ASSERT_TRUE(std::holds_alternative<LessonRun>(result)) << error_of(result);
  const std::string logged = testing::read_file(std::get<LessonRun>(result).stage.work_file(".log.jsonl"));
  EXPECT_NE(logged.find("\n{\"step\":1,\"action\":\"home\",\"ok\":true}\n"), std::string::npos) << logged;
  EXPECT_EQ(logged.find('\r'), std::string::npos);
}

TEST_F(LessonChild, ALineThatIsNotUtf8EndsTheReading) {
  const std::string error = error_of(run(R"({"steps":["fake bad-utf8","fake report"]})"));
  EXPECT_TRUE(error.starts_with("lesson x: the script did not finish (")) << error;
  EXPECT_EQ(testing::read_file(log()).find("recording"), std::string::npos);
}

TEST_F(LessonChild, AScriptWithoutStepsStartsNothing) {
  EXPECT_EQ(error_of(run(R"({"script":"lessons/no_steps.json"})")), "lesson x: the script has no \"steps\"");
  EXPECT_FALSE(fs::exists(out() / "x"));

  // A lesson folder that cannot be made: a file stands where it would go.
  fs::create_directories(out());
  testing::write_file(out() / "x", "");
  EXPECT_TRUE(error_of(run(R"({"steps":[]})")).starts_with("could not make " + (out() / "x").string() + ": "));
}

}  // namespace
}  // namespace velkor

// The run mode chosen by the entry, the preparation of a window run, and the program itself as a
// child process: version line, usage text, exit codes.
#include "entry.h"
#include "option_warnings.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

using testing::program_path;
using testing::run_child;
using testing::TempDir;

// Where several modes are asked for, version comes before help, help before the self-test and the
// self-test before a window run. The position on the command line plays no part, as --version wins
// here although it stands last.
TEST(RunMode, FixedOrderOfTests) {
  EXPECT_TRUE(std::holds_alternative<ShowVersion>(decide_run_mode({"--help", "--version"})));
  // The choice of mode looks at the bare arguments and not at what they belong to. The -V after
  // --ask therefore still asks for the version, while prepare_window_run takes the same pair as
  // the question "-V".
  EXPECT_TRUE(std::holds_alternative<ShowVersion>(decide_run_mode({"--ask", "-V"})));
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(decide_run_mode({"--selftest", "-h"})));
  EXPECT_TRUE(std::holds_alternative<RunSelftest>(decide_run_mode({"--course", "c.json", "--selftest"})));
  // A --course with nothing after it names no file, so the run falls back to a window.
  EXPECT_TRUE(std::holds_alternative<WindowRun>(decide_run_mode({"--out", "o", "--course"})));
  EXPECT_TRUE(std::holds_alternative<WindowRun>(decide_run_mode({})));
}

// Each --only that has a value adds one lesson, in the order given, and the last --only has none
// and adds nothing. Without --out the folder is "course".
TEST(RunMode, CourseTakesItsLessonsAndFolder) {
  const RunMode plain = decide_run_mode({"--course", "c.json", "--only", "a", "--only", "b", "--only"});
  // This reference points into plain, so the variant needs a name that outlives it. The second
  // half of the test copies the course out instead, because its variant is a temporary that ends
  // with the statement.
  const auto& course = std::get<RunCourse>(plain);
  EXPECT_EQ(course.file, "c.json");
  EXPECT_EQ(course.out, "course");
  EXPECT_FALSE(course.headless);
  EXPECT_EQ(course.only, (std::vector<std::string>{"a", "b"}));

  const auto other = std::get<RunCourse>(decide_run_mode({"--headless", "--out", "o", "--course", "k.json"}));
  EXPECT_EQ(other.out, "o");
  EXPECT_TRUE(other.headless);
  EXPECT_TRUE(other.only.empty());
}

TEST(RunMode, CourseRunsThroughTheProgramsPart) {
  ProgramParts parts;
  RunCourse seen;
  parts.course = [&](const RunCourse& course) {
    // The copy keeps the course after the call, since the reference is not known to be valid once
    // run_program returns.
    seen = course;
    return 7;
  };
  // The part's return value becomes the program's result unchanged. The value 7 differs from the
  // exit codes 0, 1, 2 and 101 expected elsewhere, so it can only have come from the lambda.
  EXPECT_EQ(run_program({"--course", "c.json", "--only", "a", "--headless"}, parts), 7);
  EXPECT_EQ(seen.file, "c.json");
  EXPECT_EQ(seen.only, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(seen.headless);
}

TEST(WindowRunPreparation, WindowOptions) {
  // The size may have spaces and a capital X between its numbers. --ask takes the next argument as
  // it stands, even though -V is an option itself.
  const auto prepared = prepare_window_run({"--size", "800 X 600", "--theme", "light", "--scale", "4", "--renderer",
                                            "vk", "--open", "thermofluids/lmtd", "--ask", "-V", "--enlarge", "0"});
  // std::get throws when the variant holds a RunEnd, so taking the options out also checks that
  // the run was not ended early.
  const auto& o = std::get<LaunchOptions>(prepared);
  EXPECT_EQ(o.size, (std::pair{800.f, 600.f}));
  EXPECT_EQ(o.theme, "light");
  EXPECT_EQ(o.scale, 4.f);
  EXPECT_EQ(o.renderer, "vk");
  EXPECT_EQ(o.open, "thermofluids/lmtd");
  EXPECT_EQ(o.ask, "-V");
  // Zero is a value of its own here, and differs from the nullopt that the refused -1 leaves
  // below.
  EXPECT_EQ(o.enlarge, 0u);
  EXPECT_TRUE(std::holds_alternative<NoPlan>(o.plan));

  // A value that cannot be used leaves its option unset and does not end the run. Scale 4 was
  // taken above and 5 is not, and a size needs both of its numbers.
  const auto invalid = std::get<LaunchOptions>(prepare_window_run({"--size", "800", "--scale", "5", "--enlarge", "-1"}));
  EXPECT_EQ(invalid.size, std::nullopt);
  EXPECT_EQ(invalid.scale, std::nullopt);
  EXPECT_EQ(invalid.enlarge, std::nullopt);
  EXPECT_EQ(invalid.theme, std::nullopt);
}

TEST(WindowRunPreparation, PlanOrder) {
  // The script wins over a typed command and is read first.
  const auto script = std::get<RunEnd>(prepare_window_run({"--do", "x", "--script", "/nonexistent/s.json"}));
  // The unreadable script ends the run with code 2, and the valid --do beside it is not used as a
  // fallback.
  EXPECT_EQ(script.code, 2);
  EXPECT_EQ(script.message, "could not read the script /nonexistent/s.json: No such file or directory");

  // --control wins over both a typed command and a screenshot, and its folder is "." until --out
  // names another.
  const auto control = std::get<LaunchOptions>(prepare_window_run({"--do", "x", "--screenshot", "p.png", "--control"}));
  EXPECT_EQ(control.plan, LaunchPlan(ControlRun{"."}));
  const auto control_out = std::get<LaunchOptions>(prepare_window_run({"--control", "--out", "o"}));
  EXPECT_EQ(control_out.plan, LaunchPlan(ControlRun{"o"}));
  EXPECT_EQ(clone_launch_plan(control_out.plan), control_out.plan);

  // A typed command: the intent, then the screenshot; with --plan only the intent, not run, and
  // no recording.
  const auto done = std::get<LaunchOptions>(
      prepare_window_run({"--screenshot", "p.png", "--do", "x", "--record", "v.mp4", "--out", "o"}));
  const auto& do_run = std::get<ScriptPlan>(done.plan);
  // The plan fixes the order of the steps, so the intent comes first although --screenshot was
  // typed before --do. The steps are held behind a pointer, and the dereference compares the lists
  // themselves.
  EXPECT_EQ(*do_run.steps, (StepList{step_of(act::Intent{"x", true}), step_of(act::Screenshot{"p.png", {}})}));
  EXPECT_EQ(do_run.out, "o");
  // This has to be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(do_run.record);
  EXPECT_EQ(do_run.record->file, "v.mp4");
  const auto plan_only = std::get<LaunchOptions>(
      prepare_window_run({"--do", "x", "--plan", "--screenshot", "p.png", "--record", "v.mp4"}));
  // With --plan the intent's flag turns from true to false and the screenshot step is dropped,
  // which leaves a list of one.
  EXPECT_EQ(*std::get<ScriptPlan>(plan_only.plan).steps, StepList{step_of(act::Intent{"x", false})});
  EXPECT_FALSE(std::get<ScriptPlan>(plan_only.plan).record);

  // A lone screenshot writes under the working folder whatever --out says.
  const auto shot = std::get<LaunchOptions>(prepare_window_run({"--screenshot", "p.png", "--out", "o"}));
  EXPECT_EQ(std::get<ScriptPlan>(shot.plan).out, ".");

  TempDir dir;
  // A bare array is a complete script. An empty one is accepted and gives a plan with no steps,
  // while the object form used in the next test can carry settings as well.
  testing::write_file(dir.path() / "s.json", "[]");
  const auto readable = std::get<LaunchOptions>(prepare_window_run({"--script", (dir.path() / "s.json").string()}));
  const auto& script_run = std::get<ScriptPlan>(readable.plan);
  EXPECT_TRUE(script_run.steps->empty());
  EXPECT_EQ(script_run.narration.cache, std::filesystem::path(".") / "tts-cache");
}

TEST(WindowRunPreparation, ScriptSettingsYieldToTheCommandLine) {
  TempDir dir;
  testing::write_file(dir.path() / "s.json",
                      R"({"size": "800x600", "theme": "dark", "steps": ["home"],
                          "record": {"file": "a.mp4", "fps": 25, "hold": 0.5}})");
  const std::string path = (dir.path() / "s.json").string();
  // Each setting is decided by itself: the theme and the file come from the command line, the size
  // from the script. The rate 500 lies outside 1 to 120 and counts as not given, so the script's
  // 25 stays.
  const auto options = std::get<LaunchOptions>(
      prepare_window_run({"--script", path, "--theme", "light", "--record", "b.mp4", "--fps", "500"}));
  EXPECT_EQ(options.theme, "light");
  EXPECT_EQ(options.size, (std::pair{800.f, 600.f}));
  const auto& plan = std::get<ScriptPlan>(options.plan);
  ASSERT_TRUE(plan.record);
  EXPECT_EQ(plan.record->file, "b.mp4");
  EXPECT_EQ(plan.record->fps, 25u) << "an invalid --fps leaves the script's rate";
  // Naming another file replaces only the file, and the script's hold is kept.
  EXPECT_EQ(plan.record->hold, 0.5f);

  // Without --record the script's file stays, and --frames and --fps still act on its recording.
  const auto kept = std::get<LaunchOptions>(prepare_window_run({"--script", path, "--frames", "--fps", "12"}));
  const auto& recorded = std::get<ScriptPlan>(kept.plan).record;
  ASSERT_TRUE(recorded);
  // The file and the hold of 0.5 come from the script, and the rate of 12 replaces its 25.
  EXPECT_EQ(*recorded, (RecordingSettings{"a.mp4", 12, 0.5f, true, true}));

  testing::write_file(dir.path() / "bad.json", R"({"steps": ["frobnicate"]})");
  const auto refused = std::get<RunEnd>(prepare_window_run({"--script", (dir.path() / "bad.json").string()}));
  EXPECT_EQ(refused.code, 2);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // wording of the reason open.
  EXPECT_EQ(refused.message.rfind((dir.path() / "bad.json").string() + ": ", 0), 0u);
}

TEST(WindowRunPreparation, ScriptsAreReadUpToTheirLimit) {
  // /dev/zero never reaches an end, so the reader has to stop by counting what it has read. A
  // reader that waited for the end of the file would hang here.
  const auto endless = std::get<RunEnd>(prepare_window_run({"--script", "/dev/zero"}));
  EXPECT_EQ(endless.code, 2);
  EXPECT_EQ(endless.message, "could not read the script /dev/zero: the file is longer than 64 MiB");
}

// What each command line is told at once; the run itself goes on as its options decide.
TEST(OptionWarnings, NameWhatWasNotTakenAndWhatHappensInstead) {
  // This note comes last, and only beside another warning: an empty command line gets no note at
  // all. A run with --control or a usable --do is automated and does not get it either.
  const std::string plain = "no automated run was asked for: the window opens and stays open until it is closed";
  const std::string help = " (--help lists the options)";
  struct Case {
    Args args;
    // False is passed only for the row whose --course has a file, which is also the one row that
    // decide_run_mode would not turn into a window run.
    bool window_run;
    std::vector<std::string> expected;
  };
  // The text for a bad --fps depends on what would be recorded. A typed command with --record
  // falls back to 30, and a script may bring its own rate. Without a recording, or with --plan,
  // which drops it, the option is simply ignored.
  const std::vector<Case> cases{
      {{"--screenshto", "x.png"}, true, {"unknown option --screenshto: ignored, with x.png after it" + help, plain}},
      {{"--verbose", "--control"}, true, {"unknown option --verbose: ignored" + help}},
      {{"tour.json"}, true, {"tour.json belongs to no option: ignored" + help, plain}},
      {{"--script"}, true, {"--script has no value after it: no script runs", plain}},
      {{"--course"}, true, {"--course has no value after it: no course is built", plain}},
      {{"--control", "--screenshot"}, true, {"--screenshot has no value after it: no screenshot is taken"}},
      {{"--plan"}, true, {"--plan is read only with --do: ignored", plain}},
      {{"--do", "x", "--record", "v.mp4", "--fps", "abc"},
       true,
       {"--fps abc is not a whole number from 1 to 120: the recording runs at 30 frames a second"}},
      {{"--script", "s.json", "--fps", "500"},
       true,
       {"--fps 500 is not a whole number from 1 to 120: ignored (a recording keeps the script's own rate, else runs "
        "at 30 frames a second)"}},
      {{"--do", "x", "--fps", "0"}, true, {"--fps 0 is not a whole number from 1 to 120: ignored"}},
      {{"--do", "x", "--plan", "--record", "v.mp4", "--fps", "0"},
       true,
       {"--fps 0 is not a whole number from 1 to 120: ignored"}},
      {{"--course", "c.json", "--only", "a", "--only"}, false, {"--only has no value after it: ignored"}},
      // Values are taken verbatim, and only the first occurrence of an option counts.
      {{"--ask", "--screenshto", "--out", "--plan", "--do", "x"}, true, {}},
      {{"--do", "x", "--record", "v.mp4", "--fps", "+60", "--fps"}, true, {}},
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    // All rows share one assertion, so the joined arguments tell which row failed.
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(option_warnings(c.args, c.window_run), c.expected) << shown;
  }
}

TEST(Program, VersionLineAndUsageText) {
  const auto version = run_child(program_path(), {"--help", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "VELKOR Thermofluids 1.5.0 (model thermofluids)\n");
  EXPECT_EQ(version.err, "");

  const auto help = run_child(program_path(), {"-h"});
  EXPECT_EQ(help.exit_code, 0);
  // The usage text is compared byte for byte, so a change to the options listed there has to be
  // made here too.
  EXPECT_EQ(help.out,
            "usage: velkor-thermofluids [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] "
            "[--size WxH] [--scale N] [--renderer dx12|vulkan|gl|glow] [--screenshot file.png [--enlarge N]]\n"
            "       velkor-thermofluids --script tour.json [--out <folder>] [--headless] [--record video.mp4 "
            "[--fps N] [--frames]]\n"
            "       velkor-thermofluids --do \"open the LMTD and set Th_in to 150 degC\" [--plan] "
            "[--open <model>/<capability>] [--headless]\n"
            "       velkor-thermofluids --control [--out <folder>] [--headless]\n"
            "       velkor-thermofluids --course course.json --out <folder> [--headless] [--only <lesson id>]\n"
            "       velkor-thermofluids --selftest | --version\n");
}

TEST(Program, ExitCodesOfEarlyEnds) {
  TempDir data;
  // The child is given a temporary folder as LOCALAPPDATA, and the checks look for its files in
  // the VELKOR folder below that.
  const std::map<std::string, std::optional<std::string>> env{{"LOCALAPPDATA", data.path().string()}};

  const auto script = run_child(program_path(), {"--script", "/nonexistent"}, env);
  EXPECT_EQ(script.exit_code, 2);
  EXPECT_EQ(script.err, "could not read the script /nonexistent: No such file or directory\n");
  EXPECT_EQ(script.out, "");

  // Not UTF-8: fatal before the crash handlers exist, so no report.
  const auto bad = run_child(program_path(), {"--ask", "caf\xe9"}, env);
  EXPECT_EQ(bad.exit_code, 101);
  EXPECT_NE(bad.err.find("not valid Unicode"), std::string::npos) << bad.err;
  EXPECT_TRUE(testing::files_starting_with(data.path() / "VELKOR", "crash-").empty());
}

TEST(Program, CourseFilesAreReadUpToTheirLimit) {
  TempDir dir;
  // A course file has the same 64 MiB limit as a script, and passing it also ends with code 2.
  const auto course = run_child(program_path(), {"--course", "/dev/zero", "--out", (dir.path() / "out").string()});
  EXPECT_EQ(course.exit_code, 2);
  EXPECT_EQ(course.err, "could not read the course /dev/zero: the file is longer than 64 MiB\n");
}

// The notes come before the window opens, and the run is the one the options give.
TEST(Program, OptionsNotTakenAreNamedOnStandardError) {
  // The child opens a real window, so without a display the test is skipped and does not count as
  // failed.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  TempDir dir;
  const Args args{"--renderer",   "glow",  "--control", "--out", dir.path().string(),
                  "--screenshto", "x.png", "--fps",     "abc"};
  const auto run = run_child(program_path(), args, {{"LOCALAPPDATA", dir.path().string()}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  // --control already makes this an automated run, so the note about a window that stays open is
  // absent. Nothing is recorded, so the bad rate is only ignored.
  EXPECT_EQ(run.err,
            "unknown option --screenshto: ignored, with x.png after it (--help lists the options)\n"
            "--fps abc is not a whole number from 1 to 120: ignored\n");
}

TEST(Program, WindowThatCannotOpenEndsWithOne) {
  TempDir data;
  // Both display variables are passed without a value, so that the child finds no display to open
  // its window on.
  const auto run = run_child(program_path(), {"--renderer", "dx12"},
                             {{"LOCALAPPDATA", data.path().string()}, {"DISPLAY", std::nullopt},
                              {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(run.exit_code, 1);
  // The prefix has to be there before the next line cuts it off, as substr throws when the text is
  // shorter than the start position.
  ASSERT_TRUE(run.err.starts_with("VELKOR could not open its window: ")) << run.err;
  const std::string reason = run.err.substr(std::string("VELKOR could not open its window: ").size());
  const std::string log = testing::read_file(data.path() / "VELKOR" / "velkor.log");
  // The log has to give the same reason as standard error. The search starts at " UTC", so the
  // time written before it does not matter.
  EXPECT_NE(log.find(" UTC the window could not open: " + reason), std::string::npos) << log;
}

}  // namespace
}  // namespace velkor

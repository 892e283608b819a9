// The steps of a recorded run over a record without a window, recording into nowhere (an empty
// file name): record start and stop with their lines, waits, captions, titles and narration as
// video time, the pointer's trip to a control, typed text in pieces, an input brought into view,
// regions of zoom and highlight, and the recording finished when a failure ends the run.
#include "app_test_support.h"
#include "recording_steps.h"
#include "step_executor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "action_reader.h"
#include "json_steps.h"
#include "launch.h"
#include "model_lookup.h"
#include "json_lines.h"
#include "test_support.h"
#include "window_context.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;
using tq::json::Value;

// A text that does not parse fails the expectation and then makes std::get throw, so the test ends
// there and no half-read step gets into a run.
ScriptStep text_step(std::string_view text) {
  auto action = read_text_action(text);
  EXPECT_TRUE(read_value(action)) << text;
  return step_of(std::get<Action>(action));
}

// The JSON reader gives a whole step, so nothing has to be wrapped with step_of as in text_step.
ScriptStep json_step(const std::string& text) {
  auto parsed = tq::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  auto step = read_json_action(*parsed.value);
  EXPECT_TRUE(read_value(step)) << text;
  return *read_value(step);
}

// A run recorded into nowhere at `fps`, with the record start and stop around the steps.
ScriptRun recorded_run(StepList steps, std::uint32_t fps = 10) {
  // The rate goes in twice, once in the recording's own settings and once as the run's default, so
  // both places agree on `fps`. A list of one step becomes three: the start, the step and the
  // stop.
  ScriptRun run;
  run.out_folder = ".";
  RecordingSettings record;
  record.file = "";
  record.fps = fps;
  run.source = script_steps(std::move(steps), record);
  run.default_fps = fps;
  return run;
}

// The frames of the recording as its record stop line reports them.
std::int64_t reported_frames(const std::vector<Value>& lines) {
  // Gives -1 when there is no stop line, when that line carries no recording, or when its frame
  // count is not a number. A real count is 0 or more, so -1 cannot be mistaken for one.
  for (const Value& line : lines)
    if (testing::key_text(line, "action") == R"("record stop")") {
      const Value* recording = line.get("recording");
      if (recording == nullptr) return -1;
      return static_cast<std::int64_t>(recording->get("frames")->to_f64().value_or(-1));
    }
  return -1;
}

// Drives a run pass by pass without a window. Time is the member `now`, which moves 30 ms a pass,
// so a wait of seconds costs no real time; the frames come from the recording's rate and not from
// the number of passes.
class Recorded : public ::testing::Test {
 public:
  void SetUp() override {
    // The data folder is set before the app is made, so that the app starts with the isolated one
    // in place.
    testing::isolated_data_folder();
    app = make_main_app();
    // Opens a first frame, so the context has its 200 by 100 window before the first pass takes
    // commands from it.
    frame({});
    process_exit_code.store(0);
  }
  // The exit code is shared by the whole process and a failed run leaves 1 in it, so it is cleared
  // on both sides of a test.
  void TearDown() override { process_exit_code.store(0); }
  void frame(RawInput input) { context.begin_frame(std::move(input), Rect{{0, 0}, {200, 100}}); }
  // One pass, as the frame runs it; an edit's computation is not started here, so its debounce
  // is dropped to let the window count as idle.
  void pass(ScriptRun& run) {
    RawInput input;
    // A screenshot asked for in one pass is answered in the next: the commands left by the last
    // pass are taken first, and `reply` goes in as an event of the frame begun below.
    for (const ViewportCommand& command : context.take_viewport_commands())
      if (std::holds_alternative<TakeScreenshot>(command)) add_event(input, ScreenshotEvent{reply});
    frame(std::move(input));
    app.compute_due.reset();
    run_script_step(run, app, context, now);
    // Called after the step has run, so a test sees the app as each pass leaves it.
    if (watch) watch(app);
    now += 30ms;
  }
  // The limit stops a run that never ends: 20000 passes of 30 ms are 600 s of the test's clock.
  // Standard output comes back as parsed lines, while standard error is kept in `warnings`,
  // replacing that of the run before.
  std::vector<Value> run_to_end(ScriptRun& run, int limit = 20000) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < limit && !std::holds_alternative<run_state::Ended>(run.state); ++i) pass(run);
    warnings = ::testing::internal::GetCapturedStderr();
    return testing::json_lines(::testing::internal::GetCapturedStdout());
  }
  std::int64_t frames_of(StepList steps, std::uint32_t fps = 10) {
    ScriptRun run = recorded_run(std::move(steps), fps);
    const auto lines = run_to_end(run);
    // The last line is the done line, whose ok speaks for the whole run, so a failed step shows up
    // here and not just as an odd frame count.
    EXPECT_EQ(tq::json::write(lines.back()).find(R"("ok":true)") != std::string::npos, true)
        << tq::json::write(lines.back());
    return reported_frames(lines);
  }
  static std::shared_ptr<const Picture> picture(std::uint32_t width, std::uint32_t height) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    // One 32-bit value per pixel. The width is widened first so that the product is not worked out
    // in 32 bits.
    p->rgba.assign(std::size_t{width} * height, 0xff336699u);
    return p;
  }

  MainApp app;
  WindowContext context;
  Instant now = SteadyClock::now();
  // As large as the window that frame() sets, so one picture pixel stands for one unit of a
  // region.
  std::shared_ptr<const Picture> reply = picture(200, 100);
  std::function<void(MainApp&)> watch;
  std::string warnings;
};

TEST_F(Recorded, StartAWaitAndStopReportTheirVideo) {
  ScriptRun run = recorded_run({text_step("wait 1000")});
  const auto lines = run_to_end(run);
  // Four lines for one step: the start, the wait, the stop and the closing done line. The done
  // line counts three steps, as it does not count itself.
  ASSERT_EQ(lines.size(), 4u);
  // The action has two spaces because the empty file name stands between them, ahead of the rate.
  EXPECT_EQ(tq::json::write(lines[0]),
            R"({"step":1,"action":"record start  10","ok":true,"recording":"","width":200,"height":100,)"
            R"("fps":10,"video_seconds":0.0})");
  EXPECT_EQ(tq::json::write(lines[1]), R"({"step":2,"action":"wait 1000","ok":true,"video_seconds":1.0})");
  EXPECT_EQ(testing::key_text(lines[2], "action"), R"("record stop")");
  EXPECT_EQ(testing::key_text(*lines[2].get("recording"), "frames"), "10");
  EXPECT_EQ(testing::key_text(*lines[2].get("recording"), "seconds"), "1.0");
  EXPECT_EQ(lines[2].get("video_seconds"), nullptr) << "the recorder is taken out before its line";
  EXPECT_EQ(tq::json::write(lines[3]), R"({"done":true,"steps":3,"ok":true})");
  EXPECT_EQ(process_exit_code.load(), 0);
}

TEST_F(Recorded, VideoOnlyStepsTakeTheirTimeInFrames) {
  struct Case {
    std::string step;
    std::uint32_t fps;
    std::int64_t frames;
  };
  // None of these steps adds the 1.2 s hold that other steps get; the chapter would otherwise
  // count 12 frames and not 0. Without "seconds", a caption's time follows its text: two words get
  // 2.5 s, which is 25 frames at 10 fps, and thirteen words get 6 s. A title gets 3 s and a
  // highlight 1.5 s.
  const std::vector<Case> cases = {
      {"wait 500", 30, 15},
      {R"({"action":"caption","text":"one two three four five six seven eight nine ten eleven twelve thirteen"})", 10,
       60},
      {R"({"action":"caption","text":"two words"})", 10, 25},
      {R"({"action":"caption","text":"timed","seconds":4})", 10, 40},
      {R"({"action":"title","title":"Pipe flow"})", 10, 30},
      {R"({"action":"title","title":"Pipe flow","subtitle":"Reynolds","seconds":6})", 10, 60},
      {R"({"action":"chapter","title":"Start"})", 10, 0},
      {R"({"action":"highlight","region":"10,10,50,40"})", 10, 15},
      {R"({"action":"zoom","region":"10,10,50,40","seconds":0.5})", 10, 5},
  };
  for (const Case& c : cases) {
    const ScriptStep step = c.step.front() == '{' ? json_step(c.step) : text_step(c.step);
    EXPECT_EQ(frames_of({step}, c.fps), c.frames) << c.step;
  }
}

TEST_F(Recorded, UnspokenNarrationRunsTheVideoOnAndWarnsOnce) {
  const std::string text = "the film coefficient sets the rate at which the wall gives its heat away";
  ScriptRun run = recorded_run({json_step(R"({"action":"narrate","text":")" + text + R"(","block":true})"),
                                json_step(R"({"action":"title","title":"T","narrate":")" + text + R"("})")});
  const auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(testing::key_text(lines[1], "spoken"), "false");
  EXPECT_EQ(testing::key_text(lines[2], "spoken"), "false");
  const double seconds = lines[1].get("seconds")->to_f64().value_or(0);
  EXPECT_GT(seconds, 3.0);
  // Blocking catches the video up with the text; the title lasts as long as its narration.
  EXPECT_NEAR(lines[1].get("video_seconds")->to_f64().value_or(0), seconds, 0.1);
  // Both texts are the same, so the video holds at least twice one text, less a frame each for
  // rounding. With 4.25 s, floor(42.5) - 1 is 41, so at least 82 frames.
  EXPECT_GE(reported_frames(lines), (static_cast<std::int64_t>(std::floor(seconds * 10)) - 1) * 2);
  // The first search wants the warning at the very start and the second, from position 1, finds no
  // other: exactly one for two silent texts.
  EXPECT_EQ(warnings.find("narration: "), 0u) << warnings;
  EXPECT_EQ(warnings.find("narration: ", 1), std::string::npos) << warnings;
}

TEST_F(Recorded, ThePointerTravelsToTheControlBeforeItIsUsed) {
  app.previous_view.regions["home_button"] = Rect{{10, 10}, {50, 30}};
  // 0.35 s at 10 fps is 3.5 frames, which round takes up to 4. The first run is thus 7 frames of
  // travel, 4 of click and 12 of hold, 23 in all.
  const std::int64_t click = static_cast<std::int64_t>(std::round(0.35f * 10.0f));
  const std::int64_t hold = 12;  // the run's default hold of 1.2 s
  EXPECT_EQ(frames_of({text_step("home")}), 7 + click + hold);
  EXPECT_EQ(frames_of({text_step("nav hide")}), hold) << "no region, no motion";

  ScriptRun off = recorded_run({text_step("home")});
  // With the pointer off, the trip and the click both drop out and the hold alone remains.
  off.pointer = false;
  EXPECT_EQ(reported_frames(run_to_end(off)), hold);
}

TEST_F(Recorded, TypedTextGrowsInPiecesBeforeTheSearchRuns) {
  std::string words;
  for (int i = 1; i <= 30; ++i) words += (i > 1 ? " w" : "w") + std::to_string(i);
  std::vector<std::string> shown;
  watch = [&](MainApp& a) {
    // A text is noted only when it differs from the last, so a piece that stays for several passes
    // counts once.
    if (shown.empty() || shown.back() != a.search_text) shown.push_back(a.search_text);
  };
  ScriptRun run = recorded_run({step_of(act::Search{words})});
  const auto lines = run_to_end(run);
  // The search is spread over many passes but still prints a single line, with its results, once
  // the typing is over.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(testing::key_text(lines[1], "step"), "2");
  EXPECT_NE(testing::key_text(lines[1], "results"), "<absent>");
  ASSERT_EQ(shown.size(), 15u);  // nothing, then the pieces
  EXPECT_EQ(shown[1], "w1 w2 w3");
  EXPECT_EQ(shown.back(), words);
  // 14 pieces of 1.6 s ÷ 14 each, one frame apiece at 10 fps, then the step's hold.
  EXPECT_EQ(reported_frames(lines), 14 + 12);

  shown.clear();
  // The first run left its full text in the box; without clearing it, the first entry of `shown`
  // would not be empty.
  app.search_text.clear();
  ScriptRun one = recorded_run({step_of(act::Search{"energy"})});
  // A single word cannot be split, so its one piece takes the whole 1.6 s, 16 frames at 10 fps.
  EXPECT_EQ(reported_frames(run_to_end(one)), 16 + 12);
  EXPECT_EQ(shown, (std::vector<std::string>{"", "energy"}));
}

TEST_F(Recorded, AnInputOffScreenIsBroughtIntoViewOnce) {
  auto page = std::make_unique<CapabilityPage>();
  page->key = "reynolds_number";
  page->form = *find_capability_data("reynolds_number");
  app.page = std::move(page);
  // The page is open but no region is recorded for the input v, which is what makes the run scroll
  // to it first.
  ScriptRun run = recorded_run({text_step("set v 3 m/s")});
  const auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(testing::key_text(lines[1], "step"), "2");
  EXPECT_EQ(testing::key_text(lines[1], "ok"), "true");
  EXPECT_EQ(capability_page(app)->reveal_input, "v");
  // The run keeps the text of the step it has already scrolled for. A second scroll for the same
  // step would add 4 more frames to the 16 below.
  EXPECT_EQ(run.found_step_text, "set v 3 m/s");
  // 0.4 s of the scroll, then the step's own hold.
  EXPECT_EQ(reported_frames(lines), 4 + 12);
}

TEST_F(Recorded, RegionsOfZoomAndHighlightAndRecordStartAndStopRules) {
  ScriptRun run = recorded_run({text_step("highlight nowhere")});
  auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 4u);
  // Only the start of the message is compared, as it goes on after these words.
  EXPECT_EQ(testing::key_text(lines[1], "error").rfind(R"("no region \"nowhere\" on screen)", 0), 0u);
  // The failure ends the run, and the recording is still finished, before the done line.
  EXPECT_EQ(testing::key_text(lines[2], "action"), R"("record stop")");
  EXPECT_EQ(testing::key_text(lines[2], "ok"), "true");
  // Two steps are the start and the highlight: the stop that finishes the recording after a
  // failure prints a line but is not counted.
  EXPECT_EQ(tq::json::write(lines[3]), R"({"done":true,"steps":2,"ok":false})");
  EXPECT_EQ(process_exit_code.load(), 1);

  // The region starts at 500,500, beyond the 200 by 100 window.
  run = recorded_run({text_step("zoom 500,500,10,10")});
  EXPECT_EQ(testing::key_text(run_to_end(run)[1], "error"), R"("the region \"500,500,10,10\" is outside the window")");

  run = recorded_run({text_step("record start again.mp4")});
  lines = run_to_end(run);
  // The raw string needs the x delimiter because the message itself contains a bracket followed by
  // a quote, which would end a plain one.
  EXPECT_EQ(testing::key_text(lines[1], "error"), R"x("a recording is running already (record stop first)")x");
  EXPECT_EQ(testing::key_text(lines[2], "ok"), "true") << "the first recording goes on and is finished";

  ScriptRun plain;
  plain.out_folder = ".";
  // Without recording settings no start or stop is put around the steps, so the lone stop is the
  // first line and finds no recorder.
  plain.source = script_steps({text_step("record stop")}, std::nullopt);
  EXPECT_EQ(testing::key_text(run_to_end(plain)[0], "error"), R"("nothing is being recorded")");
}

TEST(RecordedTargets, RegionsOfActionsAreThoseOnScreen) {
  MainApp app = make_main_app();
  app.previous_view.regions = {{"input:Rho", Rect{{0, 0}, {5, 5}}},     {"closest:2", Rect{{0, 0}, {5, 5}}},
                               {"reading:3", Rect{{0, 0}, {5, 5}}},     {"tab:figures", Rect{{0, 0}, {5, 5}}},
                               {"capability:lmtd", Rect{{0, 0}, {5, 5}}}, {"ask_box", Rect{{0, 0}, {5, 5}}}};
  const auto target = [&](std::string_view text) {
    return action_target_region(app, text_step(text).action).value_or("<none>");
  };
  // Case is ignored in the match, but the result is the region's own spelling. Reading 2 has no
  // region of its own here and falls back to "closest:2", while reading 3 has one. The ask goes to
  // its box even though its text names a capability on screen.
  EXPECT_EQ(target("set RHO 2"), "input:Rho");
  EXPECT_EQ(target("reading 2"), "closest:2");
  EXPECT_EQ(target("reading 3"), "reading:3");
  EXPECT_EQ(target("tab figures"), "tab:figures");
  EXPECT_EQ(target("ask what is the lmtd"), "ask_box");
  // The last two have no matching region, so there is nowhere for a pointer to go.
  EXPECT_EQ(target("home"), "<none>");
  EXPECT_EQ(target("open thermofluids"), "<none>");
}

}  // namespace
}  // namespace velkor

// The step executor over a record without a window: result lines, the end of a run and its exit
// code, waits counted in passes, control lines, intents, screenshots with the request-then-reply
// rule, regions, and the control-input reader.
#include "app_test_support.h"
#include "step_executor.h"

#include <regex>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "action_reader.h"
#include "launch.h"
#include "json_lines.h"
#include "picture_png.h"
#include "test_support.h"
#include "window_context.h"
#include "whole_file.h"
#include "window_pictures.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;
using tq::json::Value;

// Prepares a run that has not started; the caller drives it pass by pass. Relative file names in
// the steps are resolved against `out`.
ScriptRun list_run(StepList steps, const std::filesystem::path& out = ".") {
  ScriptRun run;
  run.out_folder = out;
  run.source = script_steps(std::move(steps), std::nullopt);
  return run;
}

// A text that cannot be read is recorded as a failure first, and std::get then throws, so a
// mistyped step cannot slip through as some other action.
ScriptStep text_step(std::string_view text) {
  auto action = read_text_action(text);
  EXPECT_TRUE(read_value(action)) << text;
  return step_of(std::get<Action>(action));
}

// Plays the part of the window. Each pass begins a frame, delivers the events a window would send,
// and calls the executor once with a clock the test moves by hand, so long waits take no real
// time.
class Steps : public ::testing::Test {
 public:
  void SetUp() override {
    testing::isolated_data_folder();
    app = make_main_app();
    // The executor needs a context that has seen a frame. This one gives it the size of 200x100,
    // which matches the picture in `reply`.
    frame({});
    // The exit code is shared by the whole process, so it is cleared before and after each test;
    // otherwise one failed run would show in the next test.
    process_exit_code.store(0);
  }
  void TearDown() override { process_exit_code.store(0); }
  void frame(RawInput input) { context.begin_frame(std::move(input), Rect{{0, 0}, {200, 100}}); }
  // One pass; a screenshot asked for in the pass before arrives with this one.
  void pass(ScriptRun& run) {
    RawInput input;
    // Taking the commands empties the queue, so each screenshot request is answered once. The
    // request was made in the pass before, which gives the delay of one frame that a real window
    // has.
    for (const ViewportCommand& command : context.take_viewport_commands())
      if (std::holds_alternative<TakeScreenshot>(command)) add_event(input, ScreenshotEvent{reply});
    // While it is set, the old picture is sent in each pass, also in those where no screenshot was
    // asked for.
    if (stale) add_event(input, ScreenshotEvent{stale});
    frame(std::move(input));
    // The time moves on after the call, so the executor sees the same moment for the whole of a
    // pass.
    run_script_step(run, app, context, now);
    now += step;
    ++passes;
  }
  // Drives the run until it has ended and returns the result lines it printed. The limit keeps a
  // run that does not end from hanging the test: at the usual 30 ms a pass, 5000 passes are 150
  // seconds of the test's clock.
  std::vector<Value> run_to_end(ScriptRun& run, int limit = 5000) {
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < limit && !std::holds_alternative<run_state::Ended>(run.state); ++i) pass(run);
    return testing::json_lines(::testing::internal::GetCapturedStdout());
  }
  static std::shared_ptr<const Picture> picture(std::uint32_t width, std::uint32_t height) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    // Red is in the lowest byte, so this word is red 0x99, green 0x66, blue 0x33 and fully opaque.
    // The width is widened first so that the product is not formed in 32 bits.
    p->rgba.assign(std::size_t{width} * height, 0xff336699u);
    return p;
  }

  MainApp app;
  WindowContext context;
  Instant now = SteadyClock::now();
  // How far the clock moves in a pass. A test can raise it to tell a wait counted in passes from
  // one counted in time.
  SteadyClock::duration step = 30ms;
  int passes = 0;
  std::shared_ptr<const Picture> reply = picture(200, 100);
  std::shared_ptr<const Picture> stale;
};

TEST_F(Steps, AScriptReportsEachStepThenItsEnd) {
  ScriptRun run = list_run({text_step("home"), text_step("nav hide"), text_step("state")});
  const auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(testing::key_text(lines[i], "step"), std::to_string(i + 1));
    EXPECT_EQ(testing::key_text(lines[i], "ok"), "true");
    // For the first two steps the key must be absent. For the third the value is compared with
    // itself, which holds anyway; its content is looked at below.
    EXPECT_EQ(testing::key_text(lines[i], "state"), i == 2 ? testing::key_text(lines[i], "state") : "<absent>");
  }
  EXPECT_EQ(testing::key_text(lines[1], "action"), R"("nav hide")");
  EXPECT_EQ(testing::key_text(*lines[2].get("state"), "view"), R"("model")");
  EXPECT_EQ(tq::json::write(lines[3]), R"({"done":true,"steps":3,"ok":true})");
  EXPECT_EQ(process_exit_code.load(), 0);
  // The loop stops as soon as the run has ended, so the commands of the last pass are still in the
  // queue.
  EXPECT_FALSE(context.take_viewport_commands().empty()) << "the window is asked to close";
}

TEST_F(Steps, TheFirstFailureEndsAScript) {
  ScriptRun run = list_run({text_step("home"), text_step("choose 5"), text_step("home")});
  process_exit_code.store(1);
  const auto lines = run_to_end(run);
  // The lines for home and for the failed step, then the end. The third step leaves no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(testing::key_text(lines[1], "ok"), "false");
  EXPECT_NE(testing::key_text(lines[1], "error"), "<absent>");
  EXPECT_EQ(tq::json::write(lines[2]), R"({"done":true,"steps":2,"ok":false})");
  EXPECT_EQ(process_exit_code.load(), 1);

  // A script without steps succeeds and prints just its end. It also stores 0 over the 1 that the
  // failed run left behind.
  ScriptRun empty = list_run({});
  EXPECT_EQ(tq::json::write(run_to_end(empty).at(0)), R"({"done":true,"steps":0,"ok":true})");
  EXPECT_EQ(process_exit_code.load(), 0);
}

TEST_F(Steps, WaitsAreCountedInPasses) {
  // Without the wait flag the step is reported on its first settling pass.
  ScriptStep quick = text_step("home");
  quick.wait = false;
  ScriptRun run = list_run({quick});
  ::testing::internal::CaptureStdout();
  // The first pass starts the step and the second reports it.
  pass(run);
  pass(run);
  EXPECT_EQ(testing::json_lines(::testing::internal::GetCapturedStdout()).size(), 1u);

  // A wait of 0 settles on the pass after it starts and is reported on the pass after that.
  run = list_run({step_of(act::WaitMs{0})});
  ::testing::internal::CaptureStdout();
  pass(run);
  pass(run);
  EXPECT_TRUE(::testing::internal::GetCapturedStdout().empty());
  ::testing::internal::CaptureStdout();
  pass(run);
  EXPECT_EQ(testing::json_lines(::testing::internal::GetCapturedStdout()).size(), 1u);

  // With the wait flag, six quiet passes are needed even when much time passes.
  step = 1s;
  run = list_run({text_step("home")});
  ::testing::internal::CaptureStdout();
  // Six passes move the clock by six seconds and still print nothing; the seventh reports the
  // step. Were the wait measured in time, the line would have come sooner.
  for (int i = 0; i < 6; ++i) pass(run);
  EXPECT_TRUE(::testing::internal::GetCapturedStdout().empty());
  ::testing::internal::CaptureStdout();
  pass(run);
  EXPECT_EQ(testing::json_lines(::testing::internal::GetCapturedStdout()).size(), 1u);
}

TEST_F(Steps, ControlLinesCarryTheStateAndNeverEndWithDone) {
  auto [tx, rx] = make_channel<ControlMessage>();
  ScriptRun run;
  // In control mode a failed line does not end the run, and no closing line is printed.
  run.from_script = false;
  run.source = std::move(rx);
  for (const char* line : {"home", "  frobnicate ", "   ", "{not json", R"({"action":"wait","ms":10})"})
    tx.send(ControlLine{line});
  // The run ends on this message. An empty channel alone means that more lines may follow.
  tx.send(EndOfInput{});
  const auto lines = run_to_end(run);
  // Five lines were sent, and the blank one gives no result.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(testing::key_text(lines[0], "ok"), "true");
  // The action is echoed without the spaces around it.
  EXPECT_EQ(testing::key_text(lines[1], "action"), R"("frobnicate")");
  EXPECT_EQ(testing::key_text(lines[1], "ok"), "false");
  EXPECT_NE(testing::key_text(lines[1], "error").find("frobnicate"), std::string::npos);
  EXPECT_EQ(testing::key_text(lines[2], "step"), "3") << "a blank line is no step";
  EXPECT_EQ(testing::key_text(lines[2], "error").rfind(R"("not valid JSON: )", 0), 0u) << testing::key_text(lines[2], "error");
  // An action given as JSON is reported in its text form.
  EXPECT_EQ(testing::key_text(lines[3], "action"), R"("wait 10")");
  // Refused lines carry the state too, as their last member, so a caller can see where the window
  // stands after each line.
  for (const Value& line : lines) EXPECT_EQ(line.as_object()->members.back().key, "state");
  // Two of the lines failed, yet a control run that reaches the end of its input counts as a
  // success.
  EXPECT_EQ(process_exit_code.load(), 0);
}

TEST_F(Steps, IntentsReportTheirPlanAndRunItAsFollowingSteps) {
  // With false, the plan is shown and not carried out: one line for the intent, then the end.
  ScriptRun shown = list_run({step_of(act::Intent{"go home", false})});
  auto lines = run_to_end(shown);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(testing::key_text(lines[0], "plan"), R"(["home"])");
  EXPECT_EQ(testing::key_text(lines[0], "runs"), "false");

  // With true, the steps of the plan are put in after the intent and are numbered on from it, so
  // home becomes step 2.
  ScriptRun carried = list_run({step_of(act::Intent{"go home", true})});
  lines = run_to_end(carried);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(testing::key_text(lines[1], "step"), "2");
  EXPECT_EQ(testing::key_text(lines[1], "action"), R"("home")");

  ScriptRun refused = list_run({step_of(act::Intent{"frobnicate the quux", true})});
  lines = run_to_end(refused);
  EXPECT_EQ(testing::key_text(lines.at(0), "ok"), "false");
}

TEST_F(Steps, ScreenshotsOfTheWindowAndOfRegions) {
  testing::TempDir dir;
  // At one pixel a point this region is 60 - 10 = 50 wide and 60 - 20 = 40 high, the same size as
  // the region given in numbers below.
  app.previous_view.regions["figures"] = Rect{{10, 20}, {60, 60}};
  // A picture that arrives before the request shows an older frame and is dropped.
  stale = picture(10, 10);
  ScriptRun run = list_run({step_of(act::Screenshot{"shots/all.png", std::nullopt}),
                            step_of(act::Screenshot{"shots/fig.png", std::string("figures")}),
                            step_of(act::Screenshot{"x.png", std::string("10, 10, 50, 40, px")}),
                            step_of(act::Screenshot{"y.png", std::string("nowhere")})},
                           dir.path());
  const auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(testing::key_text(lines[0], "file"), "\"" + (dir.path() / "shots/all.png").string() + "\"");
  // A size of 10x10 here would mean that the old picture had been taken for the answer.
  EXPECT_EQ(testing::key_text(lines[0], "width") + "x" + testing::key_text(lines[0], "height"), "200x100");
  EXPECT_EQ(testing::key_text(lines[1], "width") + "x" + testing::key_text(lines[1], "height"), "50x40");
  EXPECT_EQ(testing::key_text(lines[2], "width") + "x" + testing::key_text(lines[2], "height"), "50x40");
  EXPECT_EQ(testing::key_text(lines[3], "error"),
            R"("no region \"nowhere\" on screen: give x,y,w,h in pixels or one of figures")");
  // Both files hold the picture's pixels: red, green, blue in the low bytes of its words.
  for (const char* file : {"shots/all.png", "shots/fig.png"}) {
    // The source word 0xff336699 has red in its low byte. The PNG reader gives red above green
    // above blue, so the same colour reads back as 0xff996633; a mix-up of red and blue in the
    // writer would leave the word unchanged.
    const auto png = testing::read_png(dir.path() / file);
    ASSERT_TRUE(png) << file;
    EXPECT_EQ(png->pixels.size(), std::size_t(png->width) * png->height);
    for (std::uint32_t pixel : png->pixels) ASSERT_EQ(pixel, 0xff996633u) << file;  // cairo's ARGB
  }
}

// A screenshot that cannot be saved (the disk is full) fails and leaves the picture that was there.
TEST_F(Steps, AFailedScreenshotLeavesTheGoodOne) {
  testing::FullFolder full;
  // A picture of one colour compresses to very little, so the first file fits.
  ScriptRun first = list_run({step_of(act::Screenshot{"shot.png", std::nullopt})}, full.path());
  ASSERT_EQ(testing::key_text(run_to_end(first)[0], "ok"), "true");
  const std::string good = testing::read_file(full.path() / "shot.png");

  full.fill(1000);
  auto noisy = std::make_shared<Picture>(*picture(200, 100));  // too much for the room that is left
  // The multiplication, cut to 32 bits, gives neighbouring pixels very different words, which
  // compression can hardly shrink. The second file is therefore far larger than the first.
  for (std::size_t i = 0; i < noisy->rgba.size(); ++i) noisy->rgba[i] = static_cast<std::uint32_t>(i * 2654435761u);
  reply = noisy;
  ScriptRun second = list_run({step_of(act::Screenshot{"shot.png", std::nullopt})}, full.path());
  const auto lines = run_to_end(second);
  EXPECT_EQ(testing::key_text(lines[0], "ok"), "false");
  // Which of the two messages comes depends on how the folder is made full: a full disk or a limit
  // on the size of a file.
  EXPECT_TRUE(std::regex_match(testing::key_text(lines[0], "error"),
                               std::regex("\"could not save .*shot\\.png: (No space left on device|File too large)\"")))
      << testing::key_text(lines[0], "error");
  EXPECT_EQ(testing::read_file(full.path() / "shot.png"), good);
  // No partly written file with a dot in front of its name may stay behind after the failure.
  EXPECT_EQ(testing::files_starting_with(full.path(), ".shot").size(), 0u);
}

// A NUL (\u0000 in JSON) would cut the name short where the system reads it: the step is refused
// and nothing is made under the shortened name.
TEST_F(Steps, FileNamesHoldingANulAreRefused) {
  testing::TempDir dir;
  // The length has to be given: built from the literal alone, the string would stop at the NUL and
  // be empty.
  const std::string nul("\0", 1);
  // One action for each way a step names a file to write, as each could reach the file system by
  // its own path.
  const std::vector<Action> actions{act::Screenshot{"sub/a" + nul + "b.png", std::nullopt},
                                    act::State{"sub/a" + nul + ".json"}, act::RecordStart{"sub/a" + nul + ".mp4", 30}};
  for (const Action& action : actions) {
    ScriptRun run = list_run({step_of(action)}, dir.path());
    const auto lines = run_to_end(run);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(testing::key_text(lines[0], "ok"), "false") << action_to_text(action);
    EXPECT_EQ(testing::key_text(lines[0], "error"), "\"" + std::string(tq::kNulInFileName) + "\"");
  }
  // Not even the folder "sub" may exist, so the name has to be checked before any folder is made.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(Steps, StateWrittenToAFile) {
  testing::TempDir dir;
  // A file where a folder should be: neither the folder nor the state file can be made.
  testing::write_file(dir.path() / "plain", "");
  // The folder "out" does not exist yet and is made for the first step. The second fails because
  // its parent is a file.
  ScriptRun run = list_run({step_of(act::State{"out/state.json"}), step_of(act::State{"plain/s.json"})}, dir.path());
  const auto lines = run_to_end(run);
  ASSERT_EQ(lines.size(), 3u);
  const std::string text = testing::read_file(dir.path() / "out/state.json");
  // The file is indented and ends with a newline, unlike the result lines, which hold one compact
  // object each.
  EXPECT_EQ(text.substr(0, 11), "{\n  \"app\": ");
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(testing::key_text(lines[1], "error"),
            "\"could not write " + (dir.path() / "plain/s.json").string() + ": Not a directory\"");
}

TEST(Regions, NamedOrExplicitClampedToTheWindow) {
  const std::map<std::string, Rect> regions{{"ask_box", Rect{{10.4f, 20.5f}, {60.4f, 40.5f}}}, {"b", Rect{}}};
  // Expects either a rectangle in pixels or the text of the refusal.
  struct Case {
    std::string name;
    std::variant<PixelRect, std::string> expected;
  };
  // The window is 200x100 pixels. Named regions are scaled by 1.5, explicit numbers are taken as
  // pixels. In "-5,0,0,1000" x is raised to 0, the width to 1, and the height cut to 100.
  // "150,0,100,10" keeps the 50 pixels left of the edge, whereas a region that starts at 200 has
  // none left and is refused.
  const std::vector<Case> cases{
      {"ask_box", PixelRect{16, 31, 75, 30}},
      {"10,10,50,40", PixelRect{10, 10, 50, 40}},
      {"10, 10, 50, 40, wide", PixelRect{10, 10, 50, 40}},
      {"-5,0,0,1000", PixelRect{0, 0, 1, 100}},
      {"150,0,100,10", PixelRect{150, 0, 50, 10}},
      {"1,2,3", std::string(R"(no region "1,2,3" on screen: give x,y,w,h in pixels or one of ask_box, b)")},
      {"200,0,10,10", std::string(R"(the region "200,0,10,10" is outside the window)")},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_region(c.name, regions, 1.5f, 200, 100), c.expected) << c.name;
}

// Sends the text through a real pipe and returns the lines the reader passes on, with "<end>" for
// the end of input. The writer needs its own thread: a pipe holds a limited amount, so writing a
// long text before reading would block for good. The writer closes its end when done, as the
// reader sees the end of input only then.
std::vector<std::string> control_lines(const std::string& input) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // Written while it is read: more than a pipe holds arrives in pieces of any size.
  std::thread writer([&] {
    for (std::size_t done = 0; done < input.size();) {
      // A write may take fewer bytes than offered, so the loop goes on from the count that was
      // really written.
      const ssize_t n = ::write(fds[1], input.data() + done, std::min<std::size_t>(input.size() - done, 40000));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  auto [tx, rx] = make_channel<ControlMessage>();
  read_control_input(RepaintHandle(), tx, fds[0]);
  writer.join();
  ::close(fds[0]);
  std::vector<std::string> lines;
  // This does not wait for messages, so it has to come after the reader has returned, when the
  // channel holds everything it sent.
  while (auto message = rx.try_receive()) {
    if (const auto* line = std::get_if<ControlLine>(&*message)) lines.push_back(line->text);
    else lines.push_back("<end>");
  }
  return lines;
}

TEST(ControlInput, LinesThenTheEnd) {
  // A carriage return is dropped only right before a newline; the one inside "b\rc" stays. Empty
  // lines are passed on, and so is a last line without a newline.
  EXPECT_EQ(control_lines("a\r\nb\rc\n\nlast"), (std::vector<std::string>{"a", "b\rc", "", "last", "<end>"}));
  // The byte 0xff cannot occur in UTF-8. The input counts as ended there, and "next" is not passed
  // on.
  EXPECT_EQ(control_lines("ok\n\xff\nnext\n"), (std::vector<std::string>{"ok", "<end>"}));
  EXPECT_EQ(control_lines(""), std::vector<std::string>{"<end>"});
}

// Input is read in blocks: lines of every length, one far longer than a block, and line ends that
// fall on the edges of blocks all come out as written.
TEST(ControlInput, LongAndManyLines) {
  std::vector<std::string> expected{std::string(300000, 'x')};
  std::string input = expected[0] + "\n";
  for (std::size_t i = 0; i < 5000; ++i) {
    // The lengths run from 0 to 130 and start over, while the letter changes with each line, so a
    // line that is cut, joined or out of place shows in the comparison. Every third line ends with
    // a carriage return and a newline, so that some of these pairs may be split between two reads.
    expected.push_back(std::string(i % 131, static_cast<char>('a' + i % 26)));
    input += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  expected.push_back("<end>");
  EXPECT_EQ(control_lines(input), expected);
}

}  // namespace
}  // namespace velkor

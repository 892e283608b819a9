// Creating the window's record from the launch options, without a display: each option changes
// what the window holds.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app_test_support.h"

#include "main_app.h"
#include "test_support.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;

// Fixture that builds the real application inside a window without a display. SetUp empties the
// data folder, start() constructs the window and its app from one set of options, and the tests
// then read the app's fields directly. No frame is run by start() itself, so what a test sees
// right after it is the state creation left behind; results from workers show up only once frames
// are run.
class Start : public ::testing::Test {
 protected:
  void SetUp() override { folder = testing::clean_data_folder(); }

  // The returned reference belongs to the current window. A second call builds the new window
  // first and then destroys the old one, so references kept from an earlier call dangle.
  MainApp& start(LaunchOptions options) {
    window = std::make_unique<WindowlessWindow>(
        WindowSettings{}, [options](WindowContext& context) mutable -> std::unique_ptr<WindowApp> {
          // The lambda is mutable because it moves its captured options out, so they are whole for
          // one call only.
          return create_main_app(context, std::move(options), RendererKind::Glow);
        });
    // The cast holds because create_main_app returns a MainAppWindow.
    return static_cast<MainAppWindow*>(window->app())->app;
  }
  MainApp& app() { return static_cast<MainAppWindow*>(window->app())->app; }

  // Frames until the open page holds an answer (bounded, so a broken worker fails instead of hanging).
  const CapabilityPage* run_until_computed() {
    // 6000 rounds with a 10 ms sleep allow at least 60 seconds.
    for (int i = 0; i < 6000; ++i) {
      window->run_frame();
      const CapabilityPage* page = capability_page(app());
      if (page && page->answer) return page;
      std::this_thread::sleep_for(10ms);
    }
    // After a timeout this is a page without an answer, or null when no capability is open, so
    // callers check both.
    return capability_page(app());
  }

  std::filesystem::path folder;
  std::unique_ptr<WindowlessWindow> window;
};

TEST_F(Start, NoOptionsGiveTheHomePage) {
  MainApp& app = start({});
  EXPECT_TRUE(std::holds_alternative<NoPage>(app.page));
  EXPECT_TRUE(app.focus_ask);
  EXPECT_FALSE(app.input_locked);
  EXPECT_FALSE(app.script_run);
  EXPECT_FALSE(app.dark_theme) << "the system's preference reads as light here";
  EXPECT_EQ(app.renderer, RendererKind::Glow);
  EXPECT_EQ(process_exit_code.load(), 0);
  const auto log = testing::log_messages(folder);
  EXPECT_NE(std::find(log.begin(), log.end(), "window open (renderer glow)"), log.end());
}

TEST_F(Start, ThemeAndScale) {
  struct Case {
    std::optional<std::string> theme;
    bool dark;
  };
  // The theme name is matched case-sensitively: "Dark" is not an error but leaves the window
  // light.
  for (const Case& c : {Case{"dark", true}, Case{"light", false}, Case{"Dark", false}}) {
    LaunchOptions options;
    options.theme = c.theme;
    EXPECT_EQ(start(options).dark_theme, c.dark) << *c.theme;
    EXPECT_EQ(window->context().dark_mode(), c.dark) << *c.theme;
  }
  LaunchOptions scaled;
  scaled.scale = 2.0f;
  start(scaled);
  EXPECT_EQ(window->context().zoom_factor(), 2.0f);
}

TEST_F(Start, OpenNamesAModelOrACapability) {
  struct Case {
    const char* open;
    std::size_t page_kind;
  };
  // page_kind is the index of the alternative held by app.page. A trailing slash still means the
  // model alone, while an unknown model or capability opens nothing: "thermofluids/no_such" does
  // not fall back to the model's page.
  for (const Case& c : {Case{"thermofluids", 1}, Case{"thermofluids/", 1}, Case{"other/lmtd", 0},
                        Case{"thermofluids/no_such", 0}, Case{"thermofluids/lmtd", 2}}) {
    LaunchOptions options;
    options.open = c.open;
    const MainApp& app = start(options);
    EXPECT_EQ(app.page.index(), c.page_kind) << c.open;
    if (c.page_kind == 1) {
      EXPECT_EQ(app.open_ids, (std::pair<std::string, std::string>{"thermofluids", ""}));
    }
    if (c.page_kind == 2) {
      EXPECT_TRUE(capability_page(app)->computing) << "opened and computed at once";
      EXPECT_EQ(app.compute_generation, 1u);
    }
  }
}

TEST_F(Start, AskStartsReadingAfterTheOpenedCapability) {
  LaunchOptions options;
  options.open = "thermofluids/newton_cooling";
  options.ask = "Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, counterflow";
  MainApp& app = start(options);
  // No frame has run yet, so the page is still the one named by open; the reading was started but
  // its reply has not been taken in.
  EXPECT_EQ(capability_page(app)->key, "newton_cooling");
  EXPECT_EQ(app.reading_generation, 1u);
  EXPECT_TRUE(app.reading_busy);
  // Starting the reading moves the question out of the input box and into the history.
  EXPECT_TRUE(app.ask_text.empty());
  ASSERT_EQ(app.ask_history.size(), 1u);
  // The reading's reply opens the capability it was read as.
  for (int i = 0; i < 6000 && app.reading_busy; ++i) {
    window->run_frame();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(app.reading_busy);
  ASSERT_TRUE(app.reading);
  EXPECT_EQ(capability_page(app)->key, "lmtd");
  EXPECT_EQ(app.reading_origin, (std::pair<std::string, std::string>{"thermofluids", "lmtd"}));
}

TEST_F(Start, EnlargeOpensAFigureOfTheFirstAnswerOnce) {
  LaunchOptions options;
  options.open = "thermofluids/lmtd";
  // A zero-based index, so this asks for the first figure.
  options.enlarge = 0;
  start(options);
  const CapabilityPage* page = run_until_computed();
  ASSERT_TRUE(page && page->answer);
  ASSERT_TRUE(page->answer->solved) << page->answer->message;
  ASSERT_FALSE(page->figures.empty());
  EXPECT_EQ(app().enlarged_figure, 0u);
  // The request is used up by the first answer, so later answers do not enlarge the figure again.
  EXPECT_FALSE(app().enlarge_request);
  EXPECT_TRUE(page->figures[0].panel.texture && page->figures[0].panel.texture->valid());
}

TEST_F(Start, ControlRunLocksInputAndKeepsItsRun) {
  ::unsetenv("VELKOR_TTS_CACHE");
  LaunchOptions options;
  options.plan = ControlRun{"out-folder"};
  const MainApp& app = start(options);
  EXPECT_TRUE(app.input_locked);
  EXPECT_FALSE(app.focus_ask);
  ASSERT_TRUE(app.script_run);
  EXPECT_TRUE(app.script_run->queue.empty());
  EXPECT_TRUE(std::holds_alternative<ControlReceiver>(app.script_run->source));
  EXPECT_FALSE(app.script_run->from_script);
  EXPECT_EQ(app.script_run->out_folder, "out-folder");
  // With the environment variable cleared above, the narration cache lies inside the run's output
  // folder.
  EXPECT_EQ(app.script_run->narration.cache, std::filesystem::path("out-folder") / "tts-cache");
  EXPECT_EQ(app.script_run->default_fps, 30u);
  EXPECT_EQ(process_exit_code.load(), 0);
}

TEST_F(Start, ScriptRunTakesTheRecordingDefaultsAndStartsFailed) {
  LaunchOptions options;
  RecordingSettings recording;
  recording.file = "v.mp4";
  recording.fps = 24;
  recording.hold = 0.5f;
  recording.frames = true;
  // The plan has one step; the recording adds a start before it and a stop after it, which makes
  // the three counted below.
  options.plan = ScriptPlan{std::make_shared<StepList>(StepList{step_of(act::Home{})}), "o", recording, {}};
  const MainApp& app = start(options);
  EXPECT_TRUE(app.input_locked);
  ASSERT_TRUE(app.script_run);
  const auto* steps = std::get_if<StepList>(&app.script_run->source);
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->size(), 3u);
  EXPECT_TRUE(app.script_run->from_script);
  EXPECT_EQ(app.script_run->default_fps, 24u);
  EXPECT_EQ(app.script_run->default_hold, 0.5f);
  EXPECT_TRUE(app.script_run->keep_frames);
  EXPECT_EQ(process_exit_code.load(), 1) << "a window closed before the run ends leaves 1";
  // The exit code is shared by the whole process, so it is put back for tests that expect 0.
  process_exit_code.store(0);
}

TEST(ScriptSteps, RecordingWrapsTheSteps) {
  RecordingSettings recording;
  recording.file = "tour.mp4";
  recording.fps = 24;
  const StepList steps = script_steps({step_of(act::Compute{}), step_of(act::Home{})}, recording);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps.front(), step_of(act::RecordStart{"tour.mp4", 24u}));
  EXPECT_EQ(steps[1], step_of(act::Compute{}));
  EXPECT_EQ(steps.back(), step_of(act::RecordStop{}));
  // Without a recording the steps pass through unwrapped.
  EXPECT_EQ(script_steps({step_of(act::Compute{})}, std::nullopt).size(), 1u);
}

TEST(FilterRawInput, LockedInputKeepsOnlyScreenshots) {
  MainApp app = make_main_app();
  RawInput input;
  add_event(input, PointerMoved{{3, 4}});
  add_event(input, ScreenshotEvent{});
  input.dropped_files.push_back({"a"});
  input.modifiers.ctrl = true;
  // The copy goes through the unlocked filter first, to show that the same input is otherwise left
  // alone.
  RawInput untouched = input;
  filter_raw_input(app, untouched);
  EXPECT_EQ(untouched.events.size(), 2u);
  app.input_locked = true;
  filter_raw_input(app, input);
  // The count is still two although the content differs: the pointer move is removed, the
  // screenshot stays and a PointerGone is added after it. That is why the kinds are checked one by
  // one.
  ASSERT_EQ(input.events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ScreenshotEvent>(input.events[0]));
  EXPECT_TRUE(std::holds_alternative<PointerGone>(input.events[1]));
  EXPECT_TRUE(input.dropped_files.empty());
  EXPECT_FALSE(input.modifiers.ctrl);
}

}  // namespace
}  // namespace velkor

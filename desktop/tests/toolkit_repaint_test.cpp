// Reactive frames: which instant the loop waits for among several requests, and a request from
// another thread waking a loop that waits with nothing to do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "repaint.h"
#include "run_loop.h"
#include "windowless.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;

TEST(ToolkitRepaint, WaitChoiceTable) {
  const Instant now = SteadyClock::now();
  struct Case {
    bool input, follows;
    std::optional<Instant> earliest;
    bool run_now;
    std::optional<Instant> deadline;
  };
  const Case cases[] = {
      {false, false, std::nullopt, false, std::nullopt},  // nothing to do: wait for input
      {true, false, std::nullopt, true, std::nullopt},
      {false, true, now + 5s, true, std::nullopt},
      {false, false, now - 1ms, true, std::nullopt},      // a request has fallen due
      {false, false, now, true, std::nullopt},
      {false, false, now + 2s, false, now + 2s},
  };
  for (const Case& c : cases) {
    const WaitChoice choice = choose_wait(c.input, c.follows, c.earliest, now);
    EXPECT_EQ(choice.run_now, c.run_now);
    EXPECT_EQ(choice.deadline, c.deadline);
  }
}

TEST(ToolkitRepaint, TheEarliestOfSeveralRequestsComesFirstAndLaterOnesStay) {
  RepaintSchedule schedule;
  const Instant t0 = SteadyClock::now();
  schedule.request_at(t0 + 300ms);
  schedule.request_at(t0 + 100ms);
  schedule.request_at(t0 + 200ms);
  schedule.request_at(t0 + 100ms);
  EXPECT_EQ(schedule.earliest(), t0 + 100ms);
  EXPECT_FALSE(schedule.due(t0 + 50ms));
  EXPECT_FALSE(schedule.take_due(t0 + 50ms));
  EXPECT_TRUE(schedule.take_due(t0 + 150ms));  // both requests for 100 ms go with one frame
  EXPECT_EQ(schedule.earliest(), t0 + 200ms);
  EXPECT_TRUE(schedule.take_due(t0 + 1s));
  EXPECT_EQ(schedule.earliest(), std::nullopt);
}

// Counts frames; on each frame can ask for repaints later, and closes on a chosen frame.
class CountingApp : public WindowApp {
 public:
  std::atomic<int> frames{0};
  std::function<void(WindowContext&, int)> on_frame;
  bool pointer_gone_every_frame = false;  // as an automated run's hook reports it
  void update(WindowContext& context, WindowFrame&) override {
    const int n = frames.fetch_add(1) + 1;
    if (on_frame) on_frame(context, n);
  }
  void raw_input_hook(WindowContext&, RawInput& input) override {
    if (pointer_gone_every_frame) add_event(input, PointerGone{});
  }
};

// A windowless platform that notes each deadline the loop waited for.
class RecordingPlatform : public WindowlessPlatform {
 public:
  RecordingPlatform() : WindowlessPlatform(400, 300) {}
  std::vector<std::optional<Instant>> deadlines;
  void wait(std::optional<Instant> deadline) override {
    deadlines.push_back(deadline);
    WindowlessPlatform::wait(deadline);
  }
};

TEST(ToolkitRepaint, TheLoopSleepsUntilTheEarliestRequestedInstant) {
  RecordingPlatform platform;
  NullTextureBackend textures;
  ImGuiContext* gui = ImGui::CreateContext();
  {
    WindowContext context(gui, textures);
    prepare_gui_context(context, 1);
    CountingApp app;
    Instant t{};
    app.on_frame = [&](WindowContext& c, int n) {
      if (n == 1) {
        t = SteadyClock::now();
        c.repaint_state()->request_at(t + 900ms);
        c.repaint_state()->request_at(t + 300ms);
        c.repaint_state()->request_at(t + 600ms);
      }
      // Frames: the first two, then one at each requested instant.
      if (n == 5) c.send_viewport_command(CloseWindow{});
    };
    const LoopResult result = run_window_loop(platform, context, app, {20});
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(app.frames.load(), 5);
    std::vector<Instant> waited;
    for (const auto& d : platform.deadlines)
      if (d) waited.push_back(*d);
    ASSERT_FALSE(waited.empty());
    EXPECT_EQ(waited.front(), t + 300ms);
    EXPECT_EQ(waited.back(), t + 900ms);
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    for (const Instant& d : waited) EXPECT_TRUE(d == t + 300ms || d == t + 600ms || d == t + 900ms);
  }
  ImGui::DestroyContext(gui);
}

TEST(ToolkitRepaint, ARequestFromAnotherThreadWakesAWaitingLoop) {
  CountingApp* app = nullptr;
  WindowSettings settings;
  settings.inner_size = {400, 300};
  WindowlessWindow window(settings, [&](WindowContext&) {
    auto made = std::make_unique<CountingApp>();
    app = made.get();
    return made;
  });
  std::atomic<int> frames_before_request{-1};
  app->on_frame = [&](WindowContext& context, int n) {
    // The frame that the other thread's request brought closes the window.
    if (frames_before_request >= 0 && n > frames_before_request) context.send_viewport_command(CloseWindow{});
  };
  const RepaintHandle handle = window.context().repaint_handle();
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    // Wait until the loop has settled and sleeps without a deadline, then ask for one frame.
    while (!stop && window.platform().waits() == 0) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    frames_before_request = app->frames.load();
    handle.request_repaint();
  });
  // Only a wake from the worker can end this run; should it never come, the window is closed
  // from outside so the test fails instead of hanging.
  std::thread watchdog([&] {
    for (int i = 0; i < 3000 && !stop; ++i) std::this_thread::sleep_for(10ms);
    if (!stop) window.platform().request_close();
  });
  window.run();
  stop = true;
  worker.join();
  watchdog.join();
  EXPECT_TRUE(window.closed());
  EXPECT_GE(window.platform().wakes(), 1u);
  ASSERT_GE(frames_before_request.load(), 1);
  EXPECT_EQ(app->frames.load(), frames_before_request.load() + 1);
}

TEST(ToolkitRepaint, AnIdleWindowRunsNoFrames) {
  // A pointer reported gone every frame, while it is gone already, is no news either.
  for (bool pointer_gone : {false, true}) {
    SCOPED_TRACE(pointer_gone ? "pointer gone every frame" : "no input");
    CountingApp* app = nullptr;
    WindowlessWindow window({}, [&](WindowContext&) {
      auto made = std::make_unique<CountingApp>();
      made->pointer_gone_every_frame = pointer_gone;
      app = made.get();
      return made;
    });
    window.run_until_idle(50);
    const int settled = app->frames;
    EXPECT_LT(settled, 5);  // the first frames measure the layout, then nothing is asked for
    EXPECT_EQ(window.run_until_idle(50), 0u);
    window.context().repaint_handle().request_repaint();
    EXPECT_EQ(window.run_until_idle(50), 1u);
  }
}

}  // namespace
}  // namespace velkor

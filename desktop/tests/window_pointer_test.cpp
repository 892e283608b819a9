// The program's window used with a mouse, as a person does: real pointer events sent through an X
// server of the test's own (Xvfb and xdotool), each button held 20, 150 or 400 ms, on the controls
// a mouse user needs. Every click is checked through the state snapshot. Skips where Xvfb or
// xdotool is missing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app_test_support.h"
#include "launcher.h"
#include "main_app.h"
#include "main_window.h"
#include "state_snapshot.h"
#include "test_support.h"
#include "window_context.h"
#include "window_toolkit.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

using namespace std::chrono_literals;
namespace json = tq::json;

bool on_path(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
    if (::access((std::string(dir) + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// An X server of this test alone, so that no other test's window lies under the pointer.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    for (int n = 400 + static_cast<int>(::getpid() % 200); n < 1000 && pid_ == 0; ++n) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string display = ":" + std::to_string(n);
      std::vector<std::string> args{"/usr/bin/Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
      posix_spawn_file_actions_destroy(&actions);
      if (!spawned) return;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(50ms);
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) != 0 || !std::filesystem::exists(socket)) continue;  // taken: the next
      pid_ = pid;
      display_ = display;
    }
  }
  ~PrivateDisplay() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return display_; }
  bool ok() const { return pid_ != 0; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// The program's application, with the state snapshot of each frame kept for the test's thread.
class Observed : public WindowApp {
 public:
  explicit Observed(std::unique_ptr<WindowApp> inner) : inner_(std::move(inner)) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    inner_->update(context, frame);
    std::lock_guard lock(mutex);
    previous = std::move(snapshot);
    snapshot = app_state_snapshot(static_cast<MainAppWindow&>(*inner_).app, context);
    ++frames;
    if (close) frame.close_requested = true;
    changed.notify_all();
  }
  void raw_input_hook(WindowContext& context, RawInput& input) override { inner_->raw_input_hook(context, input); }

  std::mutex mutex;
  std::condition_variable changed;
  json::Value snapshot, previous;  // of this frame and the one before
  std::uint64_t frames = 0;
  bool close = false;

 private:
  std::unique_ptr<WindowApp> inner_;
};

const json::Value* member(const json::Value& v, std::string_view key) { return v.get(key); }

std::optional<std::string> text_at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* at = &v;
  for (std::string_view key : path) {
    at = member(*at, key);
    if (!at) return std::nullopt;
  }
  if (const std::string* s = at->as_string()) return *s;
  if (at->is_null()) return std::nullopt;
  return json::write(*at);
}

// The test's side: waits on the snapshot and clicks through xdotool.
class Driver {
 public:
  Driver(Observed& app, std::string display, RepaintHandle repaint)
      : app_(app), display_(std::move(display)), repaint_(std::move(repaint)) {}

  // Waits up to `limit` for `ready` to hold on a snapshot; returns that snapshot.
  std::optional<json::Value> wait_for(const std::function<bool(const json::Value&)>& ready,
                                      std::chrono::seconds limit = 60s) {
    std::unique_lock lock(app_.mutex);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready(app_.snapshot)) {
      if (app_.changed.wait_until(lock, deadline) == std::cv_status::timeout && !ready(app_.snapshot)) return std::nullopt;
    }
    return app_.snapshot;
  }

  // The centre of a region, in screen pixels, once it has stopped moving (a card that measures
  // its content, a panel that slides).
  std::optional<std::pair<int, int>> centre(const std::string& region) {
    auto rect_in = [&](const json::Value& s) { return member(s, "rects") ? member(*member(s, "rects"), region) : nullptr; };
    std::optional<json::Value> rect;
    for (int tries = 0; tries < 100 && !rect; ++tries) {
      std::uint64_t seen = 0;
      {
        std::lock_guard lock(app_.mutex);
        seen = app_.frames;
        const json::Value* now = rect_in(app_.snapshot);
        const json::Value* before = rect_in(app_.previous);
        if (now && before && *now == *before) rect = *now;
      }
      // Another frame, to see whether it has settled.
      repaint_.request_repaint();
      wait_for([&](const json::Value&) { return app_.frames > seen; }, 1s);
    }
    const json::Array* r = rect ? rect->as_array() : nullptr;
    if (!r || r->size() != 4) return std::nullopt;
    auto at = [&](std::size_t i) { return (*r)[i].to_f64().value_or(0); };
    return std::make_pair(static_cast<int>(at(0) + at(2) / 2), static_cast<int>(at(1) + at(3) / 2));
  }

  // Moves onto `region`, then presses and holds the button for `hold_ms` before releasing it.
  bool click(const std::string& region, int hold_ms) {
    const auto at = centre(region);
    if (!at) return false;
    return click_at(at->first, at->second, hold_ms);
  }
  bool click_at(int x, int y, int hold_ms) {
    // A first move away, so that the move onto the control is one the window sees.
    const testing::ChildResult run = testing::run_child(
        "/usr/bin/xdotool",
        {"mousemove", std::to_string(x + 3), std::to_string(y + 3), "sleep", "0.05", "mousemove", std::to_string(x),
         std::to_string(y), "sleep", "0.1", "mousedown", "1", "sleep", std::to_string(hold_ms / 1000.0), "mouseup", "1"},
        {{"DISPLAY", display_}});
    return run.exit_code == 0;
  }

 private:
  Observed& app_;
  std::string display_;
  RepaintHandle repaint_;
};

struct Check {
  std::string what;
  std::function<bool(Driver&)> act;
  std::function<bool(const json::Value&)> done;
};

bool is(const json::Value& s, std::initializer_list<std::string_view> path, std::string_view want) {
  const auto text = text_at(s, path);
  return text && *text == want;
}
bool has_region(const json::Value& s, std::string_view region) {
  return member(s, "rects") && member(*member(s, "rects"), region);
}

bool present(const json::Value& s, std::string_view key) { return member(s, key) && !member(s, key)->is_null(); }

// The controls a mouse user needs, in an order where each leaves the window ready for the next.
// What a click did is read from the record ("about", "theme", "navigation", "view", "enlarged");
// where to click, from the regions of the last frame.
std::vector<Check> checks(int hold) {
  auto press = [hold](std::string region) { return [hold, region](Driver& d) { return d.click(region, hold); }; };
  return {
      {"About opens the About box", press("about_button"), [](const json::Value& s) { return present(s, "about"); }},
      {"a click on the backdrop closes it", [hold](Driver& d) { return d.click_at(20, 400, hold); },
       [](const json::Value& s) { return !present(s, "about"); }},
      {"the theme button switches the theme", press("theme_button"), [](const json::Value& s) { return is(s, {"window", "theme"}, "dark"); }},
      {"a capability row of the model page opens it", press("capability:sphere_conduction"),
       [](const json::Value& s) { return is(s, {"view"}, "capability") && has_region(s, "figure:1"); }},
      {"a figure enlarges", press("figure:1"), [](const json::Value& s) { return is(s, {"enlarged", "index"}, "1"); }},
      {"Next pages the enlarged figure", press("next_button"), [](const json::Value& s) { return is(s, {"enlarged", "index"}, "2"); }},
      {"a click on its backdrop closes it", [hold](Driver& d) { return d.click_at(20, 400, hold); },
       [](const json::Value& s) { return !present(s, "enlarged"); }},
      {"VELKOR goes back to the model page", press("home_button"), [](const json::Value& s) { return is(s, {"view"}, "model"); }},
      {"the navigation button hides the panel", press("nav_button"), [](const json::Value& s) { return is(s, {"navigation", "shown"}, "false"); }},
      {"and shows it again", press("nav_button"), [](const json::Value& s) { return is(s, {"navigation", "shown"}, "true"); }},
  };
}

void run_checks(int hold) {
  PrivateDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X server could be started";
  ::setenv("DISPLAY", display.name().c_str(), 1);
  const auto folder = testing::clean_data_folder();
  LaunchOptions options;
  options.renderer = "glow";
  options.size = std::make_pair(1280.0f, 800.0f);
  Observed* observed = nullptr;
  std::vector<std::string> failures;
  std::thread driver_thread;
  PlatformToolkit toolkit;
  const auto error = run_window(options, toolkit, [&](WindowContext& context, LaunchOptions captured, RendererKind kind) -> std::unique_ptr<WindowApp> {
    auto app = std::make_unique<Observed>(create_main_window_app(context, std::move(captured), kind));
    observed = app.get();
    driver_thread = std::thread([&failures, observed, &display, hold, repaint = context.repaint_handle()] {
      Driver driver(*observed, display.name(), repaint);
      for (const Check& check : checks(hold)) {
        if (!driver.wait_for([observed](const json::Value& s) { return observed->frames > 5 && is(s, {"idle"}, "true"); })) failures.push_back(check.what + ": the window never settled");
        if (!check.act(driver)) {
          failures.push_back(check.what + ": the control was not on screen");
          break;
        }
        if (!driver.wait_for(check.done, 60s)) failures.push_back(check.what + ": nothing happened");
      }
      {
        std::lock_guard lock(observed->mutex);
        observed->close = true;
      }
      // The window closes in its next frame; this wakes it for one.
      repaint.request_repaint();
    });
    return app;
  });
  if (driver_thread.joinable()) driver_thread.join();
  ASSERT_FALSE(error) << *error;
  for (const std::string& failure : failures) ADD_FAILURE() << "held " << hold << " ms: " << failure;
}

class WindowPointer : public ::testing::TestWithParam<int> {};

TEST_P(WindowPointer, EveryControlAnswersAClickHeldThatLong) {
  if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  run_checks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Holds, WindowPointer, ::testing::Values(20, 150, 400));

}  // namespace
}  // namespace velkor

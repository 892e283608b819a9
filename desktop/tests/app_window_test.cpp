// The program's window on the OpenGL renderer: opening a capability from the command line logs
// the renderer, computes the capability and turns its figures into textures. Needs a display
// (xvfb-run) and skips without one.
#include <cstdlib>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "launcher.h"
#include "main_app.h"
#include "test_support.h"
#include "window_context.h"
#include "window_toolkit.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

// The program's application, closed once its first answer has arrived with every figure drawn.
class ClosingOnAnswer : public WindowApp {
 public:
  ClosingOnAnswer(std::unique_ptr<MainAppWindow> inner, bool* figures_ready) : inner_(std::move(inner)), ready_(figures_ready) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    inner_->update(context, frame);
    const CapabilityPage* page = capability_page(inner_->app);
    ++frames_;
    if (page && page->answer) {
      *ready_ = page->answer->solved && !page->figures.empty();
      for (const FigureSlot& slot : page->figures)
        *ready_ = *ready_ && slot.panel.texture && slot.panel.texture->valid() && slot.panel.texture->size().x == 1040;
      frame.close_requested = true;
    }
    // A worker that never answers must not keep the test open for ever.
    if (frames_ > 100000) frame.close_requested = true;
  }
  void raw_input_hook(WindowContext& context, RawInput& input) override { inner_->raw_input_hook(context, input); }

 private:
  std::unique_ptr<MainAppWindow> inner_;
  bool* ready_;
  int frames_ = 0;
};

TEST(AppWindow, OpenedCapabilityIsComputedWithFigureTextures) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const auto folder = testing::clean_data_folder();
  LaunchOptions options;
  options.open = "thermofluids/lmtd";
  options.renderer = "glow";
  bool figures_ready = false;
  PlatformToolkit toolkit;
  const auto error = run_window(options, toolkit, [&](WindowContext& context, LaunchOptions captured, RendererKind kind) -> std::unique_ptr<WindowApp> {
    return std::make_unique<ClosingOnAnswer>(create_main_app(context, std::move(captured), kind), &figures_ready);
  });
  ASSERT_FALSE(error) << *error;
  EXPECT_TRUE(figures_ready);
  const auto log = testing::log_messages(folder);
  EXPECT_NE(std::find(log.begin(), log.end(), "window open (renderer glow)"), log.end());
}

TEST(AppWindow, CrashTestVariable) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  testing::TempDir data;
  const std::map<std::string, std::optional<std::string>> env = {{"LOCALAPPDATA", data.path().string()},
                                                                 {"VELKOR_CRASH_TEST", "panic"}};
  const testing::ChildResult run = testing::run_child(testing::program_path(), {"--renderer", "glow"}, env);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_NE(run.err.find("crash test (VELKOR_CRASH_TEST=panic)"), std::string::npos) << run.err;
  const auto log = testing::log_messages(data.path() / "VELKOR");
  EXPECT_NE(std::find(log.begin(), log.end(), "window open (renderer glow)"), log.end());
}

}  // namespace
}  // namespace velkor

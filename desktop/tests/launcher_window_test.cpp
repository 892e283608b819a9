// The window toolkit of this platform: the renderer that cannot start here, and the OpenGL window
// itself, alone and through the launcher. The window tests need a display (xvfb-run) and skip
// without one.
#include <cstdlib>

#include <imgui.h>

#include <gtest/gtest.h>

#include "launcher.h"
#include "window_context.h"
#include "test_support.h"
#include "window_toolkit.h"

// Mesa's driver leaks a few blocks and is unloaded when the window system shuts down, so the leak
// checker of a sanitizer build could neither name nor suppress them.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

using K = RendererKind;

// An application that counts its frames and closes the window after a few.
class ClosingApp : public WindowApp {
 public:
  explicit ClosingApp(int* frames) : frames_(frames) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    // Frames come only when asked for.
    context.request_repaint();
    ImGui::Begin("probe");
    ImGui::Text("frame %d", *frames_);
    ImGui::End();
    if (++*frames_ >= 3) frame.close_requested = true;
  }

 private:
  int* frames_;
};

class PlatformWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::clean_data_folder();
    ::unsetenv("VELKOR_RENDERER");
    set_current_renderer(K::None);
  }
  std::filesystem::path folder;
};

class ScopedDisplay {
 public:
  explicit ScopedDisplay(const char* value) {
    if (const char* old = std::getenv("DISPLAY")) saved_ = old;
    if (value) ::setenv("DISPLAY", value, 1);
    else ::unsetenv("DISPLAY");
  }
  ~ScopedDisplay() {
    if (saved_) ::setenv("DISPLAY", saved_->c_str(), 1);
    else ::unsetenv("DISPLAY");
  }

 private:
  std::optional<std::string> saved_;
};

AppCreator closing_app(int* frames, ImGuiContext** seen) {
  return [frames, seen](WindowContext& context) -> std::unique_ptr<WindowApp> {
    *seen = context.gui;
    return std::make_unique<ClosingApp>(frames);
  };
}

TEST_F(PlatformWindow, RenderersThatCannotStartHere) {
  PlatformToolkit platform;
  int frames = 0;
  ImGuiContext* seen = nullptr;
  EXPECT_EQ(platform.run("VELKOR", window_settings({}, K::Dx12), closing_app(&frames, &seen)),
            "Direct3D 12 is not available on this system");
  // Direct3D 12 never exists here, so its error never explains a failed launch.
  EXPECT_FALSE(platform.has_renderer(K::Dx12));
  for (K kind : {K::Vulkan, K::Gl, K::Glow}) EXPECT_TRUE(platform.has_renderer(kind));

  // Without a display the window fails cleanly, and again on a second try.
  ScopedDisplay none(nullptr);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto error = platform.run("VELKOR", window_settings({}, K::Glow), closing_app(&frames, &seen));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("DISPLAY"), std::string::npos) << *error;
  }
  EXPECT_EQ(frames, 0);
}

TEST_F(PlatformWindow, OpenGlWindowOpensAndCloses) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  {
    ScopedDisplay none(nullptr);
    int frames = 0;
    ImGuiContext* seen = nullptr;
    ASSERT_TRUE(run_glow_window("VELKOR", window_settings({}, K::Glow), closing_app(&frames, &seen)).has_value());
    EXPECT_EQ(frames, 0);
  }
  // After a failed try the window opens in the same process, and can open again.
  for (int run = 0; run < 2; ++run) {
    int frames = 0;
    ImGuiContext* seen = nullptr;
    EXPECT_EQ(run_glow_window("VELKOR", window_settings({}, K::Glow), closing_app(&frames, &seen)), std::nullopt);
    EXPECT_EQ(frames, 3);
    EXPECT_NE(seen, nullptr);
  }
}

TEST_F(PlatformWindow, LaunchOpensTheFirstRendererThatStarts) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  PlatformToolkit platform;
  int frames = 0;
  EXPECT_EQ(run_window({}, platform,
                       [&frames](WindowContext&, LaunchOptions, K) -> std::unique_ptr<WindowApp> {
                         return std::make_unique<ClosingApp>(&frames);
                       }),
            std::nullopt);
  const auto messages = testing::log_messages(folder);
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], "start VELKOR Thermofluids 1.5.0; renderers to try: dx12, vulkan, glow");
  EXPECT_EQ(messages[1], "renderer dx12 did not start: Direct3D 12 is not available on this system");
  // Vulkan opens where the system has a Vulkan driver (lavapipe under Xvfb); otherwise OpenGL.
  if (messages.size() == 3) {
    EXPECT_EQ(messages[2], "closed normally (renderer vulkan)");
    EXPECT_EQ(current_renderer(), K::Vulkan);
  } else {
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_TRUE(messages[2].starts_with("renderer vulkan did not start: "));
    EXPECT_EQ(messages[3], "closed normally (renderer glow)");
    EXPECT_EQ(current_renderer(), K::Glow);
  }
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace velkor

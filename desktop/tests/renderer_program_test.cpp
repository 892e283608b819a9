// The program itself on each renderer: a screenshot run with --renderer vulkan, gl and glow ends
// with 0, logs the renderer that opened the window, and the three pictures show the same page;
// without a choice the log shows the order tried and the renderer that opened. Needs a display
// (xvfb-run) and skips without one.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "picture_png.h"
#include "test_support.h"

namespace velkor {
namespace {

using testing::Png;
using testing::read_png;

bool has_display() { return std::getenv("DISPLAY") != nullptr; }

// The share of pixels whose colour channels all lie within `tolerance` of the other picture's.
double share_alike(const Png& a, const Png& b, int tolerance) {
  std::size_t alike = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    bool near = true;
    for (int shift : {0, 8, 16})
      near = near && std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF)) <=
                         tolerance;
    alike += near ? 1 : 0;
  }
  return a.pixels.empty() ? 0 : static_cast<double>(alike) / static_cast<double>(a.pixels.size());
}

bool logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(RendererProgram, ScreenshotsOfEveryRendererShowTheSamePage) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  testing::TempDir dir;
  std::map<std::string, Png> shots;
  for (const std::string name : {"vulkan", "gl", "glow"}) {
    SCOPED_TRACE(name);
    const auto data = dir.path() / name;
    const auto shot = dir.path() / (name + ".png");
    const testing::ChildResult run = testing::run_child(
        testing::program_path(), {"--renderer", name, "--open", "thermofluids/lmtd", "--screenshot", shot.string()},
        {{"LOCALAPPDATA", data.string()}, {"VELKOR_RENDERER", std::nullopt}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const auto log = testing::log_messages(data / "VELKOR");
    EXPECT_TRUE(logged(log, "window open (renderer " + name + ")"));
    EXPECT_TRUE(logged(log, "closed normally (renderer " + name + ")"));
    auto png = read_png(shot);
    ASSERT_TRUE(png.has_value());
    if (const char* keep = std::getenv("VELKOR_KEEP_SHOTS"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    shots[name] = std::move(*png);
  }
  const Png& glow = shots["glow"];
  EXPECT_EQ(glow.width, 1320);
  EXPECT_EQ(glow.height, 860);
  for (const std::string name : {"vulkan", "gl"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(shots[name].width, glow.width);
    ASSERT_EQ(shots[name].height, glow.height);
    EXPECT_GT(share_alike(shots[name], glow, 8), 0.97);
  }
}

TEST(RendererProgram, WithoutAChoiceTheLogShowsTheOrderTried) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  testing::TempDir dir;
  const auto shot = dir.path() / "default.png";
  const testing::ChildResult run =
      testing::run_child(testing::program_path(), {"--screenshot", shot.string()},
                         {{"LOCALAPPDATA", dir.path().string()}, {"VELKOR_RENDERER", std::nullopt}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto log = testing::log_messages(dir.path() / "VELKOR");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "start VELKOR Thermofluids 1.5.0; renderers to try: dx12, vulkan, glow");
  EXPECT_TRUE(logged(log, "renderer dx12 did not start: Direct3D 12 is not available on this system"));
  // Vulkan where the system has a driver for it (lavapipe under Xvfb), else OpenGL.
  const bool vulkan = logged(log, "window open (renderer vulkan)");
  EXPECT_TRUE(vulkan || logged(log, "window open (renderer glow)"));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace velkor

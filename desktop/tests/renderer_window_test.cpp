// Every renderer of this platform paints the same window: text, shapes and textures (switched
// within one draw list), screenshots before and after a resize and a zoom (the fonts baked
// again), textures replaced and released,
// and a start failure that leaves the process able to open the next renderer. Needs a display
// (xvfb-run) and skips without one.
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "launcher.h"
#include "picture_png.h"
#include "test_support.h"
#include "window_context.h"
#include "window_toolkit.h"

// Mesa's drivers leak a few blocks and are unloaded when the window system shuts down, so the
// leak checker of a sanitizer build could neither name nor suppress them.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

using K = RendererKind;

constexpr K kRenderers[] = {K::Vulkan, K::Gl, K::Glow};

bool has_display() { return std::getenv("DISPLAY") != nullptr; }

WindowSettings settings_for(K kind) {
  WindowSettings settings;
  settings.title = "renderer test";
  settings.app_id = "velkor-renderer-test";
  settings.inner_size = {480, 360};
  settings.min_inner_size = {200, 150};
  settings.renderer = kind;
  return settings;
}

RgbaImage solid(std::uint32_t size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  RgbaImage image{size, size, {}};
  for (std::uint32_t i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

RgbaImage gradient() {
  RgbaImage image{64, 64, {}};
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; ++x)
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128, 255});
  return image;
}

struct Shots {
  std::shared_ptr<const Picture> first, resized, zoomed;
  std::size_t live_at_end = 99;
};

// Draws text, a gradient texture, more text, a solid texture and a filled rectangle; takes a
// picture, another after a resize and a third after a zoom (which bakes the fonts again), then
// swaps a texture's image, drops the textures and closes.
class PaintingApp : public WindowApp {
 public:
  explicit PaintingApp(Shots& shots) : shots_(shots) {}

  void update(WindowContext& context, WindowFrame& frame) override {
    if (frame.number == 0) {
      gradient_ = context.load_texture("gradient", gradient());
      magenta_ = context.load_texture("magenta", solid(16, 255, 0, 255));
    }
    draw();
    context.request_repaint();
    const auto picture = context.screenshot();
    const float width = context.screen_rect().width();
    switch (step_) {
      case 0: if (frame.number >= 2) shoot(context); break;
      case 1:
        if (!picture) break;
        shots_.first = picture;
        context.send_viewport_command(SetInnerSize{400, 300});
        ++step_;
        break;
      case 2: if (width < 401) shoot(context); break;
      case 3:
        if (!picture) break;
        shots_.resized = picture;
        context.set_zoom_factor(2);
        ++step_;
        break;
      case 4: if (width < 201 && !context.fonts_outdated()) shoot(context); break;
      case 5:
        if (!picture) break;
        shots_.zoomed = picture;
        // The new image shows from the next frame; the old texture goes after this one.
        magenta_ = context.load_texture("magenta", solid(8, 0, 0, 255));
        gradient_ = {};
        magenta_ = {};
        ++step_;
        break;
      default:
        // The images are still drawn with their released ids: no renderer may touch freed memory.
        if (++frames_after_ > 2) {
          shots_.live_at_end = context.textures().live_count();
          frame.close_requested = true;
        }
    }
    if (frame.number > 2000) frame.close_requested = true;  // never hangs the suite
  }

 private:
  void shoot(WindowContext& context) {
    context.send_viewport_command(TakeScreenshot{});
    ++step_;
  }

  void draw() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("paint", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Heat flux through a plane wall");
    ImGui::SetCursorPos(ImVec2(20, 40));
    ImGui::Image(gradient_.id(), ImVec2(128, 128));
    ImGui::SetCursorPos(ImVec2(20, 180));
    ImGui::TextUnformatted("after the gradient");
    ImGui::SetCursorPos(ImVec2(200, 40));
    ImGui::Image(magenta_.id(), ImVec2(64, 64));
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(300, 40), ImVec2(360, 100), IM_COL32(0, 200, 0, 255));
    ImGui::End();
  }

  Shots& shots_;
  TextureHandle gradient_, magenta_;
  int step_ = 0;
  int frames_after_ = 0;
};

std::uint8_t channel(std::uint32_t pixel, int index) { return static_cast<std::uint8_t>(pixel >> (8 * index)); }

// The pixel at (x, y) is (r, g, b) within tolerance.
::testing::AssertionResult pixel_near(const Picture& picture, std::uint32_t x, std::uint32_t y, int r, int g, int b,
                                      int tolerance = 6) {
  const std::uint32_t p = picture.rgba[static_cast<std::size_t>(y) * picture.width + x];
  const int got[3] = {channel(p, 0), channel(p, 1), channel(p, 2)};
  const int want[3] = {r, g, b};
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - want[c]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got[0] << "," << got[1] << ","
                                           << got[2] << ", expected " << r << "," << g << "," << b;
  if (channel(p, 3) != 255) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not opaque";
  return ::testing::AssertionSuccess();
}

// The share of pixels whose channels all lie within `tolerance` of the other picture's.
double share_alike(const Picture& a, const Picture& b, int tolerance) {
  std::size_t alike = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) {
    bool near = true;
    for (int c = 0; c < 3; ++c) near = near && std::abs(channel(a.rgba[i], c) - channel(b.rgba[i], c)) <= tolerance;
    alike += near ? 1 : 0;
  }
  return a.rgba.empty() ? 0 : static_cast<double>(alike) / static_cast<double>(a.rgba.size());
}

TEST(RendererWindow, EveryRendererPaintsTheSameWindow) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  PlatformToolkit toolkit;
  std::map<K, Shots> shots;
  for (K kind : kRenderers) {
    SCOPED_TRACE(std::string(renderer_short_name(kind)));
    Shots& s = shots[kind];
    const auto error = toolkit.run("renderer test", settings_for(kind),
                                   [&s](WindowContext&) { return std::make_unique<PaintingApp>(s); });
    ASSERT_EQ(error, std::nullopt) << *error;
    ASSERT_TRUE(s.first && s.resized && s.zoomed);
    EXPECT_EQ(s.live_at_end, 0u);
    const Picture& first = *s.first;
    ASSERT_EQ(first.width, 480u);
    ASSERT_EQ(first.height, 360u);
    EXPECT_EQ(s.resized->width, 400u);
    EXPECT_EQ(s.resized->height, 300u);
    // Texture pixels land where the image was drawn (each point is one pixel here): the gradient
    // near its top-left texel and near its middle, the solid texture, then the rectangle.
    EXPECT_TRUE(pixel_near(first, 22, 42, 4, 4, 128));
    EXPECT_TRUE(pixel_near(first, 84, 104, 128, 128, 128, 10));
    EXPECT_TRUE(pixel_near(first, 232, 72, 255, 0, 255));
    EXPECT_TRUE(pixel_near(first, 330, 70, 0, 200, 0));
    EXPECT_TRUE(pixel_near(*s.resized, 330, 70, 0, 200, 0));
    // At twice the zoom the gradient covers twice the pixels: point (30, 50) is texel (5, 5).
    ASSERT_EQ(s.zoomed->width, 400u);
    EXPECT_TRUE(pixel_near(*s.zoomed, 60, 100, 20, 20, 128, 10));
    testing::save_png(first, std::filesystem::path(VELKOR_BINARY_DIR) /
                                 ("renderer-window-" + std::string(renderer_short_name(kind)) + ".png"));
  }
  // Renderers differ only in how edges and text are rasterised.
  for (K kind : {K::Vulkan, K::Gl}) {
    SCOPED_TRACE(std::string(renderer_short_name(kind)));
    EXPECT_GT(share_alike(*shots[kind].first, *shots[K::Glow].first, 8), 0.97);
  }
}

// Pictures of windows larger than one block of read-back memory, and wider or taller than the
// Vulkan device draws into at once (16,384 pixels here): rectangles and a texture across every
// seam of the bands and tiles come out whole, where they were drawn.
struct Marker {
  float left, top, right, bottom;
};
constexpr Marker kMarkers[] = {
    {3900, 4150, 3990, 4250},     // across the second band of a 4000-wide window
    {16300, 1000, 16450, 1080},   // across the first tile's right and bottom edges
    {500, 16300, 600, 16450},     // across the first tile's bottom edge of a tall window
};
struct Size {
  float width, height;
};
constexpr Size kLargeSizes[] = {{4000, 4300}, {16500, 1100}, {640, 17000}};

class LargeWindowApp : public WindowApp {
 public:
  explicit LargeWindowApp(std::vector<std::shared_ptr<const Picture>>& shots) : shots_(shots) {}

  void update(WindowContext& context, WindowFrame& frame) override {
    if (frame.number == 0) magenta_ = context.load_texture("magenta", solid(16, 255, 0, 255));
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("large", nullptr, ImGuiWindowFlags_NoDecoration);
    for (const Marker& m : kMarkers)
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(m.left, m.top), ImVec2(m.right, m.bottom),
                                                IM_COL32(0, 200, 0, 255));
    ImGui::SetCursorPos(ImVec2(16400, 1030));
    ImGui::Image(magenta_.id(), ImVec2(32, 32));
    ImGui::End();
    context.request_repaint();
    if (frame.number > 2000 || shots_.size() == std::size(kLargeSizes)) {  // never hangs the suite
      magenta_ = {};
      frame.close_requested = true;
      return;
    }
    const Size wanted = kLargeSizes[shots_.size()];
    const Rect screen = context.screen_rect();
    if (auto picture = context.screenshot()) {
      shots_.push_back(picture);
      waiting_ = false;
      if (shots_.size() < std::size(kLargeSizes)) {
        const Size next = kLargeSizes[shots_.size()];
        context.send_viewport_command(SetInnerSize{next.width, next.height});
      }
    } else if (!waiting_ && frame.number >= 2 && screen.width() == wanted.width &&
               screen.height() == wanted.height) {
      context.send_viewport_command(TakeScreenshot{});
      waiting_ = true;
    }
  }

 private:
  std::vector<std::shared_ptr<const Picture>>& shots_;
  TextureHandle magenta_;
  bool waiting_ = false;
};

TEST(RendererWindow, PicturesOfWindowsLargerThanTheDeviceDrawsAtOnce) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  PlatformToolkit toolkit;
  std::vector<std::shared_ptr<const Picture>> shots;
  WindowSettings settings = settings_for(K::Vulkan);
  settings.inner_size = {kLargeSizes[0].width, kLargeSizes[0].height};
  const auto error = toolkit.run("renderer test", settings,
                                 [&shots](WindowContext&) { return std::make_unique<LargeWindowApp>(shots); });
  ASSERT_EQ(error, std::nullopt) << *error;
  ASSERT_EQ(shots.size(), std::size(kLargeSizes));
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("window " + std::to_string(i + 1));
    const Picture& picture = *shots[i];
    ASSERT_EQ(picture.width, static_cast<std::uint32_t>(kLargeSizes[i].width));
    ASSERT_EQ(picture.height, static_cast<std::uint32_t>(kLargeSizes[i].height));
    // Each marker's corners and the pixels on both sides of the seams it crosses.
    const Marker& m = kMarkers[i];
    const auto left = static_cast<std::uint32_t>(m.left), top = static_cast<std::uint32_t>(m.top);
    const auto right = static_cast<std::uint32_t>(m.right) - 1, bottom = static_cast<std::uint32_t>(m.bottom) - 1;
    for (std::uint32_t x : {left, right, (left + right) / 2})
      for (std::uint32_t y : {top, bottom, (top + bottom) / 2}) EXPECT_TRUE(pixel_near(picture, x, y, 0, 200, 0));
    const std::uint32_t seams[] = {4194, 1024, 16384};
    for (std::uint32_t y : {seams[i] - 1, seams[i]}) EXPECT_TRUE(pixel_near(picture, (left + right) / 2, y, 0, 200, 0));
    // Outside it the window's own colour, the same all over.
    const std::uint32_t inside = picture.rgba[std::size_t{picture.height / 2} * picture.width + picture.width / 2];
    for (std::uint32_t x : {left - 2, right + 2})
      EXPECT_TRUE(
          pixel_near(picture, x, (top + bottom) / 2, channel(inside, 0), channel(inside, 1), channel(inside, 2), 0));
  }
  const Picture& wide = *shots[1];
  for (std::uint32_t x : {16383u, 16384u})
    for (std::uint32_t y : {1023u, 1024u}) EXPECT_TRUE(pixel_near(wide, x, y, 0, 200, 0));
  EXPECT_TRUE(pixel_near(wide, 16416, 1046, 255, 0, 255));
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class ClosingApp : public WindowApp {
 public:
  explicit ClosingApp(int* frames) : frames_(frames) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    context.request_repaint();
    if (++*frames_ >= 3) frame.close_requested = true;
  }

 private:
  int* frames_;
};

TEST(RendererWindow, StartFailuresAreReasonsAndCanBeRepeated) {
  PlatformToolkit toolkit;
  int frames = 0;
  const auto app = [&frames](WindowContext&) { return std::make_unique<ClosingApp>(&frames); };
  ScopedEnv no_display("DISPLAY", nullptr);
  for (K kind : kRenderers)
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto error = toolkit.run("renderer test", settings_for(kind), app);
      ASSERT_TRUE(error.has_value());
      EXPECT_NE(error->find("DISPLAY"), std::string::npos) << *error;
    }
  EXPECT_EQ(frames, 0);
}

TEST(RendererWindow, VulkanWithoutDriverFallsThroughToTheNext) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  ScopedEnv no_renderer("VELKOR_RENDERER", nullptr);
  set_current_renderer(K::None);
  PlatformToolkit toolkit;
  int frames = 0;
  {
    // The Vulkan loader finds no driver at all.
    ScopedEnv no_driver("VK_ICD_FILENAMES", "/nonexistent/velkor-no-driver.json");
    ScopedEnv no_driver_new("VK_DRIVER_FILES", "/nonexistent/velkor-no-driver.json");
    LaunchOptions options;
    options.renderer = "vulkan";
    EXPECT_EQ(run_window(options, toolkit,
                         [&frames](WindowContext&, LaunchOptions, K) -> std::unique_ptr<WindowApp> {
                           return std::make_unique<ClosingApp>(&frames);
                         }),
              std::nullopt);
  }
  const auto messages = testing::log_messages(folder);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_TRUE(messages[1].starts_with("renderer vulkan did not start: ")) << messages[1];
  EXPECT_EQ(messages[2], "renderer dx12 did not start: Direct3D 12 is not available on this system");
  EXPECT_EQ(messages[3], "closed normally (renderer glow)");
  EXPECT_EQ(current_renderer(), K::Glow);
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace velkor

// What a windowless window offers the application besides input: named textures released after
// the frame that last drew them, the theme's two style records, zoom and pixels-per-point with
// fonts baked again, the clipboard, and viewport commands.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "theme.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor {
namespace {

class StepApp : public WindowApp {
 public:
  std::function<void(WindowContext&, WindowFrame&)> step;
  void update(WindowContext& context, WindowFrame& frame) override {
    if (step) step(context, frame);
  }
};

struct Window {
  StepApp* app = nullptr;
  WindowlessWindow window;
  explicit Window(float width = 800, float height = 600)
      : window(
            [&] {
              WindowSettings s;
              s.inner_size = {width, height};
              return s;
            }(),
            [this](WindowContext&) {
              auto made = std::make_unique<StepApp>();
              app = made.get();
              return made;
            }) {}
};

RgbaImage image(std::uint32_t w, std::uint32_t h) { return {w, h, std::vector<std::uint8_t>(w * h * 4, 200)}; }

TEST(ToolkitWindow, NamedTexturesAreReleasedAfterTheFrameThatDroppedThem) {
  Window w;
  NullTextureBackend& backend = w.window.texture_backend();
  TextureHandle first;
  std::size_t live_during_frame = 0;
  w.app->step = [&](WindowContext& context, WindowFrame&) {
    first = context.load_texture("fig-1-0-first", image(4, 2));
    // Loading again under the name replaces the image; handles follow it.
    TextureHandle again = context.load_texture("fig-1-0-first", image(8, 8));
    EXPECT_EQ(first.size().x, 8);
    EXPECT_EQ(again.id(), first.id());
    // Until the frame is rendered the replaced texture is still there.
    live_during_frame = backend.live();
    w.app->step = nullptr;
  };
  w.window.run_frame();
  EXPECT_EQ(live_during_frame, 2u);
  EXPECT_EQ(backend.live(), 1u);
  EXPECT_EQ(w.window.context().textures().live_count(), 1u);
  EXPECT_EQ(w.window.context().textures().find("fig-1-0-first").id(), first.id());

  // Dropping the last handle, even on another thread, releases the texture after the next frame.
  std::thread([h = std::move(first)]() mutable { h = TextureHandle(); }).join();
  EXPECT_EQ(backend.live(), 1u);
  w.window.run_frame();
  EXPECT_EQ(backend.live(), 0u);
  EXPECT_FALSE(w.window.context().textures().find("fig-1-0-first").valid());
  // An image without pixels gives an empty handle.
  EXPECT_FALSE(w.window.context().load_texture("empty", image(0, 0)).valid());
}

TEST(ToolkitWindow, ThemeSwitchesOneStyleRecordAndSpacingGoesIntoBoth) {
  Window w;
  WindowContext& context = w.window.context();
  EXPECT_EQ(context.theme_preference(), ThemePreference::system);
  EXPECT_FALSE(context.dark_mode());  // no system theme here: light
  const ImGuiStyle untouched_light = context.style_record(false).imgui;
  theme_visuals(context, true);
  EXPECT_EQ(context.theme_preference(), ThemePreference::dark);
  EXPECT_TRUE(context.dark_mode());
  // The light style keeps the toolkit's colours but already has the spacing.
  const ImGuiStyle& light = context.style_record(false).imgui;
  EXPECT_EQ(light.Colors[ImGuiCol_WindowBg].x, untouched_light.Colors[ImGuiCol_WindowBg].x);
  EXPECT_EQ(light.ItemSpacing.x, 8);
  EXPECT_EQ(context.style_record(true).imgui.ItemSpacing.x, 8);
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, to_imgui(theme_visuals_of(true).panel_fill).x);
  theme_visuals(context, false);
  const ImGuiStyle once = context.style_record(false).imgui;
  theme_visuals(context, true);
  theme_visuals(context, false);
  EXPECT_EQ(std::memcmp(&once, &context.style_record(false).imgui, sizeof(ImGuiStyle)), 0);
  EXPECT_FALSE(context.dark_mode());
}

TEST(ToolkitWindow, ZoomSetsPixelsPerPointAndBakesTheFontsAgain) {
  Window w(800, 600);
  WindowContext& context = w.window.context();
  w.window.run_until_idle();
  EXPECT_EQ(context.screen_rect().width(), 800);
  EXPECT_EQ(context.fonts().pixels_per_point(), 1);
  context.set_zoom_factor(2);
  w.window.run_until_idle();
  EXPECT_EQ(context.pixels_per_point(), 2);
  EXPECT_EQ(context.fonts().pixels_per_point(), 2);
  // The window keeps its pixels; there are fewer points in it.
  EXPECT_EQ(context.screen_rect().width(), 400);
  EXPECT_EQ(ImGui::GetIO().FontGlobalScale, 0.5f);
  // Out of range and non-numbers are refused or clamped to 0.5 to 4.
  context.set_zoom_factor(9);
  EXPECT_EQ(context.zoom_factor(), max_zoom_factor);
  context.set_zoom_factor(0.1f);
  EXPECT_EQ(context.zoom_factor(), min_zoom_factor);
  context.set_zoom_factor(std::nanf(""));
  EXPECT_EQ(context.zoom_factor(), min_zoom_factor);
}

TEST(ToolkitWindow, ASizeFirstDrawnIsBakedBeforeAnyPictureShowsIt) {
  Window w(640, 480);
  w.window.run_until_idle();
  std::vector<float> drawn;  // the baked size of the formula font, frame by frame
  std::size_t reply_frame = 0;
  w.app->step = [&](WindowContext& context, WindowFrame&) {
    drawn.push_back(context.fonts().font(FontFamily::math, 21)->FontSize);
    if (drawn.size() == 1) context.send_viewport_command(TakeScreenshot{});
    if (context.screenshot()) reply_frame = drawn.size();
  };
  w.window.context().request_repaint();
  w.window.run_until_idle();
  // The first frame lent the body font and was not shown; the picture is of the second, drawn
  // with the size baked, and reaches the third.
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], text_style(TextStyle::body).size);
  EXPECT_EQ(drawn[1], 21);
  EXPECT_EQ(reply_frame, 3u);
  EXPECT_FALSE(w.window.context().fonts_outdated());
}

// Fonts baked ahead are taken only when they are what the window would bake itself: in its own
// atlas, at its pixels-per-point. Taken, they are kept: installing again bakes nothing.
TEST(ToolkitWindow, FontsBakedAheadAreTakenOnlyAtTheWindowsScaleAndIntoItsAtlas) {
  const BakedSize formula{FontFamily::math, 21};
  struct Case {
    float baked_at;
    bool own_atlas;
    bool taken;
  };
  for (const Case& c : {Case{1, true, true}, Case{2, true, false}, Case{1, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.baked_at << (c.own_atlas ? " own atlas" : " other atlas"));
    ImGuiContext* gui = ImGui::CreateContext();
    NullTextureBackend textures;
    WindowContext context(gui, textures, 1);
    ImFontAtlas other;
    FontSet ahead = bake_window_fonts(c.own_atlas ? *gui->IO.Fonts : other, c.baked_at, std::span(&formula, 1));
    EXPECT_EQ(context.adopt_fonts(std::move(ahead)), c.taken);
    context.install_fonts();
    EXPECT_EQ(context.fonts().pixels_per_point(), 1);
    // Refused, the window baked only the body size and lends it to the formula size.
    EXPECT_EQ(context.fonts().font(FontFamily::math, 21)->FontSize == 21, c.taken);
    EXPECT_EQ(context.take_unsent_fonts(), true);
    EXPECT_EQ(gui->IO.FontDefault, text_style_font(context.fonts(), TextStyle::body));
    ImGui::DestroyContext(gui);
  }
}

TEST(ToolkitWindow, AFrameThatWouldPaintWhatIsShownIsNotPaintedUnlessAPictureIsAsked) {
  Window w(640, 480);
  w.window.run_until_idle();
  const WindowlessPlatform& platform = w.window.platform();
  std::string text = "one";
  bool shoot = false;
  w.app->step = [&](WindowContext& context, WindowFrame&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("text");
    ImGui::TextUnformatted(text.c_str());
    ImGui::End();
    if (shoot) context.send_viewport_command(TakeScreenshot{});
    shoot = false;
  };
  auto paints_of_one_frame = [&] {
    const std::uint64_t before = platform.paints();
    w.window.context().request_repaint();
    w.window.run_frame();
    return platform.paints() - before;
  };
  // A new window of the toolkit shows from its second frame.
  EXPECT_EQ(paints_of_one_frame(), 1u);
  EXPECT_EQ(paints_of_one_frame(), 1u);
  EXPECT_EQ(paints_of_one_frame(), 0u);  // the same text as on screen
  text = "two";
  EXPECT_EQ(paints_of_one_frame(), 1u);
  EXPECT_EQ(paints_of_one_frame(), 0u);
  shoot = true;
  EXPECT_EQ(paints_of_one_frame(), 1u);  // the picture is of a frame painted for it
  theme_visuals(w.window.context(), true);
  EXPECT_EQ(paints_of_one_frame(), 1u);  // another clear colour and other text colours
}

TEST(ToolkitWindow, ClipboardScreenshotsAndViewportCommands) {
  Window w(640, 480);
  std::shared_ptr<const Picture> picture;
  int frame_of_request = -1, frame_of_reply = -1;
  w.app->step = [&](WindowContext& context, WindowFrame& frame) {
    if (frame.number == 1) {
      context.copy_text("1.25 kPa");
      context.send_viewport_command(SetInnerSize{700, 500});
      context.send_viewport_command(TakeScreenshot{});
      frame_of_request = static_cast<int>(frame.number);
    }
    if (auto shot = context.screenshot()) {
      picture = shot;
      frame_of_reply = static_cast<int>(frame.number);
      context.send_viewport_command(CloseWindow{});
    }
  };
  w.window.context().request_repaint();
  w.window.run_until_idle();
  EXPECT_EQ(w.window.platform().clipboard(), "1.25 kPa");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(frame_of_reply, frame_of_request + 1);
  // The picture is of the frame that asked; the new size shows from the next frame on.
  EXPECT_EQ(picture->width, 640u);
  EXPECT_EQ(picture->height, 480u);
  EXPECT_TRUE(w.window.closed());
  EXPECT_EQ(w.window.context().screen_rect().width(), 700);
}

}  // namespace
}  // namespace velkor

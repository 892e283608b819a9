// The real OpenGL window under a display (xvfb-run): a screenshot requested by the application
// arrives in a later frame with the window's pixels and the text of every family; a request from
// another thread wakes the waiting window; textures load and are released. Skipped without a
// display.
#include <cairo.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

#include "glow_window.h"
#include "modal.h"
#include "panels.h"
#include "picture_png.h"
#include "rich_text.h"
#include "scroll_area.h"
#include "text_edit.h"
#include "text_layout.h"
#include "theme.h"
#include "widgets.h"
#include "window_context.h"

// Mesa's driver leaks a few blocks and is unloaded when the window system shuts down, so the leak
// checker of a sanitizer build could neither name nor suppress them.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

using namespace std::chrono_literals;

bool has_display() { return std::getenv("DISPLAY") != nullptr; }

WindowSettings glow_settings(float width, float height) {
  WindowSettings settings;
  settings.title = "toolkit test";
  settings.app_id = "velkor-toolkit-test";
  settings.inner_size = {width, height};
  settings.min_inner_size = {200, 150};
  settings.renderer = RendererKind::Glow;
  return settings;
}

// Draws a line of text in each family, a gradient texture, then asks for a screenshot and closes
// when the picture arrives.
struct PictureResults {
  std::shared_ptr<const Picture> picture;
  ImVec2 screen_pixels;
  int requested_at = -1, received_at = -1;
  std::size_t live_textures = 0;
};

class PictureApp : public WindowApp {
 public:
  explicit PictureApp(PictureResults& results) : r(results) {}
  PictureResults& r;
  TextureHandle gradient;

  void update(WindowContext& context, WindowFrame& frame) override {
    if (frame.number == 0) {
      install_fonts(context);
      theme_visuals(context, false);
      RgbaImage image{64, 64, {}};
      for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
          image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128, 255});
      gradient = context.load_texture("gradient", image);
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("families", nullptr, ImGuiWindowFlags_NoDecoration);
    const Color32 colours[] = {rgb_hex(0x19171f), rgb_hex(0xc8155a), rgb_hex(0x0f8055),
                               rgb_hex(0x2050c0), rgb_hex(0xb03528), rgb_hex(0x8050a0)};
    int i = 0;
    for (FontFamily family : all_font_families) {
      RichText line;
      line.sections = {{std::string(font_family_name(family)) + ": Heat flux q\xE2\x80\xB3 = h \xCE\xB1 \xE2\x88\x86T \xE2\x88\xAB\xE2\x88\x9A \xE2\x98\xB0\xE2\x98\xBE\xE2\x98\x80\xE2\x9C\x95\xE2\x96\xBE\xE2\x80\xB9\xE2\x80\xBA\xE2\x86\x91\xE2\x86\x93\xE2\x80\xA6\xC2\xB7\xE2\x80\xA2",
                        family, 22, colours[i % 6], family == FontFamily::proportional && false}};
      rich_label(context, line);
      ++i;
    }
    RichText italic = plain_text("sheared italics over an elided line that is far too long to fit", 18, colours[1]);
    italic.sections[0].italic = true;
    italic.overflow = TextOverflow::elide;
    rich_label(context, italic);
    if (gradient) ImGui::Image(gradient.id(), ImVec2(128, 128));
    ImGui::End();

    // Frames come only when asked for: ask until the screenshot request goes out.
    if (frame.number < 2) context.request_repaint();
    if (frame.number == 2) {
      context.send_viewport_command(TakeScreenshot{});
      r.requested_at = static_cast<int>(frame.number);
    }
    if (auto shot = context.screenshot()) {
      r.picture = shot;
      r.received_at = static_cast<int>(frame.number);
      r.screen_pixels = ImVec2(context.screen_rect().width() * context.pixels_per_point(),
                               context.screen_rect().height() * context.pixels_per_point());
      r.live_textures = context.textures().live_count();
      frame.close_requested = true;
    }
  }
};

TEST(ToolkitGlow, AScreenshotArrivesInALaterFrameWithTheWindowsPixels) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  PictureResults results;
  PictureResults* app = &results;
  const auto error = run_glow_window("toolkit test", glow_settings(900, 600), [&](WindowContext&) {
    return std::make_unique<PictureApp>(results);
  }, {LoopLimits{200}});
  ASSERT_EQ(error, std::nullopt);
  ASSERT_NE(app->picture, nullptr) << "no screenshot arrived";
  EXPECT_GT(app->received_at, app->requested_at);
  const Picture& picture = *app->picture;
  EXPECT_EQ(picture.width, static_cast<std::uint32_t>(app->screen_pixels.x));
  EXPECT_EQ(picture.height, static_cast<std::uint32_t>(app->screen_pixels.y));
  EXPECT_EQ(picture.width, 900u);
  EXPECT_EQ(picture.height, 600u);
  ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height);
  std::set<std::uint32_t> colours(picture.rgba.begin(), picture.rgba.end());
  EXPECT_GT(colours.size(), 300u);
  // Each family's line has ink in its own rows: count the rows that differ from the background.
  const std::uint32_t background = picture.rgba[picture.width * (picture.height - 1) + picture.width - 1];
  int inked_rows = 0;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    bool ink = false;
    for (std::uint32_t x = 0; x < picture.width && !ink; ++x) ink = picture.rgba[y * picture.width + x] != background;
    inked_rows += ink;
  }
  EXPECT_GT(inked_rows, 6 * 14);
  EXPECT_EQ(app->live_textures, 1u);
  const std::string path = std::string(VELKOR_BINARY_DIR) + "/toolkit_glow_screenshot.png";
  testing::save_png(picture, path);
  std::cout << "screenshot: " << path << " (" << colours.size() << " colours)" << std::endl;
}

// Waits with nothing to do until another thread asks for a frame; times idle frames on the way.
struct IdleCounts {
  std::atomic<int> frames{0};
  std::atomic<std::int64_t> last_update_ns{0};  // steady clock, when the last update began
  std::chrono::nanoseconds wake_total{0};
  std::atomic<int> close_after{-1};
  std::chrono::nanoseconds idle_total{0};
  int idle_frames = 0;
};

class IdleApp : public WindowApp {
 public:
  explicit IdleApp(IdleCounts& counts)
      : frames(counts.frames), close_after(counts.close_after), last_update_ns(counts.last_update_ns) {}
  std::atomic<int>& frames;
  std::atomic<int>& close_after;
  std::atomic<std::int64_t>& last_update_ns;

  void update(WindowContext& context, WindowFrame&) override {
    last_update_ns = SteadyClock::now().time_since_epoch().count();
    ImGui::Begin("idle");
    ImGui::Text("frame %d", frames.load());
    ImGui::End();
    const int n = frames.fetch_add(1) + 1;
    if (close_after >= 0 && n > close_after) context.send_viewport_command(CloseWindow{});
  }
};

TEST(ToolkitGlow, ARequestFromAnotherThreadWakesTheWaitingWindow) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  IdleCounts counts;
  IdleCounts* app = &counts;
  RepaintHandle handle;
  std::atomic<bool> done{false};
  std::atomic<int> settled{0};
  std::thread worker;
  const auto error = run_glow_window("toolkit test", glow_settings(400, 300), [&](WindowContext& context) {
    auto made = std::make_unique<IdleApp>(counts);
    handle = context.repaint_handle();
    worker = std::thread([&, h = handle] {
      // Let the window settle into its wait, then time a few frames that only a request starts.
      while (app->frames < 2 && !done) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(300ms);
      settled = app->frames.load();
      for (int i = 0; i < 20 && !done; ++i) {
        const int before = app->frames;
        const auto t0 = SteadyClock::now();
        h.request_repaint();
        while (app->frames == before && !done) std::this_thread::sleep_for(100us);
        app->idle_total += SteadyClock::now() - t0;
        app->wake_total += SteadyClock::time_point(SteadyClock::duration(app->last_update_ns.load())) - t0;
        ++app->idle_frames;
      }
      std::cout << "idle frames after settling at " << settled << ": " << app->idle_frames << ", mean "
                << std::chrono::duration<double, std::milli>(app->idle_total).count() / std::max(1, app->idle_frames)
                << " ms from request to frame, "
                << std::chrono::duration<double, std::milli>(app->wake_total).count() / std::max(1, app->idle_frames)
                << " ms from request to the update" << std::endl;
      app->close_after = app->frames.load();
      h.request_repaint();
    });
    return made;
  }, {LoopLimits{500}});
  done = true;
  if (worker.joinable()) worker.join();
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(app->idle_frames, 20);
  // Once the window has settled (the window system may add a frame or two while it maps the
  // window), every frame came from a request: 20 timed and 1 to close.
  EXPECT_LE(app->frames.load(), settled.load() + 20 + 2);
}

// A focused text field, an open combo list, a modal card or a scroll area with a tall block, in one theme at one scale; the
// picture of the settled window is taken, then the window closes.
enum class Scene { field, list, card, scroll };

struct ThemedShot {
  bool dark = false;
  float zoom = 1;
  Scene scene = Scene::field;
};

struct ThemedResults {
  std::shared_ptr<const Picture> picture;
  Rect field, combo, card, scroll;  // points
};

class ThemedApp : public WindowApp {
 public:
  ThemedApp(ThemedShot shot, ThemedResults& results) : shot_(shot), r(results) {}

  void update(WindowContext& context, WindowFrame& frame) override {
    if (frame.number == 0) {
      install_fonts(context);
      theme_visuals(context, shot_.dark);
      context.set_zoom_factor(shot_.zoom);
      // Automated runs keep the cursor still, so the picture never catches it hidden.
      context.gui->IO.ConfigInputTextCursorBlink = false;
    }
    FrameStyle page;
    page.fill = theme_visuals_of(shot_.dark).panel_fill;
    page.inner = Margin::same(40);
    central_panel(context, page, [&](Ui& ui) {
      TextEditOptions options;
      options.request_focus = frame.number < 4;
      options.desired_width = 300;
      r.field = text_edit_singleline(ui, text_, options).rect;
      const Response combo = combo_box(ui, "units", "kPa", 200, [](Ui& list) {
        for (const char* unit : {"Pa", "kPa", "MPa", "bar"}) selectable(list, unit, false);
      });
      r.combo = combo.rect;
      if (shot_.scene == Scene::list && frame.number == 2)
        ImGui::OpenPopupEx(ImHashStr("popup", 0, combo.id));
      if (shot_.scene != Scene::scroll) return;
      ScrollAreaOptions area;
      area.max_height = 100;
      r.scroll = vertical_scroll_area(ui, area, [&](Ui& inner) {
        const Rect block = allocate(inner, ImVec2(200, 400));
        paint_rect(ImGui::GetWindowDrawList(), block, {}, theme_colors(shot_.dark).accent);
      }).rect;
    });
    if (shot_.scene == Scene::card) {
      ModalOptions options;
      options.backdrop = black_alpha(0);
      options.frame.fill = theme_visuals_of(shot_.dark).window_fill;
      options.frame.inner = Margin::same(24);
      options.frame.rounding = Rounding::same(16);
      options.content_width = 260;
      r.card = modal(context, "card", options, [](Ui& ui) { label(ui, "A card over the window"); }).rect;
    }
    if (frame.number < 8) context.request_repaint();
    if (frame.number == 8) context.send_viewport_command(TakeScreenshot{});
    if (auto picture = context.screenshot()) {
      r.picture = picture;
      frame.close_requested = true;
    }
  }

 private:
  ThemedShot shot_;
  ThemedResults& r;
  std::string text_ = "abc";
};

std::uint32_t pixel_word(Color32 c) { return c.r | c.g << 8 | c.b << 16; }

// The colour of the picture at a point, without alpha.
std::uint32_t at(const Picture& picture, float zoom, ImVec2 point) {
  const auto x = static_cast<std::uint32_t>(point.x * zoom), y = static_cast<std::uint32_t>(point.y * zoom);
  return picture.rgba[y * picture.width + x] & 0xFFFFFFu;
}

int luminance(std::uint32_t p) { return static_cast<int>((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)); }

constexpr const char* scene_names[] = {"_field", "_list", "_card", "_scroll"};

ThemedResults shoot_themed(ThemedShot shot) {
  ThemedResults results;
  const auto error = run_glow_window("toolkit test", glow_settings(640, 480), [&](WindowContext&) {
    return std::make_unique<ThemedApp>(shot, results);
  }, {LoopLimits{100}});
  EXPECT_EQ(error, std::nullopt);
  if (results.picture) {
    const std::string path = std::string(VELKOR_BINARY_DIR) + "/toolkit_glow_" + (shot.dark ? "dark" : "light") +
                             scene_names[static_cast<int>(shot.scene)] + "_x" +
                             std::to_string(static_cast<int>(shot.zoom)) + ".png";
    testing::save_png(*results.picture, path);
  }
  return results;
}

TEST(ToolkitGlow, TheTextCursorIsTwoPointsWideInTheAccentAtAnyScale) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  for (const ThemedShot shot : {ThemedShot{false, 1}, ThemedShot{true, 1}, ThemedShot{false, 2}, ThemedShot{true, 2}}) {
    SCOPED_TRACE(std::string(shot.dark ? "dark" : "light") + " at " + std::to_string(shot.zoom));
    const ThemedResults r = shoot_themed(shot);
    ASSERT_NE(r.picture, nullptr) << "no screenshot arrived";
    const Picture& picture = *r.picture;
    // Inside the field only the cursor is drawn in the accent: find its box.
    const std::uint32_t accent = pixel_word(theme_colors(shot.dark).accent);
    const auto x0 = static_cast<std::uint32_t>(r.field.min.x * shot.zoom), x1 = static_cast<std::uint32_t>(r.field.max.x * shot.zoom);
    const auto y0 = static_cast<std::uint32_t>(r.field.min.y * shot.zoom), y1 = static_cast<std::uint32_t>(r.field.max.y * shot.zoom);
    std::uint32_t left = x1, right = 0, top = y1, bottom = 0;
    for (std::uint32_t y = y0; y < y1; ++y)
      for (std::uint32_t x = x0; x < x1; ++x)
        if ((picture.rgba[y * picture.width + x] & 0xFFFFFFu) == accent) {
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LE(left, right) << "no cursor in the accent colour";
    EXPECT_EQ(right - left + 1, static_cast<std::uint32_t>(2 * shot.zoom));
    EXPECT_GE(bottom - top + 1, static_cast<std::uint32_t>(14 * shot.zoom));
    // The cursor stands after the text (selected when the field took the focus), and the
    // toolkit's own thin cursor under it is covered: the next column is the field's background.
    EXPECT_GT(left, x0 + static_cast<std::uint32_t>(10 * shot.zoom));
    const std::uint32_t middle = (top + bottom) / 2;
    EXPECT_EQ(picture.rgba[middle * picture.width + right + 1] & 0xFFFFFFu, pixel_word(theme_visuals_of(shot.dark).extreme_bg));
  }
}

// Popups and modal cards float over the window: the band under each is darker than the page
// beside it.
TEST(ToolkitGlow, PopupsAndCardsCastTheThemesShadows) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const ThemedResults list = shoot_themed({dark, 1, Scene::list});
    ASSERT_NE(list.picture, nullptr);
    // The list's own fill ends at its bottom edge; its shadow falls 6 points lower.
    const float x = (list.combo.min.x + list.combo.max.x) / 2;
    const std::uint32_t list_fill = pixel_word(theme_visuals_of(dark).window_fill);
    float bottom = 0;
    for (float y = list.combo.max.y + 2; y < 470; y += 1)
      if (at(*list.picture, 1, ImVec2(x, y)) == list_fill) bottom = y;
    ASSERT_GT(bottom, list.combo.max.y + 20) << "the list did not open";
    const ImVec2 under(x, bottom + 6), aside(620, bottom + 6);
    const bool shaded = luminance(at(*list.picture, 1, under)) < luminance(at(*list.picture, 1, aside));
    EXPECT_TRUE(shaded) << "no popup shadow under the list";

    const ThemedResults card = shoot_themed({dark, 1, Scene::card});
    ASSERT_NE(card.picture, nullptr);
    const ImVec2 centre_below((card.card.min.x + card.card.max.x) / 2, card.card.max.y + 3);
    const ImVec2 far_aside(10, 470);
    const int drop = luminance(at(*card.picture, 1, far_aside)) - luminance(at(*card.picture, 1, centre_below));
    EXPECT_GT(drop, 6) << "no window shadow under the card";
  }
}

// Content painted in a scroll area shows up to 3 points past its edge, and no further, so the
// outlines of what lies at the edge are not cut.
TEST(ToolkitGlow, ScrollAreasPaintThreePointsPastTheirEdge) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  for (const float zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    const ThemedResults r = shoot_themed({false, zoom, Scene::scroll});
    ASSERT_NE(r.picture, nullptr);
    const std::uint32_t accent = pixel_word(theme_colors(false).accent);
    const float x = r.scroll.min.x + 100;
    EXPECT_EQ(at(*r.picture, zoom, ImVec2(x, r.scroll.max.y - 1)), accent);
    // The toolkit rounds the area's clip rectangle to whole points.
    EXPECT_EQ(at(*r.picture, zoom, ImVec2(x, r.scroll.max.y + 1.5f)), accent);
    EXPECT_NE(at(*r.picture, zoom, ImVec2(x, r.scroll.max.y + 4.5f)), accent);
  }
}

}  // namespace
}  // namespace velkor

// The main window in a real OpenGL window under a display (xvfb-run): the home page in both
// themes and a capability page after a documented question, wide and narrow, saved as PNG
// pictures for review (VELKOR_SHOTS_DIR keeps copies). Skipped without a display.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app_test_support.h"

#include "glow_window.h"
#include "window_shot_support.h"
#include "main_app.h"
#include "main_window.h"
#include "test_support.h"
#include "ui.h"
#include "window_context.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

constexpr std::string_view kQuestion =
    "Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, counterflow";

struct Shot {
  std::shared_ptr<const Picture> picture;
  RegionMap regions;
  std::string layout;
};

// The program's window, photographed once it has settled (and, when asked, once the answer is in).
class Photographer : public WindowApp {
 public:
  Photographer(std::unique_ptr<MainAppWindow> inner, bool wait_for_answer, Shot& shot)
      : inner_(std::move(inner)), wait_(wait_for_answer), shot_(shot) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    set_animations_enabled(context, false);
    inner_->update(context, frame);
    MainApp& app = inner_->app;
    const CapabilityPage* page = capability_page(app);
    const bool ready = !wait_ || (page && page->answer && !app.reading_busy && !page->computing);
    if (ready) ++settled_;
    if (settled_ == 6) context.send_viewport_command(TakeScreenshot{});
    if (auto picture = context.screenshot()) {
      shot_.picture = picture;
      shot_.regions = app.previous_view.regions;
      shot_.layout = std::string(app.previous_view.layout_name);
      frame.close_requested = true;
    }
    if (++frames_ > 20000) frame.close_requested = true;
    context.request_repaint();
  }
  void raw_input_hook(WindowContext& context, RawInput& input) override { inner_->raw_input_hook(context, input); }

 private:
  std::unique_ptr<MainAppWindow> inner_;
  bool wait_;
  Shot& shot_;
  int settled_ = 0, frames_ = 0;
};

Shot photograph(LaunchOptions options, float width, float height, bool wait_for_answer) {
  Shot shot;
  WindowSettings settings;
  settings.title = "VELKOR Thermofluids";
  settings.inner_size = {width, height};
  settings.renderer = RendererKind::Glow;
  const auto error = run_glow_window("velkor", settings, [&](WindowContext& context) {
    auto inner = create_main_app(context, options, RendererKind::Glow);
    inner->frame_update = &update_main_window;
    return std::make_unique<Photographer>(std::move(inner), wait_for_answer, shot);
  });
  EXPECT_FALSE(error) << *error;
  return shot;
}

void keep(const Shot& shot, const std::string& name) { testing::keep_picture(*shot.picture, name); }

std::uint32_t colour_at(const Shot& shot, float x, float y) { return testing::colour_at(*shot.picture, x, y); }

Rect region(const Shot& shot, const std::string& id) { return testing::region_of(shot.regions, id); }

TEST(WindowShots, HomePageInBothThemes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  for (bool dark : {false, true}) {
    LaunchOptions options;
    options.theme = dark ? "dark" : "light";
    const Shot shot = photograph(options, 1320, 860, false);
    ASSERT_TRUE(shot.picture);
    keep(shot, dark ? "home_dark.png" : "home_light.png");
    const Rect bar = region(shot, "top_bar");
    const Rect content = region(shot, "content");
    const Rect nav = region(shot, "navigation");
    const Rect ask = region(shot, "ask_box");
    // The top bar's fill between the breadcrumb and the buttons, the page margin, the
    // navigation's foot and the ask card's left margin.
    EXPECT_EQ(colour_at(shot, (bar.min.x + bar.max.x) / 2, bar.min.y + 6), dark ? 0x101017u : 0xefece5u);
    EXPECT_EQ(colour_at(shot, content.max.x - 8, content.min.y + 8), dark ? 0x0b0b10u : 0xf6f4efu);
    EXPECT_EQ(colour_at(shot, nav.min.x + 4, nav.max.y - 4), dark ? 0x101017u : 0xefece5u);
    EXPECT_EQ(colour_at(shot, ask.min.x + 8, (ask.min.y + ask.max.y) / 2), dark ? 0x15151du : 0xffffffu);
  }
}

TEST(WindowShots, CapabilityPageAfterAQuestionWideAndNarrow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  LaunchOptions options;
  options.ask = std::string(kQuestion);
  const Shot wide = photograph(options, 1320, 860, true);
  ASSERT_TRUE(wide.picture);
  keep(wide, "question_wide.png");
  // 860 points leave the panels under 600 points of height: the figures go beside the explanation as tabs.
  EXPECT_EQ(wide.layout, "wide, figures and explanation as tabs");
  EXPECT_TRUE(wide.regions.count("reading"));
  EXPECT_TRUE(wide.regions.count("capability_name"));

  const Shot narrow = photograph(options, 860, 860, true);
  ASSERT_TRUE(narrow.picture);
  keep(narrow, "question_narrow.png");
  EXPECT_EQ(narrow.layout, "narrow");
  EXPECT_FALSE(narrow.regions.count("navigation"));
  const Rect tab = region(narrow, "tab:inputs");
  // The selected tab is filled with the soft accent.
  EXPECT_EQ(colour_at(narrow, tab.min.x + 16, tab.min.y + 4), 0xfbe4edu);
}

// A page of five figures at the default size shows a tab for each (they wrap onto further lines),
// and at the smallest size its inputs are there to use; both themes.
TEST(WindowShots, FiveFiguresAtTheDefaultAndTheSmallestSize) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  for (bool dark : {false, true}) {
    LaunchOptions options;
    options.theme = dark ? "dark" : "light";
    options.open = "thermofluids/hx_effectiveness_ntu";
    const std::string theme = dark ? "_dark" : "_light";
    const Shot large = photograph(options, 1320, 860, true);
    ASSERT_TRUE(large.picture);
    keep(large, "five_figures_1320x860" + theme + ".png");
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(large.regions.count("figure_tab:" + std::to_string(k))) << k;
    // The first tab is the selected one, filled with the soft accent; the last sits on a line below it.
    const Rect first = region(large, "figure_tab:1");
    EXPECT_EQ(colour_at(large, first.min.x + 16, first.min.y + 4), dark ? 0x3a1628u : 0xfbe4edu);
    EXPECT_GT(region(large, "figure_tab:5").min.y, first.max.y);

    const Shot small = photograph(options, 640, 480, true);
    ASSERT_TRUE(small.picture);
    keep(small, "five_figures_640x480" + theme + ".png");
    EXPECT_TRUE(small.regions.count("inputs"));
    EXPECT_TRUE(small.regions.count("tab:figures"));
    EXPECT_TRUE(small.regions.count("ask_box"));
  }
}

}  // namespace
}  // namespace velkor

// The page's panels in a real OpenGL window under a display (xvfb-run): the hydrostatic worked
// example with its answer, inputs, formula and figures, the Moody chart enlarged, the model page
// and the About box, in both themes, saved as PNG pictures for review (VELKOR_SHOTS_DIR keeps
// copies). Skipped without a display.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app_test_support.h"

#include "glow_window.h"
#include "window_shot_support.h"
#include "main_app.h"
#include "main_window.h"
#include "test_support.h"
#include "ui.h"
#include "window_context.h"

// AddressSanitizer calls this hook at startup to read its default options. With leak detection
// off, memory still held at exit does not fail the run, while other memory errors are still
// reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

// What one run of the window leaves behind. `picture` stays null if the window closes before a
// screenshot arrives, so each test asserts it before using it.
struct Shot {
  std::shared_ptr<const Picture> picture;
  RegionMap regions;
  std::string shown, exact;  // the first answer row's value texts
};

using Prepare = std::function<void(MainApp&)>;

// A page without figures counts as settled. Both the panel drawing and the enlarged one are
// checked, since either can still be pending.
bool figures_settled(const CapabilityPage& page) {
  for (const FigureSlot& slot : page.figures)
    if (slot.panel.pending_dark || slot.enlarged.pending_dark) return false;
  return true;
}

// The program's window, photographed once the answer is in, `prepare` has run and no figure is
// being drawn.
class Photographer : public WindowApp {
 public:
  // `shot` is held by reference and filled in during a later frame, so it must outlive the window.
  Photographer(std::unique_ptr<MainAppWindow> inner, bool wait_for_answer, Prepare prepare, Shot& shot)
      : inner_(std::move(inner)), wait_(wait_for_answer), prepare_(std::move(prepare)), shot_(shot) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    // Set before the inner update, so that no picture catches a panel halfway through a
    // transition.
    set_animations_enabled(context, false);
    inner_->update(context, frame);
    MainApp& app = inner_->app;
    const CapabilityPage* page = capability_page(app);
    // An answer alone is not enough: while `computing` is set, the one on the page may be about to
    // be replaced. Without the wait this holds from the first frame.
    const bool answered = !wait_ || (page && page->answer && !page->computing);
    // Runs once, after this frame was drawn, so what `prepare` changes is first seen in the next
    // frame.
    if (answered && !prepared_) {
      if (prepare_) prepare_(app);
      prepared_ = true;
    }
    const bool ready = prepared_ && (!page || figures_settled(*page));
    if (ready) ++settled_;
    else settled_ = 0;
    // Equality, not "at least": a settled stretch asks for one screenshot, at its eighth frame. A
    // figure that starts drawing again resets the count, and a new stretch may ask again.
    if (settled_ == 8) context.send_viewport_command(TakeScreenshot{});
    if (auto picture = context.screenshot()) {
      shot_.picture = picture;
      // The picture shows a frame already finished, while the inner update has just laid out
      // another, so the regions come from `previous_view`.
      shot_.regions = app.previous_view.regions;
      if (page && page->answer && !page->answer->rows.empty()) {
        shot_.shown = page->answer->rows.front().value_text;
        shot_.exact = page->answer->rows.front().exact_text;
      }
      frame.close_requested = true;
    }
    // Ends a run that never settles. The picture is then null and the test fails at its assertion
    // instead of hanging.
    if (++frames_ > 20000) frame.close_requested = true;
    // No input arrives here to cause frames, so each one asks for the next; otherwise the settled
    // count could stall.
    context.request_repaint();
  }
  void raw_input_hook(WindowContext& context, RawInput& input) override { inner_->raw_input_hook(context, input); }

 private:
  std::unique_ptr<MainAppWindow> inner_;
  bool wait_;
  Prepare prepare_;
  Shot& shot_;
  bool prepared_ = false;
  int settled_ = 0, frames_ = 0;
};

Shot photograph(LaunchOptions options, float width, float height, bool wait_for_answer, Prepare prepare = {}) {
  Shot shot;
  WindowSettings settings;
  settings.title = "VELKOR Thermofluids";
  settings.inner_size = {width, height};
  settings.renderer = RendererKind::Glow;
  const auto error = run_glow_window("velkor", settings, [&](WindowContext& context) {
    auto inner = create_main_app(context, options, RendererKind::Glow);
    // Attached before the wrapper takes ownership, so the first inner update already has its frame
    // function.
    inner->frame_update = &update_main_window;
    return std::make_unique<Photographer>(std::move(inner), wait_for_answer, prepare, shot);
  });
  EXPECT_FALSE(error) << *error;
  return shot;
}

// Dereferences the picture, so call it only after asserting that there is one.
void keep(const Shot& shot, const std::string& name) { testing::keep_picture(*shot.picture, name); }

std::uint32_t colour_at(const Shot& shot, float x, float y) { return testing::colour_at(*shot.picture, x, y); }

Rect region(const Shot& shot, const std::string& id) { return testing::region_of(shot.regions, id); }

LaunchOptions themed(bool dark, std::optional<std::string> open = std::nullopt) {
  LaunchOptions options;
  options.theme = dark ? "dark" : "light";
  options.open = std::move(open);
  return options;
}

std::string theme_name(bool dark) { return dark ? "dark" : "light"; }

TEST(PanelShots, HydrostaticWorkedExample) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  for (bool dark : {false, true}) {
    const Shot shot = photograph(themed(dark, "thermofluids/hydrostatic_gauge_pressure"), 1400, 960, true);
    ASSERT_TRUE(shot.picture);
    keep(shot, "hydrostatic_" + theme_name(dark) + ".png");
    // The exact text keeps the decimal, while the shown text is rounded: 117679.8 becomes 117680.
    EXPECT_EQ(shot.exact, "117679.8");
    EXPECT_EQ(shot.shown, "117680");
    for (std::string_view id : {"answer", "copy_button", "inputs", "compute_button", "find", "input:rho", "input:h",
                                "figures", "figure:1", "explanation"})
      EXPECT_TRUE(shot.regions.count(std::string(id))) << id;
  }
}

TEST(PanelShots, MoodyChartEnlarged) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  for (bool dark : {false, true}) {
    const Shot shot = photograph(themed(dark, "thermofluids/colebrook_friction_factor"), 1400, 960, true,
                                 [](MainApp& app) {
                                   CapabilityPage& page = *capability_page(app);
                                   // The page can be dereferenced because `prepare` waits for its
                                   // answer here. If no title matches, nothing is enlarged and the
                                   // region checks below fail.
                                   for (std::size_t i = 0; i < page.figures.size(); ++i)
                                     if (page.figures[i].image.title.find("Moody") != std::string::npos)
                                       app.enlarged_figure = i;
                                 });
    ASSERT_TRUE(shot.picture);
    keep(shot, "moody_enlarged_" + theme_name(dark) + ".png");
    EXPECT_TRUE(shot.regions.count("enlarged_figure"));
    EXPECT_TRUE(shot.regions.count("close_button"));
  }
}

TEST(PanelShots, ModelPageAndAboutBox) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const auto folder = testing::clean_data_folder();
  for (bool dark : {false, true}) {
    // No capability is opened, so waiting for an answer would only run into the frame limit.
    const Shot model = photograph(themed(dark), 1400, 900, false);
    ASSERT_TRUE(model.picture);
    keep(model, "model_" + theme_name(dark) + ".png");
    EXPECT_TRUE(model.regions.count("model_header"));
    EXPECT_TRUE(model.regions.count("capability:thin_airfoil_lift_coefficient")) << "the first topic's first row";

    const Shot about = photograph(themed(dark), 1400, 900, false, [](MainApp& app) { app.about_open = true; });
    ASSERT_TRUE(about.picture);
    keep(about, "about_" + theme_name(dark) + ".png");
    EXPECT_TRUE(about.regions.count("about"));
  }
}

}  // namespace
}  // namespace velkor

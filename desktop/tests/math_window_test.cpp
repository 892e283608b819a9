// Formulas on a real window: the hydrostatic and Colebrook formulas with their conditions,
// painted by the details card's own painters with the program's baked fonts, read back and kept
// as a PNG (build/math_formulas.png) for a person to look at. Needs a display (xvfb-run); skips
// without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "details_panel.h"
#include "glow_window.h"
#include "math_paint.h"
#include "model_data.h"
#include "panels.h"
#include "picture_png.h"
#include "test_support.h"
#include "theme.h"
#include "widgets.h"
#include "window_context.h"

// Mesa's driver leaks a few blocks that a sanitizer build cannot name.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

const CapData& capability(const char* id) {
  const ModelDescriptor& descriptor = model_descriptors(0);
  auto found = descriptor.caps.find(id);
  if (found == descriptor.caps.end()) throw std::runtime_error(std::string("no capability ") + id);
  return found->second;
}

// A capability's formula and conditions the way the details panel shows them, in a box.
void show_capability(Ui& ui, const CapData& cap, float width, float height) {
  const ThemeColors colours = theme_colors(false);
  label(ui, cap.name, TextSpec{FontFamily::proportional, 0, colours.text});
  const Rect box = allocate(ui, ImVec2(width, height));
  Ui inside = make_ui(*ui.context, box, Layout::top_down(), ui.id_seed + static_cast<ImGuiID>(box.min.y));
  paint_formula(inside, cap, colours.text);
  for (std::size_t i = 0; i < cap.conditions.size(); ++i)
    scope(inside, Layout::wrapping(), [&](Ui& row) {
      paint_conditions(row, colours.text, colours.accent, math::condition_tree(cap, i), cap.conditions[i]);
    });
}

class FormulasApp : public WindowApp {
 public:
  explicit FormulasApp(std::shared_ptr<const Picture>& picture) : picture_(picture) {}
  void update(WindowContext& context, WindowFrame& frame) override {
    central_panel(context, FrameStyle{}, [&](Ui& ui) {
      show_capability(ui, capability("hydrostatic_gauge_pressure"), 520, 110);
      show_capability(ui, capability("colebrook_friction_factor"), 520, 170);
      // The same formula in a narrow panel: shrunk to fit, not below 70 %.
      label(ui, "Colebrook in a 230-point panel", TextSpec{FontFamily::proportional, 0, theme_colors(false).text});
      const Rect narrow = allocate(ui, ImVec2(230, 70));
      Ui inside = make_ui(context, narrow, Layout::top_down(), ui.id_seed + 7);
      paint_formula(inside, capability("colebrook_friction_factor"), theme_colors(false).text);
    });
    if (frame.number < 3) context.request_repaint();
    if (frame.number == 3) context.send_viewport_command(TakeScreenshot{});
    if (auto shot = context.screenshot()) {
      picture_ = shot;
      frame.close_requested = true;
    }
  }

 private:
  std::shared_ptr<const Picture>& picture_;
};

TEST(MathWindow, HydrostaticAndColebrookOnScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::shared_ptr<const Picture> picture;
  WindowSettings settings;
  settings.title = "formulas";
  settings.inner_size = {900, 640};
  settings.min_inner_size = {200, 150};
  settings.renderer = RendererKind::Glow;
  const auto error = run_glow_window("formulas", settings,
                                     [&](WindowContext&) { return std::make_unique<FormulasApp>(picture); });
  ASSERT_FALSE(error) << *error;
  ASSERT_TRUE(picture);
  testing::save_png(*picture, std::string(VELKOR_BINARY_DIR) + "/math_formulas.png");

  // Something dark was drawn in the formula's area, and something in the accent's red.
  int dark = 0, accent = 0;
  for (const std::uint32_t p : picture->rgba) {
    const int r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff;
    if (r < 80 && g < 80 && b < 80) ++dark;
    if (r > 150 && g < 80 && b < 140 && b > 40) ++accent;
  }
  EXPECT_GT(dark, 500);
  EXPECT_GT(accent, 10);
}

}  // namespace
}  // namespace velkor

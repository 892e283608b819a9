// The two themes' colours and shapes, the text styles and spacing, and how switching themes
// rewrites the toolkit's style.
#include "theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

namespace velkor {
namespace {

// Pins the themes to written-out expected values and then checks how they reach an ImGui style.
// The table tests build ThemeVisuals for both themes and compare colours, widths and radii
// exactly. The next two cover the arithmetic on colours and the text styles, and the last applies
// themes to live ImGui contexts and compares whole styles before and after. This helper does no
// multiplication: it marks at the call site that the colour channels given are already scaled by
// alpha, as in (120, 13, 54, 153).
Color32 premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {r, g, b, a};
}

// Runs one table over both themes, so a colour is added as a single row. The translucent rows are
// the accent scaled by hand: the light selection fill has alpha 56, and 200, 21 and 90 times
// 56/255 round to 44, 5 and 20.
TEST(Theme, ColoursOfBothThemes) {
  using Pick = std::function<Color32(const ThemeVisuals&)>;
  // The fields are filled by position, so the light colour must come before the dark one in each
  // row.
  struct Row {
    const char* name;
    Pick pick;
    Color32 light, dark;
  };
  const Row rows[] = {
      {"non-interactive fill", [](auto& v) { return v.noninteractive.bg_fill; }, rgb_hex(0xffffff), rgb_hex(0x15151d)},
      {"non-interactive weak fill", [](auto& v) { return v.noninteractive.weak_bg_fill; }, rgb_hex(0xffffff), rgb_hex(0x15151d)},
      {"non-interactive border", [](auto& v) { return v.noninteractive.bg_stroke.color; }, rgb_hex(0xe2ded5), rgb_hex(0x262631)},
      {"non-interactive text", [](auto& v) { return v.noninteractive.fg_stroke.color; }, rgb_hex(0x19171f), rgb_hex(0xeeedf3)},
      {"inactive fill", [](auto& v) { return v.inactive.bg_fill; }, rgb_hex(0xf7f5f1), rgb_hex(0x1c1c26)},
      {"inactive weak fill", [](auto& v) { return v.inactive.weak_bg_fill; }, rgb_hex(0xf7f5f1), rgb_hex(0x1c1c26)},
      {"inactive border", [](auto& v) { return v.inactive.bg_stroke.color; }, rgb_hex(0xe2ded5), rgb_hex(0x262631)},
      {"hovered fill", [](auto& v) { return v.hovered.bg_fill; }, rgb_hex(0xece8e0), rgb_hex(0x22222e)},
      {"hovered border", [](auto& v) { return v.hovered.bg_stroke.color; }, premultiplied(120, 13, 54, 153), premultiplied(144, 31, 73, 153)},
      {"hovered text", [](auto& v) { return v.hovered.fg_stroke.color; }, rgb_hex(0x19171f), rgb_hex(0xeeedf3)},
      {"active fill", [](auto& v) { return v.active.weak_bg_fill; }, rgb_hex(0xece8e0), rgb_hex(0x22222e)},
      {"active border", [](auto& v) { return v.active.bg_stroke.color; }, rgb_hex(0xc8155a), rgb_hex(0xf0347a)},
      {"open fill", [](auto& v) { return v.open.bg_fill; }, rgb_hex(0xece8e0), rgb_hex(0x22222e)},
      {"open border", [](auto& v) { return v.open.bg_stroke.color; }, rgb_hex(0xc8155a), rgb_hex(0xf0347a)},
      {"open text", [](auto& v) { return v.open.fg_stroke.color; }, rgb_hex(0x000000), rgb_hex(0xd2d2d2)},
      {"selection fill", [](auto& v) { return v.selection_fill; }, premultiplied(44, 5, 20, 56), premultiplied(96, 21, 49, 102)},
      {"selection stroke", [](auto& v) { return v.selection_stroke.color; }, rgb_hex(0xc8155a), rgb_hex(0xf0347a)},
      {"hyperlink", [](auto& v) { return v.hyperlink; }, rgb_hex(0xc8155a), rgb_hex(0xf0347a)},
      {"faint background", [](auto& v) { return v.faint_bg; }, rgb_hex(0xefece5), rgb_hex(0x101017)},
      {"extreme background", [](auto& v) { return v.extreme_bg; }, rgb_hex(0xf7f5f1), rgb_hex(0x1c1c26)},
      {"code background", [](auto& v) { return v.code_bg; }, rgb_hex(0xf7f5f1), rgb_hex(0x1c1c26)},
      {"warning text", [](auto& v) { return v.warn_text; }, rgb_hex(0xff6400), rgb_hex(0xff8f00)},
      {"error text", [](auto& v) { return v.error_text; }, rgb_hex(0xff0000), rgb_hex(0xff0000)},
      {"window fill", [](auto& v) { return v.window_fill; }, rgb_hex(0xffffff), rgb_hex(0x15151d)},
      {"window border", [](auto& v) { return v.window_stroke.color; }, rgb_hex(0xe2ded5), rgb_hex(0x262631)},
      {"window shadow", [](auto& v) { return v.window_shadow.color; }, black_alpha(40), black_alpha(140)},
      {"panel fill", [](auto& v) { return v.panel_fill; }, rgb_hex(0xf6f4ef), rgb_hex(0x0b0b10)},
      {"popup shadow", [](auto& v) { return v.popup_shadow.color; }, black_alpha(30), black_alpha(120)},
      {"text cursor", [](auto& v) { return v.text_cursor.color; }, rgb_hex(0xc8155a), rgb_hex(0xf0347a)},
  };
  const ThemeVisuals light = theme_visuals_of(false), dark = theme_visuals_of(true);
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each wrong
  // row by theme and name.
  for (const Row& row : rows) {
    EXPECT_EQ(row.pick(light), row.light) << "light " << row.name;
    EXPECT_EQ(row.pick(dark), row.dark) << "dark " << row.name;
  }
  EXPECT_FALSE(light.dark_mode);
  EXPECT_TRUE(dark.dark_mode);
  // The accent is also the active border, hyperlink and text cursor in the table, so changing it
  // means changing those rows too.
  EXPECT_EQ(theme_colors(false).accent, rgb_hex(0xc8155a));
  EXPECT_EQ(theme_colors(true).accent, rgb_hex(0xf0347a));
}

TEST(Theme, StrokesShadowsAndShapes) {
  for (bool dark : {false, true}) {
    const ThemeVisuals v = theme_visuals_of(dark);
    SCOPED_TRACE(dark ? "dark" : "light");
    // Only the foreground stroke differs between widget states; the border width, radius and
    // expansion checked in the loop are shared by all five.
    const std::pair<const WidgetVisuals*, float> foreground[] = {
        {&v.noninteractive, 1}, {&v.inactive, 1}, {&v.hovered, 1.5f}, {&v.active, 2}, {&v.open, 1}};
    for (auto [widget, width] : foreground) {
      EXPECT_EQ(widget->fg_stroke.width, width);
      EXPECT_EQ(widget->bg_stroke.width, 1);
      EXPECT_EQ(widget->corner_radius, 8);
      EXPECT_EQ(widget->expansion, 0);
    }
    EXPECT_EQ(v.window_corner_radius, 14);
    EXPECT_EQ(v.menu_corner_radius, 10);
    // The expected shadow borrows its colour from the value under test, so this compares only the
    // numbers before it. The colour itself is checked by the table above.
    EXPECT_EQ(v.window_shadow, (Shadow{0, 10, 40, 0, v.window_shadow.color}));
    EXPECT_EQ(v.popup_shadow, (Shadow{0, 6, 18, 0, v.popup_shadow.color}));
    EXPECT_EQ(v.text_cursor, (TextCursor{2, theme_colors(dark).accent, true, 0.5f, 0.5f, false}));
    EXPECT_EQ(v.resize_corner_size, 12);
    EXPECT_EQ(v.clip_rect_margin, 3);
  }
}

// The accent 0xc8155a is (200, 21, 90). At 0.6 that gives 120, 12.6 and 54, with 12.6 rounded to
// 13 and alpha 255 becoming 153.
TEST(Theme, AccentAtAStrengthRoundsHalfUpAndStraightAlphaUndoesIt) {
  EXPECT_EQ(scaled(rgb_hex(0xc8155a), 0.6f), premultiplied(120, 13, 54, 153));
  EXPECT_EQ(scaled(rgb_hex(0xffffff), 2), rgb_hex(0xffffff));  // cut at 255
  EXPECT_EQ(scaled(rgb_hex(0xffffff), 0), premultiplied(0, 0, 0, 0));
  // The way back divides by alpha: 120 / 0.6 is 200 and 54 / 0.6 is 90. Green comes back as 13 /
  // 0.6, about 21.67 and not 21, because the rounding to 13 cannot be undone.
  ImVec4 c = to_imgui(premultiplied(120, 13, 54, 153));
  EXPECT_NEAR(c.x * 255, 200, 0.01);
  EXPECT_NEAR(c.y * 255, 13 / 0.6, 0.01);
  EXPECT_NEAR(c.z * 255, 90, 0.01);
  EXPECT_NEAR(c.w, 0.6, 1e-6);
  // At alpha 0 no colour can be recovered by division, so only the alpha is checked.
  ImVec4 clear = to_imgui(premultiplied(0, 0, 0, 0));
  EXPECT_EQ(clear.w, 0);
}

TEST(TextStyles, SizesFamiliesAndSpacing) {
  struct Row {
    TextStyle style;
    float size;
    FontFamily family;
  };
  const Row rows[] = {{TextStyle::heading, 22, FontFamily::bold},
                      {TextStyle::body, 14.5f, FontFamily::proportional},
                      {TextStyle::button, 14, FontFamily::proportional},
                      {TextStyle::small, 12.5f, FontFamily::proportional},
                      {TextStyle::monospace, 14, FontFamily::monospace}};
  // Stops the test when a style is added or removed without its row here, since the loop below
  // visits only the styles listed.
  ASSERT_EQ(text_styles().size(), std::size(rows));
  for (const Row& row : rows) {
    EXPECT_EQ(text_style(row.style).size, row.size);
    EXPECT_EQ(text_style(row.style).family, row.family);
  }
  // A plain style object is enough here, as no ImGui context is involved. The vertical padding
  // that satisfies the height check below is 7.75, from 14.5 + 2 * 7.75 = 30.
  ImGuiStyle style;
  set_text_styles(style);
  EXPECT_EQ(style.ItemSpacing.x, 8);
  EXPECT_EQ(style.ItemSpacing.y, 8);
  EXPECT_EQ(style.FramePadding.x, 12);
  // A widget with body text reaches the minimum interactive height of 30.
  EXPECT_EQ(text_style(TextStyle::body).size + 2 * style.FramePadding.y, 30);
  EXPECT_EQ(style.ScrollbarSize, 10);
  EXPECT_EQ(style.GrabMinSize, 12);
  EXPECT_EQ(spacing_settings().combo_height, 320);
}

// Compares exactly, without a tolerance, which suits styles produced by the same code. It covers
// every ImGui colour but only the listed sizes, so a new size that themes change must be added
// here to be noticed.
bool same_style(const ImGuiStyle& a, const ImGuiStyle& b) {
  for (int i = 0; i < ImGuiCol_COUNT; ++i) {
    const ImVec4 &x = a.Colors[i], &y = b.Colors[i];
    if (x.x != y.x || x.y != y.y || x.z != y.z || x.w != y.w) return false;
  }
  return a.WindowRounding == b.WindowRounding && a.PopupRounding == b.PopupRounding &&
         a.FrameRounding == b.FrameRounding && a.FrameBorderSize == b.FrameBorderSize &&
         a.ItemSpacing.x == b.ItemSpacing.x && a.FramePadding.y == b.FramePadding.y;
}

TEST(ThemeSwitch, AppliesTheThemeWholeAndLeavesNothingOfAnEarlierOne) {
  ImGuiContext* window = ImGui::CreateContext();
  // Creating a second context leaves the first one current in ImGui, so the switch to the other
  // one has to be explicit.
  ImGuiContext* other = ImGui::CreateContext();
  ImGui::SetCurrentContext(other);
  const ImGuiStyle untouched = ImGui::GetStyle();

  // The theme goes to a context that is not current; the call must neither leave it current nor
  // write into the one that is.
  theme_visuals(window, false);
  EXPECT_EQ(ImGui::GetCurrentContext(), other);
  EXPECT_TRUE(same_style(ImGui::GetStyle(), untouched));

  // GetStyle reads the current context, so the themed one must be made current before its style
  // can be inspected.
  ImGui::SetCurrentContext(window);
  // This has to be a copy: GetStyle returns a reference to the live style, which the later theme
  // calls rewrite.
  const ImGuiStyle first_light = ImGui::GetStyle();
  const ThemeVisuals light = theme_visuals_of(false);
  const ImVec4 panel = to_imgui(light.panel_fill), text = to_imgui(light.noninteractive.fg_stroke.color);
  EXPECT_EQ(first_light.Colors[ImGuiCol_WindowBg].x, panel.x);
  EXPECT_EQ(first_light.Colors[ImGuiCol_Text].z, text.z);
  EXPECT_EQ(first_light.WindowRounding, 14);
  EXPECT_EQ(first_light.PopupRounding, 10);
  EXPECT_EQ(first_light.FrameRounding, 8);
  EXPECT_EQ(first_light.ItemSpacing.y, 8);

  theme_visuals(window, true);
  const ImGuiStyle dark = ImGui::GetStyle();
  EXPECT_FALSE(same_style(dark, first_light));
  EXPECT_EQ(dark.Colors[ImGuiCol_WindowBg].x, to_imgui(theme_visuals_of(true).panel_fill).x);
  EXPECT_EQ(dark.ItemSpacing.y, 8);

  // A colour the themes leave to the toolkit must not carry over from the dark one.
  ImGui::GetStyle().Colors[ImGuiCol_TitleBg] = ImVec4(0.1f, 0.2f, 0.3f, 1);
  // Going back to light must also replace the title colour planted just above, or the comparison
  // with the first light style fails.
  theme_visuals(window, false);
  EXPECT_TRUE(same_style(ImGui::GetStyle(), first_light));

  ImGui::DestroyContext(other);
  ImGui::DestroyContext(window);
}

}  // namespace
}  // namespace velkor

// How the window looks: the light and dark themes built around one accent colour, the text
// styles and the spacing, as plain data, and the functions that put them into the toolkit's
// style. Colours are kept as the themes define them (8-bit, alpha-premultiplied); the toolkit's
// straight-alpha colours are made from them only when a style is applied.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fonts.h"

struct ImFont;
struct ImGuiContext;
struct ImGuiStyle;
struct ImVec4;

namespace velkor {

// [1] Colours

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // alpha-premultiplied
  friend bool operator==(const Color32&, const Color32&) = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Color32 rgb_hex(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
          static_cast<std::uint8_t>(hex), 255};
}
// Black at the given opacity (premultiplied, so the colour channels stay 0).
constexpr Color32 black_alpha(std::uint8_t a) { return {0, 0, 0, a}; }
// Every channel times p, rounded half up and cut to 0..255 ("accent at p").
Color32 scaled(Color32 c, float p);
// The straight-alpha colour the toolkit draws with.
ImVec4 to_imgui(Color32 c);

struct Stroke {
  float width = 0;
  Color32 color;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Shadow {
  float offset_x = 0, offset_y = 0, blur = 0, spread = 0;
  Color32 color;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct ThemeColors {
  Color32 accent, text, border;
};
ThemeColors theme_colors(bool dark);

// [2] Visuals of a theme

struct WidgetVisuals {
  Color32 bg_fill, weak_bg_fill;
  Stroke bg_stroke;  // the border
  Stroke fg_stroke;  // text and marks
  float corner_radius = 0, expansion = 0;
  friend bool operator==(const WidgetVisuals&, const WidgetVisuals&) = default;
};

struct TextCursor {
  float width = 0;
  Color32 color;
  bool blink = false;
  float on_seconds = 0, off_seconds = 0;
  bool preview = false;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

struct ThemeVisuals {
  bool dark_mode = false;
  WidgetVisuals noninteractive, inactive, hovered, active, open;
  Color32 selection_fill;
  Stroke selection_stroke;
  Color32 hyperlink, faint_bg, extreme_bg, code_bg, warn_text, error_text;
  float window_corner_radius = 0;
  Shadow window_shadow;
  Color32 window_fill;
  Stroke window_stroke;
  float menu_corner_radius = 0;
  Color32 panel_fill;
  Shadow popup_shadow;
  TextCursor text_cursor;
  float resize_corner_size = 0, clip_rect_margin = 0;
  friend bool operator==(const ThemeVisuals&, const ThemeVisuals&) = default;
};
ThemeVisuals theme_visuals_of(bool dark);

// [3] Text styles, spacing and interaction

enum class TextStyle { heading, body, button, small, monospace };

struct TextStyleEntry {
  TextStyle style;
  std::string_view name;
  float size;  // points
  FontFamily family;
};
std::span<const TextStyleEntry> text_styles();
const TextStyleEntry& text_style(TextStyle style);
// The baked font of a text style in `fonts`.
ImFont* text_style_font(const FontSet& fonts, TextStyle style);

struct ScrollSettings {
  bool floating = true;
  float bar_width = 0, floating_width = 0, floating_allocated = 0, handle_min_length = 0;
  float inner_margin = 0, outer_margin = 0;
  bool foreground_color = false;
  float dormant_background_opacity = 0, active_background_opacity = 0,
        interact_background_opacity = 0;
  float dormant_handle_opacity = 0, active_handle_opacity = 0, interact_handle_opacity = 0;
};

struct SpacingSettings {
  float item_spacing_x = 0, item_spacing_y = 0;
  float button_padding_x = 0, button_padding_y = 0;
  float interact_min_height = 0;
  float combo_height = 0;  // height of a combo box's popup list before it scrolls
  ScrollSettings scroll;
  bool selectable_labels = false;
};
const SpacingSettings& spacing_settings();

// [4] Putting them into the toolkit

// Replaces the colours and shapes of `style` by the theme's; sizes the theme does not name keep
// their values.
void apply_visuals(ImGuiStyle& style, const ThemeVisuals& visuals);
// Sets the spacing and interaction values. The text styles themselves are baked fonts in the
// context's atlas (install_fonts) and so serve both themes already.
void set_text_styles(ImGuiStyle& style);
// Switches the context to the dark or light theme: a fresh toolkit style of that theme with the
// theme's visuals, spacing and interaction values; nothing of an earlier switch remains.
void theme_visuals(ImGuiContext* context, bool dark);

class WindowContext;
// The same for a window: sets its theme preference to dark or light, replaces the visuals of
// that theme's style record (the other keeps its own), puts the spacing into both, and makes the
// preferred style the one in use.
void theme_visuals(WindowContext& context, bool dark);

}  // namespace velkor

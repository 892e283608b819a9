// The light and dark themes, the text styles and the spacing of the window, and their mapping
// onto the toolkit's style.
#include "theme.h"

#include "window_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

// [1] Colours

Color32 scaled(Color32 c, float p) {
  // Adding 0.5 before the truncating cast rounds to the nearest step: 240 at 0.6 gives 144.5 and
  // is stored as 144. The clamp comes before the cast because converting a float outside the
  // byte's range is undefined, so factors above 1 saturate at 255 and negative ones at 0.
  auto channel = [p](std::uint8_t v) {
    float x = static_cast<float>(v) * p + 0.5f;
    return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  // Alpha is scaled along with the colour channels, so the result is the same hue made more
  // transparent, not a darker opaque one.
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Color32 channels are already multiplied by alpha, while the toolkit expects straight alpha, so
// the colour is divided by its alpha here. An accent red of 240 scaled by 0.6 is stored as 144
// with alpha 153, and 144/255/0.6 gives back about 0.94, which is 240/255.
ImVec4 to_imgui(Color32 c) {
  // Zero alpha would divide by zero below.
  if (c.a == 0) return ImVec4(0, 0, 0, 0);
  float a = c.a / 255.0f;
  // The cap holds channels that exceed their alpha, through rounding for instance, at full
  // intensity.
  auto straight = [a](std::uint8_t v) { return std::min(v / 255.0f / a, 1.0f); };
  return ImVec4(straight(c.r), straight(c.g), straight(c.b), a);
}

ThemeColors theme_colors(bool dark) {
  if (dark) return {rgb_hex(0xf0347a), rgb_hex(0xeeedf3), rgb_hex(0x262631)};
  return {rgb_hex(0xc8155a), rgb_hex(0x19171f), rgb_hex(0xe2ded5)};
}

// [2] Visuals of a theme

namespace {

// One fill serves as both the normal and the weak fill, so buttons, which read the weak one, match
// frames in the same state.
WidgetVisuals widget(Color32 fill, Stroke border, Stroke foreground) {
  return {fill, fill, border, foreground, 8, 0};
}

}  // namespace

ThemeVisuals theme_visuals_of(bool dark) {
  const ThemeColors c = theme_colors(dark);
  // Hovered, active and open widgets share this fill and differ only in their strokes.
  const Color32 hover_fill = rgb_hex(dark ? 0x22222e : 0xece8e0);
  const Color32 control_fill = rgb_hex(dark ? 0x1c1c26 : 0xf7f5f1);
  const Color32 window_fill = rgb_hex(dark ? 0x15151d : 0xffffff);

  ThemeVisuals v;
  v.dark_mode = dark;
  v.noninteractive = widget(window_fill, {1, c.border}, {1, c.text});
  v.inactive = widget(control_fill, {1, c.border}, {1, c.text});
  v.hovered = widget(hover_fill, {1, scaled(c.accent, 0.6f)}, {1.5f, c.text});
  v.active = widget(hover_fill, {1, c.accent}, {2, c.text});
  v.open = widget(hover_fill, {1, c.accent}, {1, rgb_hex(dark ? 0xd2d2d2 : 0x000000)});
  // The selection is a translucent accent, alpha 102 in the dark theme and 56 in the light one, so
  // what lies beneath still shows through.
  v.selection_fill = scaled(c.accent, dark ? 0.4f : 0.22f);
  v.selection_stroke = {1, c.accent};
  v.hyperlink = c.accent;
  v.faint_bg = rgb_hex(dark ? 0x101017 : 0xefece5);
  v.extreme_bg = control_fill;
  v.code_bg = control_fill;
  v.warn_text = rgb_hex(dark ? 0xff8f00 : 0xff6400);
  v.error_text = rgb_hex(0xff0000);
  v.window_corner_radius = 14;
  v.window_shadow = {0, 10, 40, 0, black_alpha(dark ? 140 : 40)};
  v.window_fill = window_fill;
  v.window_stroke = {1, c.border};
  v.menu_corner_radius = 10;
  v.panel_fill = rgb_hex(dark ? 0x0b0b10 : 0xf6f4ef);
  v.popup_shadow = {0, 6, 18, 0, black_alpha(dark ? 120 : 30)};
  v.text_cursor = {2, c.accent, true, 0.5f, 0.5f, false};
  v.resize_corner_size = 12;
  v.clip_rect_margin = 3;
  return v;
}

// [3] Text styles, spacing and interaction

std::span<const TextStyleEntry> text_styles() {
  // Static storage keeps the returned span, and references into it, valid for the whole run. The
  // body entry must stay at index 1, because text_style falls back to that position.
  static constexpr std::array<TextStyleEntry, 5> table{{
      {TextStyle::heading, "heading", 22, FontFamily::bold},
      {TextStyle::body, "body", 14.5f, FontFamily::proportional},
      {TextStyle::button, "button", 14, FontFamily::proportional},
      {TextStyle::small, "small", 12.5f, FontFamily::proportional},
      {TextStyle::monospace, "monospace", 14, FontFamily::monospace},
  }};
  return table;
}

const TextStyleEntry& text_style(TextStyle style) {
  for (const TextStyleEntry& entry : text_styles())
    if (entry.style == style) return entry;
  return text_styles()[1];
}

ImFont* text_style_font(const FontSet& fonts, TextStyle style) {
  const TextStyleEntry& entry = text_style(style);
  return fonts.font(entry.family, entry.size);
}

const SpacingSettings& spacing_settings() {
  // The lambda runs once, on the first call; later calls return the same object.
  static const SpacingSettings settings = [] {
    SpacingSettings s;
    s.item_spacing_x = 8;
    s.item_spacing_y = 8;
    s.button_padding_x = 12;
    s.button_padding_y = 6;
    s.interact_min_height = 30;
    s.combo_height = 320;
    // These values are positional and must follow the member order of the scroll settings.
    s.scroll = {true, 10, 2, 6, 12, 4, 0, false, 1, 1, 0.6f, 1, 1, 0.6f};
    s.selectable_labels = false;
    return s;
  }();
  return settings;
}

// [4] Putting them into the toolkit

void apply_visuals(ImGuiStyle& style, const ThemeVisuals& v) {
  // The program's main content fills whole-window panels, so the toolkit's window background is
  // the panel fill; popups, menus and modal boxes are the floating windows and take the window
  // fill.
  ImVec4* col = style.Colors;
  col[ImGuiCol_Text] = to_imgui(v.noninteractive.fg_stroke.color);
  col[ImGuiCol_WindowBg] = to_imgui(v.panel_fill);
  col[ImGuiCol_PopupBg] = to_imgui(v.window_fill);
  col[ImGuiCol_Border] = to_imgui(v.window_stroke.color);
  col[ImGuiCol_FrameBg] = to_imgui(v.extreme_bg);
  col[ImGuiCol_FrameBgHovered] = to_imgui(v.hovered.bg_fill);
  col[ImGuiCol_FrameBgActive] = to_imgui(v.active.bg_fill);
  col[ImGuiCol_Button] = to_imgui(v.inactive.weak_bg_fill);
  col[ImGuiCol_ButtonHovered] = to_imgui(v.hovered.weak_bg_fill);
  col[ImGuiCol_ButtonActive] = to_imgui(v.active.weak_bg_fill);
  col[ImGuiCol_Header] = to_imgui(v.selection_fill);
  col[ImGuiCol_HeaderHovered] = to_imgui(v.hovered.bg_fill);
  col[ImGuiCol_HeaderActive] = to_imgui(v.active.bg_fill);
  col[ImGuiCol_TextSelectedBg] = to_imgui(v.selection_fill);
  col[ImGuiCol_CheckMark] = to_imgui(v.selection_stroke.color);
  col[ImGuiCol_SliderGrab] = to_imgui(v.hovered.bg_stroke.color);
  col[ImGuiCol_SliderGrabActive] = to_imgui(v.active.bg_stroke.color);
  col[ImGuiCol_Separator] = to_imgui(v.noninteractive.bg_stroke.color);
  col[ImGuiCol_SeparatorHovered] = to_imgui(v.hovered.bg_stroke.color);
  col[ImGuiCol_SeparatorActive] = to_imgui(v.active.bg_stroke.color);
  // The bar lies on the text-field colour, so the handle takes the border colour to stay visible
  // when it rests.
  col[ImGuiCol_ScrollbarBg] = to_imgui(v.extreme_bg);
  col[ImGuiCol_ScrollbarGrab] = to_imgui(v.inactive.bg_stroke.color);
  col[ImGuiCol_ScrollbarGrabHovered] = to_imgui(v.hovered.bg_stroke.color);
  col[ImGuiCol_ScrollbarGrabActive] = to_imgui(v.active.bg_stroke.color);
  col[ImGuiCol_TableRowBgAlt] = to_imgui(v.faint_bg);

  style.WindowRounding = v.window_corner_radius;
  style.WindowBorderSize = v.window_stroke.width;
  style.PopupRounding = v.menu_corner_radius;
  style.PopupBorderSize = v.window_stroke.width;
  // The toolkit has one frame rounding and border width for all states, so the resting state
  // supplies them. A different radius for hovered or active widgets would not show.
  style.FrameRounding = v.inactive.corner_radius;
  style.GrabRounding = v.inactive.corner_radius;
  style.FrameBorderSize = v.inactive.bg_stroke.width;
}

void set_text_styles(ImGuiStyle& style) {
  const SpacingSettings& s = spacing_settings();
  style.ItemSpacing = ImVec2(s.item_spacing_x, s.item_spacing_y);
  // A widget's height is its font size plus twice the vertical padding, and there is no separate
  // minimum: pad body text out to the minimum interactive height.
  const float body = text_style(TextStyle::body).size;
  // With 14.5 point body text this is max(6, (30 - 14.5) / 2) = 7.75, and 14.5 + 2 * 7.75 gives
  // the full 30 points.
  const float pad_y = std::max(s.button_padding_y, (s.interact_min_height - body) / 2);
  style.FramePadding = ImVec2(s.button_padding_x, pad_y);
  style.ScrollbarSize = s.scroll.bar_width;
  style.GrabMinSize = s.scroll.handle_min_length;
}

// GetStyle and GetIO work on the current context, so the given one is made current for the
// duration and the caller's is restored at the end.
void theme_visuals(ImGuiContext* context, bool dark) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGuiStyle style;
  if (dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);
  // The stock palette has to be loaded first: it supplies the colours apply_visuals leaves alone
  // and would overwrite the ones it sets.
  apply_visuals(style, theme_visuals_of(dark));
  set_text_styles(style);
  // The whole style is replaced, so earlier adjustments to it, such as size scaling, are lost.
  ImGui::GetStyle() = style;
  ImGui::GetIO().ConfigInputTextCursorBlink = theme_visuals_of(dark).text_cursor.blink;
  ImGui::SetCurrentContext(previous);
}

// Rebuilds the colours of the chosen theme's record only; the other theme keeps its own.
void theme_visuals(WindowContext& context, bool dark) {
  context.set_theme_preference(dark ? ThemePreference::dark : ThemePreference::light);
  StyleRecord& record = context.style_record(dark);
  const ThemeVisuals visuals = theme_visuals_of(dark);
  // Starting from a default style keeps repeated calls from building on earlier changes.
  record.imgui = ImGuiStyle();
  if (dark)
    ImGui::StyleColorsDark(&record.imgui);
  else
    ImGui::StyleColorsLight(&record.imgui);
  apply_visuals(record.imgui, visuals);
  record.dark_mode = visuals.dark_mode;
  // Both records get the same spacing, so the layout sizes set here do not depend on which theme
  // is in use.
  set_text_styles(context.style_record(false).imgui);
  set_text_styles(context.style_record(true).imgui);
  context.apply_style();
  // Cursor blinking belongs to the toolkit's IO rather than its style, so the style record cannot
  // carry it and it is set directly once a context exists.
  if (context.gui) context.gui->IO.ConfigInputTextCursorBlink = visuals.text_cursor.blink;
}

}  // namespace velkor

// Widgets drawn with the painter at rectangles that the surface allocates; the toolkit supplies
// only hit-testing (item ids, hover, press) and the popup windows of combos and menus.
#include "widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "text_layout.h"
#include "window_context.h"

namespace velkor {

namespace {

constexpr float kPi = 3.14159265358979f;

// Style colours hold straight alpha, so each channel is multiplied by alpha before it becomes a
// byte. Values are clamped to 0..1 first and rounded by adding 0.5: (1, 0.5, 0, 0.5) gives (128,
// 64, 0, 128).
Color32 premultiplied(const ImVec4& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {byte(c.x * c.w), byte(c.y * c.w), byte(c.z * c.w), byte(c.w)};
}

Color32 style_color(ImGuiCol index) { return premultiplied(ImGui::GetStyle().Colors[index]); }

// The border of an active (pressed) widget: the theme puts it in the active separator's colour.
Stroke active_stroke() { return Stroke{ImGui::GetStyle().FrameBorderSize, style_color(ImGuiCol_SeparatorActive)}; }

// Pressed with the pointer still on it, so that a release there is a click: the pressed look.
bool pressed_look(const Response& response) { return response.held && response.hovered; }

// Wraps plain text as rich text with one section, so labels share one layout and paint path. A
// size of zero or less means the body size, and a missing colour is resolved here to the theme's
// text colour.
RichText single(std::string_view text, const TextSpec& spec, TextOverflow overflow) {
  RichText rich;
  TextSection section;
  section.text = std::string(text);
  section.family = spec.family;
  section.size = spec.size > 0 ? spec.size : body_text_size();
  section.color = spec.color.value_or(default_text_color());
  section.italic = spec.italic;
  rich.sections.push_back(std::move(section));
  rich.overflow = overflow;
  return rich;
}

// Whether the pointer is over the visible part of `rect` in the current window, with nothing
// (a popup, a modal, a dragged widget) in the way.
bool pointer_over(const Ui& ui, Rect rect) {
  // Clipping to the surface comes first, so a part that is scrolled away doesn't count. The final
  // false below tells the toolkit not to clip again with its own window rectangle.
  const Rect shown = intersect(rect, ui.clip);
  if (shown.empty()) return false;
  return ImGui::IsWindowHovered(ImGuiHoveredFlags_None) && ImGui::IsMouseHoveringRect(shown.min, shown.max, false);
}

// Hit-testing for an interactive rectangle; `enabled` false gives a response that never reacts.
// A press makes the widget the toolkit's active item, and the release is a click only if that
// item is still active then: our ids are hashed without the window's id stack, which is what
// marks an item alive each frame, so the widget marks itself, however long the button is held.
Response interact(Ui& ui, Rect rect, ImGuiID id, bool enabled) {
  // The id and rect are filled in before any early return, because callers paint with them and
  // derive popup ids from them even when the widget is disabled or out of sight.
  Response response;
  response.id = id;
  response.rect = rect;
  if (!enabled || !ui.enabled) return response;
  // Only the visible part takes the pointer. A widget wholly outside the clip returns before it
  // marks itself alive, so a press doesn't outlast its leaving the view.
  const Rect shown = intersect(rect, ui.clip);
  if (shown.empty()) return response;
  ImGui::KeepAliveID(id);
  const ImRect bb(shown.min, shown.max);
  if (!ImGui::ItemAdd(bb, id)) return response;
  bool hovered = false, held = false;
  // `held` stays true while the button is down even if the pointer has left the rectangle, which
  // is why painting goes through pressed_look.
  response.clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  response.hovered = hovered;
  response.held = held;
  return response;
}

// Measures one unwrapped line, with the same fallback to the body size as `single`. Callers keep
// the layout and paint it later, so the measured size and the painted text agree.
TextLayout measure(const Ui& ui, std::string_view text, const TextSpec& spec) {
  return layout_text_line(ui.context->fonts(), text, spec.family, spec.size > 0 ? spec.size : body_text_size());
}

// The position is rounded to whole units to keep glyphs crisp: a text 33 wide in a rect 100 wide
// starting at x = 10 lands at 43.5, so 44. Text larger than the rect sticks out evenly on both
// sides.
void paint_centred(ImDrawList* painter, const TextLayout& layout, Rect rect, Color32 color, bool italic) {
  const ImVec2 at(std::round(rect.min.x + (rect.width() - layout.width) / 2),
                  std::round(rect.min.y + (rect.height() - layout.height) / 2));
  paint_text_layout(painter, layout, at, to_u32(color), italic);
}

// `size` is the full width and the height is half of it, centred on `centre`: size 8 spans 4 to
// each side and 2 up and down.
void paint_down_arrow(ImDrawList* painter, ImVec2 centre, float size, Color32 color) {
  painter->AddTriangleFilled(ImVec2(centre.x - size / 2, centre.y - size / 4), ImVec2(centre.x + size / 2, centre.y - size / 4),
                             ImVec2(centre.x, centre.y + size / 4), to_u32(color));
}

// Opens a popup below `anchor`, at least `min_width` wide, and lays `content` out in it.
void popup_below(Ui& ui, ImGuiID popup_id, Rect anchor, float min_width, const std::function<void(Ui&)>& content) {
  // Runs every frame, open or not; `content` is called only while the popup is open.
  if (!ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None)) return;
  const float width = std::max(min_width, anchor.width());
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  // The popup scrolls beyond this height. The floor keeps it usable when the setting is small: 40
  // still gives 60.
  const float max_height = std::max(spacing_settings().combo_height, 60.0f);
  ImGui::SetNextWindowPos(ImVec2(anchor.min.x, anchor.max.y + 2));
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(FLT_MAX, max_height));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
  // EndPopup may be called only after a Begin that returned true, so this exit must skip it.
  if (!ImGui::BeginPopupEx(popup_id, flags)) return;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // Room between the paddings: a width of 200 with a padding of 8 leaves 184.
  const float inner = width - 2 * padding.x;
  Ui list = make_ui(*ui.context, Rect{start, {start.x + inner, start.y + max_height}}, Layout::top_down(), popup_id);
  // `interact` and `pointer_over` test against this clip, so rows scrolled out of the popup can't
  // be hovered or clicked.
  list.clip = Rect{ImGui::GetCurrentWindow()->InnerClipRect.Min, ImGui::GetCurrentWindow()->InnerClipRect.Max};
  list.spacing.y = 2;
  content(list);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 end = list.any_item ? list.used.max : start;
  // Auto-resize takes the window's size from CursorMaxPos, so the extent laid out by `list` has to
  // be reported there. Only the height follows the content; the width reported is `inner`, however
  // wide the items are. An empty list reports no height.
  window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, ImVec2(start.x + inner, end.y));
  paint_popup_shadow(ui.context->dark_mode());
  ImGui::EndPopup();
}

}  // namespace

// Read from the style on each call, so a theme change reaches the next widget painted.
Color32 default_text_color() { return style_color(ImGuiCol_Text); }
float body_text_size() { return text_style(TextStyle::body).size; }

// [1] Text

Response rich_label(Ui& ui, const RichText& text) {
  // Without overflow handling the line has no width limit. Otherwise it gets the room left, kept
  // at 1 or more so that a full row never passes zero or a negative width to the layout.
  const float width = std::max(1.0f, text.overflow == TextOverflow::none ? FLT_MAX : available_width(ui));
  const RichTextLayout layout = layout_rich_text(ui.context->fonts(), text, width);
  const Rect rect = allocate(ui, layout.size);
  paint_rich_text(ImGui::GetWindowDrawList(), layout, rect.min);
  // A label takes no id and never goes through `interact`, so it reports hover but no clicks; put
  // `click_rect` over its rect for those.
  Response response;
  response.rect = rect;
  response.hovered = pointer_over(ui, rect);
  if (text.hover) hover_text(response, *text.hover);
  return response;
}

// With no explicit choice, text wraps in a top-down layout, where the width is known, and stays on
// one line in other flows. A caller's `overflow` wins over both.
Response label(Ui& ui, std::string_view text, const TextSpec& spec, std::optional<TextOverflow> overflow) {
  const TextOverflow fit = overflow.value_or(ui.layout.flow == Flow::top_down ? TextOverflow::wrap : TextOverflow::none);
  return rich_label(ui, single(text, spec, fit));
}

// [2] Hover texts and pointers

void hover_text(const Response& response, std::string_view text) {
  // Must be called in each frame in which the tooltip should show, with that frame's response.
  if (!response.hovered || text.empty()) return;
  ImGui::BeginTooltip();
  // Long texts wrap at 32 font sizes, which is 448 for a font of 14.
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32);
  // The end pointer is passed because a string_view need not end in a zero.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

// The toolkit goes back to the arrow at the start of each frame, so this has to be repeated while
// the shape is wanted. The last call in a frame wins.
void set_pointer(Pointer pointer) {
  switch (pointer) {
    case Pointer::arrow: ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow); break;
    case Pointer::pointing_hand: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
    case Pointer::text: ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput); break;
    case Pointer::resize_horizontal: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW); break;
    // The toolkit has no zoom cursor of its own, so this value is ours.
    case Pointer::zoom_in: ImGui::SetMouseCursor(zoom_in_cursor); break;
  }
}

void pointer_on_hover(const Response& response, Pointer pointer) {
  if (response.hovered) set_pointer(pointer);
}

// [3] Buttons

Response button(Ui& ui, std::string_view text, const ButtonStyle& style, bool enabled) {
  const TextLayout layout = measure(ui, text, style.text);
  const SpacingSettings& spacing = spacing_settings();
  const ImVec2 padding = style.padding.value_or(ImVec2(spacing.button_padding_x, spacing.button_padding_y));
  // A text of 40 by 16 with padding 6 by 3 needs 52 by 22. With a minimum interact height of 24 a
  // framed button becomes 24 high, while a frameless one stays at 22 unless `min_size` asks for
  // more.
  const ImVec2 size(std::max(style.min_size.x, layout.width + 2 * padding.x),
                    std::max({style.min_size.y, layout.height + 2 * padding.y, style.frame ? spacing.interact_min_height : 0.0f}));
  const Rect rect = allocate(ui, size);
  // The id is built from the caption. The prefix keeps it apart from a selectable or header with
  // the same text.
  Response response = interact(ui, rect, widget_id(ui, std::string("button:").append(text)), enabled);
  const bool held = pressed_look(response);

  ImDrawList* painter = ImGui::GetWindowDrawList();
  const ImGuiCol fill_index = held ? ImGuiCol_ButtonActive : response.hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
  // A custom fill or stroke replaces the theme's in every state, so such a framed button shows
  // hover only by growing.
  Color32 fill = style.fill.value_or(style_color(fill_index));
  Stroke stroke = style.stroke.value_or(held ? active_stroke() : Stroke{ImGui::GetStyle().FrameBorderSize, style_color(ImGuiCol_Border)});
  // Only the painted shape may grow. The allocated rect and the hit area stay as they are, so
  // hovering doesn't push neighbours or change what is hovered.
  Rect shape = rect;
  if (!style.frame) {
    // A frameless button drops even a custom fill: it shows nothing at rest, a half-strength hover
    // colour under the pointer and a stronger one when pressed.
    fill = response.hovered ? scaled(style_color(ImGuiCol_ButtonHovered), held ? 0.8f : 0.5f) : Color32{};
    stroke = {};
  } else if (response.hovered && !held) {
    // A hovered framed button grows by a point, as the theme's hover look does.
    shape = expand(rect, Margin::same(1));
  }
  paint_rect(painter, shape, style.rounding, fill, stroke);
  Color32 color = style.text.color.value_or(default_text_color());
  // A custom fill keeps its text at full strength even when disabled, so such a caller picks the
  // disabled look itself.
  if (!enabled && !style.fill) color = scaled(color, 0.5f);
  paint_centred(painter, layout, rect, color, style.text.italic);
  return response;
}

// Makes an already allocated rect clickable. It neither allocates nor paints, so it can lie over
// other content; `id_salt` has to tell apart areas on the same surface.
Response click_rect(Ui& ui, Rect rect, std::string_view id_salt) {
  return interact(ui, rect, widget_id(ui, std::string("click:").append(id_salt)), true);
}

// The same with room of its own, for callers that paint into the returned rect.
Response click_area(Ui& ui, ImVec2 size, std::string_view id_salt) {
  const Rect rect = allocate(ui, size);
  return click_rect(ui, rect, id_salt);
}

Response selectable(Ui& ui, std::string_view text, bool selected, const TextSpec& spec) {
  const TextLayout layout = measure(ui, text, spec);
  const SpacingSettings& spacing = spacing_settings();
  const float height = std::max(layout.height + 2 * spacing.button_padding_y, spacing.interact_min_height);
  // The row fills the available width so that all of it is clickable, but never gets narrower than
  // its text: a text 60 wide with padding 6 takes 200 of 200, and 72 where only 50 is left.
  const Rect rect = allocate(ui, ImVec2(std::max(available_width(ui), layout.width + 2 * spacing.button_padding_x), height));
  Response response = interact(ui, rect, widget_id(ui, std::string("selectable:").append(text)), true);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (selected || response.hovered) {
    // Pressed goes before selected and selected before hovered, so a selected row keeps its colour
    // when the pointer merely passes over it.
    const ImGuiCol index = pressed_look(response) ? ImGuiCol_HeaderActive : selected ? ImGuiCol_Header : ImGuiCol_HeaderHovered;
    paint_rect(painter, rect, Rounding::same(4), style_color(index));
  }
  paint_text_layout(painter, layout,
                    ImVec2(std::round(rect.min.x + spacing.button_padding_x), std::round(rect.min.y + (height - layout.height) / 2)),
                    to_u32(spec.color.value_or(default_text_color())), spec.italic);
  // Choosing a row in a combo or menu closes it without the list's code having to. The click is
  // still returned, so the caller can act on it in the same frame.
  if (response.clicked && (ImGui::GetCurrentWindow()->Flags & ImGuiWindowFlags_Popup)) ImGui::CloseCurrentPopup();
  return response;
}

// [4] Collapsing headers

CollapsingResponse collapsing_header(Ui& ui, std::string_view title, const TextSpec& spec, std::optional<bool> force_open,
                                     const std::function<void(Ui&)>& body) {
  // One id serves both the hit-testing and the stored open state, so a changed title starts as a
  // new, closed header.
  const ImGuiID id = widget_id(ui, std::string("collapsing:").append(title));
  ImGuiStorage* storage = ImGui::GetStateStorage();
  bool open = storage->GetInt(id, 0) != 0;
  // Overrides the stored state, and is stored in turn below. Passed once, it sets the state and
  // later clicks toggle it; passed every frame, it undoes a click in the next frame.
  if (force_open) open = *force_open;

  const TextLayout layout = measure(ui, title, spec);
  const SpacingSettings& spacing = spacing_settings();
  const float arrow = std::round(layout.height * 0.6f);
  const float height = std::max(layout.height + 2 * spacing.button_padding_y, spacing.interact_min_height);
  const Rect rect = allocate(ui, ImVec2(std::max(available_width(ui), layout.width + arrow + 3 * spacing.button_padding_x), height));
  CollapsingResponse result;
  result.header = interact(ui, rect, id, true);
  // Toggled before anything is painted, so the arrow and the body change in the frame of the
  // click.
  if (result.header.clicked) open = !open;
  storage->SetInt(id, open ? 1 : 0);
  result.open = open;

  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (result.header.hovered)
    paint_rect(painter, rect, Rounding::same(4), style_color(pressed_look(result.header) ? ImGuiCol_HeaderActive : ImGuiCol_HeaderHovered));
  const Color32 color = spec.color.value_or(default_text_color());
  // The arrow's box starts half a padding in and the title a full padding plus the arrow: with
  // padding 6 and arrow 10 the centre is at 11 and the title at 16.
  const ImVec2 centre(rect.min.x + spacing.button_padding_x / 2 + arrow / 2, rect.min.y + height / 2);
  if (open) {
    paint_down_arrow(painter, centre, arrow, color);
  } else {
    painter->AddTriangleFilled(ImVec2(centre.x - arrow / 4, centre.y - arrow / 2), ImVec2(centre.x + arrow / 4, centre.y),
                               ImVec2(centre.x - arrow / 4, centre.y + arrow / 2), to_u32(color));
  }
  paint_text_layout(painter, layout,
                    ImVec2(std::round(rect.min.x + spacing.button_padding_x + arrow), std::round(rect.min.y + (height - layout.height) / 2)),
                    to_u32(color), spec.italic);
  // `body` may be empty; the caller can then lay out the content itself, going by `open` in the
  // result.
  if (open && body) {
    Rect area = available_rect(ui);
    // The indent stops at the right edge, so a narrow surface gives an area of zero width, not a
    // negative one.
    area.min.x = std::min(area.max.x, area.min.x + ImGui::GetStyle().IndentSpacing);
    const Rect used = child_ui(ui, area, Layout::top_down(), body);
    // The body was laid out in a surface of its own, so its extent is claimed here to put the next
    // widget below it. A body that used nothing claims nothing.
    if (used.height() > 0 || used.width() > 0) allocate_rect(ui, used);
  }
  return result;
}

// [5] Combo boxes and menus

Response combo_box(Ui& ui, std::string_view id_salt, std::string_view selected_text, float width,
                   const std::function<void(Ui&)>& list) {
  const SpacingSettings& spacing = spacing_settings();
  const TextLayout layout = measure(ui, selected_text, {});
  // The width is the caller's whatever the text, so the box doesn't change size with the
  // selection.
  const Rect rect = allocate(ui, ImVec2(width, std::max(spacing.interact_min_height, layout.height + 2 * spacing.button_padding_y)));
  const ImGuiID id = widget_id(ui, std::string("combo:").append(id_salt));
  Response response = interact(ui, rect, id, true);
  // Seeding the hash with the combo's id gives each combo its own popup.
  const ImGuiID popup_id = ImHashStr("popup", 0, id);
  if (response.clicked) ImGui::OpenPopupEx(popup_id);

  ImDrawList* painter = ImGui::GetWindowDrawList();
  // Asked after the popup may have been opened above, so the active border appears in the frame of
  // the click.
  const bool open = ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None);
  const bool held = pressed_look(response);
  paint_rect(painter, rect, Rounding::same(ImGui::GetStyle().FrameRounding),
             style_color(held ? ImGuiCol_FrameBgActive : response.hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg),
             held || open ? active_stroke() : Stroke{ImGui::GetStyle().FrameBorderSize, style_color(ImGuiCol_Border)});
  const float arrow = layout.height * 0.55f;
  // Three paddings: left of the text, between text and arrow, and right of the arrow. A width of
  // 120 with padding 6 and arrow 8.8 leaves 93.2.
  const float text_room = rect.width() - 3 * spacing.button_padding_x - arrow;
  const std::string shown = elide_to_width(ui.context->fonts(), selected_text, FontFamily::proportional, body_text_size(), text_room);
  const TextLayout fitted = measure(ui, shown, {});
  // Elided text can still be wider than a very narrow box; the clip keeps it inside.
  ImGui::PushClipRect(rect.min, rect.max, true);
  paint_text_layout(painter, fitted, ImVec2(std::round(rect.min.x + spacing.button_padding_x), std::round(rect.min.y + (rect.height() - fitted.height) / 2)),
                    to_u32(default_text_color()));
  ImGui::PopClipRect();
  paint_down_arrow(painter, ImVec2(rect.max.x - spacing.button_padding_x - arrow / 2, rect.min.y + rect.height() / 2), arrow,
                   default_text_color());

  popup_below(ui, popup_id, rect, width, list);
  return response;
}

Response menu_button(Ui& ui, std::string_view text, const TextSpec& spec, float min_menu_width,
                     const std::function<void(Ui&)>& menu) {
  ButtonStyle style;
  style.frame = false;
  style.text = spec;
  Response response = button(ui, text, style);
  // Derived from the button's id, which `interact` sets even when the button can't react.
  const ImGuiID popup_id = ImHashStr("menu", 0, response.id);
  if (response.clicked) {
    // A second click closes the menu. Closing down to the current popup depth shuts this menu and
    // anything opened from it, but leaves open a popup that the button itself sits in.
    if (ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None))
      ImGui::ClosePopupToLevel(ImGui::GetCurrentContext()->BeginPopupStack.Size, true);
    else
      ImGui::OpenPopupEx(popup_id);
  }
  popup_below(ui, popup_id, response.rect, min_menu_width, menu);
  return response;
}

// The flags make the id irrelevant and look at every level. The typed zero picks the overload that
// takes an id, since a plain 0 could also be a null string.
bool any_popup_open() { return ImGui::IsPopupOpen(ImGuiID{0}, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); }

// [6] Others

void separator(Ui& ui) {
  // The line runs across the flow: full width and 1 high in a column, 1 wide and as high as the
  // row otherwise. An empty row still gives a height of 1.
  const float width = ui.layout.flow == Flow::top_down ? available_width(ui) : 1;
  const float height = ui.layout.flow == Flow::top_down ? 1 : std::max(ui.row_height, 1.0f);
  const Rect rect = allocate(ui, ImVec2(width, height));
  ImGui::GetWindowDrawList()->AddRectFilled(rect.min, rect.max, to_u32(style_color(ImGuiCol_Separator)));
}

Response spinner(Ui& ui, float size) {
  if (size <= 0) size = spacing_settings().interact_min_height;
  const Rect rect = allocate(ui, ImVec2(size, size));
  Response response;
  response.rect = rect;
  response.hovered = pointer_over(ui, rect);
  // The 2 units left free hold the outer half of the stroke: size 24 gives radius 10 and a stroke
  // of 2.4, reaching 11.2 of the 12 available.
  const float radius = size / 2 - 2;
  const ImVec2 centre(rect.min.x + size / 2, rect.min.y + size / 2);
  // Three radians a second, so one turn takes about 2.1 seconds. The remainder is taken in double
  // before the cast, so the motion stays smooth however large the time grows.
  const float start = static_cast<float>(std::fmod(ui.context->time() * 3.0, 2.0 * kPi));
  ImDrawList* painter = ImGui::GetWindowDrawList();
  // An arc of three quarters of a circle; the gap is what makes the turning visible.
  painter->PathArcTo(centre, radius, start, start + kPi * 1.5f, 24);
  painter->PathStroke(to_u32(default_text_color()), ImDrawFlags_None, std::max(1.5f, size / 10));
  // It turns only while frames keep coming.
  ui.context->request_repaint();
  return response;
}

}  // namespace velkor

// The widgets the pages are built from: labels of rich text, buttons with their own fill,
// stroke, minimum size and radius (disabled ones included), hover texts, pointer shapes,
// collapsing headers whose open state can be forced for a frame, combo boxes and menu buttons
// whose popups close on a click, selectable entries, separators and a spinner.
// Widgets never change application state: they return a Response that the caller acts on.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <imgui.h>

#include "frames.h"
#include "rich_text.h"
#include "theme.h"
#include "ui.h"

namespace velkor {

// [1] Text

struct TextSpec {
  FontFamily family = FontFamily::proportional;
  float size = 0;                // points; 0: the body text size
  std::optional<Color32> color;  // none: the theme's text colour
  bool italic = false;
};

// The theme's text colour and body size of the current style.
Color32 default_text_color();
float body_text_size();

// A label of one style. In a top-down surface it wraps at the available width unless told
// otherwise; in a row it stays on one line.
Response label(Ui& ui, std::string_view text, const TextSpec& spec = {},
               std::optional<TextOverflow> overflow = std::nullopt);
// A label of several sections (a value with its unit in another size), wrapping as `text` says
// within the available width.
Response rich_label(Ui& ui, const RichText& text);

// [2] Hover texts and pointers

// Shows `text` beside the pointer while the response is hovered (disabled widgets never are).
void hover_text(const Response& response, std::string_view text);

enum class Pointer { arrow, pointing_hand, text, resize_horizontal, zoom_in };
// The toolkit's cursor value for the zoom-in pointer, which the window draws from its own image.
inline constexpr ImGuiMouseCursor zoom_in_cursor = ImGuiMouseCursor_COUNT;
// The pointer's shape for this frame.
void set_pointer(Pointer pointer);
// The same while the response is hovered.
void pointer_on_hover(const Response& response, Pointer pointer);

// [3] Buttons

struct ButtonStyle {
  bool frame = true;                // false: a frameless button (a faint fill only while hovered)
  std::optional<Color32> fill;      // none: the theme's button fill
  std::optional<Stroke> stroke;     // none: the theme's widget border
  Rounding rounding = Rounding::same(4);
  ImVec2 min_size{0, 0};
  std::optional<ImVec2> padding;    // none: the theme's button padding
  TextSpec text;
};

// A button labelled `text`; `enabled` false draws it without reacting to the pointer.
Response button(Ui& ui, std::string_view text, const ButtonStyle& style = {}, bool enabled = true);

// A clickable area of `size` with no look of its own (the caller paints it).
Response click_area(Ui& ui, ImVec2 size, std::string_view id_salt);
// The same at a rectangle the caller chose (not allocated in the surface).
Response click_rect(Ui& ui, Rect rect, std::string_view id_salt);

// An entry of a list or menu, as wide as the surface: highlighted while selected or hovered.
// A click inside a popup closes the popup.
Response selectable(Ui& ui, std::string_view text, bool selected, const TextSpec& spec = {});

// [4] Collapsing headers

struct CollapsingResponse {
  Response header;
  bool open = false;  // after this frame's click
};
// A header that opens and closes its body; `force_open` sets the state for this frame (it is
// kept afterwards). The state is remembered under an id made from `title`.
CollapsingResponse collapsing_header(Ui& ui, std::string_view title, const TextSpec& spec, std::optional<bool> force_open,
                                     const std::function<void(Ui&)>& body);

// [5] Combo boxes and menus

// A combo box showing `selected_text`, `width` points wide, whose popup lists what `list` draws
// (usually selectables). The popup closes when an entry is clicked.
Response combo_box(Ui& ui, std::string_view id_salt, std::string_view selected_text, float width,
                   const std::function<void(Ui&)>& list);
// A frameless button that opens a drop-down menu at least `min_menu_width` wide.
Response menu_button(Ui& ui, std::string_view text, const TextSpec& spec, float min_menu_width,
                     const std::function<void(Ui&)>& menu);
// Whether any popup (combo list, menu) is open.
bool any_popup_open();

// [6] Others

// A thin horizontal line across the surface.
void separator(Ui& ui);
// A turning arc that asks for a repaint for as long as it is shown; `size` 0: the interactive height.
Response spinner(Ui& ui, float size = 0);

}  // namespace velkor

// The window context: this frame's input and what widgets take out of it, focus, zoom, the
// theme's two styles, fonts, textures and the requests a frame makes of the native window.
#include "window_context.h"

#include "toolkit_memory.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

StyleRecord default_style(bool dark) {
  StyleRecord record;
  if (dark)
    ImGui::StyleColorsDark(&record.imgui);
  else
    ImGui::StyleColorsLight(&record.imgui);
  record.dark_mode = dark;
  return record;
}

bool presses(const InputEvent& event, Key key, Modifiers modifiers) {
  const auto* k = std::get_if<KeyEvent>(&event);
  return k && k->pressed && k->key == key && k->modifiers == modifiers;
}

}  // namespace

WindowContext::WindowContext()
    : own_backend_(std::make_unique<NullTextureBackend>()),
      repaint_(std::make_shared<RepaintState>()),
      textures_(std::make_unique<TextureStore>(*own_backend_)),
      styles_{default_style(false), default_style(true)} {}

WindowContext::WindowContext(ImGuiContext* gui_context, TextureBackend& textures, float native_pixels_per_point)
    : gui(gui_context),
      repaint_(std::make_shared<RepaintState>()),
      textures_(std::make_unique<TextureStore>(textures)),
      native_pixels_per_point_(native_pixels_per_point > 0 ? native_pixels_per_point : 1),
      styles_{default_style(false), default_style(true)} {}

WindowContext::~WindowContext() {
  // Nothing may wake a loop that is gone.
  repaint_->set_wake({});
}

void WindowContext::request_repaint() const { repaint_->request_now(); }

void WindowContext::request_repaint_after(SteadyClock::duration delay) const { repaint_->request_after(delay); }

// [1] Keys

bool WindowContext::consume_key(Modifiers modifiers, Key key) {
  auto found = std::find_if(input_.events.begin(), input_.events.end(),
                            [&](const InputEvent& event) { return presses(event, key, modifiers); });
  if (found == input_.events.end()) return false;
  input_.events.erase(found);
  consumed_.push_back(key);
  const auto index = static_cast<std::size_t>(key);
  keys_.hidden.set(index);
  // Widgets drawn after this call must not see the press: they read the toolkit's key table.
  if (gui && index < 512) {
    ImGuiIO& io = gui->IO;
    io.KeysDown[index] = false;
    io.KeysDownDuration[index] = -1.0f;
    io.KeysDownDurationPrev[index] = -1.0f;
    // A text field reads Enter through its navigation input as well.
    if (key == Key::Enter || key == Key::KeypadEnter) {
      io.NavInputs[ImGuiNavInput_Activate] = 0;
      io.NavInputs[ImGuiNavInput_Input] = 0;
    }
  }
  return true;
}

int WindowContext::count_key_presses(Key key, Modifiers modifiers) const {
  return static_cast<int>(std::count_if(input_.events.begin(), input_.events.end(),
                                        [&](const InputEvent& event) { return presses(event, key, modifiers); }));
}

// [2] Focus

ImGuiID WindowContext::focused_widget() const {
  if (!gui) return 0;
  // The text field being edited holds the active id and its own edit state under the same id.
  const ImGuiID active = gui->ActiveId;
  return active != 0 && active == gui->InputTextState.ID ? active : 0;
}

bool WindowContext::take_focus_request(ImGuiID id) {
  if (focus_request_ == 0 || focus_request_ != id) return false;
  focus_request_ = 0;
  return true;
}

bool WindowContext::lost_focus(ImGuiID id) const {
  return id != 0 && focused_at_last_end_ == id && focused_widget() != id;
}

// [3] Zoom

void WindowContext::set_zoom_factor(float zoom) {
  if (!std::isfinite(zoom)) return;
  zoom = std::clamp(zoom, min_zoom_factor, max_zoom_factor);
  if (zoom == zoom_factor_) return;
  zoom_factor_ = zoom;
  fonts_outdated_ = true;
  request_repaint();
}

void WindowContext::set_native_pixels_per_point(float ppp) {
  if (!(ppp > 0) || ppp == native_pixels_per_point_) return;
  native_pixels_per_point_ = ppp;
  fonts_outdated_ = true;
}

// [4] Theme

void WindowContext::set_theme_preference(ThemePreference preference) {
  theme_preference_ = preference;
  apply_style();
}

bool WindowContext::dark_mode() const {
  // This platform tells the program nothing about a system theme: the system's reads as light.
  return style_record(theme_preference_ == ThemePreference::dark).dark_mode;
}

void WindowContext::apply_style() {
  if (!gui) return;
  gui->Style = style_record(theme_preference_ == ThemePreference::dark).imgui;
}

// [5] Fonts

void WindowContext::install_fonts() {
  if (!gui) return;
  // The atlas is locked while a frame is being built: bake before the next one instead.
  if (gui->WithinFrameScope) {
    fonts_outdated_ = true;
    request_repaint();
    return;
  }
  if (!fonts_.empty() && !fonts_outdated() && fonts_.pixels_per_point() == pixels_per_point()) return;
  fonts_outdated_ = false;
  fonts_unsent_ = true;
  // The sizes drawn so far and those the last frame asked for; the body style's at first.
  fonts_ = install_fonts_on_use(gui, pixels_per_point(), fonts_.sizes_in_use());
}

bool WindowContext::adopt_fonts(FontSet fonts) {
  if (!gui || fonts.empty() || !fonts_.empty() || fonts_outdated_) return false;
  if (fonts.atlas() != gui->IO.Fonts || fonts.pixels_per_point() != pixels_per_point()) return false;
  fonts_ = std::move(fonts);
  use_window_fonts(gui, fonts_);
  fonts_unsent_ = true;
  return true;
}

bool WindowContext::take_unsent_fonts() {
  const bool unsent = fonts_unsent_;
  fonts_unsent_ = false;
  return unsent;
}

// [6] Clipboard and viewport

void WindowContext::copy_text(std::string text) {
  copied_text_ = text;
  clipboard_output_ = std::move(text);
}

void WindowContext::send_viewport_command(ViewportCommand command) {
  viewport_commands_.push_back(std::move(command));
  // The command is carried out after a frame; make sure one runs.
  request_repaint();
}

// [7] Frames

ToolkitMemory& WindowContext::layout_memory() {
  if (!layout_memory_) layout_memory_ = std::make_shared<ToolkitMemory>();
  return *layout_memory_;
}

void WindowContext::begin_frame(RawInput input, Rect screen_rect) {
  input_ = std::move(input);
  screen_rect_ = screen_rect;
  consumed_.clear();
  focused_at_start_ = focused_widget();
}

void WindowContext::end_frame() {
  focused_at_last_end_ = focused_widget();
  ++frame_number_;
}

std::vector<ViewportCommand> WindowContext::take_viewport_commands() {
  std::vector<ViewportCommand> commands;
  commands.swap(viewport_commands_);
  return commands;
}

std::optional<std::string> WindowContext::take_clipboard_output() {
  std::optional<std::string> text;
  text.swap(clipboard_output_);
  return text;
}

}  // namespace velkor

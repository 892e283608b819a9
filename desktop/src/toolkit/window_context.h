// The window as the application sees it on the GUI thread: this frame's input with key presses
// that widgets can consume, keyboard focus, zoom and pixels-per-point, the theme preference with
// the two styles, the fonts, named textures, screenshots, the clipboard, viewport commands and
// repaint requests. Only the GUI thread touches a WindowContext; other threads get a RepaintHandle.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <imgui.h>

#include "fonts.h"
#include "geometry.h"
#include "raw_input.h"
#include "repaint.h"
#include "textures.h"
#include "theme.h"

namespace velkor {

struct ToolkitMemory;

// [1] Commands to the native window, carried out after the frame

struct CloseWindow {};
struct SetInnerSize {
  float width = 0, height = 0;  // points
};
// Asks for a picture of the window; it arrives as a ScreenshotEvent in a later frame's input.
struct TakeScreenshot {};
using ViewportCommand = std::variant<CloseWindow, SetInnerSize, TakeScreenshot>;

// [2] Theme

enum class ThemePreference { system, light, dark };

// One of the two styles of the window: the toolkit's style and whether it is the dark one.
struct StyleRecord {
  ImGuiStyle imgui;
  bool dark_mode = false;
};

// The zoom factors `--scale` accepts.
inline constexpr float min_zoom_factor = 0.5f;
inline constexpr float max_zoom_factor = 4.0f;

class WindowContext {
 public:
  // A context without a GUI context of its own and with a texture store on the null backend:
  // what a window-less test or a fake toolkit hands an application creator.
  WindowContext();
  // A context for `gui`, whose textures go to `textures` (which must outlive the context).
  WindowContext(ImGuiContext* gui, TextureBackend& textures, float native_pixels_per_point = 1);
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  ImGuiContext* gui = nullptr;

  // [3] Repaint

  RepaintHandle repaint_handle() const { return RepaintHandle(repaint_); }
  void request_repaint() const;
  void request_repaint_after(SteadyClock::duration delay) const;
  const std::shared_ptr<RepaintState>& repaint_state() const { return repaint_; }

  // [4] This frame's input (as the raw-input hook left it)

  const RawInput& input() const { return input_; }
  double time() const { return input_.time; }
  std::uint64_t frame_number() const { return frame_number_; }
  // Removes the first press of `key` made with exactly `modifiers` from this frame's events and
  // hides it from every widget drawn afterwards; returns whether there was one.
  bool consume_key(Modifiers modifiers, Key key);
  // Presses of `key` in this frame's events with exactly `modifiers` (repeats included).
  int count_key_presses(Key key, Modifiers modifiers = {}) const;
  bool key_pressed(Key key, Modifiers modifiers = {}) const { return count_key_presses(key, modifiers) > 0; }
  // The modifiers held now.
  Modifiers modifiers() const { return input_.modifiers; }
  // The first screenshot reply among this frame's events, or none.
  std::shared_ptr<const Picture> screenshot() const { return first_screenshot(input_); }

  // [5] Keyboard focus

  // The id of the widget that has the keyboard focus (the text field being edited), 0 for none.
  ImGuiID focused_widget() const;
  // The widget that had the focus when this frame began.
  ImGuiID focused_at_frame_start() const { return focused_at_start_; }
  // Asks that `id` takes the focus; the widget claims it with take_focus_request when drawn.
  void request_focus(ImGuiID id) { focus_request_ = id; }
  bool take_focus_request(ImGuiID id);
  // Whether `id` had the focus at the end of the last frame and has it no more.
  bool lost_focus(ImGuiID id) const;

  // [6] Screen, zoom and pixels-per-point

  Rect screen_rect() const { return screen_rect_; }
  float native_pixels_per_point() const { return native_pixels_per_point_; }
  float zoom_factor() const { return zoom_factor_; }
  // Clamped to min_zoom_factor..max_zoom_factor; a change rebakes the fonts before the next frame
  // and asks for a repaint.
  void set_zoom_factor(float zoom);
  float pixels_per_point() const { return native_pixels_per_point_ * zoom_factor_; }

  // [7] Theme

  ThemePreference theme_preference() const { return theme_preference_; }
  // Switches the style in use to the preferred one.
  void set_theme_preference(ThemePreference preference);
  StyleRecord& style_record(bool dark) { return styles_[dark ? 1 : 0]; }
  const StyleRecord& style_record(bool dark) const { return styles_[dark ? 1 : 0]; }
  // The dark-mode flag of the style in use (the system's preference reads as light here).
  bool dark_mode() const;
  // Puts the style in use into the GUI context.
  void apply_style();

  // [8] Fonts

  // Sizes a frame asks for that are not baked yet are baked before the next frame (fonts.h).
  const FontSet& fonts() const { return fonts_; }
  // Bakes the sizes in use at the current pixels-per-point into the GUI context's atlas; during a
  // frame, before the next frame. Fonts that are current stay as they are.
  void install_fonts();
  // Takes fonts baked ahead (bake_window_fonts) into the GUI context's atlas, when they were
  // baked at the current pixels-per-point and no fonts are installed yet; returns whether it did.
  bool adopt_fonts(FontSet fonts);

  // [9] Textures

  TextureStore& textures() { return *textures_; }
  TextureHandle load_texture(const std::string& name, const RgbaImage& image) { return textures_->load(name, image); }

  // [10] Clipboard and viewport commands

  void copy_text(std::string text);
  // The text the last copy_text of this or an earlier frame put on the clipboard.
  const std::optional<std::string>& copied_text() const { return copied_text_; }
  void send_viewport_command(ViewportCommand command);

  // [11] Used by the run loop

  struct KeyState {
    std::bitset<512> down;        // held, as the window system reported
    std::bitset<512> hidden;      // consumed: shown to widgets as up until released
    std::bitset<512> release_due; // pressed and released in one frame: released next frame
    std::array<bool, 3> buttons{};
    std::array<bool, 3> button_release_due{};
  };
  // Installs this frame's input (after the hook) and the screen rectangle, and notes the focus.
  void begin_frame(RawInput input, Rect screen_rect);
  // Notes the focus at the end of the frame and hands over what the frame asked of the window.
  void end_frame();
  std::vector<ViewportCommand> take_viewport_commands();
  std::optional<std::string> take_clipboard_output();
  // Whether the fonts must be baked again before the next frame: a new pixels-per-point, or
  // sizes the last frame asked for.
  bool fonts_outdated() const { return fonts_outdated_ || fonts_.wants_sizes(); }
  // A digest of what the window shows now (the last frame painted); none before the first.
  std::optional<std::uint64_t>& painted_look() { return painted_look_; }
  // Whether fonts were baked (by the loop or by the application) since the renderer last made
  // their texture; clears the mark.
  bool take_unsent_fonts();
  void set_native_pixels_per_point(float ppp);
  KeyState& key_state() { return keys_; }
  // Events handed to the next frame (screenshot replies), and the last frame's time.
  std::vector<InputEvent>& carried_events() { return carried_; }
  double& last_frame_time() { return last_time_; }
  const std::vector<Key>& consumed_this_frame() const { return consumed_; }
  // The layout widgets' memory (toolkit_memory.h); created on first use.
  ToolkitMemory& layout_memory();

 private:
  std::unique_ptr<NullTextureBackend> own_backend_;
  std::shared_ptr<RepaintState> repaint_;
  std::unique_ptr<TextureStore> textures_;
  RawInput input_;
  std::uint64_t frame_number_ = 0;
  Rect screen_rect_{{0, 0}, {0, 0}};
  KeyState keys_;
  std::vector<Key> consumed_;
  std::vector<InputEvent> carried_;
  double last_time_ = -1;
  ImGuiID focused_at_start_ = 0;
  ImGuiID focused_at_last_end_ = 0;
  ImGuiID focus_request_ = 0;
  float native_pixels_per_point_ = 1;
  float zoom_factor_ = 1;
  bool fonts_outdated_ = false;
  bool fonts_unsent_ = false;
  std::optional<std::uint64_t> painted_look_;
  ThemePreference theme_preference_ = ThemePreference::system;
  std::array<StyleRecord, 2> styles_;
  FontSet fonts_;
  std::optional<std::string> copied_text_;
  std::optional<std::string> clipboard_output_;
  std::vector<ViewportCommand> viewport_commands_;
  std::shared_ptr<ToolkitMemory> layout_memory_;
};

}  // namespace velkor

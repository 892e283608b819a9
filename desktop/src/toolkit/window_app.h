// The application interface the window drives, and what the window is opened with.
// The interface has seven operations, in this order: the per-frame update, save, on exit, the
// auto-save interval, the clear colour, whether the toolkit keeps its memory, and the raw-input
// hook. A program supplies the update and the raw-input hook; the rest keep their defaults.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "fonts.h"
#include "raw_input.h"
#include "renderer_kind.h"

namespace velkor {

class WindowContext;

// [1] What the toolkit drives

// Per-frame facts handed to the update beside the context.
struct WindowFrame {
  bool close_requested = false;  // set by the application to close the window after this frame
  std::uint64_t number = 0;      // frames run before this one
  RendererKind renderer = RendererKind::None;
};

// The application inside the window, driven on the GUI thread.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  // 1. Draws one frame.
  virtual void update(WindowContext& context, WindowFrame& frame) = 0;
  // 2. Saves lasting state (nothing by default).
  virtual void save() {}
  // 3. Runs once when the window is closing (nothing by default).
  virtual void on_exit() {}
  // 4. How often save runs.
  virtual std::chrono::seconds auto_save_interval() const { return std::chrono::seconds(30); }
  // 5. What the window is cleared to before a frame is painted: straight RGBA in 0..1; by
  // default the current style's window background.
  virtual ImVec4 clear_color(const WindowContext& context) const;
  // 6. Whether the toolkit keeps its own memory (open headers, scroll offsets) between runs.
  virtual bool persist_toolkit_memory() const { return true; }
  // 7. Sees, and may change, the raw input of a frame before any widget does.
  virtual void raw_input_hook(WindowContext& context, RawInput& input) {}
};

// Called at most once per window run, on the GUI thread, once the window and its renderer exist.
using AppCreator = std::function<std::unique_ptr<WindowApp>(WindowContext&)>;

// [2] What the window is opened with

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowSettings {
  std::string title;
  std::string app_id;
  std::pair<float, float> inner_size{1320.f, 860.f};  // points
  std::pair<float, float> min_inner_size{640.f, 480.f};
  std::optional<WindowIcon> icon;
  RendererKind renderer = RendererKind::None;
  // The font sizes the first frame draws: baked while the window system makes the window, so the
  // first frame neither waits for them nor borrows.
  std::vector<BakedSize> first_font_sizes;
};

// The run call as the launcher uses it.
class WindowToolkit {
 public:
  virtual ~WindowToolkit() = default;
  // Creates the window and its renderer on the calling thread, calls create once, drives the
  // application until the window closes and returns nothing; returns a displayable error when the
  // window or the renderer cannot be created. Must work again after it returned an error.
  virtual std::optional<std::string> run(const std::string& app_name, const WindowSettings& settings,
                                         AppCreator create) = 0;
  // False for a renderer that this build or platform lacks altogether: its attempt fails at once,
  // and its error says nothing about why the window could not open.
  virtual bool has_renderer(RendererKind) const { return true; }
};

}  // namespace velkor

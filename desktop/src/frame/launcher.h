// The window launcher: builds the order of renderers to try (the requested one first, those that
// crashed before last), starts the GUI toolkit with each in turn until one opens the window, and
// logs every attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launch.h"

struct ImGuiContext;

namespace velkor {

// [1] What the toolkit drives

struct WindowFrame {
  bool close_requested = false;  // set by the application to close the window after this frame
};

// The application inside the window, driven once per frame on the GUI thread.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  virtual void update(WindowFrame& frame) = 0;
};

// What the toolkit hands the application creator once the window and its renderer exist.
struct WindowContext {
  ImGuiContext* gui = nullptr;
};

// Called at most once per attempt, on the GUI thread.
using AppCreator = std::function<std::unique_ptr<WindowApp>(WindowContext&)>;

// [2] The toolkit, as the launcher uses it

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowSettings {
  std::string title;
  std::string app_id;
  std::pair<float, float> inner_size;  // points
  std::pair<float, float> min_inner_size;
  std::optional<WindowIcon> icon;
  RendererKind renderer = RendererKind::None;
};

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

// [3] The launch

// The renderer asked for: the options' text, else VELKOR_RENDERER (an options text stops the
// lookup even when it names nothing).
RendererKind requested_renderer(const LaunchOptions& options);

struct RendererOrder {
  std::vector<RendererKind> kinds;
  bool forget_avoided = false;  // every default renderer was avoided: the memory is cleared
};
RendererOrder order_renderers(RendererKind requested, const std::vector<RendererKind>& avoided);

// Settings of one attempt; the icon is decoded again for each.
WindowSettings window_settings(const LaunchOptions& options, RendererKind kind);

using AppFactory = std::function<std::unique_ptr<WindowApp>(WindowContext&, LaunchOptions, RendererKind)>;

// The application of a window run. The window stays empty until the application core exists.
std::unique_ptr<WindowApp> create_window_app(WindowContext& context, LaunchOptions options, RendererKind kind);

// Returns once a window has been shown and closed (no error), or the last attempt's error when
// no renderer could open it, followed by the errors of earlier attempts whose renderer exists.
std::optional<std::string> run_window(const LaunchOptions& options, WindowToolkit& toolkit, const AppFactory& factory);
std::optional<std::string> run_window(const LaunchOptions& options);

}  // namespace velkor

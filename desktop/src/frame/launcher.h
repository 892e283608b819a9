// The window launcher: builds the order of renderers to try (the requested one first, those that
// crashed before last), starts the GUI toolkit with each in turn until one opens the window, and
// logs every attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "launch.h"
#include "window_app.h"
#include "window_context.h"

namespace velkor {

// The toolkit runs the window (window_app.h); the launcher picks the renderers it tries.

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
// no renderer could open it.
// `first_font_sizes` are the sizes the application's first frame draws (WindowSettings).
std::optional<std::string> run_window(const LaunchOptions& options, WindowToolkit& toolkit, const AppFactory& factory,
                                      std::span<const BakedSize> first_font_sizes = {});
std::optional<std::string> run_window(const LaunchOptions& options);

}  // namespace velkor

// The main window's per-frame update and the application factory that installs it: results in,
// script step, window keys, the compute delay, then the top bar, navigation, ask panel, page and
// modal windows, and last the actions that the frame's widgets queued.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "launch.h"
#include "main_app.h"
#include "window_app.h"

namespace velkor {

class WindowContext;

void update_main_window(MainApp& app, WindowContext& context, WindowFrame& frame);

// The launcher's application factory: the record of create_main_app drawn by update_main_window.
std::unique_ptr<WindowApp> create_main_window_app(WindowContext& context, LaunchOptions options, RendererKind renderer);

// The font sizes the home page draws, which the first frame of a window shows; others are baked
// when first drawn.
std::span<const BakedSize> home_page_font_sizes();

}  // namespace velkor

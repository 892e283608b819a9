// The window application with the automation wired in: the record of `create_main_app`, whose
// frame update runs the step executor's pass and the queued widget actions, with animations off
// for automated runs.
#pragma once

#include <memory>

#include "launch.h"
#include "main_app.h"
#include "window_app.h"

namespace velkor {

class WindowContext;

// Installs the step executor and the action executor into a record's frame update.
void install_automation(MainApp& app, WindowContext& context);

// The launcher's application factory for the program.
std::unique_ptr<WindowApp> create_automated_window_app(WindowContext& context, LaunchOptions options,
                                                       RendererKind renderer);

}  // namespace velkor

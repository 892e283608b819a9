// Wiring the automation into the window's frame: the record's layer cannot call up into the
// executors, so the frame update reaches them through the record's hooks.
#include "automated_app.h"

#include "executor.h"
#include "step_executor.h"
#include "window_context.h"

namespace velkor {

void install_automation(MainApp& app, WindowContext& context) {
  app.hooks.script_pass = &run_script_pass;
  app.hooks.queued_actions = &apply_queued_actions;
  if (app.input_locked) disable_animations(context);
}

std::unique_ptr<WindowApp> create_automated_window_app(WindowContext& context, LaunchOptions options,
                                                       RendererKind renderer) {
  std::unique_ptr<MainAppWindow> window = create_main_app(context, std::move(options), renderer);
  install_automation(window->app, context);
  return window;
}

}  // namespace velkor

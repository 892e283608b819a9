// Shared by the window tests drawn without a display: the program's window in a windowless
// window with its animations off, frames run until it settles, capabilities opened without
// computing them, keys pressed, and the regions of the last frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "main_app.h"
#include "main_window.h"
#include "test_support.h"
#include "ui.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor::testing {

class WindowlessApp : public ::testing::Test {
 protected:
  void SetUp() override { folder = clean_data_folder(); }
  void TearDown() override { wait_for_workers(); }

  void start(float width, float height) {
    WindowSettings settings;
    settings.inner_size = {width, height};
    window = std::make_unique<WindowlessWindow>(settings, [](WindowContext& context) {
      return create_main_window_app(context, LaunchOptions{}, RendererKind::None);
    });
    set_animations_enabled(window->context(), false);
    settle();
  }
  MainApp& app() { return static_cast<MainAppWindow*>(window->app())->app; }
  WindowContext& context() { return window->context(); }
  void settle(int frames = 4) {
    for (int i = 0; i < frames; ++i) window->run_frame();
  }
  void resize(float width, float height) {
    window->platform().set_inner_size(width, height);
    settle();
  }
  // The capability page without computing it, so no worker changes it under the test.
  CapabilityPage& open_page(std::string_view id) {
    open_capability(app(), context(), "thermofluids", id, false);
    settle();
    return *capability_page(app());
  }
  bool has_region(std::string_view id) { return app().view.regions.count(std::string(id)) > 0; }
  Rect region(std::string_view id) {
    const auto found = app().view.regions.find(std::string(id));
    EXPECT_NE(found, app().view.regions.end()) << id;
    return found == app().view.regions.end() ? Rect{} : found->second;
  }
  // [[gnu::noinline]]: inlined, building the event trips a false "may be used uninitialized" warning.
  [[gnu::noinline]] void push(InputEvent event) { window->push_event(std::move(event)); }
  void key(Key k, Modifiers m = {}) {
    push(KeyEvent{k, true, false, m});
    push(KeyEvent{k, false, false, m});
  }

  std::filesystem::path folder;
  std::unique_ptr<WindowlessWindow> window;
};

}  // namespace velkor::testing

// The window without a display: the same frames as a real window, on a GUI context of its own
// with the null texture store and no pixels. Tests lay out the application and read its regions;
// they feed input events, run frames one at a time or run the reactive loop itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "run_loop.h"
#include "textures.h"
#include "window_app.h"
#include "window_context.h"

namespace velkor {

// A WindowPlatform with no window system: input comes from push_event, waits are timed waits on a
// condition that wake() ends, and screenshots are pictures of the clear colour at the window's size.
class WindowlessPlatform : public WindowPlatform {
 public:
  WindowlessPlatform(float width_points, float height_points, float native_pixels_per_point = 1);

  RendererKind renderer() const override { return RendererKind::None; }
  void wait(std::optional<Instant> deadline) override;
  void wake() override;
  bool gather_input(RawInput& input) override;
  bool close_requested() override;
  ImVec2 framebuffer_size() override;
  float native_pixels_per_point() override { return native_ppp_; }
  void fonts_changed() override {}
  void render(ImDrawData* draw_data, ImVec4 clear_color) override;
  std::shared_ptr<const Picture> read_picture() override;
  void present() override {}
  void set_inner_size(float width_points, float height_points) override;
  void set_clipboard(const std::string& text) override;
  std::string clipboard() override;
  void set_cursor(ImGuiMouseCursor cursor) override { cursor_ = cursor; }

  // Thread-safe: queues an event for the next frame and wakes a waiting loop.
  void push_event(InputEvent event);
  void push_dropped_file(std::string path);
  // Thread-safe: as if the user closed the window.
  void request_close();
  // Whether events wait for the next frame.
  bool has_pending() const;

  std::uint64_t waits() const;
  std::uint64_t wakes() const;
  ImGuiMouseCursor cursor() const { return cursor_; }
  ImVec4 last_clear_color() const { return clear_; }
  // Frames painted so far.
  std::uint64_t paints() const { return paints_; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<InputEvent> events_;
  std::vector<FileDrop> dropped_;
  bool woken_ = false;
  bool close_ = false;
  std::uint64_t waits_ = 0, wakes_ = 0;
  std::uint64_t paints_ = 0;
  float width_, height_, native_ppp_;
  std::string clipboard_;
  ImGuiMouseCursor cursor_ = ImGuiMouseCursor_Arrow;
  ImVec4 clear_{0, 0, 0, 1};
  ImVec2 pointer_{-1, -1};
};

// A window run without a display: owns the GUI context, the null textures and the application.
class WindowlessWindow {
 public:
  WindowlessWindow(const WindowSettings& settings, const AppCreator& create, float native_pixels_per_point = 1);
  ~WindowlessWindow();
  WindowlessWindow(const WindowlessWindow&) = delete;
  WindowlessWindow& operator=(const WindowlessWindow&) = delete;

  WindowContext& context() { return *context_; }
  WindowlessPlatform& platform() { return platform_; }
  NullTextureBackend& texture_backend() { return backend_; }
  WindowApp* app() { return app_.get(); }

  void push_event(InputEvent event) { platform_.push_event(std::move(event)); }
  // One frame with the input queued so far. Returns whether the window is still open.
  bool run_frame();
  // Frames until none is asked for (no input, no follow-up, no request due now) or `max_frames`.
  std::uint64_t run_until_idle(std::uint64_t max_frames = 20);
  // The reactive loop on the calling thread, as a real window runs it.
  std::uint64_t run(const LoopLimits& limits = {});
  bool closed() const { return closed_; }
  std::uint64_t frames() const { return frames_; }

 private:
  WindowlessPlatform platform_;
  NullTextureBackend backend_;
  ImGuiContext* gui_ = nullptr;
  ImGuiContext* previous_ = nullptr;
  std::unique_ptr<WindowContext> context_;
  std::unique_ptr<WindowApp> app_;
  std::uint64_t frames_ = 0;
  bool follow_up_ = false;
  bool closed_ = false;
};

// The run call of a windowless run (same contract as a renderer's): the window "closes" when the
// application closes it.
std::optional<std::string> run_windowless(const std::string& app_name, const WindowSettings& settings,
                                          AppCreator create);

}  // namespace velkor

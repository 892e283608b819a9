// The window's run loop, the same for every renderer and for windowless runs: wait for input, a
// repaint request or the earliest requested instant; gather the raw input; let the application's
// hook change it; hand it to the widgets; run the update; render; deliver screenshots; carry out
// the viewport commands. Nothing redraws continuously.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <imgui.h>

#include "raw_input.h"
#include "renderer_kind.h"
#include "repaint.h"
#include "window_app.h"
#include "window_context.h"

namespace velkor {

// The native side of a window: the window system and the renderer. GUI thread only, except wake.
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;
  virtual RendererKind renderer() const = 0;
  // Blocks until input arrives, `deadline` passes (none: no time limit) or wake() is called.
  virtual void wait(std::optional<Instant> deadline) = 0;
  // Ends a wait; callable from any thread.
  virtual void wake() = 0;
  // Moves the input gathered since the last call into `input`: events in order, hovered and
  // dropped files, held modifiers and the focus flag. Returns whether the window needs a frame
  // for a reason of its own (exposed, resized).
  virtual bool gather_input(RawInput& input) = 0;
  // The user asked to close the window.
  virtual bool close_requested() = 0;
  // The drawable area in pixels, and the pixels per point of the screen the window is on.
  virtual ImVec2 framebuffer_size() = 0;
  virtual float native_pixels_per_point() = 0;
  // The font atlas changed: make its texture again.
  virtual void fonts_changed() = 0;
  // Before the toolkit starts a frame (the renderer's own per-frame set-up).
  virtual void new_frame() {}
  // Paints the frame's draw data over the clear colour (not yet shown).
  virtual void render(ImDrawData* draw_data, ImVec4 clear_color) = 0;
  // A picture of what render painted; none when the renderer has no pixels to give.
  virtual std::shared_ptr<const Picture> read_picture() = 0;
  // Shows the painted frame.
  virtual void present() = 0;
  virtual void set_inner_size(float width_points, float height_points) = 0;
  virtual void set_clipboard(const std::string& text) = 0;
  virtual std::string clipboard() = 0;
  virtual void set_cursor(ImGuiMouseCursor cursor) = 0;
};

// [1] When the next frame runs

struct WaitChoice {
  bool run_now = false;            // a frame is due: do not wait
  std::optional<Instant> deadline; // otherwise wait until then (none: until input or a request)
};

// A frame runs at once when input is waiting, a frame must follow the last one, or a request has
// fallen due; otherwise the loop waits for the earliest request.
WaitChoice choose_wait(bool input_pending, bool frame_follows, std::optional<Instant> earliest_request,
                       Instant now);

// [2] Frames

// Toolkit settings every window run starts with: no settings file, the theme's style, fonts baked.
void prepare_gui_context(WindowContext& context, float native_pixels_per_point);

// One frame: input through the hook into the widgets, the update, rendering, screenshots,
// viewport commands and the release of dropped textures. Returns whether the application asked
// to close the window.
struct FrameOutcome {
  bool close = false;
  bool follow_up = false;  // the widgets need one more frame to settle (a click, a layout change)
};
FrameOutcome run_frame(WindowPlatform& platform, WindowContext& context, WindowApp& app, RawInput input,
                       std::uint64_t number);

struct LoopLimits {
  std::optional<std::uint64_t> max_frames;  // stop after this many frames (tests)
};

// Runs the application until the window closes (or the limit). On closing, the application's
// save and on-exit operations run.
struct LoopResult {
  std::uint64_t frames = 0;
  bool closed = false;  // false when the frame limit ended the run
};
LoopResult run_window_loop(WindowPlatform& platform, WindowContext& context, WindowApp& app,
                           const LoopLimits& limits = {});

// Creates the application and runs it: the common part of every renderer's run call. The GUI
// context must be current, with its renderer set up. Fails when the creator gives no application.
struct RunResult {
  std::uint64_t frames = 0;
  std::optional<std::string> error;
};
RunResult run_application(WindowPlatform& platform, WindowContext& context, const AppCreator& create,
                          const LoopLimits& limits = {});

}  // namespace velkor

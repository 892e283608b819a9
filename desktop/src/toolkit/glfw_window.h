// The window shell every renderer shares: a GLFW window with our own input callbacks, cursors,
// clipboard, sizes and waker, driven by the toolkit's run loop. What paints it is a WindowPainter,
// which each renderer provides; the shell never knows which one runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <imgui.h>

#include "raw_input.h"
#include "renderer_kind.h"
#include "run_loop.h"
#include "textures.h"
#include "window_app.h"

struct GLFWwindow;

namespace velkor {

// One renderer on one window: it holds the figure textures and paints, reads back and shows the
// frames. Made once the window and the GUI context exist; destroyed before either goes.
class WindowPainter : public TextureBackend {
 public:
  virtual RendererKind kind() const = 0;
  // The font atlas was baked again: make its texture again.
  virtual void fonts_changed() = 0;
  virtual void new_frame() {}
  // Paints the frame over the clear colour (straight RGBA) into the next image to be shown. A
  // framebuffer without pixels (a minimised window) paints nothing.
  virtual void render(ImDrawData* draw_data, ImVec4 clear, ImVec2 framebuffer) = 0;
  // What render painted, opaque; none when nothing was painted.
  virtual std::shared_ptr<const Picture> read_picture(ImVec2 framebuffer) = 0;
  virtual void present() = 0;
};

using PainterOrError = std::variant<std::unique_ptr<WindowPainter>, std::string>;

// How one renderer joins the shell: the window hints it needs, the name the window goes by in a
// failure, and the maker of its painter (called with the new window and the GUI context current).
struct PainterSetup {
  std::function<void()> window_hints;
  std::string window_name;  // "the Vulkan window", for "… could not be created"
  std::function<PainterOrError(GLFWwindow*)> make_painter;
};

// Returns when the window closes (nothing) or cannot be created with its renderer (the reason).
// Everything is set up and torn down within one call, so it can be called again in the process.
std::optional<std::string> run_glfw_window(const std::string& app_name, const WindowSettings& settings,
                                           const PainterSetup& setup, AppCreator create,
                                           const LoopLimits& limits = {});

// Window pictures are of an opaque window, whatever alpha the painter's target holds.
void make_opaque(Picture& picture);

// An opaque window picture from pixels read back the OpenGL way, bottom row first.
std::shared_ptr<Picture> picture_from_bottom_up_rows(std::vector<std::uint32_t> rows, std::uint32_t width,
                                                     std::uint32_t height);

}  // namespace velkor

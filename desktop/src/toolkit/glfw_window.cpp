// The window shell shared by every renderer: a GLFW window whose input comes through our own
// callbacks (the toolkit's GLFW backend is not used) so that the raw input is a list of events the
// application can edit; the painter of the chosen renderer does the drawing. Everything is set up
// and torn down within one call, so a failed attempt leaves nothing behind.
#include "glfw_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// GLFW reports its errors through a callback; the launcher wants the text of the last one.
std::string g_glfw_error;

void remember_glfw_error(int, const char* description) { g_glfw_error = description ? description : "unknown error"; }

std::string glfw_failure(const std::string& what) {
  return what + (g_glfw_error.empty() ? "" : ": " + g_glfw_error);
}

// [1] Keys

Key key_of(int glfw_key) {
  if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + glfw_key - GLFW_KEY_A);
  if (glfw_key >= GLFW_KEY_0 && glfw_key <= GLFW_KEY_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + glfw_key - GLFW_KEY_0);
  if (glfw_key >= GLFW_KEY_F1 && glfw_key <= GLFW_KEY_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + glfw_key - GLFW_KEY_F1);
  switch (glfw_key) {
    case GLFW_KEY_ENTER: return Key::Enter;
    case GLFW_KEY_KP_ENTER: return Key::KeypadEnter;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_DELETE: return Key::Delete;
    case GLFW_KEY_INSERT: return Key::Insert;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_LEFT: return Key::ArrowLeft;
    case GLFW_KEY_RIGHT: return Key::ArrowRight;
    case GLFW_KEY_UP: return Key::ArrowUp;
    case GLFW_KEY_DOWN: return Key::ArrowDown;
    case GLFW_KEY_HOME: return Key::Home;
    case GLFW_KEY_END: return Key::End;
    case GLFW_KEY_PAGE_UP: return Key::PageUp;
    case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
    case GLFW_KEY_MINUS: case GLFW_KEY_KP_SUBTRACT: return Key::Minus;
    case GLFW_KEY_EQUAL: return Key::Equals;
    case GLFW_KEY_KP_ADD: return Key::Plus;
    default: return Key::None;
  }
}

Modifiers modifiers_of(int mods) {
  return {(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0,
          (mods & GLFW_MOD_SUPER) != 0};
}

std::string utf8(unsigned int c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// [2] The platform

// Other threads reach the window only through wake(); it must not post to a window system that is
// shutting down, so posting and shutting down take turns on one lock.
struct Waker {
  std::mutex mutex;
  bool alive = true;
  void wake() {
    std::lock_guard lock(mutex);
    if (alive) glfwPostEmptyEvent();
  }
  void close() {
    std::lock_guard lock(mutex);
    alive = false;
  }
};

class GlfwPlatform : public WindowPlatform {
 public:
  GlfwPlatform(GLFWwindow* window, std::shared_ptr<Waker> waker, WindowPainter& painter)
      : window_(window), waker_(std::move(waker)), painter_(painter) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, &GlfwPlatform::on_key);
    glfwSetCharCallback(window, &GlfwPlatform::on_char);
    glfwSetCursorPosCallback(window, &GlfwPlatform::on_cursor);
    glfwSetCursorEnterCallback(window, &GlfwPlatform::on_enter);
    glfwSetMouseButtonCallback(window, &GlfwPlatform::on_button);
    glfwSetScrollCallback(window, &GlfwPlatform::on_scroll);
    glfwSetWindowFocusCallback(window, &GlfwPlatform::on_focus);
    glfwSetDropCallback(window, &GlfwPlatform::on_drop);
    glfwSetWindowRefreshCallback(window, &GlfwPlatform::on_refresh);
    glfwSetFramebufferSizeCallback(window, &GlfwPlatform::on_framebuffer);
    cursors_[ImGuiMouseCursor_Arrow] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    cursors_[ImGuiMouseCursor_TextInput] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    cursors_[ImGuiMouseCursor_ResizeNS] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
    cursors_[ImGuiMouseCursor_ResizeEW] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    cursors_[ImGuiMouseCursor_Hand] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    // GLFW 3.3 has no diagonal, all-ways or not-allowed shapes.
    for (int c : {ImGuiMouseCursor_ResizeAll, ImGuiMouseCursor_ResizeNESW, ImGuiMouseCursor_ResizeNWSE,
                  ImGuiMouseCursor_NotAllowed})
      cursors_[c] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    cursors_[zoom_in_cursor] = make_zoom_in_cursor();
  }

  // A magnifier with a plus: the window system has no zoom-in shape of its own.
  static GLFWcursor* make_zoom_in_cursor() {
    constexpr int size = 24;
    std::array<unsigned char, size * size * 4> pixels{};
    auto put = [&](int x, int y, unsigned char grey) {
      if (x < 0 || y < 0 || x >= size || y >= size) return;
      unsigned char* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    };
    const float cx = 9.5f, cy = 9.5f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
        if (d <= 8.5f && d >= 5.5f) put(x, y, d <= 7.5f && d >= 6.5f ? 0 : 255);  // ring, outlined in white
        else if (d < 5.5f) put(x, y, 255);                                         // the lens
      }
    for (int i = -3; i <= 3; ++i) {
      put(9 + i, 9, 0), put(9 + i, 10, 0);
      put(9, 9 + i, 0), put(10, 9 + i, 0);
    }
    for (int i = 0; i < 7; ++i)  // the handle
      for (int w = -1; w <= 1; ++w) put(15 + i + w, 15 + i, w == 0 ? 0 : 255);
    GLFWimage image{size, size, pixels.data()};
    GLFWcursor* cursor = glfwCreateCursor(&image, 9, 9);
    return cursor ? cursor : glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
  }

  ~GlfwPlatform() override {
    for (GLFWcursor* cursor : cursors_)
      if (cursor) glfwDestroyCursor(cursor);
    glfwSetWindowUserPointer(window_, nullptr);
  }

  RendererKind renderer() const override { return painter_.kind(); }

  void wait(std::optional<Instant> deadline) override {
    if (!deadline) {
      glfwWaitEvents();
      return;
    }
    const double seconds = std::chrono::duration<double>(*deadline - SteadyClock::now()).count();
    if (seconds <= 0)
      glfwPollEvents();
    else
      glfwWaitEventsTimeout(seconds);
  }

  void wake() override { waker_->wake(); }

  bool gather_input(RawInput& input) override {
    glfwPollEvents();
    for (InputEvent& event : pending_.events) input.events.push_back(std::move(event));
    for (FileDrop& drop : pending_.dropped_files) input.dropped_files.push_back(std::move(drop));
    pending_.events.clear();
    pending_.dropped_files.clear();
    input.modifiers = modifiers_;
    input.focused = focused_;
    const bool needs = needs_frame_;
    needs_frame_ = false;
    return needs;
  }

  bool close_requested() override { return glfwWindowShouldClose(window_); }

  ImVec2 framebuffer_size() override {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    return ImVec2(static_cast<float>(width), static_cast<float>(height));
  }

  float native_pixels_per_point() override {
    float x = 1, y = 1;
    glfwGetWindowContentScale(window_, &x, &y);
    return x > 0 ? x : 1;
  }

  void fonts_changed() override { painter_.fonts_changed(); }

  void new_frame() override { painter_.new_frame(); }

  void render(ImDrawData* draw_data, ImVec4 clear) override { painter_.render(draw_data, clear, framebuffer_size()); }

  std::shared_ptr<const Picture> read_picture() override { return painter_.read_picture(framebuffer_size()); }

  void present() override { painter_.present(); }

  void set_inner_size(float width_points, float height_points) override {
    // The window system sizes windows in screen units, which hold the native pixels-per-point.
    const float scale = screen_units_per_point();
    glfwSetWindowSize(window_, std::max(1, static_cast<int>(std::lround(width_points * scale))),
                      std::max(1, static_cast<int>(std::lround(height_points * scale))));
  }

  void set_clipboard(const std::string& text) override { glfwSetClipboardString(window_, text.c_str()); }

  std::string clipboard() override {
    const char* text = glfwGetClipboardString(window_);
    return text ? text : "";
  }

  void set_cursor(ImGuiMouseCursor cursor) override {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (cursor == ImGuiMouseCursor_None) {
      glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
      return;
    }
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    GLFWcursor* shape = cursor >= 0 && cursor <= zoom_in_cursor ? cursors_[static_cast<std::size_t>(cursor)] : nullptr;
    glfwSetCursor(window_, shape ? shape : cursors_[ImGuiMouseCursor_Arrow]);
  }

  // Points per screen unit of the window system, for pointer positions.
  float points_per_screen_unit() {
    int window_width = 0, window_height = 0;
    glfwGetWindowSize(window_, &window_width, &window_height);
    const ImVec2 pixels = framebuffer_size();
    const float pixels_per_unit = window_width > 0 ? pixels.x / static_cast<float>(window_width) : 1;
    ImGuiContext* gui = ImGui::GetCurrentContext();
    const float ppp = gui && gui->IO.DisplayFramebufferScale.x > 0 ? gui->IO.DisplayFramebufferScale.x : 1;
    return pixels_per_unit / ppp;
  }
  float screen_units_per_point() { return 1.0f / points_per_screen_unit(); }

 private:
  // Out of line: inlined into every callback, the event's construction trips a false
  // "may be used uninitialized" warning of the compiler.
  [[gnu::noinline]] void push(InputEvent event) { pending_.events.push_back(std::move(event)); }

  static GlfwPlatform* of(GLFWwindow* window) { return static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window)); }

  ImVec2 pointer(double x, double y) {
    const float scale = points_per_screen_unit();
    return ImVec2(static_cast<float>(x) * scale, static_cast<float>(y) * scale);
  }

  static void on_key(GLFWwindow* window, int key, int, int action, int mods) {
    GlfwPlatform* self = of(window);
    if (!self) return;
    // The modifier keys themselves only change the held modifiers.
    self->modifiers_ = modifiers_of(mods);
    switch (key) {
      case GLFW_KEY_LEFT_CONTROL: case GLFW_KEY_RIGHT_CONTROL: self->modifiers_.ctrl = action != GLFW_RELEASE; break;
      case GLFW_KEY_LEFT_SHIFT: case GLFW_KEY_RIGHT_SHIFT: self->modifiers_.shift = action != GLFW_RELEASE; break;
      case GLFW_KEY_LEFT_ALT: case GLFW_KEY_RIGHT_ALT: self->modifiers_.alt = action != GLFW_RELEASE; break;
      case GLFW_KEY_LEFT_SUPER: case GLFW_KEY_RIGHT_SUPER: self->modifiers_.super = action != GLFW_RELEASE; break;
      default: break;
    }
    const Key k = key_of(key);
    if (k == Key::None) return;
    self->push(KeyEvent{k, action != GLFW_RELEASE, action == GLFW_REPEAT, modifiers_of(mods)});
  }

  static void on_char(GLFWwindow* window, unsigned int c) {
    if (GlfwPlatform* self = of(window)) self->push(TextEvent{utf8(c)});
  }

  static void on_cursor(GLFWwindow* window, double x, double y) {
    if (GlfwPlatform* self = of(window)) self->push(PointerMoved{self->pointer(x, y)});
  }

  static void on_enter(GLFWwindow* window, int entered) {
    if (GlfwPlatform* self = of(window); self && !entered) self->push(PointerGone{});
  }

  static void on_button(GLFWwindow* window, int button, int action, int mods) {
    GlfwPlatform* self = of(window);
    if (!self) return;
    PointerButton which;
    switch (button) {
      case GLFW_MOUSE_BUTTON_LEFT: which = PointerButton::Primary; break;
      case GLFW_MOUSE_BUTTON_RIGHT: which = PointerButton::Secondary; break;
      case GLFW_MOUSE_BUTTON_MIDDLE: which = PointerButton::Middle; break;
      default: return;
    }
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    self->push(PointerButtonEvent{self->pointer(x, y), which, action == GLFW_PRESS, modifiers_of(mods)});
  }

  static void on_scroll(GLFWwindow* window, double dx, double dy) {
    if (GlfwPlatform* self = of(window))
      self->push(
          WheelEvent{ImVec2(static_cast<float>(dx), static_cast<float>(dy)), self->modifiers_});
  }

  static void on_focus(GLFWwindow* window, int focused) {
    if (GlfwPlatform* self = of(window)) {
      self->focused_ = focused != 0;
      self->push(WindowFocusEvent{focused != 0});
    }
  }

  static void on_drop(GLFWwindow* window, int count, const char** paths) {
    GlfwPlatform* self = of(window);
    if (!self) return;
    for (int i = 0; i < count; ++i) self->pending_.dropped_files.push_back({paths[i]});
  }

  static void on_refresh(GLFWwindow* window) {
    if (GlfwPlatform* self = of(window)) self->needs_frame_ = true;
  }

  static void on_framebuffer(GLFWwindow* window, int, int) {
    if (GlfwPlatform* self = of(window)) self->needs_frame_ = true;
  }

  GLFWwindow* window_;
  std::shared_ptr<Waker> waker_;
  WindowPainter& painter_;
  RawInput pending_;
  Modifiers modifiers_;
  bool focused_ = true;
  bool needs_frame_ = true;
  std::array<GLFWcursor*, ImGuiMouseCursor_COUNT + 1> cursors_{};  // the last: zoom_in_cursor
  ImGuiMouseCursor cursor_ = ImGuiMouseCursor_Arrow;
};

// The first frame's fonts, baked on a thread of their own while the window system makes the
// window (the longest step of a start), into an atlas that the GUI context then shares. They are
// baked at the primary screen's scale, which a window takes on; a window that ends up at another
// scale bakes its own at its first frame, as without them.
class EarlyFonts {
 public:
  explicit EarlyFonts(const std::vector<BakedSize>& sizes) {
    if (sizes.empty()) return;
    float scale_x = 1, scale_y = 1;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &scale_x, &scale_y);
    atlas_ = IM_NEW(ImFontAtlas)();
    try {
      baker_ = std::thread([this, sizes, ppp = scale_x > 0 ? scale_x : 1.0f] {
        try {
          fonts_ = bake_window_fonts(*atlas_, ppp, sizes);
        } catch (...) {
          fonts_ = FontSet();  // the window bakes its own
        }
      });
    } catch (const std::system_error&) {
      // No thread to spare: the window bakes its own fonts at its first frame.
    }
  }
  // After the GUI context that shares the atlas is gone.
  ~EarlyFonts() {
    finish();
    if (atlas_) IM_DELETE(atlas_);
  }
  EarlyFonts(const EarlyFonts&) = delete;
  EarlyFonts& operator=(const EarlyFonts&) = delete;

  // Waits for the bake; from then on the atlas is the caller's to share (null without one).
  ImFontAtlas* finish() {
    if (baker_.joinable()) baker_.join();
    return atlas_;
  }
  FontSet take() { return std::move(fonts_); }

 private:
  ImFontAtlas* atlas_ = nullptr;
  FontSet fonts_;
  std::thread baker_;
};

int to_screen_units(float points, float scale) { return std::max(1, static_cast<int>(std::lround(points * scale))); }

GLFWwindow* create_window(const std::string& app_name, const WindowSettings& settings, const PainterSetup& setup) {
  glfwDefaultWindowHints();
  if (setup.window_hints) setup.window_hints();
  // Sizes are given in points of the screen's own scale.
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  // The window manager groups and names the window by its class.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, settings.app_id.c_str());
  GLFWwindow* window = glfwCreateWindow(to_screen_units(settings.inner_size.first, 1),
                                        to_screen_units(settings.inner_size.second, 1), settings.title.c_str(),
                                        nullptr, nullptr);
  if (!window) return nullptr;
  float scale_x = 1, scale_y = 1;
  glfwGetWindowContentScale(window, &scale_x, &scale_y);
  const float native_ppp = scale_x > 0 ? scale_x : 1;
  glfwSetWindowSizeLimits(window, to_screen_units(settings.min_inner_size.first, native_ppp),
                          to_screen_units(settings.min_inner_size.second, native_ppp), GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (settings.icon) {
    GLFWimage image{settings.icon->width, settings.icon->height, const_cast<unsigned char*>(settings.icon->rgba.data())};
    glfwSetWindowIcon(window, 1, &image);
  }
  return window;
}

// Runs the application on a window whose painter exists; the painter's textures are all released
// before this returns.
std::optional<std::string> run_with_painter(GLFWwindow* window, ImGuiContext* gui, WindowPainter& painter,
                                            FontSet early_fonts, const AppCreator& create, const LoopLimits& limits) {
  float scale_x = 1, scale_y = 1;
  glfwGetWindowContentScale(window, &scale_x, &scale_y);
  const float native_ppp = scale_x > 0 ? scale_x : 1;
  auto waker = std::make_shared<Waker>();
  std::optional<std::string> error;
  {
    WindowContext context(gui, painter, native_ppp);
    prepare_gui_context(context, native_ppp);
    context.adopt_fonts(std::move(early_fonts));
    ImGui::GetIO().BackendPlatformName = "velkor_glfw";
    {
      GlfwPlatform platform(window, waker, painter);
      error = run_application(platform, context, create, limits).error;
      // Textures go before the renderer that holds them.
      context.textures().release_pending();
    }
    waker->close();
    context.repaint_state()->set_wake({});
    // The context's texture store releases what is left here, while the painter still exists.
  }
  return error;
}

}  // namespace

void make_opaque(Picture& picture) {
  for (std::uint32_t& pixel : picture.rgba) pixel |= 0xFF000000u;  // alpha is the fourth byte
}

std::shared_ptr<Picture> picture_from_bottom_up_rows(std::vector<std::uint32_t> rows, std::uint32_t width,
                                                     std::uint32_t height) {
  // Turned upside down in place: a second window-sized buffer would only add to the peak.
  for (std::uint32_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom)
    std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(std::size_t{top} * width),
                     rows.begin() + static_cast<std::ptrdiff_t>(std::size_t{top + 1} * width),
                     rows.begin() + static_cast<std::ptrdiff_t>(std::size_t{bottom - 1} * width));
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  picture->rgba = std::move(rows);
  make_opaque(*picture);
  return picture;
}

std::optional<std::string> run_glfw_window(const std::string& app_name, const WindowSettings& settings,
                                           const PainterSetup& setup, AppCreator create, const LoopLimits& limits) {
  g_glfw_error.clear();
  glfwSetErrorCallback(&remember_glfw_error);
  if (!glfwInit()) return glfw_failure("the window system could not start");
  EarlyFonts early_fonts(settings.first_font_sizes);
  GLFWwindow* window = create_window(app_name, settings, setup);
  if (!window) {
    std::string error = glfw_failure(setup.window_name + " could not be created");
    glfwTerminate();
    return error;
  }

  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* gui = ImGui::CreateContext(early_fonts.finish());
  ImGui::SetCurrentContext(gui);
  std::optional<std::string> error;
  {
    PainterOrError made = setup.make_painter(window);
    if (auto* failure = std::get_if<std::string>(&made)) {
      error = std::move(*failure);
    } else {
      std::unique_ptr<WindowPainter>& painter = std::get<std::unique_ptr<WindowPainter>>(made);
      error = run_with_painter(window, gui, *painter, early_fonts.take(), create, limits);
    }
    // The painter (and the renderer it holds) goes here, before the GUI context and the window.
  }
  ImGui::DestroyContext(gui);
  ImGui::SetCurrentContext(previous == gui ? nullptr : previous);
  glfwDestroyWindow(window);
  glfwTerminate();
  return error;
}

}  // namespace velkor

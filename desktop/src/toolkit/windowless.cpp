// The window without a display. Its platform holds a queue of events that tests (or another
// thread) push, sleeps on a condition variable that wake() and new events signal, and paints
// nothing; a screenshot is a picture of the clear colour at the window's pixel size.
#include "windowless.h"

#include <imgui_internal.h>

#include <cmath>

#include "theme.h"

namespace velkor {

// A window for tests that joins a display-free platform to a GUI context, a WindowContext and one
// application. Events, file drops and the close request enter the platform's queues and flags
// under one mutex, each signalling the condition variable that wait sleeps on. Gathering input
// drains the queues into a frame, which runs the application through the same frame code whether
// the caller steps it, runs it until idle or hands it to the window loop. The window must stay at
// its address, because the repaint hook captures it.
WindowlessPlatform::WindowlessPlatform(float width_points, float height_points, float native_pixels_per_point)
    : width_(width_points), height_(height_points), native_ppp_(native_pixels_per_point > 0 ? native_pixels_per_point : 1) {}

// The condition is tested before sleeping, so a wake that came earlier is not lost, and several
// wakes before one wait end just that one. A close request is never cleared, so every later wait
// returns at once.
void WindowlessPlatform::wait(std::optional<Instant> deadline) {
  std::unique_lock lock(mutex_);
  ++waits_;
  auto ready = [this] { return woken_ || close_ || !events_.empty() || !dropped_.empty(); };
  if (deadline)
    changed_.wait_until(lock, *deadline, ready);
  else
    changed_.wait(lock, ready);
  woken_ = false;
}

void WindowlessPlatform::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
    ++wakes_;
  }
  changed_.notify_all();
}

bool WindowlessPlatform::gather_input(RawInput& input) {
  std::lock_guard lock(mutex_);
  while (!events_.empty()) {
    InputEvent event = std::move(events_.front());
    events_.pop_front();
    // With several key events queued, the modifiers of the last one stand for the whole frame.
    if (const auto* key = std::get_if<KeyEvent>(&event)) input.modifiers = key->modifiers;
    if (const auto* moved = std::get_if<PointerMoved>(&event)) pointer_ = moved->pos;
    input.events.push_back(std::move(event));
  }
  for (FileDrop& drop : dropped_) input.dropped_files.push_back(std::move(drop));
  dropped_.clear();
  return false;
}

bool WindowlessPlatform::close_requested() {
  std::lock_guard lock(mutex_);
  return close_;
}

ImVec2 WindowlessPlatform::framebuffer_size() {
  std::lock_guard lock(mutex_);
  return ImVec2(std::round(width_ * native_ppp_), std::round(height_ * native_ppp_));
}

void WindowlessPlatform::render(ImDrawData*, ImVec4 clear_color) {
  clear_ = clear_color;
  ++paints_;
}

std::shared_ptr<const Picture> WindowlessPlatform::read_picture() {
  const ImVec2 size = framebuffer_size();
  auto picture = std::make_shared<Picture>();
  picture->width = static_cast<std::uint32_t>(size.x);
  picture->height = static_cast<std::uint32_t>(size.y);
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // Red goes in the lowest byte and alpha is forced opaque, whatever the clear colour's own alpha.
  // For example, (1, 0.5, 0) gives 255, 128 and 0, packed as 0xFF0080FF.
  const std::uint32_t pixel = channel(clear_.x) | channel(clear_.y) << 8 | channel(clear_.z) << 16 | 0xFFu << 24;
  picture->rgba.assign(static_cast<std::size_t>(picture->width) * picture->height, pixel);
  return picture;
}

void WindowlessPlatform::set_inner_size(float width_points, float height_points) {
  std::lock_guard lock(mutex_);
  width_ = width_points;
  height_ = height_points;
}

void WindowlessPlatform::set_clipboard(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

std::string WindowlessPlatform::clipboard() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void WindowlessPlatform::push_event(InputEvent event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  changed_.notify_all();
}

void WindowlessPlatform::push_dropped_file(std::string path) {
  {
    std::lock_guard lock(mutex_);
    dropped_.push_back({std::move(path)});
  }
  changed_.notify_all();
}

void WindowlessPlatform::request_close() {
  {
    std::lock_guard lock(mutex_);
    close_ = true;
  }
  changed_.notify_all();
}

bool WindowlessPlatform::has_pending() const {
  std::lock_guard lock(mutex_);
  return !events_.empty() || !dropped_.empty();
}

std::uint64_t WindowlessPlatform::waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

std::uint64_t WindowlessPlatform::wakes() const {
  std::lock_guard lock(mutex_);
  return wakes_;
}

WindowlessWindow::WindowlessWindow(const WindowSettings& settings, const AppCreator& create,
                                   float native_pixels_per_point)
    : platform_(settings.inner_size.first, settings.inner_size.second, native_pixels_per_point) {
  previous_ = ImGui::GetCurrentContext();
  gui_ = ImGui::CreateContext();
  context_ = std::make_unique<WindowContext>(gui_, backend_, native_pixels_per_point);
  prepare_gui_context(*context_, native_pixels_per_point);
  // Adoption is refused unless the fonts sit in this context's atlas at its current
  // pixels-per-point, so both are taken from there.
  if (!settings.first_font_sizes.empty())
    context_->adopt_fonts(bake_window_fonts(*gui_->IO.Fonts, context_->pixels_per_point(), settings.first_font_sizes));
  // Set before the application is created, so that a repaint requested by its creator already
  // reaches the platform.
  context_->repaint_state()->set_wake([this] { platform_.wake(); });
  ImGui::SetCurrentContext(gui_);
  app_ = create ? create(*context_) : nullptr;
  // A missing creator or a null application leaves the window closed from the start, and no frame
  // ever runs.
  closed_ = !app_;
}

WindowlessWindow::~WindowlessWindow() {
  // The application goes first, while its context still exists, and the context goes before the
  // GUI context it points to.
  ImGui::SetCurrentContext(gui_);
  app_.reset();
  context_.reset();  // releases the textures through the null backend
  ImGui::DestroyContext(gui_);
  ImGui::SetCurrentContext(previous_ == gui_ ? nullptr : previous_);
}

bool WindowlessWindow::run_frame() {
  if (closed_) return false;
  RawInput input;
  platform_.gather_input(input);
  // Time follows the frame count, not the clock: frame 30 is always at 0.5 seconds. Repaint
  // deadlines still use the real clock.
  input.time = static_cast<double>(frames_) / 60.0;
  // Done before the frame, so a repaint requested while it draws is left for a later one.
  context_->repaint_state()->take_due(SteadyClock::now());
  const FrameOutcome outcome = velkor::run_frame(platform_, *context_, *app_, std::move(input), frames_);
  ++frames_;
  follow_up_ = outcome.follow_up;
  if (outcome.close) closed_ = true;
  return !closed_;
}

// Never sleeps: a repaint due in the future counts as idle. The first frame runs even with nothing
// pending, and max_frames stops an application that asks for a repaint in every frame.
std::uint64_t WindowlessWindow::run_until_idle(std::uint64_t max_frames) {
  std::uint64_t ran = 0;
  while (!closed_ && ran < max_frames) {
    const bool first = frames_ == 0;
    const auto earliest = context_->repaint_state()->earliest();
    const bool due = earliest && *earliest <= SteadyClock::now();
    if (!first && !follow_up_ && !due && !platform_.has_pending()) break;
    run_frame();
    ++ran;
  }
  return ran;
}

std::uint64_t WindowlessWindow::run(const LoopLimits& limits) {
  if (closed_) return 0;
  const LoopResult result = run_window_loop(platform_, *context_, *app_, limits);
  // Keeps the count going, so frames stepped afterwards continue in number and time.
  frames_ += result.frames;
  closed_ = result.closed;
  context_->repaint_state()->set_wake([this] { platform_.wake(); });
  return result.frames;
}

std::optional<std::string> run_windowless(const std::string&, const WindowSettings& settings, AppCreator create) {
  WindowlessWindow window(settings, create);
  if (window.closed()) return "the application could not be created";
  window.run();
  return std::nullopt;
}

}  // namespace velkor

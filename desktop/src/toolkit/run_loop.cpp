// The run loop shared by every renderer and by windowless runs. A frame runs on input, on a
// repaint request that has fallen due, or once more after a frame that asked for a follow-up;
// otherwise the loop sleeps in the platform's wait until the earliest request.
//
// The toolkit keeps key and button state rather than events, so the loop turns the frame's event
// list into that state: a key pressed and released within one frame stays down for that frame and
// is released in the next, and a key a widget consumed stays hidden until it is released.
#include "run_loop.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string_view>

namespace velkor {

WaitChoice choose_wait(bool input_pending, bool frame_follows, std::optional<Instant> earliest_request,
                       Instant now) {
  if (input_pending || frame_follows) return {true, std::nullopt};
  if (earliest_request && *earliest_request <= now) return {true, std::nullopt};
  return {false, earliest_request};
}

namespace {

constexpr double kTextCursorBlink = 0.5;  // seconds; a focused text field redraws at this pace

void map_keys(ImGuiIO& io) {
  auto set = [&](ImGuiKey imgui, Key key) { io.KeyMap[imgui] = static_cast<int>(key); };
  set(ImGuiKey_Tab, Key::Tab);
  set(ImGuiKey_LeftArrow, Key::ArrowLeft);
  set(ImGuiKey_RightArrow, Key::ArrowRight);
  set(ImGuiKey_UpArrow, Key::ArrowUp);
  set(ImGuiKey_DownArrow, Key::ArrowDown);
  set(ImGuiKey_PageUp, Key::PageUp);
  set(ImGuiKey_PageDown, Key::PageDown);
  set(ImGuiKey_Home, Key::Home);
  set(ImGuiKey_End, Key::End);
  set(ImGuiKey_Insert, Key::Insert);
  set(ImGuiKey_Delete, Key::Delete);
  set(ImGuiKey_Backspace, Key::Backspace);
  set(ImGuiKey_Space, Key::Space);
  set(ImGuiKey_Enter, Key::Enter);
  set(ImGuiKey_Escape, Key::Escape);
  set(ImGuiKey_KeyPadEnter, Key::KeypadEnter);
  set(ImGuiKey_A, Key::A);
  set(ImGuiKey_C, Key::C);
  set(ImGuiKey_V, Key::V);
  set(ImGuiKey_X, Key::X);
  set(ImGuiKey_Y, Key::Y);
  set(ImGuiKey_Z, Key::Z);
}

const char* get_clipboard(void* user_data) {
  static thread_local std::string text;
  text = static_cast<WindowPlatform*>(user_data)->clipboard();
  return text.c_str();
}

void set_clipboard(void* user_data, const char* text) {
  static_cast<WindowPlatform*>(user_data)->set_clipboard(text ? text : "");
}

// Turns the frame's events into the toolkit's input state. Returns whether a release was held
// back to the next frame.
bool feed_input(ImGuiIO& io, WindowContext& context, const RawInput& input) {
  WindowContext::KeyState& keys = context.key_state();
  std::bitset<512> pressed_now;
  std::array<bool, 3> clicked_now{};
  std::bitset<512> release_due;
  std::array<bool, 3> button_release_due{};
  for (const InputEvent& event : input.events) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      const auto k = static_cast<std::size_t>(key->key);
      if (k == 0 || k >= 512) continue;
      if (key->pressed) {
        keys.down.set(k);
        pressed_now.set(k);
      } else {
        keys.down.reset(k);
        keys.hidden.reset(k);
        if (pressed_now.test(k)) release_due.set(k);
      }
    } else if (const auto* text = std::get_if<TextEvent>(&event)) {
      io.AddInputCharactersUTF8(text->text.c_str());
    } else if (const auto* moved = std::get_if<PointerMoved>(&event)) {
      io.MousePos = moved->pos;
    } else if (std::holds_alternative<PointerGone>(event)) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
      const auto b = static_cast<std::size_t>(button->button);
      if (b >= keys.buttons.size()) continue;
      io.MousePos = button->pos;
      if (button->pressed) {
        keys.buttons[b] = true;
        clicked_now[b] = true;
      } else {
        keys.buttons[b] = false;
        if (clicked_now[b]) button_release_due[b] = true;
      }
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      io.MouseWheel += wheel->delta.y;
      io.MouseWheelH += wheel->delta.x;
    } else if (const auto* focus = std::get_if<WindowFocusEvent>(&event)) {
      io.AddFocusEvent(focus->focused);
    }
  }
  for (std::size_t k = 1; k < 512; ++k)
    io.KeysDown[k] = (keys.down.test(k) || release_due.test(k)) && !keys.hidden.test(k);
  for (std::size_t b = 0; b < keys.buttons.size(); ++b) io.MouseDown[b] = keys.buttons[b] || button_release_due[b];
  io.KeyCtrl = input.modifiers.ctrl;
  io.KeyShift = input.modifiers.shift;
  io.KeyAlt = input.modifiers.alt;
  io.KeySuper = input.modifiers.super;
  keys.release_due = release_due;
  keys.button_release_due = button_release_due;
  return release_due.any() || std::any_of(button_release_due.begin(), button_release_due.end(), [](bool b) { return b; });
}

// The toolkit sees one state per frame, so it cannot tell the order of text and key presses, nor a
// second press of a key or button after its release, nor where the pointer was when a button went
// down or up if it moved afterwards, within one frame. The events from the first such conflict on
// wait for the next frame; the rest of the frame's events are returned.
std::vector<InputEvent> split_at_conflict(std::vector<InputEvent>& events) {
  bool text_seen = false, key_pressed = false, button_seen = false;
  std::bitset<512> released;
  std::array<bool, 3> button_released{};
  std::size_t cut = events.size();
  for (std::size_t i = 0; i < events.size() && cut == events.size(); ++i) {
    if (std::holds_alternative<TextEvent>(events[i])) {
      if (key_pressed) cut = i;
      text_seen = true;
    } else if (const auto* key = std::get_if<KeyEvent>(&events[i])) {
      const auto k = static_cast<std::size_t>(key->key);
      if (k == 0 || k >= 512) continue;
      if (key->pressed) {
        if (text_seen || released.test(k)) cut = i;
        key_pressed = true;
      } else {
        released.set(k);
      }
    } else if (const auto* button = std::get_if<PointerButtonEvent>(&events[i])) {
      const auto b = static_cast<std::size_t>(button->button);
      if (b >= button_released.size()) continue;
      if (button->pressed && button_released[b]) cut = i;
      if (!button->pressed) button_released[b] = true;
      button_seen = true;
    } else if (std::holds_alternative<PointerMoved>(events[i]) && button_seen) {
      // A press or release counts where it was made, not where the pointer went after it.
      cut = i;
    }
  }
  std::vector<InputEvent> rest(std::make_move_iterator(events.begin() + static_cast<std::ptrdiff_t>(cut)),
                               std::make_move_iterator(events.end()));
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(cut), events.end());
  return rest;
}

// Whether the frame's input can change what the widgets show. A pointer that leaves when it is
// already gone cannot: an automated run reports it every frame, and following each such frame
// with another would keep its window drawing for ever.
bool changes_something(const RawInput& input, const ImGuiIO& io) {
  if (!input.hovered_files.empty() || !input.dropped_files.empty()) return true;
  const bool pointer_gone = !ImGui::IsMousePosValid(&io.MousePos);
  for (const InputEvent& event : input.events) {
    if (!std::holds_alternative<PointerGone>(event) || !pointer_gone) return true;
  }
  return false;
}

// Whether the frame just run leaves something to draw that no input will ask for: a click handled
// in it (whatever it opened or changed shows in the next frame), or a window that hid itself
// while it measured its content (a list opened by a click appears in the next frame).
bool settles_next_frame(const ImGuiIO& io) {
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseClicked); ++b)
    if (io.MouseClicked[b] || io.MouseReleased[b]) return true;
  for (const ImGuiWindow* window : GImGui->Windows) {
    const bool measuring = window->Appearing || window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0;
    if (window->Active && window->Hidden && measuring) return true;
  }
  return false;
}

// A digest of what a frame paints: its draw lists with their textures, the clear colour and the
// framebuffer's size, and how many images the texture store has loaded.
std::uint64_t frame_look(const ImDrawData& data, ImVec4 clear, ImVec2 framebuffer, std::uint64_t texture_loads) {
  std::uint64_t look = 0;
  auto mix = [&look](const void* bytes, std::size_t size) {
    const std::size_t h = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), size));
    look = (look ^ h) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  };
  const float shape[] = {clear.x, clear.y, clear.z, clear.w, framebuffer.x, framebuffer.y,
                         data.DisplayPos.x, data.DisplayPos.y, data.DisplaySize.x, data.DisplaySize.y,
                         data.FramebufferScale.x, data.FramebufferScale.y};
  mix(shape, sizeof shape);
  mix(&texture_loads, sizeof texture_loads);
  mix(&data.CmdListsCount, sizeof data.CmdListsCount);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
    mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
    mix(list.CmdBuffer.Data, static_cast<std::size_t>(list.CmdBuffer.size_in_bytes()));
  }
  return look;
}

}  // namespace

void prepare_gui_context(WindowContext& context, float native_pixels_per_point) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context.gui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program keeps no settings file
  io.LogFilename = nullptr;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  map_keys(io);
  context.set_native_pixels_per_point(native_pixels_per_point);
  context.apply_style();
  ImGui::SetCurrentContext(previous);
}

FrameOutcome run_frame(WindowPlatform& platform, WindowContext& context, WindowApp& app, RawInput input,
                       std::uint64_t number) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context.gui);
  ImGuiIO& io = ImGui::GetIO();
  io.ClipboardUserData = &platform;
  io.GetClipboardTextFn = &get_clipboard;
  io.SetClipboardTextFn = &set_clipboard;

  context.set_native_pixels_per_point(platform.native_pixels_per_point());
  if (context.fonts_outdated() || context.fonts().empty()) context.install_fonts();
  // The application may have baked them itself, before its first frame.
  if (context.take_unsent_fonts()) {
    platform.fonts_changed();
    context.painted_look().reset();
  }
  const float ppp = context.pixels_per_point();
  const ImVec2 pixels = platform.framebuffer_size();
  const Rect screen{{0, 0}, {pixels.x / ppp, pixels.y / ppp}};
  input.screen_rect = screen;
  // Replies held over from the last frame come first.
  std::vector<InputEvent>& carried = context.carried_events();
  input.events.insert(input.events.begin(), std::make_move_iterator(carried.begin()),
                      std::make_move_iterator(carried.end()));
  carried.clear();
  carried = split_at_conflict(input.events);

  app.raw_input_hook(context, input);

  const Rect shown = input.screen_rect.value_or(screen);
  io.DisplaySize = ImVec2(shown.width(), shown.height());
  io.DisplayFramebufferScale = ImVec2(ppp, ppp);
  double& last_time = context.last_frame_time();
  io.DeltaTime = last_time < 0 ? 1.0f / 60 : static_cast<float>(std::max(input.time - last_time, 1e-4));
  last_time = input.time;
  FrameOutcome outcome;
  const bool news = changes_something(input, io);
  outcome.follow_up = feed_input(io, context, input);
  // A frame with input is followed by one more, so hover and press looks settle; the first
  // frame is followed by one so that windows that fit their content can measure it.
  if (news || number == 0 || !carried.empty()) outcome.follow_up = true;

  context.begin_frame(std::move(input), shown);
  platform.new_frame();
  ImGui::NewFrame();
  WindowFrame frame;
  frame.number = number;
  frame.renderer = platform.renderer();
  app.update(context, frame);
  ImGui::Render();
  if (settles_next_frame(io)) outcome.follow_up = true;
  const std::vector<ViewportCommand> commands = context.take_viewport_commands();
  const bool screenshot = std::any_of(commands.begin(), commands.end(), [](const ViewportCommand& c) {
    return std::holds_alternative<TakeScreenshot>(c);
  });
  // A frame that drew text with fonts lent for sizes not baked yet is not shown: the sizes are
  // baked and the frame drawn again at once, so no picture, on screen or taken, holds lent text.
  const bool lent_fonts = context.fonts().wants_sizes();
  // A frame that would paint what the window shows already is not painted again, unless a
  // picture of it is asked for: frames that wait for the window to settle cost next to nothing.
  const ImVec4 clear = app.clear_color(context);
  const std::uint64_t look =
      frame_look(*ImGui::GetDrawData(), clear, platform.framebuffer_size(), context.textures().loads());
  // Nor is the first frame: it only measures, and the one that follows at once shows the result.
  const bool shows_something = number > 0 && context.painted_look() != look;
  const bool paint = !lent_fonts && (screenshot || shows_something);
  if (paint) {
    platform.render(ImGui::GetDrawData(), clear);
    context.painted_look() = look;
  }

  // The picture is of the frame just painted, taken before any other command changes the window;
  // it reaches the application as input of the next frame.
  if (screenshot && !paint) {
    context.send_viewport_command(TakeScreenshot{});
  } else if (screenshot) {
    if (auto picture = platform.read_picture()) {
      context.carried_events().push_back(ScreenshotEvent{std::move(picture)});
      outcome.follow_up = true;
    }
  }
  for (const ViewportCommand& command : commands) {
    if (std::holds_alternative<CloseWindow>(command)) outcome.close = true;
    if (const auto* size = std::get_if<SetInnerSize>(&command)) platform.set_inner_size(size->width, size->height);
  }
  if (lent_fonts) outcome.follow_up = true;
  if (paint) platform.present();
  if (auto text = context.take_clipboard_output()) platform.set_clipboard(*text);
  platform.set_cursor(ImGui::GetMouseCursor());
  context.textures().release_pending();
  if (frame.close_requested) outcome.close = true;
  context.end_frame();
  if (context.focused_widget() != 0 && io.ConfigInputTextCursorBlink)
    context.request_repaint_after(std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(kTextCursorBlink)));
  ImGui::SetCurrentContext(previous);
  return outcome;
}

LoopResult run_window_loop(WindowPlatform& platform, WindowContext& context, WindowApp& app,
                           const LoopLimits& limits) {
  const std::shared_ptr<RepaintState>& repaint = context.repaint_state();
  repaint->set_wake([&platform] { platform.wake(); });
  const Instant start = SteadyClock::now();
  Instant last_save = start;
  LoopResult result;
  std::uint64_t& frames = result.frames;
  bool follows = true;  // the first frame runs at once
  RawInput pending;
  for (;;) {
    const bool needs_frame = platform.gather_input(pending);
    if (platform.close_requested()) {
      result.closed = true;
      break;
    }
    const Instant now = SteadyClock::now();
    const WaitChoice choice = choose_wait(has_events(pending) || needs_frame, follows, repaint->earliest(), now);
    if (!choice.run_now) {
      platform.wait(choice.deadline);
      continue;
    }
    repaint->take_due(now);
    RawInput input = std::move(pending);
    pending = RawInput();
    pending.modifiers = input.modifiers;
    pending.focused = input.focused;
    input.time = std::chrono::duration<double>(now - start).count();
    const FrameOutcome outcome = run_frame(platform, context, app, std::move(input), frames);
    ++frames;
    if (now - last_save >= app.auto_save_interval()) {
      app.save();
      last_save = now;
    }
    if (outcome.close) {
      result.closed = true;
      break;
    }
    if (limits.max_frames && frames >= *limits.max_frames) break;
    follows = outcome.follow_up;
  }
  if (result.closed) {
    app.save();
    app.on_exit();
  }
  repaint->set_wake({});
  return result;
}

RunResult run_application(WindowPlatform& platform, WindowContext& context, const AppCreator& create,
                          const LoopLimits& limits) {
  RunResult result;
  context.repaint_state()->set_wake([&platform] { platform.wake(); });
  std::unique_ptr<WindowApp> app = create ? create(context) : nullptr;
  if (!app) {
    context.repaint_state()->set_wake({});
    result.error = "the application could not be created";
    return result;
  }
  result.frames = run_window_loop(platform, context, *app, limits).frames;
  app.reset();
  // Textures the application dropped while closing go now, while the renderer still exists.
  context.textures().release_pending();
  return result;
}

}  // namespace velkor

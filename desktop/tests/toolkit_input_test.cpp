// The raw input of a frame on its way to the widgets, in a windowless window: the application's
// hook edits it first, key presses can be consumed before a widget sees them, and presses and
// releases that fall into one frame still reach the widgets.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "raw_input.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor {
namespace {

WindowSettings small_window() {
  WindowSettings settings;
  settings.inner_size = {640, 480};
  return settings;
}

// A window with a multi-line text field and a button, whose update and hook tests choose.
class ProbeApp : public WindowApp {
 public:
  std::function<void(WindowContext&, RawInput&)> hook;
  std::function<void(WindowContext&)> before_widgets;
  std::function<void(WindowContext&)> after_widgets;
  std::string text;
  int clicks = 0;
  bool focus_field = true;
  ImGuiID field_id = 0;
  ImVec2 button_centre;
  bool ctrl_seen = false;

  void update(WindowContext& context, WindowFrame&) override {
    if (before_widgets) before_widgets(context);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 400));
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
    if (focus_field) {
      ImGui::SetKeyboardFocusHere();
      focus_field = false;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    ImGui::InputTextMultiline("##field", buffer, sizeof buffer, ImVec2(300, 100));
    field_id = ImGui::GetItemID();
    text = buffer;
    if (ImGui::Button("Press", ImVec2(120, 40))) ++clicks;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    button_centre = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    ctrl_seen = ctrl_seen || ImGui::GetIO().KeyCtrl;
    ImGui::End();
    if (after_widgets) after_widgets(context);
  }
  void raw_input_hook(WindowContext& context, RawInput& input) override {
    if (hook) hook(context, input);
  }
};

struct Probe {
  ProbeApp* app = nullptr;
  WindowlessWindow window;
  Probe()
      : window(small_window(), [this](WindowContext&) {
          auto made = std::make_unique<ProbeApp>();
          app = made.get();
          return made;
        }) {
    window.run_until_idle();
  }
  // Out of line: inlined, building the event trips a false "may be used uninitialized" warning.
  [[gnu::noinline]] void push(InputEvent event) { window.push_event(std::move(event)); }
  void type(const std::string& text) { push(TextEvent{text}); }
  void key(Key k, Modifiers m = {}) {
    push(KeyEvent{k, true, false, m});
    push(KeyEvent{k, false, false, m});
  }
  void click(ImVec2 at) {
    push(PointerMoved{at});
    push(PointerButtonEvent{at, PointerButton::Primary, true, {}});
    push(PointerButtonEvent{at, PointerButton::Primary, false, {}});
  }
};

TEST(ToolkitInput, TheFocusedFieldTakesTypingAndEnter) {
  Probe probe;
  ASSERT_NE(probe.window.context().focused_widget(), 0u);
  EXPECT_EQ(probe.window.context().focused_widget(), probe.app->field_id);
  probe.type("hi");
  probe.key(Key::Enter);
  probe.type("x");
  probe.window.run_until_idle();
  EXPECT_EQ(probe.app->text, "hi\nx");
}

TEST(ToolkitInput, AConsumedEnterNeverReachesTheTextField) {
  Probe probe;
  int consumed = 0, plain_enters_seen = 0;
  probe.app->before_widgets = [&](WindowContext& context) {
    plain_enters_seen += context.count_key_presses(Key::Enter);
    if (context.consume_key(no_modifiers, Key::Enter)) ++consumed;
    // Once consumed, the press is gone from the frame's events too.
    EXPECT_FALSE(context.key_pressed(Key::Enter));
  };
  probe.type("hi");
  probe.key(Key::Enter);
  probe.window.run_until_idle();
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(plain_enters_seen, 1);
  EXPECT_EQ(probe.app->text, "hi");
  // The key stays hidden while held: a release in a later frame adds no Enter either.
  probe.push(KeyEvent{Key::Enter, true, false, {}});
  probe.window.run_frame();
  probe.window.run_frame();
  probe.push(KeyEvent{Key::Enter, false, false, {}});
  probe.window.run_until_idle();
  EXPECT_EQ(probe.app->text, "hi");
  EXPECT_EQ(consumed, 2);
}

TEST(ToolkitInput, ConsumingNeedsTheExactModifiers) {
  Probe probe;
  bool ctrl_enter = false, plain_enter = false;
  probe.app->before_widgets = [&](WindowContext& context) {
    plain_enter = plain_enter || context.consume_key(no_modifiers, Key::Enter);
    ctrl_enter = ctrl_enter || context.consume_key(ctrl_modifier, Key::Enter);
  };
  probe.key(Key::Enter, ctrl_modifier);
  probe.window.run_until_idle();
  EXPECT_TRUE(ctrl_enter);
  EXPECT_FALSE(plain_enter);
  EXPECT_EQ(probe.app->text, "");
}

TEST(ToolkitInput, AClickWithinOneFrameStillPressesTheButton) {
  Probe probe;
  probe.click(probe.app->button_centre);
  probe.window.run_until_idle();
  EXPECT_EQ(probe.app->clicks, 1);
  // Focus moved off the field: it reports the loss once.
  EXPECT_EQ(probe.window.context().focused_widget(), 0u);
}

TEST(ToolkitInput, TheHookShutsTheUserOutButKeepsScreenshotReplies) {
  Probe probe;
  auto picture = std::make_shared<Picture>();
  picture->width = 2;
  picture->height = 1;
  picture->rgba = {1, 2};
  // The filter a scripted run installs: only screenshot replies stay, the pointer counts as gone,
  // no modifier is held and no file hovers or drops.
  std::size_t events_before_filter = 0;
  probe.app->hook = [&](WindowContext&, RawInput& input) {
    events_before_filter += input.events.size();
    std::erase_if(input.events, [](const InputEvent& e) { return !std::holds_alternative<ScreenshotEvent>(e); });
    add_event(input, PointerGone{});
    input.modifiers = {};
    input.hovered_files.clear();
    input.dropped_files.clear();
  };
  std::shared_ptr<const Picture> seen;
  bool files_seen = false;
  probe.app->before_widgets = [&](WindowContext& context) {
    if (auto shot = context.screenshot()) seen = shot;
    files_seen = files_seen || !context.input().dropped_files.empty();
    EXPECT_FALSE(context.modifiers().ctrl);
  };
  probe.type("typed");
  probe.click(probe.app->button_centre);
  probe.push(KeyEvent{Key::Enter, true, false, ctrl_modifier});
  probe.push(ScreenshotEvent{picture});
  probe.window.platform().push_dropped_file("/tmp/dropped.json");
  probe.window.run_until_idle();
  EXPECT_GE(events_before_filter, 6u);
  EXPECT_EQ(probe.app->text, "");
  EXPECT_EQ(probe.app->clicks, 0);
  EXPECT_FALSE(probe.app->ctrl_seen);
  EXPECT_FALSE(files_seen);
  EXPECT_EQ(seen, picture);
}

TEST(ToolkitInput, FocusRequestsAndLostFocus) {
  Probe probe;
  const ImGuiID field = probe.app->field_id;
  bool lost = false;
  // The loss shows once the field has been drawn in the frame that lost it.
  probe.app->after_widgets = [&](WindowContext& context) { lost = lost || context.lost_focus(field); };
  probe.key(Key::Escape);  // Escape leaves the field
  probe.window.run_until_idle();
  EXPECT_EQ(probe.window.context().focused_widget(), 0u);
  EXPECT_TRUE(lost);

  WindowContext& context = probe.window.context();
  context.request_focus(field);
  EXPECT_FALSE(context.take_focus_request(field + 1));
  EXPECT_TRUE(context.take_focus_request(field));
  EXPECT_FALSE(context.take_focus_request(field));  // claimed once
}

}  // namespace
}  // namespace velkor

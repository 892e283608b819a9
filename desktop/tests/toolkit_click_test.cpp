// Clicks as a person makes them, in a windowless window: the button goes down in one frame and
// comes up some frames later, with the loop idle in between. Every interactive widget counts the
// click when both land on it, however long it was held, and none when the pointer left it first;
// what a click opens is drawn without waiting for more input; text fields take the pointer too.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "modal.h"
#include "panels.h"
#include "text_edit.h"
#include "text_layout.h"
#include "ui.h"
#include "widgets.h"
#include "step_app.h"
#include "windowless.h"

namespace velkor {
namespace {

using testing::StepApp;

ImVec2 centre(const Rect& r) { return ImVec2((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2); }

struct Window {
  StepApp* app = nullptr;
  WindowlessWindow window;
  Window()
      : window(
            [] {
              WindowSettings s;
              s.inner_size = {800, 600};
              return s;
            }(),
            [this](WindowContext&) {
              auto made = std::make_unique<StepApp>();
              app = made.get();
              return made;
            }) {}
  [[gnu::noinline]] void push(InputEvent event) { window.push_event(std::move(event)); }
  void move(ImVec2 at) {
    push(PointerMoved{at});
    window.run_until_idle();
  }
  void press(ImVec2 at) { push(PointerButtonEvent{at, PointerButton::Primary, true, {}}); }
  void release(ImVec2 at) { push(PointerButtonEvent{at, PointerButton::Primary, false, {}}); }
};

// How long the button stays down: the frames run in between, or the reactive loop left to run
// until it would sleep (as a real window does while a person holds the button).
struct Hold {
  const char* name;
  int frames;
  bool idle;
};
constexpr Hold kHolds[] = {{"same frame", 0, false}, {"next frame", 1, false}, {"three frames", 3, false},
                           {"idle loop", 0, true}};

void hold(Window& w, const Hold& h) {
  if (h.idle) {
    w.window.run_until_idle();
  } else {
    for (int i = 0; i < h.frames; ++i) w.window.run_frame();
  }
}

// Each interactive widget on its own, counting its clicks and giving the rectangle to press.
struct WidgetCase {
  const char* name;
  std::function<Response(Ui&)> draw;
};

std::vector<WidgetCase> widget_cases() {
  return {
      {"button", [](Ui& ui) { return button(ui, "About"); }},
      {"unframed button",
       [](Ui& ui) {
         ButtonStyle style;
         style.frame = false;
         return button(ui, "Theme", style);
       }},
      {"click area", [](Ui& ui) { return click_area(ui, ImVec2(200, 40), "row"); }},
      {"selectable", [](Ui& ui) { return selectable(ui, "Reynolds number", false); }},
      {"collapsing header", [](Ui& ui) { return collapsing_header(ui, "Pipe flow", {}, std::nullopt, nullptr).header; }},
      {"combo box", [](Ui& ui) { return combo_box(ui, "find", "Re", 200, [](Ui&) {}); }},
      {"menu button", [](Ui& ui) { return menu_button(ui, "Readings", {}, 200, [](Ui&) {}); }},
  };
}

int count_clicks(const WidgetCase& widget, const Hold& h, bool leave_before_release) {
  Window w;
  int clicks = 0;
  Rect rect;
  w.app->step = [&](WindowContext& context) {
    central_panel(context, FrameStyle{}, [&](Ui& ui) {
      const Response response = widget.draw(ui);
      rect = response.rect;
      if (response.clicked) ++clicks;
    });
  };
  w.window.run_until_idle();
  const ImVec2 at = centre(rect);
  w.move(at);
  w.press(at);
  hold(w, h);
  const ImVec2 off(rect.max.x + 200, rect.max.y + 200);
  if (leave_before_release) {
    w.push(PointerMoved{off});
    w.window.run_frame();
  }
  w.release(leave_before_release ? off : at);
  w.window.run_until_idle();
  return clicks;
}

TEST(ToolkitClick, EveryWidgetCountsAClickHoweverLongTheButtonIsHeld) {
  for (const WidgetCase& widget : widget_cases()) {
    for (const Hold& h : kHolds) {
      SCOPED_TRACE(std::string(widget.name) + ", released " + h.name);
      EXPECT_EQ(count_clicks(widget, h, false), 1);
      // Pressed on the widget but released elsewhere: no click.
      EXPECT_EQ(count_clicks(widget, h, true), 0);
    }
  }
}

TEST(ToolkitClick, AHeldButtonLooksPressedUntilThePointerLeavesIt) {
  Window w;
  Response seen;
  w.app->step = [&](WindowContext& context) {
    central_panel(context, FrameStyle{}, [&](Ui& ui) { seen = button(ui, "Reset"); });
  };
  w.window.run_until_idle();
  const ImVec2 at = centre(seen.rect);
  w.move(at);
  w.press(at);
  w.window.run_until_idle();
  EXPECT_TRUE(seen.held);
  EXPECT_TRUE(seen.hovered);
  w.push(PointerMoved{{at.x + 400, at.y + 300}});
  w.window.run_until_idle();
  EXPECT_TRUE(seen.held);
  EXPECT_FALSE(seen.hovered);
  w.release({at.x + 400, at.y + 300});
  w.window.run_until_idle();
  EXPECT_FALSE(seen.held);
}

// Whether the popup list that `owner` opens was in the last frame drawn, visible.
bool popup_shown(ImGuiID owner, const char* kind) {
  const ImGuiID popup_id = ImHashStr(kind, 0, owner);
  for (ImGuiWindow* window : GImGui->Windows)
    if ((window->Flags & ImGuiWindowFlags_Popup) && window->PopupId == popup_id) return window->Active && !window->Hidden;
  return false;
}

TEST(ToolkitClick, AListOpenedByAClickIsDrawnWithoutMoreInput) {
  for (const Hold& h : kHolds) {
    SCOPED_TRACE(h.name);
    Window w;
    Response combo;
    std::string picked = "Re";
    w.app->step = [&](WindowContext& context) {
      central_panel(context, FrameStyle{}, [&](Ui& ui) {
        combo = combo_box(ui, "find", picked, 200, [&](Ui& list) {
          for (const char* entry : {"Re", "rho", "mu"})
            if (selectable(list, entry, picked == entry).clicked) picked = entry;
        });
      });
    };
    w.window.run_until_idle();
    const ImVec2 at = centre(combo.rect);
    w.move(at);
    w.press(at);
    hold(w, h);
    w.release(at);
    w.window.run_until_idle();
    ASSERT_TRUE(popup_shown(combo.id, "popup"));
    // The second row of the list, clicked the same way, picks it and closes the list.
    const ImVec2 row(at.x, combo.rect.max.y + 2 + ImGui::GetStyle().WindowPadding.y + 1.5f * spacing_settings().interact_min_height + 2);
    w.move(row);
    w.press(row);
    hold(w, h);
    w.release(row);
    w.window.run_until_idle();
    EXPECT_EQ(picked, "rho");
    EXPECT_FALSE(popup_shown(combo.id, "popup"));
  }
}

TEST(ToolkitClick, TheBackdropClosesAModalOnlyWhenPressedAndReleasedOnIt) {
  struct Case {
    bool press_on_backdrop, release_on_backdrop, closes;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    for (const Hold& h : kHolds) {
      SCOPED_TRACE(std::string(h.name) + (c.press_on_backdrop ? ", pressed outside" : ", pressed on the card") +
                   (c.release_on_backdrop ? ", released outside" : ", released on the card"));
      Window w;
      int closes = 0;
      Rect card;
      w.app->step = [&](WindowContext& context) {
        central_panel(context, FrameStyle{}, [](Ui&) {});
        ModalOptions options;
        options.content_width = 200;
        const ModalResponse response = modal(context, "about", options, [](Ui& ui) { label(ui, "About"); });
        card = response.rect;
        if (response.close_requested) ++closes;
      };
      w.window.run_until_idle();
      const ImVec2 inside = centre(card), outside(20, 20);
      const ImVec2 down = c.press_on_backdrop ? outside : inside, up = c.release_on_backdrop ? outside : inside;
      w.move(down);
      w.press(down);
      hold(w, h);
      if (up.x != down.x) {
        w.push(PointerMoved{up});
        w.window.run_frame();
      }
      w.release(up);
      w.window.run_until_idle();
      EXPECT_EQ(closes, c.closes ? 1 : 0);
    }
  }
}

// The text field under the pointer: a click places the caret, a drag selects, a double click
// selects the word.
struct FieldWindow : Window {
  std::string text = "water flows fast";
  Response field;
  FieldWindow() {
    app->step = [this](WindowContext& context) {
      central_panel(context, FrameStyle{}, [this](Ui& ui) {
        TextEditOptions options;
        options.id_source = "field";
        options.desired_width = 400;
        field = text_edit_singleline(ui, text, options);
      });
    };
    window.run_until_idle();
  }
  // The point of the field just after the first `index` bytes of its text.
  ImVec2 at_char(int index) {
    const TextLayout prefix = layout_text_line(window.context().fonts(), std::string_view(text).substr(0, static_cast<std::size_t>(index)),
                                               FontFamily::proportional, body_text_size());
    return ImVec2(field.rect.min.x + TextEditOptions{}.margin.left + prefix.width, centre(field.rect).y);
  }
  ImGuiInputTextState* state() const { return ImGui::GetInputTextState(field.id); }
};

TEST(ToolkitClick, TextFieldsTakeClicksDragsAndDoubleClicks) {
  {
    FieldWindow w;
    const ImVec2 at = w.at_char(6);
    w.move(at);
    w.press(at);
    w.window.run_until_idle();
    w.release(at);
    w.window.run_until_idle();
    ASSERT_NE(w.state(), nullptr);
    EXPECT_TRUE(w.field.has_focus);
    EXPECT_EQ(w.state()->Stb.cursor, 6);
    EXPECT_FALSE(w.state()->HasSelection());
  }
  {
    FieldWindow w;
    const ImVec2 from = w.at_char(0), to = w.at_char(5);
    w.move(from);
    w.press(from);
    w.window.run_until_idle();
    w.push(PointerMoved{to});
    w.window.run_until_idle();
    w.release(to);
    w.window.run_until_idle();
    ASSERT_NE(w.state(), nullptr);
    EXPECT_EQ(std::min(w.state()->Stb.select_start, w.state()->Stb.select_end), 0);
    EXPECT_EQ(std::max(w.state()->Stb.select_start, w.state()->Stb.select_end), 5);
  }
  {
    FieldWindow w;
    const ImVec2 at = w.at_char(8);  // inside "flows"
    w.move(at);
    for (int i = 0; i < 2; ++i) {
      w.press(at);
      w.window.run_frame();
      w.release(at);
      w.window.run_frame();
    }
    w.window.run_until_idle();
    ASSERT_NE(w.state(), nullptr);
    ASSERT_TRUE(w.state()->HasSelection());
    const int a = std::min(w.state()->Stb.select_start, w.state()->Stb.select_end);
    const int b = std::max(w.state()->Stb.select_start, w.state()->Stb.select_end);
    EXPECT_EQ(w.text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)).substr(0, 5), "flows");
  }
}

}  // namespace
}  // namespace velkor

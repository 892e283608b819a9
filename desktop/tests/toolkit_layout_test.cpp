// Layout of the toolkit's surfaces in a windowless window: panels split the space in the order
// they are added, side panels keep to their width range, regions are recorded only where they
// are visible, rows run right to left and wrap, scroll areas report their offset, modals ask to
// close, and multi-line fields leave Enter to the application.
#include <imgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "modal.h"
#include "panels.h"
#include "scroll_area.h"
#include "text_edit.h"
#include "ui.h"
#include "widgets.h"
#include "step_app.h"
#include "windowless.h"

namespace velkor {
namespace {

using testing::StepApp;

// Gives a test a window whose app runs the step function the test assigns. The declaration order
// matters: app is initialised to null first, then building window runs the factory that fills it.
// Declared the other way round, app's initialiser would overwrite the pointer with null.
struct Window {
  StepApp* app = nullptr;
  WindowlessWindow window;
  explicit Window(float width = 1000, float height = 700)
      : window(
            [&] {
              WindowSettings s;
              s.inner_size = {width, height};
              return s;
            }(),
            [this](WindowContext&) {
              // The window takes ownership of the app. The raw pointer kept here borrows it, so a
              // test can swap its step between frames.
              auto made = std::make_unique<StepApp>();
              app = made.get();
              return made;
            }) {}
  void frame() { window.run_frame(); }
  [[gnu::noinline]] void push(InputEvent event) { window.push_event(std::move(event)); }
  // Queues a move, a press and a release at one point without running a frame, so the caller has
  // to run frames before checking the effect.
  void click(ImVec2 at) {
    push(PointerMoved{at});
    push(PointerButtonEvent{at, PointerButton::Primary, true, {}});
    push(PointerButtonEvent{at, PointerButton::Primary, false, {}});
  }
  // Press and release carry the same modifiers. As with click, no frame runs here.
  void key(Key k, Modifiers m = {}) {
    push(KeyEvent{k, true, false, m});
    push(KeyEvent{k, false, false, m});
  }
};

// The checks are non-fatal, so one call can report several wrong edges, and they allow for float
// rounding.
void expect_rect(const Rect& r, float x0, float y0, float x1, float y1) {
  EXPECT_FLOAT_EQ(r.min.x, x0);
  EXPECT_FLOAT_EQ(r.min.y, y0);
  EXPECT_FLOAT_EQ(r.max.x, x1);
  EXPECT_FLOAT_EQ(r.max.y, y1);
}

// A surface on a plain full-screen window, for layout tests that need no panel.
void on_surface(WindowContext& context, const std::function<void(Ui&)>& body) {
  central_panel(context, FrameStyle{}, body);
}

TEST(ToolkitLayout, PanelsTakeTheSpaceInTheOrderTheyAreAdded) {
  Window w;
  Rect top, side, bottom, centre;
  w.app->step = [&](WindowContext& context) {
    PanelOptions bar;
    bar.exact_size = 52;
    top = top_panel(context, "top", bar, [](Ui&) {}).rect;
    PanelOptions nav;
    nav.default_size = 280;
    nav.min_size = 230;
    nav.max_size = 440;
    side = side_panel(context, "nav", PanelSide::left, nav, [](Ui&) {}).rect;
    PanelOptions ask;
    ask.frame.inner = {18, 18, 8, 10};
    // Sized from what its contents took in the previous frame.
    bottom = bottom_panel(context, "ask", ask, [](Ui& ui) { allocate(ui, ImVec2(100, 60)); }).rect;
    centre = central_panel(context, FrameStyle{}, [](Ui&) {}).rect;
  };
  // A single frame would not do, because the bottom panel has no earlier contents to take its
  // height from in the first one.
  w.window.run_until_idle();
  expect_rect(top, 0, 0, 1000, 52);
  expect_rect(side, 0, 52, 280, 700);
  // The height of 78 is the 60 of contents plus inner margins of 8 and 10, so the panel starts at
  // y = 622. It starts at x = 280 because the side panel took its strip earlier.
  expect_rect(bottom, 280, 700 - 78, 1000, 700);
  expect_rect(centre, 280, 52, 1000, 700 - 78);

  // Added the other way round, the side panel runs the full height and the top bar stops at it.
  w.app->step = [&](WindowContext& context) {
    PanelOptions nav;
    nav.default_size = 280;
    side = side_panel(context, "nav", PanelSide::left, nav, [](Ui&) {}).rect;
    PanelOptions bar;
    bar.exact_size = 52;
    top = top_panel(context, "top", bar, [](Ui&) {}).rect;
  };
  // One frame is enough here, since neither panel depends on the size of its contents in the
  // previous frame.
  w.frame();
  expect_rect(side, 0, 0, 280, 700);
  expect_rect(top, 280, 0, 1000, 52);
}

TEST(ToolkitLayout, ASidePanelKeepsItsWidthWithinItsRange) {
  Window w;
  Rect side;
  PanelOptions nav;
  // Deliberately outside the range, so that the first check sees 500 brought down to the maximum
  // of 440.
  nav.default_size = 500;
  nav.min_size = 230;
  nav.max_size = 440;
  nav.resizable = true;
  w.app->step = [&](WindowContext& context) {
    side = side_panel(context, "nav", PanelSide::left, nav, [](Ui&) {}).rect;
    central_panel(context, FrameStyle{}, [](Ui&) {});
  };
  w.window.run_until_idle();
  EXPECT_FLOAT_EQ(side.width(), 440);

  // Dragging the edge far left stops at the minimum, far right at the maximum.
  const float edge = side.max.x - 3;
  // With a width of 440 this is x = 437, three units inside the panel's right edge. Move, press
  // and drag are given separate frames so that they reach the panel as successive states.
  w.push(PointerMoved{{edge, 300}});
  w.frame();
  w.push(PointerButtonEvent{{edge, 300}, PointerButton::Primary, true, {}});
  w.frame();
  // The button is still held. Following the pointer to x = 60 would make the panel far narrower
  // than 230, so the minimum decides the width.
  w.push(PointerMoved{{60, 300}});
  w.frame();
  w.frame();
  EXPECT_FLOAT_EQ(side.width(), 230);
  // The same drag goes on without a new press, now past the maximum of 440.
  w.push(PointerMoved{{900, 300}});
  w.frame();
  w.frame();
  EXPECT_FLOAT_EQ(side.width(), 440);
  w.push(PointerButtonEvent{{900, 300}, PointerButton::Primary, false, {}});
  w.window.run_until_idle();
  EXPECT_FLOAT_EQ(side.width(), 440);

  // Not resizable: a drag changes nothing.
  nav.resizable = false;
  nav.default_size = 300;
  // A second window starts without the width dragged in the first. The 300 lies within 230 to 440,
  // so the range does not alter it.
  Window fixed;
  fixed.app->step = [&](WindowContext& context) { side = side_panel(context, "nav", PanelSide::left, nav, [](Ui&) {}).rect; };
  fixed.window.run_until_idle();
  EXPECT_FLOAT_EQ(side.width(), 300);
}

TEST(ToolkitLayout, AHiddenPanelAnimatesOnlyWhileAnimationsAreOn) {
  Window w;
  bool shown = true;
  Rect centre;
  PanelOptions nav;
  nav.default_size = 280;
  // shown is captured by reference, so changing it between frames is all a test step needs to hide
  // or show the panel.
  w.app->step = [&](WindowContext& context) {
    side_panel_animated(context, "nav", PanelSide::left, shown, nav, [](Ui&) {});
    centre = central_panel(context, FrameStyle{}, [](Ui&) {}).rect;
  };
  w.window.run_until_idle();
  EXPECT_FLOAT_EQ(centre.min.x, 280);
  shown = false;
  w.frame();
  w.frame();
  // The centre's left edge follows the space the panel still takes, so a value above 0 two frames
  // after hiding means the panel has not vanished at once.
  EXPECT_GT(centre.min.x, 0);  // part way
  w.window.run_until_idle(200);
  EXPECT_FLOAT_EQ(centre.min.x, 0);

  set_animations_enabled(w.window.context(), false);
  shown = true;
  w.frame();
  // With animations off, the full 280 is reached in the single frame after shown changes.
  EXPECT_FLOAT_EQ(centre.min.x, 280);
}

TEST(ToolkitLayout, RegionsAreRecordedOnlyWhereTheyAreVisible) {
  RegionMap regions;
  const Rect clip{{0, 0}, {100, 100}};
  struct Case {
    const char* id;
    Rect rect;
    bool recorded;
  } cases[] = {
      {"inside", {{10, 10}, {20, 20}}, true},
      {"half", {{90, 90}, {120, 120}}, true},
      {"outside", {{110, 10}, {120, 20}}, false},
      {"touching", {{100, 10}, {120, 20}}, false},
      {"flat", {{10, 10}, {30, 10}}, false},
  };
  // These calls also fill the map for the checks below. "touching" shares just the line x = 100
  // with the clip and "flat" has no height, so what is left of either has no area and is refused.
  for (const Case& c : cases) EXPECT_EQ(record_region(regions, c.id, c.rect, clip), c.recorded) << c.id;
  EXPECT_EQ(regions.size(), 2u);
  // What is stored is the visible part: 90 to 120 is cut at the clip's edge of 100.
  expect_rect(regions.at("half"), 90, 90, 100, 100);
  // The last record of an id wins.
  record_region(regions, "inside", Rect{{30, 30}, {40, 40}}, clip);
  expect_rect(regions.at("inside"), 30, 30, 40, 40);

  // In a scroll area, rows scrolled out of sight leave no region.
  Window w;
  w.app->step = [&](WindowContext& context) {
    // Cleared in every frame, so the map holds what the latest frame recorded and not the entries
    // made above or rows from an earlier frame.
    regions.clear();
    on_surface(context, [&](Ui& ui) {
      ScrollAreaOptions options;
      options.id_source = "rows";
      options.max_height = 100;
      options.offset = 40;
      vertical_scroll_area(ui, options, [&](Ui& inner) {
        // Without gaps, row n covers 20(n - 1) to 20n. An offset of 40 in a height of 100 shows 40
        // to 140: row 3 starts exactly at the top and row 7 ends at the bottom, while rows 2 and 8
        // merely touch the edges.
        inner.spacing = ImVec2(0, 0);
        for (int i = 0; i < 10; ++i) record_region(regions, inner, "row:" + std::to_string(i + 1), allocate(inner, ImVec2(50, 20)));
      });
    });
  };
  w.window.run_until_idle();
  EXPECT_EQ(regions.count("row:2"), 0u);
  ASSERT_EQ(regions.count("row:3"), 1u);
  EXPECT_FLOAT_EQ(regions.at("row:3").height(), 20);
  EXPECT_EQ(regions.count("row:7"), 1u);
  EXPECT_EQ(regions.count("row:8"), 0u);
}

TEST(ToolkitLayout, RowsRunRightToLeftAndWrapBeforeTheItemThatDoesNotFit) {
  Window w;
  std::vector<Rect> rtl, wrapped, centred;
  w.app->step = [&](WindowContext& context) {
    // The lists are appended to while drawing, so without clearing, a further frame would add to
    // them and break the size checks.
    rtl.clear();
    wrapped.clear();
    centred.clear();
    on_surface(context, [&](Ui& ui) {
      child_ui(ui, Rect{{0, 0}, {300, 40}}, Layout::right_to_left(), [&](Ui& row) {
        row.spacing = ImVec2(10, 4);
        for (float width : {50.f, 60.f, 70.f}) rtl.push_back(allocate(row, ImVec2(width, 20)));
      });
      child_ui(ui, Rect{{0, 100}, {100, 200}}, Layout::wrapping(false), [&](Ui& row) {
        row.spacing = ImVec2(5, 4);
        // The row's height then comes from its items: the second row starts at 100 + 20 + 4 = 124.
        row.row_height = 0;
        for (int i = 0; i < 4; ++i) wrapped.push_back(allocate(row, ImVec2(40, 20)));
      });
      child_ui(ui, Rect{{0, 300}, {300, 340}}, Layout::left_to_right(true), [&](Ui& row) {
        centred.push_back(allocate(row, ImVec2(30, 10)));
        add_space(row, 14);
        centred.push_back(allocate(row, ImVec2(30, 40)));
      });
    });
  };
  w.frame();
  ASSERT_EQ(rtl.size(), 3u);
  expect_rect(rtl[0], 250, 10, 300, 30);  // the first item at the right end, centred in 40
  // Going left from 300: 50 wide ends at 250, a gap of 10 leaves 240, and 60 more gives 180. The
  // third item starts at 180 - 10 - 70 = 100.
  expect_rect(rtl[1], 180, 10, 240, 30);
  expect_rect(rtl[2], 100, 10, 170, 30);
  ASSERT_EQ(wrapped.size(), 4u);
  expect_rect(wrapped[0], 0, 100, 40, 120);
  expect_rect(wrapped[1], 45, 100, 85, 120);
  expect_rect(wrapped[2], 0, 124, 40, 144);  // 45 + 5 + 40 > 100: a new row
  expect_rect(wrapped[3], 45, 124, 85, 144);
  // An item 10 high in a row of 40 leaves 15 above it, hence 300 + 15.
  expect_rect(centred[0], 0, 315, 30, 325);
  // The added space comes on top of one ordinary item gap. This row keeps the default spacing, so
  // the expected value is read from the settings.
  EXPECT_FLOAT_EQ(centred[1].min.x, 30 + spacing_settings().item_spacing_x + 14);
}

TEST(ToolkitLayout, AScrollAreaReportsItsOffsetAfterAForcedOne) {
  Window w;
  std::optional<float> forced;
  ScrollAreaOutput out;
  bool shrink = false;
  float content = 1000;
  w.app->step = [&](WindowContext& context) {
    on_surface(context, [&](Ui& ui) {
      ScrollAreaOptions options;
      options.id_source = "list";
      options.max_height = 200;
      options.offset = forced;
      options.shrink_to_content = shrink;
      out = vertical_scroll_area(ui, options, [&](Ui& inner) { allocate(inner, ImVec2(100, content)); });
    });
    // Makes each forced offset last for one frame, so the next frame shows whether the area
    // remembers it by itself.
    forced.reset();
  };
  w.window.run_until_idle();
  EXPECT_FLOAT_EQ(out.offset, 0);
  EXPECT_FLOAT_EQ(out.rect.height(), 200);
  forced = 300;
  w.frame();
  EXPECT_FLOAT_EQ(out.offset, 300);
  w.frame();  // the offset stays without a new request
  EXPECT_FLOAT_EQ(out.offset, 300);
  forced = 1e7f;  // clamped to the bottom
  w.frame();
  // The bottom is the content height less the visible height: 1000 - 200.
  EXPECT_FLOAT_EQ(out.offset, 800);

  // With little content the area shrinks to it.
  shrink = true;
  content = 50;
  w.frame();
  w.window.run_until_idle();
  EXPECT_FLOAT_EQ(out.rect.height(), 50);
  // Contents of 50 fit completely, so the earlier offset of 800 has nothing left to scroll and
  // falls back to 0.
  EXPECT_FLOAT_EQ(out.offset, 0);
}

TEST(ToolkitLayout, AModalAsksToCloseOnTheBackdropAndOnEscapeButNotOverAPopup) {
  Window w;
  ModalResponse response;
  int close_requests = 0;
  ImVec2 combo_centre;
  w.app->step = [&](WindowContext& context) {
    central_panel(context, FrameStyle{}, [](Ui&) {});
    ModalOptions options;
    options.frame.inner = Margin::same(20);
    options.frame.fill = rgb_hex(0xffffff);
    options.content_width = 300;
    response = modal(context, "about", options, [&](Ui& ui) {
      label(ui, "About");
      const Response combo = combo_box(ui, "pick", "one", 200, [](Ui& list) {
        selectable(list, "one", true);
        selectable(list, "two", false);
      });
      // Kept in window coordinates, so that a later click can open the list wherever the centred
      // card put the combo box.
      combo_centre = ImVec2((combo.rect.min.x + combo.rect.max.x) / 2, (combo.rect.min.y + combo.rect.max.y) / 2);
      allocate(ui, ImVec2(300, 100));
    });
    // Counts frames that carry a request, so a request repeated over several frames would show up
    // as a higher number. The modal is drawn again regardless, which lets one window serve all the
    // cases.
    if (response.close_requested) ++close_requests;
  };
  w.window.run_until_idle();
  // The card keeps its content width and is centred.
  EXPECT_FLOAT_EQ(response.rect.width(), 340);
  // The window is 1000 wide, so its middle is 500. The tolerance of 1 leaves room for the card
  // being placed on whole pixels.
  EXPECT_NEAR((response.rect.min.x + response.rect.max.x) / 2, 500, 1);

  // Ten units in from the corner falls within the card's margin of 20: no widget is there, yet it
  // must not count as the backdrop.
  w.click(ImVec2(response.rect.min.x + 10, response.rect.max.y - 10));  // inside the card
  w.window.run_until_idle();
  EXPECT_EQ(close_requests, 0);
  w.click(ImVec2(20, 20));  // on the backdrop
  w.window.run_until_idle();
  EXPECT_EQ(close_requests, 1);
  w.key(Key::Escape);
  w.window.run_until_idle();
  EXPECT_EQ(close_requests, 2);

  // With the combo's list open, Escape belongs to the popup.
  w.click(combo_centre);
  // The list has to be open before Escape arrives, so the click is worked off first.
  w.window.run_until_idle();
  w.key(Key::Escape);
  w.window.run_until_idle();
  EXPECT_EQ(close_requests, 2);
}

TEST(ToolkitLayout, EnterInAMultiLineFieldIsLeftToTheApplicationShiftEnterBreaksTheLine) {
  Window w;
  std::string text;
  Response field;
  bool focus = true;
  w.app->step = [&](WindowContext& context) {
    on_surface(context, [&](Ui& ui) {
      TextEditOptions options;
      options.id_source = "ask";
      options.rows = 2;
      options.hint = "Ask in words";
      options.request_focus = focus;
      // Focus is asked for once. Repeating the request would hand focus back to the field after
      // Escape and spoil the last check.
      focus = false;
      field = text_edit_multiline(ui, text, options);
    });
  };
  w.window.run_until_idle();
  ASSERT_TRUE(field.has_focus);
  EXPECT_EQ(field.id, text_edit_id("ask"));
  EXPECT_EQ(w.window.context().focused_widget(), text_edit_id("ask"));
  w.push(TextEvent{"ab"});
  w.key(Key::Enter);
  w.window.run_until_idle();
  // Plain Enter adds no line break, and the field keeps its focus.
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(field.has_focus);
  w.key(Key::Enter, shift_modifier);
  w.push(TextEvent{"c"});
  w.window.run_until_idle();
  EXPECT_EQ(text, "ab\nc");
  // Escape ends editing and keeps what was typed.
  w.key(Key::Escape);
  w.window.run_until_idle();
  EXPECT_EQ(text, "ab\nc");
  EXPECT_FALSE(field.has_focus);
}

TEST(ToolkitLayout, EnterEndsEditingInAOneLineField) {
  Window w;
  std::string text = "1.5";
  Response field;
  bool focus = true, lost_with_enter = false;
  w.app->step = [&](WindowContext& context) {
    on_surface(context, [&](Ui& ui) {
      TextEditOptions options;
      options.id_source = "input:v";
      options.family = FontFamily::monospace;
      options.request_focus = focus;
      focus = false;
      field = text_edit_singleline(ui, text, options);
      // Both conditions are tested in the frame where focus is lost. The result is latched because
      // field is overwritten by later frames.
      if (field.lost_focus && context.key_pressed(Key::Enter)) lost_with_enter = true;
    });
  };
  w.window.run_until_idle();
  ASSERT_TRUE(field.has_focus);
  // Focus from the application selects the whole text; End keeps it.
  w.key(Key::End);
  w.window.run_until_idle();
  w.push(TextEvent{"2"});
  // Exactly one frame, because changed describes a single frame and a further one would replace
  // the response before it is checked.
  w.window.run_frame();
  EXPECT_TRUE(field.changed);
  w.window.run_until_idle();
  w.key(Key::Enter);
  w.window.run_until_idle();
  EXPECT_EQ(text, "1.52");
  EXPECT_FALSE(field.has_focus);
  EXPECT_TRUE(lost_with_enter);
}

}  // namespace
}  // namespace velkor

// The window state snapshot: key order and presence, measured numbers, the layout flag, regions
// in pixels, and the answer, finder and figure parts of a capability page.
#include "app_test_support.h"
#include "state_snapshot.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "window_context.h"

namespace velkor {
namespace {

using tq::json::Value;

// Keeps the order in which the members were written, so comparing the whole list checks order,
// presence and absence in one go. The value must be an object.
std::vector<std::string> keys_of(const Value& value) {
  std::vector<std::string> keys;
  for (const auto& member : value.as_object()->members) keys.push_back(member.key);
  return keys;
}

// A missing key gives "<absent>" and a JSON null gives "null", so a comparison tells the two apart
// and a missing key does not crash the test.
std::string compact(const Value* value) { return value ? tq::json::write(*value) : "<absent>"; }

// Needs no window: the tests change the app or the context directly and then take a snapshot,
// which reads both.
class Snapshot : public ::testing::Test {
 public:
  void SetUp() override {
    // The folder is set before the app is made, so that whatever the app reads while starting
    // comes from there and not from the user's own data.
    testing::isolated_data_folder();
    app = make_main_app();
    screen(1280, 800);
  }
  // Begins a new frame with this screen size. A test may call it again to resize the screen; the
  // next snapshot uses the new size.
  void screen(float width, float height) { context.begin_frame(RawInput{}, Rect{{0, 0}, {width, height}}); }
  Value take() { return app_state_snapshot(app, context); }
  // The page belongs to the app, so a change made through the reference, such as setting its
  // answer, shows in the next snapshot.
  CapabilityPage& open_page(std::string_view key) {
    open_capability(app, context, "thermofluids", key, false);
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) ADD_FAILURE() << "no page for " << key;
    return *page;
  }
  MainApp app;
  WindowContext context;
};

TEST_F(Snapshot, AtStartTheModelPageIsShown) {
  context.set_native_pixels_per_point(1.25f);
  const Value s = take();
  // The parts of a capability page, such as "answer" and "inputs", are left out here altogether
  // and not written as null.
  EXPECT_EQ(keys_of(s), (std::vector<std::string>{"app", "window", "view", "model", "path", "search", "navigation",
                                                  "ask", "not_read", "model_page", "about", "idle", "rects"}));
  EXPECT_EQ(compact(s.get("app")), R"({"title":"VELKOR Thermofluids","version":"1.5.0","models":1})");
  EXPECT_EQ(compact(s.get("window")),
            R"({"width":1280.0,"height":800.0,"pixels_per_point":1.25,"theme":"light","navigation":true,)"
            R"("renderer":"none"})");
  EXPECT_EQ(compact(s.get("view")), R"("model")");
  EXPECT_EQ(compact(s.get("model")->get("id")), R"("thermofluids")");
  // The path has one entry on the model page and two once a capability is open.
  EXPECT_EQ(s.get("path")->as_array()->size(), 1u);
  EXPECT_EQ(compact(s.get("search")), R"({"text":"","results":[]})");
  EXPECT_EQ(compact(s.get("idle")), "true");
  EXPECT_TRUE(s.get("model_page")->get("capabilities")->to_u64() > 0u);
}

TEST_F(Snapshot, WideFromNinehundredPoints) {
  // The limit belongs to the wide side: exactly 900 points still show the navigation, while 899.5
  // do not.
  screen(900, 700);
  EXPECT_EQ(compact(take().get("navigation")->get("shown")), "true");
  screen(899.5f, 700);
  EXPECT_EQ(compact(take().get("window")->get("navigation")), "false");
  // A layout mode that is set outranks the width, so the navigation comes back although the screen
  // is still 899.5 points wide.
  app.layout_mode = LayoutMode::wide;
  EXPECT_EQ(compact(take().get("window")->get("navigation")), "true");
}

TEST_F(Snapshot, RectsInPixelsSortedByBytes) {
  context.set_native_pixels_per_point(1.5f);
  auto& regions = app.previous_view.regions;
  // Names are ordered byte by byte, not by number: "result:10" comes before "result:2" because '1'
  // is less than '2'.
  regions["result:2"] = Rect{{0, 0}, {1, 1}};
  regions["result:10"] = Rect{{0, 0}, {1, 1}};
  regions["tab:figures"] = Rect{{0, 0}, {1, 1}};
  // At 1.5 pixels a point, x is 15.6, rounded to 16, and y is 30.75, rounded to 31. The width is
  // 50 * 1.5 = 75 and the height 20 * 1.5 = 30.
  regions["tab:explanation"] = Rect{{10.4f, 20.5f}, {60.4f, 40.5f}};
  const Value s = take();
  EXPECT_EQ(keys_of(*s.get("rects")), (std::vector<std::string>{"result:10", "result:2", "tab:explanation", "tab:figures"}));
  EXPECT_EQ(compact(s.get("rects")->get("tab:explanation")), "[16.0,31.0,75.0,30.0]");
}

TEST_F(Snapshot, CapabilityPageBeforeAndAfterItsAnswer) {
  CapabilityPage& page = open_page("reynolds_number");
  Value s = take();
  EXPECT_EQ(keys_of(s), (std::vector<std::string>{"app", "window", "view", "model", "capability", "path", "search",
                                                  "navigation", "ask", "not_read", "reading", "answer", "inputs",
                                                  "figures", "explanation", "enlarged", "about", "idle", "rects"}));
  EXPECT_EQ(compact(s.get("answer")), R"({"state":"computing","title":"Computing"})");
  // The key is there before the text is: null stands for an explanation that has not arrived.
  EXPECT_EQ(compact(s.get("explanation")->get("text")), "null");
  EXPECT_EQ(s.get("path")->as_array()->size(), 2u);

  // The finder's symbol is left out of the fields and named with its meaning.
  ASSERT_TRUE(page.form.target);
  const std::string target = *page.form.target;
  const Value* find = s.get("inputs")->get("find");
  EXPECT_EQ(compact(find->get("symbol")), "\"" + target + "\"");
  EXPECT_NE(compact(find->get("meaning")), R"("")");
  for (const Value& field : *s.get("inputs")->get("fields")->as_array())
    EXPECT_NE(*field.get("symbol")->as_string(), target);

  // Only the outcome and the message are set by hand; the state "refused" and the title are
  // derived from the outcome by the snapshot.
  ComputedAnswer refused;
  refused.outcome = "INVALID_INPUT";
  refused.message = "Re must be positive.";
  page.answer = refused;
  s = take();
  EXPECT_EQ(compact(s.get("answer")),
            R"({"state":"refused","title":"An input cannot be used","outcome":"INVALID_INPUT",)"
            R"("worked_example":true,"message":"Re must be positive."})");

  // A figure with a redraw in flight keeps the window busy.
  FigureSlot slot;
  slot.image.title = "Moody chart";
  slot.image.kind = "chart";
  // It is the presence of a value that marks the redraw as pending, so false counts as much as
  // true would.
  slot.panel.pending_dark = false;
  page.figures.push_back(slot);
  // This index counts from 0, while "index" in the snapshot counts from 1. With one figure, 1 is
  // already past the end, and the snapshot must give null instead of reading beyond the list.
  app.enlarged_figure = 1;
  s = take();
  EXPECT_EQ(compact(s.get("idle")), "false");
  EXPECT_EQ(compact(s.get("figures")),
            R"({"count":1,"shown":"all","current":null,"items":[{"index":1,"title":"Moody chart","kind":"chart",)"
            R"("caption":""}]})");
  EXPECT_EQ(compact(s.get("enlarged")), "null") << "an index equal to the count shows nothing";
}

}  // namespace
}  // namespace velkor

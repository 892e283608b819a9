// The main window drawn without a display: which parts show at which window sizes, the page's
// arrangements at their thresholds, the regions scripts read, and the ask box's keys.
#include <gtest/gtest.h>

#include "app_test_support.h"

#include "main_app.h"
#include "main_window.h"
#include "reading_strip.h"
#include "test_support.h"
#include "text_edit.h"
#include "ui.h"
#include "window_context.h"
#include "windowless.h"
#include "windowless_app.h"

namespace velkor {
namespace {

constexpr std::string_view kCapability = "lmtd";

class Frames : public testing::WindowlessApp {
 protected:
  CapabilityPage& open_page() { return WindowlessApp::open_page(kCapability); }
};

TEST_F(Frames, NavigationShowsFrom900PointsInAutomaticMode) {
  start(900, 860);
  EXPECT_TRUE(has_region("navigation"));
  EXPECT_TRUE(has_region("search_box"));
  resize(899, 860);
  EXPECT_FALSE(has_region("navigation"));
  EXPECT_FALSE(has_region("search_box"));
  // The header and the ask box are there at any width.
  for (std::string_view id : {"top_bar", "nav_button", "home_button", "about_button", "theme_button", "content",
                              "ask_box", "ask_button"})
    EXPECT_TRUE(has_region(id)) << id;
}

// The sizes baked before the window opens are all the home page draws: its first frame borrows
// none, at the usual size and where the page arranges itself otherwise.
TEST_F(Frames, TheFirstFrameOfTheHomePageDrawsOnlyTheFontSizesBakedAhead) {
  for (const auto& [width, height] : {std::pair{1320.f, 860.f}, {899.f, 860.f}, {640.f, 480.f}, {1920.f, 1200.f}}) {
    SCOPED_TRACE(::testing::Message() << width << "x" << height);
    WindowSettings settings;
    settings.inner_size = {width, height};
    settings.first_font_sizes.assign(home_page_font_sizes().begin(), home_page_font_sizes().end());
    WindowlessWindow first(settings, [](WindowContext& context) {
      return create_main_window_app(context, LaunchOptions{}, RendererKind::None);
    });
    first.run_frame();
    EXPECT_FALSE(first.context().fonts().wants_sizes());
    EXPECT_EQ(first.context().fonts().sizes_in_use().size(), home_page_font_sizes().size());
  }
}

TEST_F(Frames, HomePageShowsNoLayoutAndTheNavigationListsTheTopics) {
  start(1320, 860);
  EXPECT_TRUE(app().view.layout_name.empty());
  ASSERT_FALSE(app().view.nav_items.empty());
  const NavItem& overview = app().view.nav_items.front();
  EXPECT_EQ(overview.kind, "overview");
  EXPECT_EQ(overview.label, "Overview · 99 capabilities");
  EXPECT_EQ(overview.open, "thermofluids");
  std::size_t topics = 0;
  for (const NavItem& item : app().view.nav_items) topics += item.kind == "topic";
  EXPECT_EQ(topics, 20u);
}

TEST_F(Frames, OpeningACapabilityRevealsItsRowInTheNavigation) {
  start(1320, 860);
  open_page();
  const NavItem* selected = nullptr;
  for (const NavItem& item : app().view.nav_items)
    if (item.selected) selected = &item;
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->kind, "capability");
  EXPECT_EQ(selected->open, "thermofluids/lmtd");
  EXPECT_TRUE(selected->visible);
  EXPECT_FALSE(app().open_ids) << "the reveal request is used up";
}

TEST_F(Frames, PageAreaOf880IsWideAnd879Narrow) {
  // Without the navigation the page area is the window less the page's 18-point side margins.
  start(916, 900);
  app().layout_mode = LayoutMode::narrow;
  open_page();
  EXPECT_EQ(app().view.layout_name, "wide");
  EXPECT_EQ(region("content").width(), 916.f);
  resize(915, 900);
  EXPECT_EQ(app().view.layout_name, "narrow");
  for (std::string_view id : {"tab:inputs", "tab:figures", "tab:explanation"}) EXPECT_TRUE(has_region(id)) << id;
}

TEST_F(Frames, RightColumnIsTabbedBelow600PointsWithSmallFigures) {
  start(1320, 830);
  app().layout_mode = LayoutMode::narrow;
  CapabilityPage& page = open_page();
  page.figures.resize(3);  // three 520 x 340 slots: at most 223 points each beside the inputs
  settle();
  ASSERT_EQ(app().view.layout_name, "wide, figures and explanation as tabs");
  // The 32-point tab row starts at the panels' top; the page ends 6 points above the content's bottom.
  const Rect tab = region("tab:figures");
  const float top = tab.min.y - (32 - tab.height()) / 2;
  const auto h = [&] { return region("content").max.y - 6 - top; };
  float height = 830;
  while (h() < 599 && height < 900) resize(1320, ++height);
  EXPECT_EQ(h(), 599.f);
  EXPECT_EQ(app().view.layout_name, "wide, figures and explanation as tabs");
  resize(1320, height + 1);
  EXPECT_EQ(h(), 600.f);
  EXPECT_EQ(app().view.layout_name, "wide");
  EXPECT_FALSE(has_region("tab:figures"));
}

TEST_F(Frames, PurposeLineGivesWayToTheReadingStripAt760Points) {
  start(1320, 900);
  open_page();
  Reading reading;
  reading.reading = CapabilitySummary{"lmtd", "Log-mean temperature difference", "Heat exchangers", "Thermofluids",
                                      "thermofluids", 1};
  reading.answered = true;
  app().reading = reading;
  app().reading_origin = std::pair{std::string("thermofluids"), std::string(kCapability)};
  app().asked_question = "What is the LMTD?";
  settle();
  ASSERT_TRUE(has_region("reading"));
  // The page area runs from 16 points below the content's top to 6 above its bottom.
  const auto page_height = [&] { return region("content").height() - 22; };
  const auto gap = [&] { return region("reading").min.y - region("capability_name").max.y; };
  const float height = 900 + (760 - page_height());
  resize(1320, height);
  ASSERT_EQ(page_height(), 760.f);
  const float without_purpose = gap();
  resize(1320, height + 1);
  ASSERT_EQ(page_height(), 761.f);
  EXPECT_GT(gap(), without_purpose + 10) << "the purpose line sits between the name and the strip";
}

TEST_F(Frames, AskPanelIsCompactBelow800PointsOfFreeHeight) {
  // Below the 52-point top bar: 799 points free at 851, 800 at 852.
  start(1320, 851);
  const float compact_below = 851 - region("ask_box").max.y;
  resize(1320, 852);
  EXPECT_GT(852 - region("ask_box").max.y, compact_below + 10) << "the key hints under the card";
}

TEST_F(Frames, SearchRowsAreRegionsOnlyWhileVisible) {
  start(1320, 860);
  app().queued_actions.push_back(act::Search{"number"});
  settle();
  ASSERT_TRUE(has_region("result:1"));
  const NavItem* any_topic = nullptr;
  for (const NavItem& item : app().view.nav_items) any_topic = &item;
  EXPECT_EQ(any_topic, nullptr) << "search results replace the topic tree";
  // Rows below the panel's visible area are laid out but not recorded.
  std::size_t visible = 0;
  while (has_region("result:" + std::to_string(visible + 1))) ++visible;
  EXPECT_LT(visible, 20u);
  EXPECT_GT(visible, 3u);
  EXPECT_FALSE(has_region("result:" + std::to_string(visible + 2)));
}

TEST_F(Frames, AskBoxKeys) {
  start(1320, 860);
  ASSERT_EQ(context().focused_widget(), text_edit_id("ask_box")) << "a plain window starts in the ask box";

  // Enter with only blanks asks nothing and adds no line.
  push(TextEvent{"   "});
  settle();
  key(Key::Enter);
  settle();
  EXPECT_EQ(app().ask_text, "   ");
  EXPECT_FALSE(app().reading_busy);
  EXPECT_TRUE(app().ask_history.empty());

  // Shift+Enter starts a new line.
  key(Key::Enter, shift_modifier);
  settle();
  EXPECT_EQ(app().ask_text, "   \n");

  // Up leaves typed text alone; with an empty box it recalls the newest question.
  app().ask_history = {"first", "second"};
  app().ask_text = "typed";
  settle();
  key(Key::ArrowUp);
  settle();
  EXPECT_EQ(app().ask_text, "typed");
  EXPECT_FALSE(app().history_cursor);
  app().ask_text.clear();
  settle();
  key(Key::ArrowUp);
  settle();
  EXPECT_EQ(app().ask_text, "second");
  key(Key::ArrowUp);
  key(Key::ArrowUp);
  settle();
  EXPECT_EQ(app().ask_text, "first");
  key(Key::ArrowDown);
  settle();
  EXPECT_EQ(app().ask_text, "second");
  key(Key::ArrowDown);
  settle();
  EXPECT_EQ(app().ask_text, "");
  EXPECT_FALSE(app().history_cursor);

  // The recalled text is what the field edits: typing goes on from it.
  key(Key::ArrowUp);
  settle();
  push(TextEvent{"!"});
  settle();
  EXPECT_EQ(app().ask_text, "second!");
  EXPECT_FALSE(app().history_cursor) << "typing leaves recall";
}

TEST_F(Frames, EnterAsksTheTypedQuestion) {
  start(1320, 860);
  push(TextEvent{" A 3 kg object moves at 4 m/s. What is its kinetic energy? "});
  settle();
  key(Key::Enter);
  window->run_frame();
  EXPECT_TRUE(app().reading_busy);
  ASSERT_EQ(app().ask_history.size(), 1u);
  EXPECT_EQ(app().ask_history.front(), "A 3 kg object moves at 4 m/s. What is its kinetic energy?");
  EXPECT_EQ(app().ask_text, "");
}

TEST_F(Frames, OtherReadingsAreButtonsWhenTheyFitElseAMenu) {
  // Labels of 10, 20 and 30 characters need 7 x 60 + 3 x 34 = 522 points, plus 120 beside them.
  const std::vector<std::string> labels{std::string(10, 'a'), std::string(20, 'b'), std::string(30, 'c')};
  EXPECT_EQ(other_readings_width(labels), 522.f);
  EXPECT_TRUE(other_readings_as_buttons(labels, 642));
  EXPECT_FALSE(other_readings_as_buttons(labels, 641.9f));

  start(1320, 900);
  open_page();
  Reading reading;
  reading.reading = CapabilitySummary{"lmtd", "Log-mean temperature difference", "", "Thermofluids", "thermofluids", 1};
  // 84 characters: 7 x 84 + 3 x 34 = 690 points, within the wide strip but not the narrow one.
  for (const char* name : {"Effectiveness of a counterflow exchanger", "Heat rate of an exchanger",
                           "Overall coefficient"})
    reading.alternatives.push_back(CapabilitySummary{"k", name, "", "Thermofluids", "thermofluids", 1});
  reading.inputs = {{"T_h_in", "150.0", "°C"}, {"T_c_in", "2.50", ""}};
  app().reading = reading;
  app().reading_origin = std::pair{std::string("thermofluids"), std::string(kCapability)};
  settle();
  for (std::string_view id : {"reading:1", "reading:2", "reading:3"}) EXPECT_TRUE(has_region(id)) << id;
  EXPECT_FALSE(has_region("readings_menu"));
  resize(760, 900);
  EXPECT_TRUE(has_region("readings_menu"));
  EXPECT_FALSE(has_region("reading:1"));

  EXPECT_EQ(format_reading_inputs(reading.inputs), (std::vector<std::string>{"T_h_in = 150 °C", "T_c_in = 2.50"}));
}

TEST_F(Frames, FailedActionsAreLoggedWithTheirText) {
  start(1320, 860);
  app().queued_actions.push_back(act::Compute{});
  app().queued_actions.push_back(act::Ask{"  "});
  window->run_frame();
  const auto log = testing::log_messages(folder);
  EXPECT_NE(std::find(log.begin(), log.end(), "compute: no capability is open (open one first)"), log.end());
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("ask"); }), 1);
}

}  // namespace
}  // namespace velkor

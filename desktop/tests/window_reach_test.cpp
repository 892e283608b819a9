// The main window drawn without a display where its room runs short: every figure keeps its tab,
// a new search shows its first results, small windows keep every panel within reach, unit fields
// never cut a unit without a sign, and symbols in running text keep their subscripts.
#include <gtest/gtest.h>

#include "app_test_support.h"

#include "figures_panel.h"
#include "inputs_panel.h"
#include "main_app.h"
#include "main_window.h"
#include "model_data.h"
#include "test_support.h"
#include "ui.h"
#include "window_context.h"
#include "windowless_app.h"

namespace velkor {
namespace {

constexpr std::string_view kFiveFigures = "hx_effectiveness_ntu";
constexpr std::string_view kQuestion =
    "Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, Tc_out = 70 °C, counterflow";

class Reach : public testing::WindowlessApp {
 protected:
  // Runs frames until `done` holds (the workers answer on their own threads).
  template <typename Done>
  bool settle_until(Done done) {
    for (int i = 0; i < 3000; ++i) {
      window->run_frame();
      if (done()) {
        settle();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void run_action(Action action) {
    app().queued_actions.push_back(std::move(action));
    settle();
  }
  // The capability page without computing it, with a figure without a picture for each title.
  CapabilityPage& open_page(std::string_view id, const std::vector<std::string>& titles = {}) {
    CapabilityPage& page = WindowlessApp::open_page(id);
    for (const std::string& title : titles) {
      FigureSlot slot;
      slot.image.title = title;
      page.figures.push_back(std::move(slot));
    }
    settle();
    return page;
  }
  std::size_t regions_starting(std::string_view prefix) {
    std::size_t count = 0;
    for (const auto& [id, rect] : app().view.regions) count += id.starts_with(prefix);
    return count;
  }
};

const std::vector<std::string> kLongTitles = {
    "Effectiveness against NTU, counterflow and parallel flow", "Effectiveness against the capacity ratio",
    "Temperatures of both streams along the exchanger", "Heat rate against the number of transfer units",
    "Outlet temperatures against the capacity ratio"};

TEST_F(Reach, FigureTabsWrapSoEveryFigureHasItsTab) {
  start(1320, 860);
  open_page(kFiveFigures, kLongTitles);
  ASSERT_TRUE(app().view.figures_as_tabs);
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(has_region("figure_tab:" + std::to_string(k))) << k;
  // They do not fit one line: the last starts a line of its own below the first, inside the card.
  EXPECT_GT(region("figure_tab:5").min.y, region("figure_tab:1").max.y);
  EXPECT_LE(region("figure_tab:5").max.x, region("figures").max.x);
  // The figure shown starts below the last line of tabs.
  EXPECT_GT(region("figure:1").min.y, region("figure_tab:5").max.y);
  run_action(act::Figure{NumberOrTitle{std::uint64_t{5}}});
  EXPECT_TRUE(has_region("figure:5"));
}

TEST_F(Reach, TabLinesAreCountedAsTheRowPlacesThem) {
  start(1320, 860);
  CapabilityPage& page = open_page(kFiveFigures, kLongTitles);
  const FontSet& fonts = context().fonts();
  EXPECT_EQ(figure_tab_lines(fonts, page, 100000), 1u);
  EXPECT_EQ(figure_tab_lines(fonts, page, 10), 5u);
  // Each further line of tabs raises the least height of the panel by a tab and its spacing.
  EXPECT_GT(figures_panel_minimum(fonts, page, 400), figures_panel_minimum(fonts, page, 100000));
  page.figures.resize(1);
  EXPECT_EQ(figures_panel_minimum(fonts, page, 400), figures_panel_minimum(fonts, page, 100000));
}

TEST_F(Reach, ANewSearchShowsItsFirstResults) {
  start(1320, 860);
  // A capability of the last topic: opening it scrolls the navigation down to its row.
  const IndexModel* model = find_index_model("thermofluids");
  ASSERT_NE(model, nullptr);
  open_page(model->topics.back().caps.back().id);
  ASSERT_GT(app().view.scroll_offsets.at("navigation"), 0.f);
  run_action(act::Search{"reynolds"});
  EXPECT_EQ(app().view.scroll_offsets.at("navigation"), 0.f);
  EXPECT_TRUE(has_region("result:1"));
  EXPECT_EQ(app().search_selection, 0u);
  // Typing on keeps the list at its top as well.
  app().scroll_request = ScrollRequest{"navigation", ScrollMode::bottom, 0};
  settle();
  ASSERT_GT(app().view.scroll_offsets.at("navigation"), 0.f);
  run_action(act::Search{"reynolds number"});
  EXPECT_EQ(app().view.scroll_offsets.at("navigation"), 0.f);
  EXPECT_TRUE(has_region("result:1"));
}

// At every size a resize allows, each tab brings its panel into view with something of it to use.
TEST_F(Reach, EveryPanelIsReachableAtSmallSizes) {
  struct Size {
    float width, height;
  };
  for (const Size size : {Size{640, 480}, Size{700, 560}, Size{899, 600}, Size{1000, 480}, Size{1320, 480},
                          Size{860, 860}, Size{1320, 860}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    start(size.width, size.height);
    open_page(kFiveFigures, kLongTitles);
    EXPECT_TRUE(has_region("answer"));
    EXPECT_TRUE(has_region("ask_box"));
    run_action(act::Tab{PageTab::inputs});
    EXPECT_TRUE(has_region("inputs"));
    EXPECT_GE(regions_starting("input:"), 1u);
    run_action(act::Tab{PageTab::figures});
    EXPECT_TRUE(has_region("figure_tab:1"));
    EXPECT_TRUE(has_region("figure:1"));
    run_action(act::Tab{PageTab::explanation});
    EXPECT_TRUE(has_region("explanation"));
    if (has_region("explanation")) {
      EXPECT_GE(region("explanation").height(), 60.f);
    }
  }
}

TEST_F(Reach, AfterAQuestionAt640By480TheInputsTabShowsItsRows) {
  start(640, 480);
  run_action(act::Ask{std::string(kQuestion)});
  ASSERT_TRUE(settle_until([&] {
    const CapabilityPage* page = capability_page(app());
    return !app().reading_busy && page && !page->computing;
  }));
  ASSERT_TRUE(has_region("reading"));
  run_action(act::Tab{PageTab::inputs});
  EXPECT_TRUE(has_region("inputs"));
  EXPECT_GE(regions_starting("input:"), 1u);
  // The reading strip (with its close) and the ask box stay where they were, whole.
  const Rect content = region("content");
  const Rect reading = region("reading");
  EXPECT_GE(reading.min.y, content.min.y);
  EXPECT_LE(reading.max.y, content.max.y);
  EXPECT_TRUE(has_region("ask_button"));
}

TEST_F(Reach, ALargeWindowKeepsItsArrangement) {
  // Where the formulas leave every panel its room nothing scrolls in their place.
  start(1320, 860);
  open_page("lmtd");
  EXPECT_FALSE(app().view.layout_name.empty());
  const Rect inputs = region("inputs");
  const Rect content = region("content");
  EXPECT_NEAR(inputs.max.y, content.max.y - 6, 1.f);
}

TEST_F(Reach, UnitFieldsShowTheWholeUnitOrMarkTheCut) {
  start(1320, 860);
  const FontSet& fonts = context().fonts();
  CapabilityForm form;
  for (const char* unit : {"W/(m^2*K^4)", "kJ/(kg*K)", "m"}) {
    InputRow row;
    row.symbol = unit;
    row.si_unit = unit;
    form.inputs.push_back(row);
  }
  // A row of 320 points after its label (a 640-point window) has room for the widest whole.
  const float width = unit_field_width(fonts, form, 320);
  for (const InputRow& row : form.inputs) EXPECT_EQ(shown_unit_text(fonts, row.si_unit, width), row.si_unit);
  // Every field of the form is as wide; a form of short units keeps the usual 58 points.
  form.inputs.resize(1);
  form.inputs[0].si_unit = "m";
  EXPECT_EQ(unit_field_width(fonts, form, 320), 58.f);
  // Where the row has no room the text ends in "…" and is a start of the unit.
  const std::string cut = shown_unit_text(fonts, "W/(m^2*K^4)", 58);
  ASSERT_TRUE(cut.ends_with("\u2026")) << cut;
  EXPECT_TRUE(std::string("W/(m^2*K^4)").starts_with(cut.substr(0, cut.size() - 3))) << cut;
}

}  // namespace
}  // namespace velkor

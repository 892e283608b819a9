// The capability page's panels, the model page, the enlarged figure and the About box drawn
// without a display: the thresholds that switch their forms, the regions scripts address, and the
// keys and clicks that queue actions.
#include <gtest/gtest.h>

#include "app_test_support.h"

#include "about_box.h"
#include "answer_panel.h"
#include "enlarged_figure.h"
#include "executor.h"
#include "figures_panel.h"
#include "inputs_panel.h"
#include "main_app.h"
#include "main_window.h"
#include "model_page.h"
#include "test_support.h"
#include "ui.h"
#include "window_context.h"
#include "windowless.h"
#include "windowless_app.h"

namespace velkor {
namespace {

// [1] Forms and sizes

TEST(AnswerForms, CardHeightAndValueLengthChooseTheForm) {
  // 169 and 170 sit on either side of the switch, so moving the threshold by one point fails here.
  EXPECT_EQ(first_row_form(169), AnswerForm::compact);
  EXPECT_EQ(first_row_form(170), AnswerForm::large);
  const std::string forty(40, '9'), forty_one(41, '9');
  EXPECT_EQ(first_value_size(AnswerForm::large, forty), 30);
  // One character past 40 drops the size in both forms, from 30 to 17 and from 22 to 15.
  EXPECT_EQ(first_value_size(AnswerForm::large, forty_one), 17);
  EXPECT_EQ(first_value_size(AnswerForm::compact, forty), 22);
  EXPECT_EQ(first_value_size(AnswerForm::compact, forty_one), 15);
  // Characters, not bytes: 40 "µ" are 80 bytes and still a short value.
  std::string micro;
  for (int i = 0; i < 40; ++i) micro += "\u00b5";
  EXPECT_EQ(first_value_size(AnswerForm::large, micro), 30);
}

TEST(AnswerForms, LongValuesAreCutAt1500Characters) {
  EXPECT_EQ(shown_value_text(std::string(1500, '7')), std::string(1500, '7'));
  // The limit applies to the value, not to the whole text: the space and ellipsis come on top,
  // giving 1502 characters.
  EXPECT_EQ(shown_value_text(std::string(1501, '7')), std::string(1500, '7') + " \u2026");
}

TEST(AnswerForms, ElapsedTimeKeepsTwoOneOrNoDecimals) {
  // The number of decimals follows the value before rounding. 99.97 is below 100, so it keeps one
  // decimal and reads 100.0, while 100.4 keeps none; likewise 0.999 keeps two and reads 1.00.
  const std::pair<double, std::string_view> cases[] = {
      {0.5, "0.50 ms on this computer"},   {12.3, "12.3 ms on this computer"},
      {250, "250 ms on this computer"},    {99.97, "100.0 ms on this computer"},
      {0.999, "1.00 ms on this computer"}, {100.4, "100 ms on this computer"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(elapsed_text(ms), text) << ms;
}

TEST(InputForms, TwoColumnsFrom820PointsAndTheLabelCellIsClamped) {
  EXPECT_EQ(input_columns(819), 1);
  EXPECT_EQ(input_columns(820), 2);
  // The middle case shows the share, 168 / 400 = 0.42. At 200 that would give 84, raised to 96; at
  // 600 it would give 252, lowered to 250.
  EXPECT_EQ(input_label_width(200), 96);
  EXPECT_FLOAT_EQ(input_label_width(400), 168);
  EXPECT_EQ(input_label_width(600), 250);
}

TEST(FigureForms, TwoFiguresBelow250PointsGoBehindTabs) {
  // Two 520 x 340 figures side by side in a panel too low to stack them: each is (W - 12) / 2 wide.
  const float aspect = 340.f / 520.f;
  // (512 - 12) / 2 = 250 wide makes each figure about 163 high, which fits in 200. Stacked, each
  // could be only (200 - 12) / 2 = 94 high, about 144 wide, so two columns win. At 511 the width
  // is 249.5, just under the limit for tabs.
  const FigureGrid at_250 = best_figure_grid(2, aspect, 512, 200);
  EXPECT_EQ(at_250.columns, 2u);
  EXPECT_EQ(at_250.size, 250);
  EXPECT_FALSE(figures_as_tabs(2, at_250));
  EXPECT_TRUE(figures_as_tabs(2, best_figure_grid(2, aspect, 511, 200)));
  // One figure never goes behind tabs, however small.
  EXPECT_FALSE(figures_as_tabs(1, best_figure_grid(1, aspect, 40, 40)));
  // A height that gives no size leaves the width to decide.
  EXPECT_EQ(best_figure_grid(1, 0.f, 300, 300).size, 300);
}

TEST(FigureForms, PixelWidthsAreSteppedAndCapped) {
  // 300 x 1.5 = 450 pixels is rounded up to 480, so small changes of width can share one drawing
  // size. 20 is raised to the minimum of 96, and 3000 x 2 = 6000 is held at 4096.
  EXPECT_EQ(figure_pixel_width(300, 1.5f), 480u);
  EXPECT_EQ(figure_pixel_width(20, 1), 96u);
  EXPECT_EQ(figure_pixel_width(3000, 2), 4096u);
  EXPECT_EQ(figure_tab_title(std::string(34, 'a')), std::string(34, 'a'));
  // A title that is too long is cut to 32 characters plus the ellipsis, shorter than the 34 that
  // still fit whole.
  EXPECT_EQ(figure_tab_title(std::string(35, 'a')), std::string(32, 'a') + "\u2026");
}

TEST(EnlargedForms, A1000By800WindowShowsTheFigureAbout841By550) {
  const ImVec2 shown = enlarged_shown_size(ImVec2(1000, 800), ImVec2(520, 340));
  // Height is the limit here: 550 x 520 / 340 = 841.2, which keeps the figure's proportions.
  EXPECT_NEAR(shown.x, 841.2f, 0.1f);
  EXPECT_NEAR(shown.y, 550.f, 0.01f);
  // 841.2 x 1.5 = 1261.8 pixels, rounded up to the next step.
  EXPECT_EQ(figure_pixel_width(shown.x, 1.5f), 1296u);
  // A tiny window still shows a fifth of the natural size.
  const ImVec2 tiny = enlarged_shown_size(ImVec2(100, 100), ImVec2(520, 340));
  // 520 / 5 = 104, although that is wider than the window itself.
  EXPECT_FLOAT_EQ(tiny.x, 104);
}

TEST(ModelPageForms, TopicColumnsFollowTheListWidth) {
  // The third column needs 340 points more than the second (686 + 340 = 1026). The count stops at
  // three, and a width of zero still gives one column.
  EXPECT_EQ(topic_column_count(685), 1);
  EXPECT_EQ(topic_column_count(686), 2);
  EXPECT_EQ(topic_column_count(1026), 3);
  EXPECT_EQ(topic_column_count(4000), 3);
  EXPECT_EQ(topic_column_count(0), 1);
}

TEST(AboutForms, SummaryAndRendererLine) {
  IndexModel one;
  one.version = "2.1";
  one.topics = {{"A", {{"a", "A", "formula"}, {"b", "B", "formula"}}}, {"B", {{"c", "C", "procedure"}}}};
  EXPECT_EQ(about_index_summary({one}), "3 capabilities in 2 topics (model version 2.1).");
  // Only a single model is described by its topics and version; two models, or none, get the
  // totals instead.
  EXPECT_EQ(about_index_summary({one, one}), "2 models, 6 capabilities.");
  EXPECT_EQ(about_index_summary({}), "0 models, 0 capabilities.");
  EXPECT_EQ(about_renderer_line(RendererKind::None, RendererKind::Glow), "Drawn with none (glow).");
  EXPECT_EQ(about_renderer_line(RendererKind::Glow, RendererKind::Glow), "Drawn with OpenGL (glow).");
}

// [2] Drawn in a window without a display

using Panels = testing::WindowlessApp;

// Puts a finished answer on the page without running a computation. With no rows it is solved but
// has nothing to copy.
ComputedAnswer solved_answer(std::vector<ResultRow> rows) {
  ComputedAnswer answer;
  answer.outcome = "SOLVED";
  answer.solved = true;
  answer.rows = std::move(rows);
  answer.heading = "Gauge pressure";
  return answer;
}

TEST_F(Panels, CopyIsOfferedOnlyForASolvedAnswerWithRows) {
  start(1320, 900);
  CapabilityPage& page = open_page("hydrostatic_gauge_pressure");
  page.answer = solved_answer({});
  settle();
  EXPECT_TRUE(has_region("answer"));
  EXPECT_FALSE(has_region("copy_button"));
  // The action is applied directly, past the hidden button, to show that it refuses by itself.
  const ActionOutcome refused = apply_action(app(), context(), act::CopyAnswer{});
  ASSERT_TRUE(std::holds_alternative<ActionFailed>(refused));
  EXPECT_EQ(std::get<ActionFailed>(refused).message, "there is no answer to copy");

  page.answer = solved_answer({{"v", "speed", "2.5", "2.5", "m/s"}});
  settle();
  EXPECT_TRUE(has_region("copy_button"));
  EXPECT_TRUE(std::holds_alternative<ActionDone>(apply_action(app(), context(), act::CopyAnswer{})));
  // The unit is copied along with the value, but not the row's name.
  EXPECT_EQ(context().copied_text(), "2.5 m/s");
}

TEST_F(Panels, FindHidesTheTargetRowAndChoosingAnotherRaisesAnEdit) {
  start(1320, 900);
  CapabilityPage& page = open_page("hydrostatic_gauge_pressure");
  ASSERT_EQ(page.form.target, "P");
  EXPECT_TRUE(has_region("find"));
  EXPECT_FALSE(has_region("input:P"));
  EXPECT_TRUE(has_region("input:rho"));
  EXPECT_TRUE(has_region("input:h"));
  // The new target moves to the Find row, so the former one, P, becomes an ordinary input.
  page.form.target = "h";
  settle();
  EXPECT_TRUE(has_region("input:P"));
  EXPECT_FALSE(has_region("input:h"));
  // A procedure has no Find row.
  open_page("colebrook_friction_factor");
  EXPECT_FALSE(has_region("find"));
}

TEST_F(Panels, EnterInAValueFieldComputesAtOnceWhileTabDoesNot) {
  start(1320, 900);
  open_page("hydrostatic_gauge_pressure");
  // Read after the page is open, so that anything opening it started is not counted against the
  // keys below.
  const std::uint64_t before = app().compute_generation;
  app().input_hint = "rho";
  settle();
  const ImGuiID value_field = context().focused_widget();
  ASSERT_NE(value_field, 0u);
  key(Key::Tab);
  settle();
  EXPECT_NE(context().focused_widget(), value_field) << "Tab leaves the field";
  EXPECT_EQ(app().compute_generation, before);
  // Checks that Tab has not scheduled a computation for later either, which the unchanged
  // generation alone would not show.
  EXPECT_FALSE(app().compute_due) << "nothing was edited";

  // Tab moved the focus away, so the field is focused again before Enter is pressed.
  app().input_hint = "rho";
  settle();
  ASSERT_NE(context().focused_widget(), 0u);
  key(Key::Enter);
  // A single frame, not `settle()`: a computation that started only after a delay could otherwise
  // pass as immediate.
  window->run_frame();
  EXPECT_EQ(app().compute_generation, before + 1);
}

TEST_F(Panels, ModelPageListsEveryCapabilityAndAClickOpensIt) {
  start(1320, 900);
  EXPECT_TRUE(has_region("model_header"));
  EXPECT_TRUE(has_region("model"));
  EXPECT_EQ(app().view.regions.at("model_header").height(), 122);
  EXPECT_EQ(app().view.regions.at("model").min.y, app().view.regions.at("model_header").max.y + 14);
  // Each match overwrites the one before, so this ends up as the last row in the map's order. Any
  // row will do, because the page opened is compared with this same id.
  std::string first;
  for (const auto& [id, rect] : app().view.regions)
    if (id.rfind("capability:", 0) == 0) first = id;
  ASSERT_FALSE(first.empty());
  // A copy, because the frames drawn after the click may replace the regions.
  const Rect row = app().view.regions.at(first);
  const ImVec2 centre((row.min.x + row.max.x) / 2, (row.min.y + row.max.y) / 2);
  // The pointer moves onto the row before the press, and press and release share that point, so
  // together they make a click.
  push(PointerMoved{centre});
  push(PointerButtonEvent{centre, PointerButton::Primary, true, {}});
  push(PointerButtonEvent{centre, PointerButton::Primary, false, {}});
  settle();
  const CapabilityPage* page = capability_page(app());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ("capability:" + page->key, first);
}

TEST_F(Panels, TheFirstCloseShutsTheEnlargedFigureAndTheSecondTheAboutBox) {
  start(1000, 800);
  CapabilityPage& page = open_page("hydrostatic_gauge_pressure");
  // With three figures, index 1 has another after it, so there is something for the next button to
  // show.
  page.figures.resize(3);
  app().enlarged_figure = 1;
  app().about_open = true;
  settle();
  EXPECT_TRUE(has_region("enlarged"));
  EXPECT_TRUE(has_region("about"));
  EXPECT_TRUE(has_region("next_button"));
  // Both are open, and one Escape must close only the enlarged figure. If it closed both, the
  // `about_open` check below would fail.
  key(Key::Escape);
  settle();
  EXPECT_FALSE(app().enlarged_figure);
  EXPECT_TRUE(app().about_open);
  key(Key::Escape);
  settle();
  EXPECT_FALSE(app().about_open);
}

}  // namespace
}  // namespace velkor

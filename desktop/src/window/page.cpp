// The page and its arrangement of panels.
#include "page.h"

#include <algorithm>
#include <cmath>

#include "frames.h"
#include "model_data.h"
#include "page_events.h"
#include "page_widgets.h"
#include "panel_slots.h"
#include "reading_strip.h"
#include "scroll_area.h"
#include "text.h"
#include "widgets.h"
#include "executor.h"
#include "window_context.h"

namespace velkor {

namespace {

// The least height of the inputs and the explanation panels: a header and a few rows.
constexpr float kPanelMinimum = 160;
// However little room a page has, its scrolling column is at most this much taller.
constexpr float kLongestColumn = 2000;

// [1] The not-read box and the header

struct UnreadChoice {
  // Filled while the box is drawn and turned into actions by show_unread_box afterwards.
  bool close = false;
  std::optional<std::uint64_t> picked;  // from 1
};

// Model id and key must both match, and a page without a model matches no row.
bool is_open_capability(const MainApp& app, const CapabilitySummary& row) {
  const CapabilityPage* page = capability_page(app);
  return page && page->model && page->model->id == row.model_id && page->key == row.key;
}

void show_unread_question(Ui& ui, MainApp& app, const Palette& palette, const NotRead& unread,
                          UnreadChoice& choice) {
  set_width(ui, available_width(ui));
  horizontal(ui, [&](Ui& row) {
    label(row, "This question was not read", TextSpec{FontFamily::bold, 15, palette.error});
    // Laid out from the right, so the close button sits at the far end of the title's row.
    scope(row, Layout::right_to_left(), [&](Ui& right) {
      ButtonStyle close;
      close.frame = false;
      close.text = {FontFamily::proportional, 0, palette.text_muted};
      const Response response = button(right, "✕", close);
      hover_text(response, "Close");
      if (response.clicked) choice.close = true;
    });
  });
  label(ui, app.asked_question, TextSpec{FontFamily::proportional, 0, palette.text_muted, true}, TextOverflow::elide);
  label(ui, unread.message, TextSpec{FontFamily::proportional, 0, palette.text});
  // With no suggestions the box ends at the message, since the last line below speaks of a first
  // one.
  if (unread.closest.empty()) return;
  add_space(ui, 2);
  horizontal(
      ui,
      [&](Ui& row) {
        label(row, "Closest capabilities:", TextSpec{FontFamily::proportional, 12.5f, palette.text_muted});
        for (std::size_t k = 0; k < unread.closest.size(); ++k) {
          const CapabilitySummary& entry = unread.closest[k];
          const Response button = tab_button(row, palette, entry.name, is_open_capability(app, entry));
          record_region(app.view.regions, row, "closest:" + std::to_string(k + 1), button.rect);
          // Counted from 1, as UnreadChoice and the Reading action take it and as the closest
          // regions are named.
          if (button.clicked) choice.picked = k + 1;
        }
      },
      true, true);
  label(ui, "The first one is open below with its worked example: edit the inputs, the answer follows.",
        TextSpec{FontFamily::proportional, 12, palette.text_faint});
}

void show_unread_box(Ui& ui, MainApp& app, const Palette& palette) {
  // The caller must have checked that there is an unread question. The box draws from its own copy
  // while app is passed on for changes.
  const NotRead unread = *app.unread_question;
  FrameStyle style;
  style.fill = palette.error_soft;
  style.stroke = {1, scaled(palette.error, 0.35f)};
  style.inner = {16, 16, 12, 12};
  style.rounding = Rounding::same(12);
  UnreadChoice choice;
  const Response box = framed(ui, style, [&](Ui& inner) { show_unread_question(inner, app, palette, unread, choice); });
  record_region(app.view.regions, ui, "not_read", box.rect);
  add_space(ui, 10);
  if (choice.close) app.queued_actions.push_back(act::CloseReading{});
  if (choice.picked) app.queued_actions.push_back(act::Reading{*choice.picked});
}

std::string model_display_name(std::string_view model_id) {
  const IndexModel* model = find_index_model(model_id);
  // An id missing from the index is shown as it stands instead of leaving the line empty.
  return model ? model->display : std::string(model_id);
}

// Leaves the cursor below the last thing it draws; show_capability_page takes that as the top of
// the panels, so the header has to be drawn first.
void show_header(Ui& ui, MainApp& app, CapabilityPage& page, const Palette& palette, float area_bottom,
                 PageEvents& events) {
  const float page_top = ui.cursor.y;
  const std::string model_id = page.model ? std::string(page.model->id) : std::string(kBuiltInModel);
  kicker_label(ui, palette.text_faint, model_display_name(model_id) + " · " + page.topic);
  const Response name = label(ui, page.name, TextSpec{FontFamily::bold, 23, palette.text}, TextOverflow::elide);
  record_region(app.view.regions, ui, "capability_name", name.rect);

  const bool strip = shown_reading(app) != nullptr;
  const bool has_purpose = page.cap_data && !page.cap_data->purpose.empty();
  // The purpose gives way to the reading strip on a short page. With 700 points from here to the
  // bottom it is dropped when there is a strip and shown when there is none; above 760 both are
  // shown.
  if (has_purpose && (area_bottom - page_top > 760.0f || !strip)) {
    const Rect purpose = prose_label(ui, page.cap_data->purpose, body_text_size(), palette.text_muted, true);
    hover_text(click_rect(ui, purpose, "purpose"), page.cap_data->purpose);
  }
  add_space(ui, 6);
  if (!strip) return;

  FrameStyle card;
  card.fill = palette.card;
  card.stroke = {1, palette.border};
  card.inner = {16, 16, 8, 8};
  card.rounding = Rounding::same(12);
  // Relies on shown_reading being non-null only while app.reading holds a value.
  const Reading& reading = *app.reading;
  // Tells the strip whether the reading belongs to the capability on this page or to another one.
  const bool own = reading.reading.model_id == model_id && reading.reading.key == page.key;
  const Response box = framed(ui, card, [&](Ui& inner) {
    show_reading_strip(inner, palette, app.asked_question, events, reading, own, page, app.view);
  });
  record_region(app.view.regions, ui, "reading", box.rect);
  add_space(ui, 10);
}

// One row of tabs; `tabs` gives each its label, region id, whether it is selected and its tab.
struct TabSpec {
  std::string label;
  // A view, not a copy, so it has to point at text that outlives the plan; the plans below use
  // string literals.
  std::string_view region;
  bool selected;
  PageTab tab;
};

void show_tab_row(Ui& ui, MainApp& app, const Palette& palette, Rect rect, const std::vector<TabSpec>& tabs,
                  PageEvents& events) {
  child_ui(ui, rect, Layout::left_to_right(), [&](Ui& row) {
    for (const TabSpec& tab : tabs) {
      const Response response = tab_button(row, palette, tab.label, tab.selected);
      record_region(app.view.regions, row, std::string("tab:").append(tab.region), response.rect);
      // Only noted here and queued after the page is drawn, so the page does not change tabs
      // halfway through a frame.
      if (response.clicked) events.actions.push_back(act::Tab{tab.tab});
    }
  });
}

// [2] Where the panels go

enum class PanelKind { answer, inputs, figures, details };

struct PlacedPanel {
  PanelKind kind;
  Rect rect;
};

// The arrangement of one frame: the panels in drawing order, and the tab row drawn before the
// panel at `tabs_before` (no tab row when `tabs` is empty).
struct PagePlan {
  std::string_view layout_name;
  std::vector<PlacedPanel> panels;
  Rect tab_row;
  std::vector<TabSpec> tabs;
  std::size_t tabs_before = 0;
};

std::string figures_tab_label(const CapabilityPage& page) {
  return "Figures (" + std::to_string(page.figures.size()) + ")";
}

// The panel a tab shows (0 inputs, 1 figures, 2 explanation).
PanelKind tab_panel(std::uint8_t tab) {
  // This is the numbering of narrow_tab. The value wide_tab counts differently, with 0 for
  // figures, and must not be passed here.
  return tab == 1 ? PanelKind::figures : tab == 2 ? PanelKind::details : PanelKind::inputs;
}

PagePlan narrow_plan(const CapabilityPage& page, Rect area, float top, float E) {
  PagePlan plan;
  plan.layout_name = "narrow";
  const float h = area.max.y - top;
  // The answer gets its estimated height, from 130 up to 38% of the room, then is capped so that
  // 200 points remain under the tabs, which end 52 below it. The inner max keeps the clamp's upper
  // bound from falling below its lower one. With h = 600 and E = 142 the result is 142; with h =
  // 300 the clamp gives 130 and the cap lowers it to 110.
  const float A = std::min(std::clamp(E, 130.0f, std::max(0.38f * h, 130.0f)), std::max(h - 252.0f, 110.0f));
  plan.panels.push_back({PanelKind::answer, Rect{{area.min.x, top}, {area.max.x, top + A}}});
  // The row is 34 points high, 10 below the answer and 8 above the panel.
  plan.tab_row = Rect{{area.min.x, top + A + 10}, {area.max.x, top + A + 44}};
  const std::uint8_t t = page.narrow_tab;
  plan.tabs = {{"Inputs", "inputs", t == 0, PageTab::inputs},
               {figures_tab_label(page), "figures", t == 1, PageTab::figures},
               {"What this means", "explanation", t == 2, PageTab::explanation}};
  // The answer is panel 0, so the tab row is drawn between it and the chosen panel.
  plan.tabs_before = 1;
  plan.panels.push_back({tab_panel(t), Rect{{area.min.x, top + A + 52}, {area.max.x, area.max.y}}});
  return plan;
}

// Two columns: answer above inputs on the left, figures above explanation on the right. When the
// figures would come out too small on a short page, the right column becomes one panel with tabs.
PagePlan wide_plan(const CapabilityPage& page, Rect area, float top, float E) {
  PagePlan plan;
  const float w = area.width();
  const float h = area.max.y - top;
  // The left column takes 42% of the width within 360 to 600: a width of 1000 gives 420, and 1500
  // would give 630 and is held at 600.
  const float L = std::min(600.0f, std::max(360.0f, 0.42f * w));
  // The max keeps the upper bound at 140 or more, because clamp requires ordered bounds.
  const float A = std::clamp(E, 140.0f, std::max(0.5f * h, 140.0f));
  plan.panels.push_back({PanelKind::answer, Rect{{area.min.x, top}, {area.min.x + L, top + A}}});
  plan.panels.push_back({PanelKind::inputs, Rect{{area.min.x, top + A + 14}, {area.min.x + L, area.max.y}}});

  const float x0 = area.min.x + L + 14;
  const float W = area.max.x - x0;
  const std::size_t n = page.figures.size();
  // Height of the figures panel when the page has no figures, which leaves the rest of the column
  // to the explanation.
  float F = std::min(0.3f * h, 120.0f);
  if (n > 0) {
    const auto [fw, fh] = page.figures.front().size;
    // The shape of the first figure stands for all of them in the fit.
    const float aspect = fh / fw;
    // Leaves 184 points under the figures, 14 for the gap and 170 for the explanation, and does
    // not go below zero. With h = 500 the share of 64% is 320, and the limit makes it 316.
    const float H0 = std::min(std::max(0.64f * h, 220.0f), std::max(h - 184.0f, 0.0f));
    const FigureFit first = fit_figures(n, aspect, W, H0);
    if (h < 600.0f && first.size < 250.0f) {
      plan.layout_name = "wide, figures and explanation as tabs";
      // Here 0 is figures and any other value is the explanation.
      const bool figures = page.wide_tab == 0;
      plan.tab_row = Rect{{x0, top}, {x0 + W, top + 32}};
      plan.tabs = {{figures_tab_label(page), "figures", figures, PageTab::figures},
                   {"What this means", "explanation", !figures, PageTab::explanation}};
      // Answer and inputs come first, so the row is drawn before the third panel.
      plan.tabs_before = 2;
      plan.panels.push_back({figures ? PanelKind::figures : PanelKind::details, Rect{{x0, top + 40}, {area.max.x, area.max.y}}});
      return plan;
    }
    F = h >= 600.0f ? std::max(0.64f * h, 220.0f) : H0;
    const FigureFit fit = fit_figures(n, aspect, W, F);
    // Trims the panel to what its figures fill, reversing the height formula of fit_figures with 6
    // points to spare. One figure of aspect 0.5 with W = 636 and h = 700 starts from F = 448 and
    // is 600 wide, so it needs 300 + 24 + 64 + 6 = 394; the other 54 points go to the explanation.
    if (n == 1 || fit.size >= 250.0f) {
      const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(fit.columns));
      F = std::min(F, (aspect * fit.size + 24.0f) * rows + 12.0f * (rows - 1) + 64.0f + 6.0f);
    }
  }
  plan.layout_name = "wide";
  plan.panels.push_back({PanelKind::figures, Rect{{x0, top}, {area.max.x, top + F}}});
  plan.panels.push_back({PanelKind::details, Rect{{x0, top + F + 14}, {area.max.x, area.max.y}}});
  return plan;
}

PagePlan page_plan(const CapabilityPage& page, bool wide, Rect area, float top, float E) {
  return wide ? wide_plan(page, area, top, E) : narrow_plan(page, area, top, E);
}

// The least height a panel needs to show what it holds; the answer's formulas keep it to its own.
float panel_minimum(const FontSet& fonts, const CapabilityPage& page, const PlacedPanel& panel) {
  switch (panel.kind) {
    case PanelKind::answer: return 0;
    // Depends on the width the plan gave the panel, so it has to be asked again for each plan.
    case PanelKind::figures: return figures_panel_minimum(fonts, page, panel.rect.width());
    case PanelKind::inputs:
    case PanelKind::details: return kPanelMinimum;
  }
  return 0;
}

bool every_panel_fits(const FontSet& fonts, const CapabilityPage& page, const PagePlan& plan) {
  return std::all_of(plan.panels.begin(), plan.panels.end(),
                     [&](const PlacedPanel& panel) { return panel.rect.height() >= panel_minimum(fonts, page, panel); });
}

// The height below the header at which the formulas give every panel at least its minimum: the
// page's own height when they do, else the height of the column that scrolls in its place.
float page_column_height(const FontSet& fonts, const CapabilityPage& page, bool wide, Rect area, float top, float E) {
  // A header that reaches past the bottom of the area leaves no room, not a negative amount.
  const float shown = std::max(area.max.y - top, 0.0f);
  float height = shown;
  // Plans from y = 0, since only widths and heights matter to the test. The loop below retries in
  // steps of 4 and gives up after 2000 extra points even if a panel still does not fit. For a
  // narrow page on its inputs tab with 300 points and E = 142, the answer takes 110 and the inputs
  // get 138; at 324 they get 162, which passes the minimum of 160.
  const auto plan_at = [&](float h) { return page_plan(page, wide, Rect{{area.min.x, 0}, {area.max.x, h}}, 0, E); };
  while (height < shown + kLongestColumn && !every_panel_fits(fonts, page, plan_at(height))) height += 4;
  return height;
}

// [3] Drawing the arrangement

struct PanelContext {
  // References gathered for one frame, so a PanelContext must not outlive the call that built it.
  Ui& ui;
  MainApp& app;
  WindowContext& context;
  const Palette& palette;
  CapabilityPage& page;
  PageEvents& events;
  const std::optional<std::string>& hint;
};

void draw_panel(PanelContext& p, const PlacedPanel& panel) {
  switch (panel.kind) {
    case PanelKind::answer: show_answer_panel(p.ui, p.palette, panel.rect, p.page, p.app, p.events); return;
    case PanelKind::inputs: show_inputs_panel(p.ui, p.palette, panel.rect, p.page, p.hint, p.app, p.events); return;
    case PanelKind::details: show_details_panel(p.ui, p.palette, panel.rect, p.page, p.app); return;
    case PanelKind::figures:
      show_figures_panel(p.ui, p.palette, panel.rect, p.page, p.context.pixels_per_point(), p.app.dark_theme,
                         p.app.compute_generation, p.app.worker_tx, p.context, p.app.view, p.events);
      return;
  }
}

void draw_plan(PanelContext& p, const PagePlan& plan) {
  p.app.view.layout_name = plan.layout_name;
  for (std::size_t i = 0; i < plan.panels.size(); ++i) {
    // The index test alone is not enough: a plan without tabs keeps tabs_before at 0, and the
    // second test stops an empty row from being drawn ahead of the first panel.
    if (i == plan.tabs_before && !plan.tabs.empty()) show_tab_row(p.ui, p.app, p.palette, plan.tab_row, plan.tabs, p.events);
    draw_panel(p, plan.panels[i]);
  }
}

// What a chosen tab brings into view: its panel with the tab row above it when both fit the
// view, else the panel from its top.
std::optional<Rect> revealed_by_tab(const PagePlan& plan, std::uint8_t tab, float view_height) {
  const PanelKind chosen = tab_panel(tab);
  for (std::size_t i = 0; i < plan.panels.size(); ++i) {
    if (plan.panels[i].kind != chosen) continue;
    const Rect panel = plan.panels[i].rect;
    // A panel without the tab row directly above it is shown by itself.
    if (plan.tabs.empty() || plan.tabs_before != i) return panel;
    // In the narrow plan the row starts 42 points above the panel. A panel of 280 then needs 322,
    // so a view of 300 shows the panel alone.
    const Rect with_tabs{plan.tab_row.min, panel.max};
    return with_tabs.height() <= view_height ? with_tabs : panel;
  }
  // The chosen panel is not in this plan, so the caller leaves the scroll position as it is.
  return std::nullopt;
}

// Where the formulas leave a panel less than it needs, the page below the header scrolls as one
// column as tall as they need; a tab just chosen brings its panel into view.
void draw_scrolling_column(PanelContext& p, bool wide, Rect area, float top, float E, float height) {
  ScrollAreaOptions options;
  options.id_source = "page";
  vertical_scroll_area(p.ui, options, [&](Ui& column) {
    // The plan is laid out again from the column's own cursor, so the panels are placed in the
    // column's coordinates and not in those of the page.
    const float column_top = column.cursor.y;
    const Rect column_area{{column.max_rect.min.x, column_top}, {column.max_rect.max.x, column_top + height}};
    // The same context with the column as its Ui, so that the panels are drawn inside the scroll
    // area.
    PanelContext inside{column, p.app, p.context, p.palette, p.page, p.events, p.hint};
    const PagePlan plan = page_plan(p.page, wide, column_area, column_top, E);
    draw_plan(inside, plan);
    // The panels are placed at fixed rectangles, so the full height is claimed here for the scroll
    // area to know how far it can scroll.
    allocate_rect(column, column_area);
    if (!p.page.reveal_tab) return;
    if (const std::optional<Rect> shown = revealed_by_tab(plan, p.page.narrow_tab, column.clip.height()))
      scroll_to_rect(column, *shown);
  });
}

void show_capability_page(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette, Rect area) {
  // Requires an open capability page; show_page checks for one before calling.
  CapabilityPage& page = *capability_page(app);
  // The hint is taken out of app and so is passed on for a single frame, even if the inputs panel
  // is not drawn in it. The reset is needed because a moved-from optional still holds a value.
  const std::optional<std::string> hint = std::move(app.input_hint);
  app.input_hint.reset();
  PageEvents events;
  show_header(ui, app, page, palette, area.max.y, events);
  const float top = ui.cursor.y;
  PanelContext panels{ui, app, context, palette, page, events, hint};
  const float E = answer_height_estimate(page.answer);
  const bool wide = area.width() >= 880.0f;
  const float height = page_column_height(context.fonts(), page, wide, area, top, E);
  // page_column_height returns the page's own height when everything fits, so a greater value
  // means that some panel fell short. A header past the bottom also lands here, as 0 is greater
  // than the negative room.
  if (height > area.max.y - top)
    draw_scrolling_column(panels, wide, area, top, E, height);
  else
    draw_plan(panels, page_plan(page, wide, area, top, E));
  // Cleared whichever way the page was drawn, so a chosen tab scrolls the column once and does not
  // hold it there.
  page.reveal_tab = false;

  if (events.inputs_edited) {
    page.edited = true;
    // Each edit overwrites the time, so the delay starts again while the user keeps typing. The
    // repaint request brings a frame after the delay even if no further input arrives.
    app.compute_due = SteadyClock::now();
    context.request_repaint_after(kComputeDelay);
  }
  for (Action& action : events.actions) app.queued_actions.push_back(std::move(action));
}

}  // namespace

float answer_height_estimate(const std::optional<ComputedAnswer>& answer) {
  if (!answer) return 150.0f;
  // One line of 20 points per 70 bytes of message: 140 bytes give 150 points, and 141 give 170.
  // Characters of several bytes make the estimate higher.
  if (!answer->solved) return 110.0f + 20.0f * std::ceil(static_cast<float>(answer->message.size()) / 70.0f);
  // A first value of 41 code points or more adds 14 points.
  const bool long_value =
      !answer->rows.empty() && tq::text::count_code_points(answer->rows.front().value_text) >= 41;
  float height = long_value ? 156.0f : 142.0f;
  // The max avoids an unsigned wrap when there are no rows. Three rows with a heading and a short
  // first value come to 142 + 60 + 26 = 228.
  height += 30.0f * static_cast<float>(std::max<std::size_t>(answer->rows.size(), 1) - 1);
  if (!answer->heading.empty()) height += 26.0f;
  return height;
}

// Tries each number of columns and keeps the one with the widest figures, each bounded by both
// width and height. Two figures of aspect 1 in 636 by 400 get 138 in one column, limited by
// height, and 294 in two, limited by width, so two wins. On a tie the fewer columns stay, and a
// count of 0 returns the default FigureFit.
FigureFit fit_figures(std::size_t count, float aspect, float width, float height) {
  FigureFit best;
  for (std::size_t c = 1; c <= count; ++c) {
    const float cols = static_cast<float>(c);
    const float rows = std::ceil(static_cast<float>(count) / cols);
    const float across = (width - 36.0f - 12.0f * (cols - 1)) / cols;
    const float down = ((height - 64.0f - 12.0f * (rows - 1)) / rows - 24.0f) / aspect;
    // If the height bound is NaN, as with a NaN aspect, the width alone decides.
    const float size = std::isnan(down) ? across : std::min(across, down);
    if (size > best.size) best = {size, c};
  }
  return best;
}

void show_page(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette) {
  // Taken before the unread box is drawn. The box only moves the cursor down, and the page starts
  // at the cursor while its bottom stays that of the area.
  const Rect area = available_rect(ui);
  if (app.unread_question) show_unread_box(ui, app, palette);
  if (const auto* model = std::get_if<ModelPage>(&app.page)) {
    show_model_page(app, ui, palette, model->model_id, Rect{{area.min.x, ui.cursor.y}, area.max});
    return;
  }
  // With neither a model page nor a capability open, the built-in model's page is shown; this also
  // guards the dereference in show_capability_page.
  if (!capability_page(app)) {
    show_model_page(app, ui, palette, kBuiltInModel, Rect{{area.min.x, ui.cursor.y}, area.max});
    return;
  }
  show_capability_page(ui, app, context, palette, area);
}

}  // namespace velkor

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
#include "text.h"
#include "widgets.h"
#include "executor.h"
#include "window_context.h"

namespace velkor {

namespace {

struct UnreadChoice {
  bool close = false;
  std::optional<std::uint64_t> picked;  // from 1
};

bool is_open_capability(const MainApp& app, const CapabilitySummary& row) {
  const CapabilityPage* page = capability_page(app);
  return page && page->model && page->model->id == row.model_id && page->key == row.key;
}

void show_unread_question(Ui& ui, MainApp& app, const Palette& palette, const NotRead& unread,
                          UnreadChoice& choice) {
  set_width(ui, available_width(ui));
  horizontal(ui, [&](Ui& row) {
    label(row, "This question was not read", TextSpec{FontFamily::bold, 15, palette.error});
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
          if (button.clicked) choice.picked = k + 1;
        }
      },
      true, true);
  label(ui, "The first one is open below with its worked example: edit the inputs, the answer follows.",
        TextSpec{FontFamily::proportional, 12, palette.text_faint});
}

void show_unread_box(Ui& ui, MainApp& app, const Palette& palette) {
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
  return model ? model->display : std::string(model_id);
}

void show_header(Ui& ui, MainApp& app, CapabilityPage& page, const Palette& palette, float area_bottom,
                 PageEvents& events) {
  const float page_top = ui.cursor.y;
  const std::string model_id = page.model ? std::string(page.model->id) : std::string(kBuiltInModel);
  kicker_label(ui, palette.text_faint, model_display_name(model_id) + " · " + page.topic);
  const Response name = label(ui, page.name, TextSpec{FontFamily::bold, 23, palette.text}, TextOverflow::elide);
  record_region(app.view.regions, ui, "capability_name", name.rect);

  const bool strip = shown_reading(app) != nullptr;
  const bool has_purpose = page.cap_data && !page.cap_data->purpose.empty();
  if (has_purpose && (area_bottom - page_top > 760.0f || !strip)) {
    const Response purpose =
        label(ui, page.cap_data->purpose, TextSpec{FontFamily::proportional, 0, palette.text_muted}, TextOverflow::elide);
    hover_text(purpose, page.cap_data->purpose);
  }
  add_space(ui, 6);
  if (!strip) return;

  FrameStyle card;
  card.fill = palette.card;
  card.stroke = {1, palette.border};
  card.inner = {16, 16, 8, 8};
  card.rounding = Rounding::same(12);
  const Reading& reading = *app.reading;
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
      if (response.clicked) events.actions.push_back(act::Tab{tab.tab});
    }
  });
}

struct PanelContext {
  Ui& ui;
  MainApp& app;
  WindowContext& context;
  const Palette& palette;
  CapabilityPage& page;
  PageEvents& events;
  const std::optional<std::string>& hint;
};

void draw_figures(PanelContext& p, Rect rect) {
  show_figures_panel(p.ui, p.palette, rect, p.page, p.context.pixels_per_point(), p.app.dark_theme,
                     p.app.compute_generation, p.app.worker_tx, p.context, p.app.view, p.events);
}
void draw_details(PanelContext& p, Rect rect) { show_details_panel(p.ui, p.palette, rect, p.page, p.app); }
void draw_inputs(PanelContext& p, Rect rect) {
  show_inputs_panel(p.ui, p.palette, rect, p.page, p.hint, p.app, p.events);
}
void draw_answer(PanelContext& p, Rect rect) { show_answer_panel(p.ui, p.palette, rect, p.page, p.app, p.events); }

std::string figures_tab_label(const CapabilityPage& page) {
  return "Figures (" + std::to_string(page.figures.size()) + ")";
}

void narrow_layout(PanelContext& p, Rect area, float top, float E) {
  p.app.view.layout_name = "narrow";
  const float h = area.max.y - top;
  const float A = std::min(std::clamp(E, 130.0f, std::max(0.38f * h, 130.0f)), std::max(h - 252.0f, 110.0f));
  draw_answer(p, Rect{{area.min.x, top}, {area.max.x, top + A}});
  const Rect tabs{{area.min.x, top + A + 10}, {area.max.x, top + A + 44}};
  const std::uint8_t t = p.page.narrow_tab;
  show_tab_row(p.ui, p.app, p.palette, tabs,
               {{"Inputs", "inputs", t == 0, PageTab::inputs},
                {figures_tab_label(p.page), "figures", t == 1, PageTab::figures},
                {"What this means", "explanation", t == 2, PageTab::explanation}},
               p.events);
  const Rect panel{{area.min.x, top + A + 52}, {area.max.x, area.max.y}};
  if (t == 1) draw_figures(p, panel);
  else if (t == 2) draw_details(p, panel);
  else draw_inputs(p, panel);
}

void wide_layout(PanelContext& p, Rect area, float top, float E) {
  const float w = area.width();
  const float h = area.max.y - top;
  const float L = std::min(600.0f, std::max(360.0f, 0.42f * w));
  const float A = std::clamp(E, 140.0f, std::max(0.5f * h, 140.0f));
  draw_answer(p, Rect{{area.min.x, top}, {area.min.x + L, top + A}});
  draw_inputs(p, Rect{{area.min.x, top + A + 14}, {area.min.x + L, area.max.y}});

  const float x0 = area.min.x + L + 14;
  const float W = area.max.x - x0;
  const std::size_t n = p.page.figures.size();
  float F = std::min(0.3f * h, 120.0f);
  if (n > 0) {
    const auto [fw, fh] = p.page.figures.front().size;
    const float aspect = fh / fw;
    const float H0 = std::min(std::max(0.64f * h, 220.0f), std::max(h - 184.0f, 0.0f));
    const FigureFit first = fit_figures(n, aspect, W, H0);
    if (h < 600.0f && first.size < 250.0f) {
      p.app.view.layout_name = "wide, figures and explanation as tabs";
      const bool figures = p.page.wide_tab == 0;
      show_tab_row(p.ui, p.app, p.palette, Rect{{x0, top}, {x0 + W, top + 32}},
                   {{figures_tab_label(p.page), "figures", figures, PageTab::figures},
                    {"What this means", "explanation", !figures, PageTab::explanation}},
                   p.events);
      const Rect panel{{x0, top + 40}, {area.max.x, area.max.y}};
      if (figures) draw_figures(p, panel);
      else draw_details(p, panel);
      return;
    }
    F = h >= 600.0f ? std::max(0.64f * h, 220.0f) : H0;
    const FigureFit fit = fit_figures(n, aspect, W, F);
    if (n == 1 || fit.size >= 250.0f) {
      const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(fit.columns));
      F = std::min(F, (aspect * fit.size + 24.0f) * rows + 12.0f * (rows - 1) + 64.0f + 6.0f);
    }
  }
  p.app.view.layout_name = "wide";
  draw_figures(p, Rect{{x0, top}, {area.max.x, top + F}});
  draw_details(p, Rect{{x0, top + F + 14}, {area.max.x, area.max.y}});
}

void show_capability_page(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette, Rect area) {
  CapabilityPage& page = *capability_page(app);
  const std::optional<std::string> hint = std::move(app.input_hint);
  app.input_hint.reset();
  PageEvents events;
  show_header(ui, app, page, palette, area.max.y, events);
  const float top = ui.cursor.y;
  PanelContext panels{ui, app, context, palette, page, events, hint};
  const float E = answer_height_estimate(page.answer);
  if (area.width() >= 880.0f) wide_layout(panels, area, top, E);
  else narrow_layout(panels, area, top, E);

  if (events.inputs_edited) {
    page.edited = true;
    app.compute_due = SteadyClock::now();
    context.request_repaint_after(kComputeDelay);
  }
  for (Action& action : events.actions) app.queued_actions.push_back(std::move(action));
}

}  // namespace

float answer_height_estimate(const std::optional<ComputedAnswer>& answer) {
  if (!answer) return 150.0f;
  if (!answer->solved) return 110.0f + 20.0f * std::ceil(static_cast<float>(answer->message.size()) / 70.0f);
  const bool long_value =
      !answer->rows.empty() && tq::text::count_code_points(answer->rows.front().value_text) >= 41;
  float height = long_value ? 156.0f : 142.0f;
  height += 30.0f * static_cast<float>(std::max<std::size_t>(answer->rows.size(), 1) - 1);
  if (!answer->heading.empty()) height += 26.0f;
  return height;
}

FigureFit fit_figures(std::size_t count, float aspect, float width, float height) {
  FigureFit best;
  for (std::size_t c = 1; c <= count; ++c) {
    const float cols = static_cast<float>(c);
    const float rows = std::ceil(static_cast<float>(count) / cols);
    const float across = (width - 36.0f - 12.0f * (cols - 1)) / cols;
    const float down = ((height - 64.0f - 12.0f * (rows - 1)) / rows - 24.0f) / aspect;
    const float size = std::isnan(down) ? across : std::min(across, down);
    if (size > best.size) best = {size, c};
  }
  return best;
}

void show_page(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette) {
  const Rect area = available_rect(ui);
  if (app.unread_question) show_unread_box(ui, app, palette);
  if (const auto* model = std::get_if<ModelPage>(&app.page)) {
    show_model_page(app, ui, palette, model->model_id, Rect{{area.min.x, ui.cursor.y}, area.max});
    return;
  }
  if (!capability_page(app)) {
    show_model_page(app, ui, palette, kBuiltInModel, Rect{{area.min.x, ui.cursor.y}, area.max});
    return;
  }
  show_capability_page(ui, app, context, palette, area);
}

}  // namespace velkor

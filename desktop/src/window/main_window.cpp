// The frame update. The order matters: results and the script step change the record before
// anything is drawn, the panels are added in the order that gives each its space, and the
// queued actions run last so that a click and a script step take the same road.
#include "main_window.h"

#include "ask_box.h"
#include "executor.h"
#include "frames.h"
#include "modal.h"
#include "navigation.h"
#include "page.h"
#include "palette.h"
#include "panel_slots.h"
#include "panels.h"
#include "step_executor.h"
#include "top_bar.h"
#include "window_context.h"

namespace velkor {

namespace {

// Builds one frame of the window from the MainApp record. Worker results, the script pass, the
// shortcuts and the delayed computation come first; the bar, navigation, ask panel and page are
// drawn next, and the enlarged figure and About box after them. Each frame starts with an empty
// view, which the drawing functions fill with the rectangles they used. Keys and clicks handled
// here only add to `queued_actions`, so the record they were drawn from is not changed by them
// until the frame's last call. create_main_window_app installs this update in the window.
FrameStyle panel_frame(Color32 fill, Color32 stroke, Margin inner) {
  FrameStyle style;
  style.fill = fill;
  style.stroke = {1, stroke};
  style.inner = inner;
  return style;
}

void window_keys(MainApp& app, WindowContext& context) {
  if (context.consume_key(ctrl_modifier, Key::K)) app.focus_search = true;
  if (context.consume_key(ctrl_modifier, Key::L)) app.focus_ask = true;
  // Ctrl+K and Ctrl+L work on every page, but Enter computes only on a capability page without an
  // enlarged figure.
  if (app.enlarged_figure || !capability_page(app)) return;
  // Consumed before the panels are drawn, so a focused field does not take the same key press as
  // its own Enter.
  const bool ctrl_enter = context.consume_key(ctrl_modifier, Key::Enter);
  // Counts only when no widget has the focus: a value field queues its own Compute on Enter, and
  // both together would queue two.
  const bool plain_enter = context.focused_widget() == 0 && context.count_key_presses(Key::Enter) > 0;
  if (ctrl_enter || plain_enter) app.queued_actions.push_back(act::Compute{});
}

void show_top(MainApp& app, WindowContext& context, const Palette& palette, bool wide) {
  PanelOptions options;
  options.exact_size = 52;
  options.separator = true;
  options.frame = panel_frame(palette.panel, palette.border, {14, 14, 0, 0});
  const Rect screen = context.screen_rect();
  const PanelResponse panel = top_panel(context, "top_bar", options, [&](Ui& ui) {
    show_top_bar(ui, palette, wide, app.dark_theme, app.page, app.queued_actions, app.view, screen);
  });
  record_region(app.view.regions, "top_bar", panel.rect, screen);
}

void show_side(MainApp& app, WindowContext& context, const Palette& palette, bool wide) {
  PanelOptions options;
  options.default_size = 280;
  options.min_size = 230;
  options.max_size = 440;
  options.separator = true;
  // Locked input also keeps the panel's width from being dragged.
  options.resizable = !app.input_locked;
  options.frame = panel_frame(palette.panel, palette.border, {12, 10, 14, 10});
  const PanelResponse panel = side_panel_animated(context, "navigation", PanelSide::left, wide, options,
                                                  [&](Ui& ui) { show_navigation(ui, app, context, palette); });
  // The narrow layout can hide the panel, and then there is no rectangle to record.
  if (panel.shown) record_region(app.view.regions, "navigation", panel.rect, context.screen_rect());
}

void show_central(MainApp& app, WindowContext& context, const Palette& palette) {
  FrameStyle frame;
  frame.fill = palette.background;
  frame.inner = {18, 18, 16, 6};
  const PanelResponse panel = central_panel(context, frame, [&](Ui& ui) { show_page(ui, app, context, palette); });
  record_region(app.view.regions, "content", panel.rect, context.screen_rect());
}

void show_enlarged(MainApp& app, WindowContext& context, const Palette& palette) {
  if (!app.enlarged_figure) return;
  CapabilityPage* page = capability_page(app);
  // New results may have left fewer figures, or the page may have changed, since the figure was
  // opened. The page pointer is tested first because the second test reads through it.
  if (!page || *app.enlarged_figure >= page->figures.size()) {
    app.enlarged_figure.reset();
    return;
  }
  std::optional<Action> chosen;
  if (context.key_pressed(Key::ArrowRight)) chosen = act::NextFigure{};
  // If both arrows are pressed in one frame, the later assignment wins and the previous figure is
  // shown.
  if (context.key_pressed(Key::ArrowLeft)) chosen = act::PreviousFigure{};
  ModalOptions options;
  options.backdrop = black_alpha(app.dark_theme ? 190 : 120);
  options.frame = panel_frame(palette.card, palette.border, Margin::same(20));
  options.frame.rounding = Rounding::same(16);
  RegionMap reported;
  // The values follow the field order of EnlargedContent. It refers to `reported` and `chosen`, so
  // both are declared before it and read after the modal has run.
  EnlargedContent content{page->figures, *app.enlarged_figure, context.screen_rect(), palette, reported, chosen,
                          context.pixels_per_point(), app.dark_theme, app.compute_generation, app.worker_tx, context};
  const ModalResponse modal_response =
      modal(context, "enlarged", options, [&](Ui& ui) { show_enlarged_figure(ui, content); });
  // An arrow key or a click in the pager goes before a request to close, so one frame queues at
  // most one action from here.
  if (!chosen && modal_response.close_requested) chosen = act::Close{};
  record_region(app.view.regions, "enlarged", modal_response.rect, context.screen_rect());
  for (const auto& [id, rect] : reported) record_region(app.view.regions, id, rect, context.screen_rect());
  if (chosen) app.queued_actions.push_back(std::move(*chosen));
}

void show_about(MainApp& app, WindowContext& context, const Palette& palette) {
  if (!app.about_open) return;
  ModalOptions options;
  options.backdrop = black_alpha(100);
  options.frame = panel_frame(palette.card, palette.border, Margin::same(24));
  options.frame.rounding = Rounding::same(16);
  bool close_clicked = false;
  const ModalResponse modal_response = modal(context, "about", options, [&](Ui& ui) {
    close_clicked = show_about_frame(ui, palette, app.renderer);
  });
  // The button and the modal's own request share one test, so both in the same frame still queue a
  // single Close.
  if (close_clicked || modal_response.close_requested) app.queued_actions.push_back(act::Close{});
  record_region(app.view.regions, "about", modal_response.rect, context.screen_rect());
}

}  // namespace

void update_main_window(MainApp& app, WindowContext& context, WindowFrame&) {
  drain_worker_results(app, context);
  // The last frame's rectangles stay readable while the new ones are gathered. A moved-from view
  // has no dependable content, so it is replaced at once.
  app.previous_view = std::move(app.view);
  app.view = ViewState{};
  // A running script takes its step here, after the results and before anything is drawn.
  run_script_pass(app, context);
  // Made after the script pass, so a theme changed there already colours this frame.
  const Palette palette = make_palette(app.dark_theme);
  window_keys(app, context);
  run_compute_debounce(app, context, SteadyClock::now());
  const bool wide = wide_layout_in_effect(app.layout_mode, context.screen_rect().width());

  show_top(app, context, palette, wide);
  show_side(app, context, palette, wide);
  show_ask_panel(app, context, palette);
  show_central(app, context, palette);
  // The modals follow the panels because they lie above them.
  show_enlarged(app, context, palette);
  show_about(app, context, palette);
  // What these actions change is first drawn in the next frame.
  apply_queued_actions(app, context);
}

std::unique_ptr<WindowApp> create_main_window_app(WindowContext& context, LaunchOptions options, RendererKind renderer) {
  std::unique_ptr<MainAppWindow> window = create_main_app(context, std::move(options), renderer);
  // The window calls the update through this pointer, so it is set before the window is handed
  // out.
  window->frame_update = &update_main_window;
  // Automated runs show every change at once.
  if (window->app.input_locked) disable_animations(context);
  return window;
}

std::span<const BakedSize> home_page_font_sizes() {
  using F = FontFamily;
  // Static, because the returned span only points at the array and must stay valid after the call.
  static constexpr BakedSize sizes[] = {
      {F::proportional, 12},    {F::proportional, 12.5f}, {F::proportional, 13}, {F::proportional, 13.5f},
      {F::proportional, 14.5f}, {F::proportional, 15},    {F::proportional, 15.5f}, {F::proportional, 20},
      {F::bold, 11.5f},         {F::bold, 14.5f},         {F::bold, 22},         {F::bold, 26},
  };
  return sizes;
}

}  // namespace velkor

// The model page, read from the built-in topic index. It keeps nothing between frames: a pick
// becomes an `open` action at the end of the frame, as a typed command would.
#include "model_page.h"

#include <algorithm>
#include <cmath>

#include "navigation.h"
#include "page_widgets.h"
#include "panel_card.h"
#include "scroll_area.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

constexpr float kHeaderHeight = 122;
constexpr float kHeaderGap = 14;

void show_model_header(Ui& ui, const IndexModel& model, const Palette& palette, std::size_t capabilities,
                       Rect header) {
  paint_card(palette, header);
  child_ui(ui, shrink(header, kCardMargin), Layout::top_down(), [&](Ui& inside) {
    kicker_label(inside, palette.text_faint, model.field);
    label(inside, model.display, TextSpec{FontFamily::bold, 26, palette.text});
    RichText summary = plain_text(model.summary, body_text_size(), palette.text_muted);
    // The card has a fixed height and cannot grow, so a long summary is cut short here and its
    // full text is kept for the hover.
    summary.overflow = TextOverflow::elide;
    summary.hover = model.summary;
    rich_label(inside, summary);
    label(inside,
          std::to_string(capabilities) + " capabilities in " + std::to_string(model.topics.size()) +
              " topics \u00b7 version " + model.version,
          TextSpec{FontFamily::proportional, 12.5f, palette.accent});
  });
}

}  // namespace

// The 6 points taken off are the ones show_model_topics takes off the list's width. A width of 685
// leaves 679, under two times 340, so one column; 686 gives two and 1026 gives three.
int topic_column_count(float width) {
  const float columns = std::floor((width - 6) / 340);
  // The negated test also sends a NaN width to one column. Testing for three before the cast means
  // that only 1 or 2 is ever converted, however large the width.
  if (!(columns >= 1)) return 1;
  return columns >= 3 ? 3 : static_cast<int>(columns);
}

void show_topic_box(Ui& ui, const IndexTopic& topic, const Palette& palette, ViewState& view,
                    std::optional<std::string>& picked) {
  set_width(ui, available_width(ui));
  label(ui, topic.name, TextSpec{FontFamily::bold, 14.5f, palette.text});
  add_space(ui, 2);
  for (const CapabilityEntry& entry : topic.caps) {
    const Response row = nav_row(ui, palette, entry.title, false, false);
    record_region(view.regions, ui, "capability:" + entry.id, row.rect);
    // Written only on a click, so the caller's value stays empty in a frame without one.
    if (row.clicked) picked = entry.id;
  }
}

void show_topic_columns(std::span<Ui> columns, const IndexModel& model, const Palette& palette, ViewState& view,
                        std::optional<std::string>& picked) {
  FrameStyle box;
  box.fill = palette.control;
  box.inner = {14, 14, 10, 10};
  box.rounding = Rounding::same(10);
  for (std::size_t i = 0; i < model.topics.size(); ++i) {
    // Topics are dealt out in turn, so they read across before down: with three columns, topics 0,
    // 3 and 6 share the first. The modulo needs at least one column, which topic_column_count
    // guarantees.
    Ui& column = columns[i % columns.size()];
    framed(column, box, [&](Ui& inside) { show_topic_box(inside, model.topics[i], palette, view, picked); });
    add_space(column, 6);
  }
}

void show_model_topics(Ui& ui, const IndexModel& model, const Palette& palette, ViewState& view,
                       std::optional<std::string>& picked) {
  // Measured before set_width narrows the list, because topic_column_count takes the 6 points off
  // itself; measuring afterwards would take them off twice.
  const float width = available_width(ui);
  set_width(ui, width - 6);
  columns(ui, topic_column_count(width), [&](std::span<Ui> cols) { show_topic_columns(cols, model, palette, view, picked); });
}

void show_model_page(MainApp& app, Ui& ui, const Palette& palette, std::string_view model_id, Rect rect) {
  const IndexModel* model = find_index_model(model_id);
  // An unknown id draws nothing and records no region.
  if (!model) return;
  std::size_t capabilities = 0;
  for (const IndexTopic& topic : model->topics) capabilities += topic.caps.size();

  const Rect header{rect.min, {rect.max.x, rect.min.y + kHeaderHeight}};
  show_model_header(ui, *model, palette, capabilities, header);
  record_region(app.view.regions, ui, "model_header", header);

  const Rect list{{rect.min.x, header.max.y + kHeaderGap}, rect.max};
  record_region(app.view.regions, ui, "model", list);
  paint_card(palette, list);
  // Carries a click out of the nested drawing callbacks, so that the action is queued once, after
  // the whole list is drawn.
  std::optional<std::string> picked;
  child_ui(
      ui, shrink(list, kCardMargin), Layout::top_down(),
      [&](Ui& inside) {
        const std::string id = "model:" + model->id;
        ScrollAreaOptions options;
        // The model's id is part of the name, so the scroll areas of two models have different
        // identities.
        options.id_source = id;
        options = apply_scroll_request(options, app, "model");
        const ScrollAreaOutput area = vertical_scroll_area(
            inside, options, [&](Ui& body) { show_model_topics(body, *model, palette, app.view, picked); });
        record_scroll_offset(app, "model", area.offset);
      },
      true);
  if (picked) app.queued_actions.push_back(act::Open{model->id, *picked});
}

}  // namespace velkor

// The navigation panel's search and topic tree.
#include "navigation.h"

#include "frames.h"
#include "model_data.h"
#include "page_widgets.h"
#include "scroll_area.h"
#include "search.h"
#include "text_edit.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Callers use this to skip painting, not layout: a row outside the clip still takes its space and
// its click area, so the rows below it keep their places.
bool visible_in(const Ui& ui, Rect rect) {
  // Touching edges count as visible.
  return rect.max.x >= ui.clip.min.x && rect.min.x <= ui.clip.max.x && rect.max.y >= ui.clip.min.y &&
         rect.min.y <= ui.clip.max.y;
}

void paint_magnifier(ImDrawList* painter, Rect cell, Color32 colour) {
  // The lens sits 1.5 points up and left of the cell's middle to leave room for the handle. The
  // handle starts 3.6 points out on both axes, about 5.1 along the diagonal, which is just at the
  // rim of the circle of radius 5.
  const ImVec2 centre((cell.min.x + cell.max.x) / 2 - 1.5f, (cell.min.y + cell.max.y) / 2 - 1.5f);
  painter->AddCircle(centre, 5.0f, to_u32(colour), 24, 1.6f);
  painter->AddLine(ImVec2(centre.x + 3.6f, centre.y + 3.6f), ImVec2(centre.x + 7.0f, centre.y + 7.0f), to_u32(colour),
                   1.8f);
}

// The response of the text field, which tells about focus and edits, and the rectangle of the
// whole bordered box, which is recorded as the search region.
struct SearchField {
  Response field;
  Rect frame;
};

SearchField search_field_row(Ui& ui, MainApp& app, const Palette& palette) {
  FrameStyle style;
  style.fill = palette.control;
  style.stroke = {1, palette.border};
  style.inner = {10, 10, 2, 2};
  style.rounding = Rounding::same(10);
  SearchField out;
  out.frame = framed(ui, style, [&](Ui& inner) {
                horizontal(inner, [&](Ui& row) {
                  const Response icon = click_area(row, ImVec2(16, 16), "search_icon");
                  paint_magnifier(ImGui::GetWindowDrawList(), icon.rect, palette.text_faint);
                  TextEditOptions options;
                  // Must be the id that show_navigation passes to text_edit_id, or its focus
                  // request and focus test would refer to another widget.
                  options.id_source = kSearchFieldId;
                  options.hint = "Search this model   Ctrl+K";
                  // The surrounding frame already draws the fill and border.
                  options.frame = false;
                  options.margin = {2, 2, 6, 6};
                  // Read after the icon is placed, so the field takes what is left of the row.
                  options.desired_width = available_width(row);
                  out.field = text_edit_singleline(row, app.search_text, options);
                });
              }).rect;
  return out;
}

// Positions count from 0 in rows and in app.search_selection, but from 1 in the recorded regions
// and in the Choose action. The first row is therefore region result:1 and is chosen as 1.
void show_search_results(Ui& ui, MainApp& app, const Palette& palette, const std::vector<CapabilitySummary>& rows,
                         bool moved) {
  if (rows.empty()) {
    label(ui, "Nothing matches. Try fewer or shorter words.", TextSpec{FontFamily::proportional, 0, palette.text_muted});
    return;
  }
  std::optional<std::uint64_t> clicked;
  const float width = available_width(ui);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Response cell = click_area(ui, ImVec2(width, 46), "result:" + std::to_string(i));
    record_region(app.view.regions, ui, "result:" + std::to_string(i + 1), cell.rect);
    const bool selected = i == app.search_selection;
    if (visible_in(ui, cell.rect)) {
      ImDrawList* painter = ImGui::GetWindowDrawList();
      if (selected) paint_rect(painter, cell.rect, Rounding::same(8), palette.accent_soft);
      else if (cell.hovered) paint_rect(painter, cell.rect, Rounding::same(8), palette.inset);
      const ImVec2 corner = cell.rect.min;
      paint_elided_text(ui, ImVec2(corner.x + 10, corner.y + 6), rows[i].name, 14, selected ? palette.accent : palette.text,
                        width - 20, false);
      paint_elided_text(ui, ImVec2(corner.x + 10, corner.y + 26), rows[i].model_name + " · " + rows[i].topic, 12,
                        palette.text_faint, width - 20, false);
    }
    pointer_on_hover(cell, Pointer::pointing_hand);
    // Scrolls only in a frame with an arrow key press. Doing it in each frame would pull the list
    // back to the selection whenever the user scrolls away from it.
    if (selected && rows.size() > 1 && moved) scroll_to_rect(ui, cell.rect);
    if (cell.clicked) clicked = i + 1;
  }
  if (clicked) app.queued_actions.push_back(act::Choose{*clicked});
}

void show_topic_tree(Ui& ui, MainApp& app, const Palette& palette) {
  // Takes the reveal request so that it acts for one frame only. A moved-from optional still holds
  // a value, hence the reset. While search results are listed this function does not run, and the
  // request waits in app.open_ids.
  const auto reveal = std::move(app.open_ids);
  app.open_ids.reset();
  std::optional<std::pair<std::string, std::string>> open;
  if (const CapabilityPage* page = capability_page(app); page && page->model)
    open = std::pair{std::string(page->model->id), page->key};
  const IndexModel* model = find_index_model(kBuiltInModel);
  if (!model) return;

  // Filled by a clicked row and queued after the tree is drawn; if several rows reported a click,
  // the last would win.
  std::optional<Action> pending;
  std::size_t total = 0;
  for (const IndexTopic& topic : model->topics) total += topic.caps.size();
  const std::string overview = "Overview · " + std::to_string(total) + " capabilities";
  const Response row = nav_row(ui, palette, overview, false, true);
  record_nav_item(app.view, ui, "overview", overview, std::string(kBuiltInModel), std::nullopt, false, row.rect);
  if (row.clicked) pending = act::Open{std::string(kBuiltInModel), std::nullopt};

  for (const IndexTopic& topic : model->topics) {
    // Gets a value only for the topic that holds the capability to reveal; the other topics pass
    // an empty one, which asks for no change.
    std::optional<bool> force;
    if (reveal && reveal->first == kBuiltInModel)
      for (const CapabilityEntry& entry : topic.caps)
        if (entry.id == reveal->second) force = true;
    const CollapsingResponse header =
        collapsing_header(ui, topic.name, TextSpec{FontFamily::proportional, 13.5f, palette.text_muted}, force, [&](Ui& body) {
          for (const CapabilityEntry& entry : topic.caps) {
            const bool selected = open && open->first == kBuiltInModel && open->second == entry.id;
            const Response cap = nav_row(body, palette, entry.title, selected, false);
            record_nav_item(app.view, body, "capability", entry.title, std::string(kBuiltInModel) + "/" + entry.id,
                            std::nullopt, selected, cap.rect);
            // Tied to the reveal request, so the open capability is brought into view once and the
            // user can then scroll away from it.
            if (selected && reveal) scroll_to_rect(body, cap.rect, true);
            if (cap.clicked) pending = act::Open{std::string(kBuiltInModel), entry.id};
          }
        });
    // Whether the topic is open is known only once collapsing_header returns, so in nav_items a
    // topic comes after the capabilities drawn inside it.
    record_nav_item(app.view, ui, "topic", topic.name, std::nullopt, header.open, false, header.header.rect);
  }
  if (pending) app.queued_actions.push_back(std::move(*pending));
}

}  // namespace

// The model page uses this row too. Selection adds a background and a mark at the left edge, while
// accent changes only the text colour. The click area is made and returned even when the row is
// clipped and nothing is painted.
Response nav_row(Ui& ui, const Palette& palette, std::string_view text, bool selected, bool accent) {
  const float width = available_width(ui);
  const Response cell = click_area(ui, ImVec2(width, 27), text);
  if (visible_in(ui, cell.rect)) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    if (selected) paint_rect(painter, cell.rect, Rounding::same(7), palette.accent_soft);
    else if (cell.hovered) paint_rect(painter, cell.rect, Rounding::same(7), palette.inset);
    if (selected) {
      // The mark is 15 points tall, from 6 to 21, which leaves 6 above and below in the row of 27.
      const Rect mark{{cell.rect.min.x, cell.rect.min.y + 6}, {cell.rect.min.x + 3, cell.rect.min.y + 21}};
      paint_rect(painter, mark, Rounding::same(2), palette.accent);
    }
    const float centre = (cell.rect.min.y + cell.rect.max.y) / 2;
    paint_elided_text(ui, ImVec2(cell.rect.min.x + 10, centre - 9), text, 13.5f,
                      selected || accent ? palette.accent : palette.text, width - 18, false);
  }
  pointer_on_hover(cell, Pointer::pointing_hand);
  return cell;
}

// Pass the Ui that the row was drawn in, since visibility is judged by its clip. An empty open
// means that the row opens nothing, as for a topic; an empty expanded means that it cannot be
// folded.
void record_nav_item(ViewState& view, const Ui& ui, std::string_view kind, std::string label,
                     std::optional<std::string> open, std::optional<bool> expanded, bool selected, Rect rect) {
  NavItem item;
  item.label = std::move(label);
  item.open = std::move(open);
  item.kind = kind;
  item.rect = rect;
  item.selected = selected;
  item.visible = visible_in(ui, rect);
  item.expanded = expanded;
  view.nav_items.push_back(std::move(item));
}

void show_navigation(Ui& ui, MainApp& app, WindowContext& context, const Palette& palette) {
  const ImGuiID field_id = text_edit_id(kSearchFieldId);
  // Taken before the field is drawn, because the field may give up focus on the very key press
  // handled below. Testing only the focus after drawing could miss that key.
  const bool had_focus = context.focused_at_frame_start() == field_id;
  if (app.focus_search) {
    context.request_focus(field_id);
    app.focus_search = false;
  }
  const SearchField search = search_field_row(ui, app, palette);
  record_region(app.view.regions, ui, "search_box", search.frame);
  // A position in the old results means nothing in the new ones, so an edit selects the first row.
  if (search.field.changed) app.search_selection = 0;

  // Collected after the field is drawn, so the list, the arrow keys and Enter all work on the text
  // as edited in this frame.
  const std::vector<CapabilitySummary> rows = collect_search_results(app.search_text, kSearchLimit);
  bool moved = false;
  if (had_focus || search.field.has_focus) {
    const bool down = context.key_pressed(Key::ArrowDown);
    const bool up = context.key_pressed(Key::ArrowUp);
    // Adding on the left avoids an unsigned wrap when there are no rows. With three rows the
    // selection stops at 2.
    if (down && app.search_selection + 1 < rows.size()) ++app.search_selection;
    if (up && app.search_selection > 0) --app.search_selection;
    moved = down || up;
    if (context.key_pressed(Key::Escape)) app.queued_actions.push_back(act::Search{""});
  }
  // Enter makes the single-line field give up focus, and asking for both tells that apart from a
  // click elsewhere. The range test covers an empty list and a selection left over from a longer
  // one.
  if (search.field.lost_focus && context.key_pressed(Key::Enter) && app.search_selection < rows.size())
    app.queued_actions.push_back(act::Choose{app.search_selection + 1});

  add_space(ui, 8);
  ScrollAreaOptions options;
  options.id_source = "navigation";
  // Another search text lists other rows: they start at the top, the selected first one in view.
  if (app.search_text != app.search_listed) options.offset = 0.0f;
  app.search_listed = app.search_text;
  // Comes after the reset to the top, so a scroll request is applied to options that already hold
  // it.
  options = apply_scroll_request(options, app, "navigation");
  const ScrollAreaOutput area = vertical_scroll_area(ui, options, [&](Ui& list) {
    set_width(list, available_width(list) - 4);
    // Text of nothing but white space counts as no search and shows the tree.
    if (trim_white(app.search_text).empty()) show_topic_tree(list, app, palette);
    else show_search_results(list, app, palette, rows, moved);
  });
  record_scroll_offset(app, "navigation", area.offset);
}

}  // namespace velkor

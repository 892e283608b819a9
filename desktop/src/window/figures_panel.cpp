// The figures card. It only paints textures; drawings are asked of the figure worker, which never
// has more than one in flight per figure and place.
#include "figures_panel.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "intent_text.h"
#include "page_widgets.h"
#include "panel_card.h"
#include "text.h"
#include "text_layout.h"
#include "theme.h"
#include "widgets.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {

// Draws the figures card and turns clicks on it into actions. The panel measures the area below
// its header, looks for the column count with the largest figures, and shows either that grid or
// tabs with a single figure. Both ways end in show_figure_cell, which places the image, asks for a
// drawing at its pixel width and paints the texture the slot holds. The measuring functions need
// no surface to draw on, so the least height can be found before the card is drawn; their tab
// wrapping has to agree with the drawn row.
constexpr float kGap = 12;
// The title's height above a figure in the grid. best_figure_grid subtracts it and
// show_figure_cell adds it, so the two must keep using the same value.
constexpr float kTitleRoom = 24;
constexpr float kSmallestGridFigure = 250;
constexpr float kTabHeight = 28;  // a tab button's height
constexpr float kTabTextSize = 13;
// The least panel heights: one with a message, and one showing a figure below a line of tabs.
constexpr float kMessagePanel = 60;
constexpr float kFigurePanel = 200;

// Carries the panel's arguments to the drawing functions. It holds references, one of them to the
// panel's own `worker_tx` parameter, so it must not outlive that call.
struct FigureDraw {
  const Palette& palette;
  CapabilityPage& page;
  float pixels_per_point;
  bool dark;
  std::uint64_t generation;
  WorkerSender& sender;
  WindowContext& context;
  ViewState& view;
  PageEvents& events;
};

void show_figures_header(Ui& ui, Color32 text, Color32 faint, std::size_t count) {
  horizontal(ui, [&](Ui& row) {
    label(row, "Figures", TextSpec{FontFamily::bold, 15, text});
    if (count == 0) return;
    label(row, std::to_string(count), TextSpec{FontFamily::proportional, 12.5f, faint});
    scope(row, Layout::right_to_left(), [&](Ui& right) {
      label(right, "click a figure to enlarge", TextSpec{FontFamily::proportional, 12, faint});
    });
  });
}

void show_figures_message(Ui& ui, bool computing, std::string_view message, Color32 faint) {
  horizontal(ui, [&](Ui& row) {
    if (computing) spinner(row);
    label(row, message, TextSpec{FontFamily::proportional, 0, faint});
  });
}

void show_figure_cell(Ui& ui, FigureDraw& d, std::size_t index, Rect cell, bool with_title) {
  FigureSlot& slot = d.page.figures[index];
  float image_top = cell.min.y;
  if (with_title) {
    paint_elided_text(ui, ImVec2(cell.min.x + 2, cell.min.y + 2), slot.image.title, 13.5f, d.palette.text_muted,
                      cell.width() - 4, true);
    image_top += kTitleRoom;
  }
  const auto [natural_w, natural_h] = slot.size;
  // A cell that is too low still counts as 40 points of room, which keeps the scale positive; the
  // image may then reach below the cell.
  const float room = std::max(cell.max.y, image_top + 40) - image_top;
  // The smaller ratio keeps the proportions: an 800 x 600 figure in 400 points of width and 240 of
  // room gets min(0.5, 0.4) and is shown 320 x 240.
  const float scale = std::max(std::min(cell.width() / natural_w, room / natural_h), 0.05f);
  const float shown_w = natural_w * scale, shown_h = natural_h * scale;
  const float left = cell.min.x + (cell.width() - shown_w) / 2;
  const Rect image{{left, image_top}, {left + shown_w, image_top + shown_h}};

  // The generation makes this a new widget after each computation. The id counts figures from 0,
  // while the region names and actions count from 1.
  const std::string id = "figure:" + std::to_string(d.generation) + ":" + std::to_string(index);
  // Cut to the clip rectangle, so the part of an image that is out of sight takes no clicks.
  const Response response = click_rect(ui, intersect(image, ui.clip), id);
  record_region(d.view.regions, ui, "figure:" + std::to_string(index + 1), image);

  const Color32 outline = response.hovered ? scaled(d.palette.accent, 0.6f) : d.palette.border;
  // The frame spans the cell's width even where the image is narrower; hovering and clicking count
  // on the image alone.
  paint_rect(ImGui::GetWindowDrawList(), Rect{{cell.min.x, image.min.y}, {cell.max.x, image.max.y}}, Rounding::same(10),
             d.palette.control, Stroke{1, outline});

  // Asked on every frame with the current width and theme, which is how a resize or a theme change
  // leads to a new drawing. Until that arrives the old texture is stretched to the new rectangle.
  start_figure_worker(slot.panel, slot.image.svg, natural_w, figure_pixel_width(shown_w, d.pixels_per_point), d.dark,
                      d.generation, index, false, d.sender, d.context);

  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (slot.panel.texture) {
    painter->AddImage(slot.panel.texture->id(), image.min, image.max);
  } else {
    const std::string_view failed = "This figure could not be drawn.";
    const TextLayout text = layout_text_line(ui.context->fonts(), failed, FontFamily::proportional, 13);
    paint_text_layout(painter, text,
                      ImVec2(std::round(left + (shown_w - text.width) / 2), std::round(image_top + (shown_h - text.height) / 2)),
                      to_u32(d.palette.error));
  }
  if (response.hovered) {
    set_pointer(Pointer::zoom_in);
    hover_text(response, slot.image.caption);
  }
  if (response.clicked) d.events.actions.push_back(act::Enlarge{NumberOrTitle{std::uint64_t{index + 1}}});
}

void show_figure_tabs(Ui& ui, FigureDraw& d, Rect area) {
  const std::size_t n = d.page.figures.size();
  // Tabs that do not fit one line wrap onto further lines, so every figure keeps its tab; the
  // surface is one tab high, the height each further line adds.
  const Rect first_line{area.min, {area.max.x, area.min.y + kTabHeight}};
  // The returned rectangle covers the wrapped lines as well, so its lower edge tells where the
  // figure can start.
  const Rect tabs = child_ui(ui, first_line, Layout::wrapping(false), [&](Ui& row) {
    for (std::size_t k = 0; k < n; ++k) {
      const Response tab =
          tab_button(row, d.palette, figure_tab_title(d.page.figures[k].image.title), k == d.page.figure_index);
      record_region(d.view.regions, row, "figure_tab:" + std::to_string(k + 1), tab.rect);
      if (tab.clicked) d.events.actions.push_back(act::Figure{NumberOrTitle{std::uint64_t{k + 1}}});
    }
  });
  // The index may be left from an answer with more figures, so it is limited to the last one. `n -
  // 1` relies on tabs being chosen for two figures or more.
  const std::size_t shown = std::min<std::size_t>(n - 1, d.page.figure_index);
  show_figure_cell(ui, d, shown, Rect{{area.min.x, tabs.max.y + 10}, area.max}, false);
}

// Fills the rows from left to right. Five figures in two columns take three rows, and the fourth
// (k = 3) lands in column 1 of row 1, both counted from 0.
void show_figure_grid(Ui& ui, FigureDraw& d, Rect area, std::size_t columns) {
  const std::size_t n = d.page.figures.size();
  const float c = static_cast<float>(columns);
  const float r = std::ceil(static_cast<float>(n) / c);
  const float cell_w = (area.width() - kGap * (c - 1)) / c;
  const float cell_h = (area.height() - kGap * (r - 1)) / r;
  for (std::size_t k = 0; k < n; ++k) {
    const float x = area.min.x + static_cast<float>(k % columns) * (cell_w + kGap);
    const float y = area.min.y + static_cast<float>(k / columns) * (cell_h + kGap);
    show_figure_cell(ui, d, k, Rect{{x, y}, {x + cell_w, y + cell_h}}, true);
  }
}

}  // namespace

// Tries each column count and keeps the widest figure. For four figures of aspect 0.75 in 812 x
// 648, one column allows 172 points, two 392, three about 263 and four 194, so two columns win.
FigureGrid best_figure_grid(std::size_t count, float aspect, float width, float height) {
  FigureGrid best;
  for (std::size_t c = 1; c <= count; ++c) {
    const float cols = static_cast<float>(c);
    const float rows = std::ceil(static_cast<float>(count) / cols);
    const float across = (width - kGap * (cols - 1)) / cols;
    const float down = ((height - kGap * (rows - 1)) / rows - kTitleRoom) / aspect;
    // With no height left and an aspect of 0 the division gives NaN, and the width alone decides.
    const float size = std::isnan(down) ? across : std::min(across, down);
    // A tie keeps fewer columns. If no size is above 0, or the count is 0, the default of one
    // column stays, so the grid never divides by zero columns.
    if (size > best.size) best = {c, size};
  }
  return best;
}

bool figures_as_tabs(std::size_t count, const FigureGrid& grid) {
  return count > 1 && grid.size < kSmallestGridFigure;
}

// Steps of 48 pixels keep a small resize from asking for another drawing: 500 points at 1.5 are
// 750 pixels and ask for 768, as does anything above 720 up to 768.
std::uint32_t figure_pixel_width(float points, float pixels_per_point) {
  // fmax passes over a NaN and takes the 64, which the stepping then raises to 96.
  const double wanted = std::fmax(static_cast<double>(points) * pixels_per_point, 64.0);
  const double stepped = 48.0 * std::ceil(wanted / 48.0);
  if (!(stepped > 0)) return 0;
  // Limited while still a double, because converting a value too large for the integer type is
  // undefined.
  return static_cast<std::uint32_t>(std::min(stepped, static_cast<double>(kLargestImageSide)));
}

std::string figure_tab_title(std::string_view title) {
  // Counted in code points, so accented letters are not counted twice. A title of 34 stays whole,
  // and one of 35 becomes 32 and the mark.
  if (tq::text::count_code_points(title) < 35) return std::string(title);
  return truncate_chars(title, 32) + "…";
}

std::size_t figure_tab_lines(const FontSet& fonts, const CapabilityPage& page, float width) {
  const SpacingSettings& spacing = spacing_settings();
  std::size_t lines = 1;
  float x = 0;
  // As the wrapping row places the tab buttons: a tab that does not fit starts a line.
  for (const FigureSlot& slot : page.figures) {
    const float tab = text_width(fonts, figure_tab_title(slot.image.title), FontFamily::proportional, kTabTextSize) +
                      2 * spacing.button_padding_x;
    if (x > 0 && x + tab > width) {
      ++lines;
      x = 0;
    }
    x += tab + spacing.item_spacing_x;
  }
  return lines;
}

float figures_panel_minimum(const FontSet& fonts, const CapabilityPage& page, float width) {
  if (page.figures.empty()) return kMessagePanel;
  if (page.figures.size() == 1) return kFigurePanel;
  // The width is that inside the card's margins, where the tabs wrap. kFigurePanel already
  // includes the first line, so three lines add two tab heights with their spacing.
  const float more_lines = static_cast<float>(figure_tab_lines(fonts, page, width - kCardMargin.left - kCardMargin.right) - 1);
  return kFigurePanel + more_lines * (kTabHeight + spacing_settings().item_spacing_y);
}

// The order of the tests matters: a running computation hides what the previous answer would say,
// and the answer is read only once it is known to exist.
std::string_view no_figure_message(const CapabilityPage& page) {
  if (page.computing) return "Drawing the figures";
  if (!page.answer) return "The figures appear with the answer.";
  if (page.answer->solved) return "No figure is drawn for these inputs.";
  return "No figure: these inputs were not computed.";
}

void show_figures_panel(Ui& ui, const Palette& palette, Rect rect, CapabilityPage& page, float pixels_per_point,
                        bool dark_theme, std::uint64_t compute_generation, WorkerSender worker_tx,
                        WindowContext& context, ViewState& view, PageEvents& events) {
  record_region(view.regions, ui, "figures", rect);
  FigureDraw d{palette, page, pixels_per_point, dark_theme, compute_generation, worker_tx, context, view, events};
  card_content(ui, palette, rect, [&](Ui& card) {
    const std::size_t n = page.figures.size();
    show_figures_header(card, palette.text, palette.text_faint, n);
    add_space(card, 4);
    if (n == 0) {
      show_figures_message(card, page.computing, no_figure_message(page), palette.text_faint);
      return;
    }
    const Rect area = available_rect(card);
    const auto [first_w, first_h] = page.figures.front().size;
    // The first figure's proportions stand for all of them when the columns are chosen; each cell
    // then fits its figure by that figure's own size.
    const FigureGrid grid = best_figure_grid(n, first_h / first_w, area.width(), area.height());
    view.figures_as_tabs = figures_as_tabs(n, grid);
    if (view.figures_as_tabs)
      show_figure_tabs(card, d, area);
    else
      show_figure_grid(card, d, area, grid.columns);
    // The figures were placed by rectangle, so the area they cover is claimed from the card's
    // layout here.
    allocate_rect(card, area);
  });
}

}  // namespace velkor

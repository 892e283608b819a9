// The enlarged figure. Its frame, keys and backdrop belong to the frame update; here are the
// content and the sharper drawing it asks for.
#include "enlarged_figure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "figures_panel.h"
#include "page_widgets.h"
#include "widgets.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {

// Fits one figure into the modal window: the shown size fixes the content's width, and the title
// row, the picture and the caption follow below each other. A click in the pager ends up in
// `chosen`, which the caller shares and queues as an action once the modal has run. The picture is
// the slot's `enlarged` drawing if that has a texture, else the `panel` one. Rectangles go into
// `regions`, from which the caller copies them to the view.
struct Pager {
  const Palette& palette;
  RegionMap& regions;
  std::optional<Action>& chosen;
  std::size_t count;
  std::uint64_t index;
  std::string_view title;
};

void show_enlarged_title(Ui& ui, std::string_view title, Color32 colour) {
  label(ui, title, TextSpec{FontFamily::bold, 17, colour}, TextOverflow::elide);
}

// The surface runs from right to left, so Close, added first, stands at the right edge, and Next
// is added before Previous to end up on its right.
void show_enlarged_pager(Ui& ui, Pager& p) {
  const Response close = outline_button(ui, p.palette.border, p.palette.text_muted, "Close");
  record_region(p.regions, ui, "close_button", close.rect);
  if (close.clicked) p.chosen = act::Close{};
  if (p.count > 1) {
    const Response next = outline_button(ui, p.palette.border, p.palette.text_muted, "Next \u203a");
    record_region(p.regions, ui, "next_button", next.rect);
    if (next.clicked) p.chosen = act::NextFigure{};
    const Response previous = outline_button(ui, p.palette.border, p.palette.text_muted, "\u2039 Previous");
    record_region(p.regions, ui, "previous_button", previous.rect);
    if (previous.clicked) p.chosen = act::PreviousFigure{};
    label(ui, std::to_string(p.index + 1) + " of " + std::to_string(p.count),
          TextSpec{FontFamily::proportional, 12.5f, p.palette.text_faint});
  }
  add_space(ui, 12);
  // Added last, the title gets the width the buttons left over and is elided within it.
  scope(ui, Layout::left_to_right(), [&](Ui& left) { show_enlarged_title(left, p.title, p.palette.text); });
}

void enlarged_title_row(Ui& ui, Pager& p) {
  horizontal(ui, [&](Ui& row) { scope(row, Layout::right_to_left(), [&](Ui& right) { show_enlarged_pager(right, p); }); });
}

}  // namespace

ImVec2 enlarged_shown_size(ImVec2 window, ImVec2 natural) {
  const float box_w = 0.86f * window.x;
  const float box_h = 0.8f * window.y - 90;
  const float by_width = box_w / natural.x;
  const float by_height = box_h / natural.y;
  // 0/0 gives NaN, in which case the other ratio decides. A 1000 x 800 window has a box of 860 x
  // 550; a 400 x 200 figure gets min(2.15, 2.75) and is shown 860 x 430.
  float scale = std::isnan(by_width) ? by_height : std::isnan(by_height) ? by_width : std::min(by_width, by_height);
  // Negated so that NaN takes the minimum too, as does the negative box height of a window lower
  // than 112.5 points.
  if (!(scale >= 0.2f)) scale = 0.2f;
  return ImVec2(natural.x * scale, natural.y * scale);
}

void show_enlarged_figure(Ui& ui, EnlargedContent& c) {
  // The index must be below the figure count; show_enlarged checks this in the same frame.
  FigureSlot& slot = c.figures[c.index];
  const ImVec2 natural(slot.size.first, slot.size.second);
  const ImVec2 shown = enlarged_shown_size(ImVec2(c.screen.width(), c.screen.height()), natural);
  set_width(ui, shown.x);

  Pager pager{c.palette, c.regions, c.chosen, c.figures.size(), c.index, slot.image.title};
  enlarged_title_row(ui, pager);
  add_space(ui, 6);

  start_figure_worker(slot.enlarged, slot.image.svg, natural.x, figure_pixel_width(shown.x, c.pixels_per_point),
                      c.dark_theme, c.compute_generation, c.index, true, c.worker_tx, c.context);

  const std::optional<TextureHandle>& texture = slot.enlarged.texture ? slot.enlarged.texture : slot.panel.texture;
  if (!texture) {
    label(ui, "This figure could not be drawn.", TextSpec{FontFamily::proportional, 0, c.palette.error});
  } else {
    const Rect image = allocate(ui, shown);
    ImGui::GetWindowDrawList()->AddImage(texture->id(), image.min, image.max);
    record_region(c.regions, ui, "enlarged_figure", image);
  }
  if (slot.image.caption.empty()) return;
  add_space(ui, 4);
  label(ui, slot.image.caption, TextSpec{FontFamily::proportional, 13, c.palette.text_muted});
}

}  // namespace velkor

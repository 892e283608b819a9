// The header bar. Each button only queues its action; the frame carries it out after drawing.
#include "top_bar.h"

#include <algorithm>

#include "model_data.h"
#include "page_widgets.h"
#include "widgets.h"

namespace velkor {

namespace {

// Lays the bar out in one pass: the navigation switch, home button and model name from the leading
// edge, then the breadcrumb in a width computed from what is left, then the remaining buttons from
// the right edge inwards. Clicks are pushed onto `queued`, so the page and theme passed in stay
// the same for the whole pass. Each button also records its rectangle under a fixed name in the
// view's regions, clipped to the visible part.
void show_breadcrumb(Ui& ui, const PageState& page, const Palette& palette) {
  const auto* capability = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
  // The variant can hold the capability alternative with a null pointer, so both are checked
  // before the name is read.
  if (!capability || !*capability) return;
  label(ui, "/", TextSpec{FontFamily::proportional, 0, palette.text_faint});
  label(ui, (*capability)->name, TextSpec{FontFamily::proportional, 14, palette.text}, TextOverflow::none);
}

void show_top_bar_buttons(Ui& ui, const Palette& palette, bool dark_theme, std::vector<Action>& queued, ViewState& view,
                          Rect visible) {
  // The caller lays this out right to left, so the button added first ends up at the far right and
  // the theme button to its left.
  const Response about = outline_button(ui, palette.border, palette.text_muted, "About");
  record_region(view.regions, "about_button", about.rect, intersect(visible, ui.clip));
  if (about.clicked) queued.push_back(act::About{});
  // The label names the theme a click switches to, not the one in use.
  const Response theme = outline_button(ui, palette.border, palette.text_muted, dark_theme ? "☀  Light" : "☾  Dark");
  hover_text(theme, "Switch the theme");
  record_region(view.regions, "theme_button", theme.rect, intersect(visible, ui.clip));
  if (theme.clicked) queued.push_back(act::Theme{dark_theme ? ThemeChoice::light : ThemeChoice::dark});
}

void show_top_bar_contents(Ui& ui, const Palette& palette, bool navigation_shown, bool dark_theme,
                           const PageState& page, std::vector<Action>& queued, ViewState& view, Rect visible) {
  const Rect clip = intersect(visible, ui.clip);
  ButtonStyle frameless;
  frameless.frame = false;
  frameless.text = {FontFamily::proportional, 16, palette.text_muted};
  const Response nav = button(ui, "☰", frameless);
  hover_text(nav, navigation_shown ? "Hide the navigation" : "Show the navigation");
  record_region(view.regions, "nav_button", nav.rect, clip);
  // Asks for an explicit show or hide rather than a toggle, so the result matches what was on
  // screen when the button was clicked.
  if (nav.clicked) queued.push_back(act::Nav{navigation_shown ? Switch::hide : Switch::show});

  frameless.text = {FontFamily::bold, 18, palette.accent};
  const Response home = button(ui, "VELKOR", frameless);
  hover_text(home, "Home");
  pointer_on_hover(home, Pointer::pointing_hand);
  record_region(view.regions, "home_button", home.rect, clip);
  if (home.clicked) queued.push_back(act::Home{});

  if (const IndexModel* model = find_index_model(kBuiltInModel))
    label(ui, model->display, TextSpec{FontFamily::proportional, 15, palette.text}, TextOverflow::none);
  add_space(ui, 14);

  // The breadcrumb is cut at its own edge so that a long name never pushes the buttons away.
  const Rect free = available_rect(ui);
  // Reserves 210 points for the buttons on the right, but never gives the breadcrumb less than 60:
  // 800 free points leave 590, while 200 leave 60.
  const float width = std::max(free.width() - 210.0f, 60.0f);
  const Rect area{{free.min.x, free.min.y + (free.height() - 40.0f) / 2}, {free.min.x + width, free.min.y + (free.height() + 40.0f) / 2}};
  child_ui(ui, area, Layout::left_to_right(), [&](Ui& crumbs) { show_breadcrumb(crumbs, page, palette); }, true);
  // Claims the breadcrumb's area even when it is empty, so the buttons' place does not depend on
  // the open page.
  allocate_rect(ui, area);

  scope(ui, Layout::right_to_left(), [&](Ui& right) {
    show_top_bar_buttons(right, palette, dark_theme, queued, view, visible);
  });
}

}  // namespace

void show_top_bar(Ui& ui, const Palette& palette, bool navigation_shown, bool dark_theme, const PageState& page,
                  std::vector<Action>& queued, ViewState& view, Rect visible) {
  // Keeps a right-to-left direction from the caller; any other flow becomes left to right.
  const Layout row = ui.layout.flow == Flow::right_to_left ? Layout::right_to_left() : Layout::left_to_right();
  const Rect area = available_rect(ui);
  child_ui(ui, area, row, [&](Ui& bar) {
    show_top_bar_contents(bar, palette, navigation_shown, dark_theme, page, queued, view, visible);
  });
  allocate_rect(ui, area);
}

}  // namespace velkor

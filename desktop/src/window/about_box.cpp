// The About box's contents. The maker's contact line is left out; the licence line names the
// licences of the fonts the program carries.
#include "about_box.h"

#include "data_folder.h"
#include "launch.h"
#include "page_widgets.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// Builds the About box as one run of labels from top to bottom; the index summary and the renderer
// line come from functions that return plain text and draw nothing. Nothing here closes the box: a
// click on Close travels up as the return value through each of the show functions, and the caller
// acts on it.
constexpr float kAboutWidth = 460;

}  // namespace

// One model with topics of 3 and 4 capabilities gives "7 capabilities in 2 topics" and its
// version; two models holding 7 and 5 give "2 models, 12 capabilities.". An empty index takes the
// second form with zeros, so front() is reached only when a row exists.
std::string about_index_summary(const std::vector<IndexModel>& index) {
  std::size_t capabilities = 0;
  for (const IndexModel& model : index)
    for (const IndexTopic& topic : model.topics) capabilities += topic.caps.size();
  if (index.size() == 1)
    return std::to_string(capabilities) + " capabilities in " + std::to_string(index.front().topics.size()) +
           " topics (model version " + index.front().version + ").";
  return std::to_string(index.size()) + " models, " + std::to_string(capabilities) + " capabilities.";
}

// The long label describes the first argument and the short name in brackets the second, so the
// line shows both when they differ.
std::string about_renderer_line(RendererKind running, RendererKind given) {
  return "Drawn with " + std::string(renderer_label(running)) + " (" + std::string(renderer_short_name(given)) +
         ").";
}

bool about_close_button(Ui& ui, const Palette& palette) {
  return outline_button(ui, palette.border, palette.text_muted, "Close").clicked;
}

bool show_about(Ui& ui, const Palette& palette, RendererKind renderer) {
  set_width(ui, kAboutWidth);
  const TextSpec small{FontFamily::proportional, 12.5f, palette.text_muted};
  label(ui, app_display_name(), TextSpec{FontFamily::bold, 24, palette.accent});
  label(ui, "Version " + std::string(kVersion), TextSpec{FontFamily::proportional, 0, palette.text_muted});
  add_space(ui, 8);
  label(ui, about_index_summary(topic_index()));
  label(ui, "Everything is computed on this computer. The app makes no network connection.");
  add_space(ui, 8);
  kicker_label(ui, palette.text_faint, "Keyboard");
  label(ui,
        "Enter ask \u00b7 Shift+Enter new line \u00b7 \u2191 \u2193 earlier questions \u00b7 Ctrl+K search \u00b7 "
        "Ctrl+L ask box \u00b7 Ctrl+Enter compute \u00b7 Esc close",
        small);
  add_space(ui, 8);
  kicker_label(ui, palette.text_faint, "This computer");
  label(ui, about_renderer_line(current_renderer(), renderer), small);
  label(ui, "Crash reports and the log: " + data_folder().string(), small);
  add_space(ui, 8);
  label(ui,
        "Fonts: Liberation (SIL Open Font License 1.1), DejaVu (Bitstream Vera licence and public domain), "
        "Noto Sans Mono (SIL Open Font License 1.1).",
        TextSpec{FontFamily::proportional, 11.5f, palette.text_faint});
  add_space(ui, 8);
  bool clicked = false;
  horizontal(ui, [&](Ui& row) {
    // The right-to-left scope puts the button at the row's right end. The callbacks return
    // nothing, so the click comes out through the captured variable.
    scope(row, Layout::right_to_left(), [&](Ui& right) { clicked = about_close_button(right, palette); });
  });
  return clicked;
}

bool show_about_frame(Ui& ui, const Palette& palette, RendererKind renderer) {
  return show_about(ui, palette, renderer);
}

}  // namespace velkor

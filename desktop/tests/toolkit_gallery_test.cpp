// A gallery of the layout widgets in a real OpenGL window under a display (xvfb-run), drawn in
// the light and the dark theme and saved as PNG pictures for review. Skipped without a display.
#include <cairo.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "glow_window.h"
#include "picture_png.h"
#include "modal.h"
#include "panels.h"
#include "scroll_area.h"
#include "test_support.h"
#include "text_edit.h"
#include "theme.h"
#include "widgets.h"
#include "window_context.h"

// Draws one page built from the toolkit's widgets in an OpenGL window, once per theme, and saves
// what the window showed. The test runs a GalleryApp for each theme; its update lays out the whole
// page again each frame, asks for a screenshot on frame 4, hands the picture to the test through a
// shared reference and closes the window. The test then writes the PNG and samples a pixel.
// AddressSanitizer looks this function up by its C name at start-up, and the text it returns turns
// leak reports off for the whole test program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor {
namespace {

// The palette passed to the style helpers below. Both lists in colours() fill it by position, so
// the order of these fields must not change on its own.
struct Colours {
  Color32 background, panel, card, control, border, text, muted, faint, accent, accent_soft;
};

Colours colours(bool dark) {
  if (dark)
    return {rgb_hex(0x0b0b10), rgb_hex(0x101017), rgb_hex(0x15151d), rgb_hex(0x1c1c26), rgb_hex(0x262631),
            rgb_hex(0xeeedf3), rgb_hex(0xa4a1ad), rgb_hex(0x6f6c7a), rgb_hex(0xf0347a), rgb_hex(0x3a1628)};
  return {rgb_hex(0xf6f4ef), rgb_hex(0xefece5), rgb_hex(0xffffff), rgb_hex(0xf7f5f1), rgb_hex(0xe2ded5),
          rgb_hex(0x19171f), rgb_hex(0x57545f), rgb_hex(0x8e8a95), rgb_hex(0xc8155a), rgb_hex(0xfbe4ed)};
}

// The base for the cards and the dialog. Callers change the returned copy, for example its padding
// or shadow, without affecting other cards.
FrameStyle card_style(const Colours& c, float radius = 14) {
  FrameStyle style;
  style.fill = c.card;
  style.stroke = {1, c.border};
  style.rounding = Rounding::same(radius);
  style.inner = {18, 18, 14, 14};
  return style;
}

ButtonStyle outline(const Colours& c) {
  ButtonStyle style;
  style.fill = Color32{};
  style.stroke = Stroke{1, c.border};
  style.rounding = Rounding::same(8);
  style.min_size = ImVec2(0, 28);
  style.text = {FontFamily::proportional, 13, c.muted};
  return style;
}

// Selection changes colours only, so a tab keeps its size when selected. The selected border is
// the accent at half strength, which takes a red of 200 down to 100, alpha included.
ButtonStyle tab(const Colours& c, bool selected) {
  ButtonStyle style;
  style.fill = selected ? c.accent_soft : c.control;
  style.stroke = Stroke{1, selected ? scaled(c.accent, 0.5f) : c.border};
  style.rounding = Rounding::same(255);
  style.min_size = ImVec2(0, 28);
  style.text = {FontFamily::proportional, 13, selected ? c.accent : c.text};
  return style;
}

// The flag here picks only the look. Whether the button can be used is a separate argument of
// button(), so a disabled one needs false in both places.
ButtonStyle primary(bool enabled, const Colours& c) {
  ButtonStyle style;
  style.fill = enabled ? rgb_hex(0xe02a6f) : c.accent_soft;
  style.stroke = Stroke{};
  style.rounding = Rounding::same(10);
  style.min_size = ImVec2(96, 36);
  style.text = {FontFamily::bold, 14.5f, enabled ? rgb_hex(0xffffff) : scaled(c.accent, 0.75f)};
  return style;
}

// Keeps the text of its fields as members, because the widgets are called anew each frame and edit
// the strings they are given. The picture is the only result that outlasts the window.
class GalleryApp : public WindowApp {
 public:
  GalleryApp(bool dark, std::shared_ptr<const Picture>& picture) : dark_(dark), picture_(picture) {}

  // The callbacks capture the palette and the frame by reference, so they are valid only while
  // this call runs.
  void update(WindowContext& context, WindowFrame& frame) override {
    // Setting the theme once is enough, as the context keeps its style between frames.
    if (frame.number == 0) theme_visuals(context, dark_);
    set_animations_enabled(context, false);
    const Colours c = colours(dark_);
    PanelOptions bar;
    bar.exact_size = 52;
    bar.frame.fill = c.panel;
    bar.frame.stroke = {1, c.border};
    bar.frame.inner = {14, 14, 0, 0};
    top_panel(context, "top", bar, [&](Ui& ui) {
      child_ui(ui, ui.max_rect, Layout::left_to_right(), [&](Ui& row) {
        // One style object serves both buttons; its text is replaced between the calls, so the
        // order of these lines decides which button gets which font.
        ButtonStyle frameless;
        frameless.frame = false;
        frameless.text = {FontFamily::proportional, 16, c.muted};
        button(row, "\xE2\x98\xB0", frameless);
        frameless.text = {FontFamily::bold, 18, c.accent};
        button(row, "VELKOR", frameless);
        label(row, "Thermofluids", {FontFamily::proportional, 15, c.text});
        // Filled from the right edge, so the button named first ends up furthest right.
        scope(row, Layout::right_to_left(), [&](Ui& right) {
          button(right, "About", outline(c));
          // The label names the opposite theme: the dark picture reads Light.
          button(right, dark_ ? "\xE2\x98\x80  Light" : "\xE2\x98\xBE  Dark", outline(c));
        });
      });
    });
    PanelOptions nav;
    // The starting width has to lie between the two limits that follow, 230 and 440.
    nav.default_size = 280;
    nav.min_size = 230;
    nav.max_size = 440;
    nav.resizable = true;
    nav.frame.fill = c.panel;
    nav.frame.stroke = {1, c.border};
    nav.frame.inner = {12, 10, 14, 10};
    side_panel_animated(context, "nav", PanelSide::left, true, nav, [&](Ui& ui) {
      FrameStyle search;
      search.fill = c.control;
      search.stroke = {1, c.border};
      search.rounding = Rounding::same(10);
      search.inner = {10, 10, 2, 2};
      // The surrounding frame supplies the fill and border, so the field's own frame is turned off
      // to avoid drawing a second box inside it.
      framed(ui, search, [&](Ui& box) {
        TextEditOptions field;
        field.id_source = "search";
        field.hint = "Search this model   Ctrl+K";
        field.frame = false;
        field.margin = {2, 2, 6, 6};
        text_edit_singleline(box, search_, field);
      });
      add_space(ui, 8);
      ScrollAreaOptions list;
      list.id_source = "navigation";
      vertical_scroll_area(ui, list, [&](Ui& inner) {
        ButtonStyle row;
        row.frame = false;
        row.text = {FontFamily::proportional, 14, c.accent};
        button(inner, "Overview \xC2\xB7 99 capabilities", row);
        // The header is forced open on frame 0 only. Passing true each frame would undo a click
        // that closes it; nullopt leaves the state to the header.
        collapsing_header(inner, "Pipe flow", {FontFamily::proportional, 13.5f, c.muted}, frame.number == 0 ? std::optional<bool>(true) : std::nullopt,
                          [&](Ui& body) {
                            for (const char* name : {"Reynolds number", "Darcy-Weisbach head loss", "Colebrook friction factor"})
                              label(body, name, {FontFamily::proportional, 14, c.text});
                          });
        collapsing_header(inner, "Heat exchangers", {FontFamily::proportional, 13.5f, c.muted}, std::nullopt, [](Ui&) {});
      });
    });
    PanelOptions ask;
    ask.frame.fill = c.background;
    ask.frame.inner = {18, 18, 8, 10};
    ask.separator = false;
    bottom_panel(context, "ask", ask, [&](Ui& ui) {
      FrameStyle card = card_style(c, 16);
      card.inner = {16, 10, 10, 10};
      card.shadow = {0, 4, 16, 0, black_alpha(dark_ ? 90 : 18)};
      // At 0.8 the light accent (200, 21, 90) becomes (160, 17, 72) with alpha 204, so the border
      // is slightly translucent.
      card.stroke = {1.5f, scaled(c.accent, 0.8f)};
      framed(ui, card, [&](Ui& inside) {
        horizontal(inside, [&](Ui& row) {
          TextEditOptions field;
          field.id_source = "ask";
          field.hint = "Ask in words, e.g. What is the Reynolds number of water at 2 m/s in a 5 cm pipe?";
          field.frame = false;
          field.rows = 2;
          field.size = 15.5f;
          field.margin = {0, 0, 4, 4};
          // Holds back 108 for the Ask button, whose minimum width in primary() is 96, which
          // leaves 12 for the gap. A wider button needs a larger number here.
          field.desired_width = available_width(row) - 108;
          text_edit_multiline(row, ask_, field);
          scope(row, Layout::right_to_left(), [&](Ui& right) { button(right, "Ask", primary(true, c)); });
        });
      });
      add_space(ui, 4);
      horizontal(ui, [&](Ui& row) {
        add_space(row, 6);
        spinner(row);
        label(row, "Reading the question", {FontFamily::proportional, 12, c.muted});
      });
    });
    FrameStyle page;
    page.fill = c.background;
    page.inner = {18, 18, 16, 6};
    central_panel(context, page, [&](Ui& ui) {
      label(ui, "FLUID STATICS \xC2\xB7 PIPE FLOW", {FontFamily::bold, 11.5f, c.faint});
      label(ui, "Reynolds number", {FontFamily::bold, 23, c.text});
      add_space(ui, 6);
      // The span holds as many Uis as the count given, two here, so only indexes 0 and 1 may be
      // used.
      columns(ui, 2, [&](std::span<Ui> cols) {
        framed(cols[0], card_style(c), [&](Ui& box) {
          horizontal(box, [&](Ui& row) {
            label(row, "Inputs", {FontFamily::bold, 15, c.text});
            scope(row, Layout::right_to_left(), [&](Ui& right) {
              button(right, "Compute", primary(true, c));
              const Response reset = button(right, "Reset", outline(c));
              hover_text(reset, "Back to the worked example");
            });
          });
          add_space(box, 4);
          horizontal(box, [&](Ui& row) {
            label(row, "Find", {FontFamily::proportional, 0, c.muted});
            combo_box(row, "find", "Re   Reynolds number", 260, [](Ui& list) {
              selectable(list, "Re   Reynolds number", true);
              selectable(list, "v   mean velocity", false);
            });
          });
          // Each symbol is the key into both maps and part of two ids. The maps' operator[] would
          // quietly add an empty entry for a symbol they lack, so a new symbol belongs in both
          // initialisers below.
          for (auto* symbol : {"rho", "v", "D", "mu"}) {
            horizontal(box, [&](Ui& row) {
              row.spacing.x = 6;
              label(row, symbol, {FontFamily::monospace, 13.5f, c.accent});
              TextEditOptions value;
              value.id_source = std::string("input:") + symbol;
              value.family = FontFamily::monospace;
              value.margin = {8, 8, 6, 6};
              value.desired_width = 120;
              text_edit_singleline(row, values_[symbol], value);
              // The unit field starts as a copy of the value field to share its font and margins.
              // Its id must then be replaced, or both fields would claim the same one.
              TextEditOptions unit = value;
              unit.id_source = std::string("unit:") + symbol;
              unit.desired_width = 58;
              unit.text_color = c.muted;
              text_edit_singleline(row, units_[symbol], unit);
            });
          }
        });
        framed(cols[1], card_style(c), [&](Ui& box) {
          label(box, "Figures", {FontFamily::bold, 15, c.text});
          // Gives the tabs a strip 34 high from the cursor to the card's right edge. One row of
          // 28-high tabs fits; a second wrapped row would not.
          child_ui(box, Rect{{box.cursor.x, box.cursor.y}, {box.max_rect.max.x, box.cursor.y + 34}}, Layout::wrapping(),
                   [&](Ui& tabs) {
                     button(tabs, "Moody chart", tab(c, true));
                     button(tabs, "Velocity profile", tab(c, false));
                     button(tabs, "Disabled", primary(false, c), false);
                   });
          // The 40 is the strip's 34 plus 6, so a change to the strip's height belongs here too.
          add_space(box, 40);
          FrameStyle inset;
          inset.fill = c.control;
          inset.rounding = {10, 2, 2, 10};
          inset.inner = Margin::symmetric(14, 10);
          framed(box, inset, [&](Ui& f) {
            label(f, "Per-corner radii, a long label that wraps inside its framed box across the available width.",
                  {FontFamily::proportional, 13, c.muted});
          });
        });
      });
    });
    // The dialog is requested on each frame and its response is not read, so it stays up for the
    // screenshot. A backdrop of alpha 60 lets 195/255 of the page through: the light page's red of
    // 246 drops to about 188.
    ModalOptions about;
    about.backdrop = black_alpha(60);
    about.frame = card_style(c, 16);
    about.frame.inner = Margin::same(24);
    about.frame.shadow = {0, 8, 24, 2, black_alpha(60)};
    about.content_width = 300;
    modal(context, "about", about, [&](Ui& ui) {
      label(ui, "VELKOR Thermofluids", {FontFamily::bold, 24, c.accent});
      label(ui, "Everything is computed on this computer.", {FontFamily::proportional, 0, c.text});
      scope(ui, Layout::right_to_left(), [&](Ui& row) { button(row, "Close", outline(c)); });
    });

    // Without input the loop may go to sleep, so frames 0 to 3 each ask for the next. Frame 4 then
    // requests the picture once, after four frames in which the layout could settle.
    if (frame.number < 4) context.request_repaint();
    if (frame.number == 4) context.send_viewport_command(TakeScreenshot{});
    // Empty until the picture has been taken. It is stored before the window is told to close,
    // since the test reads it once the window is gone.
    if (auto shot = context.screenshot()) {
      picture_ = shot;
      frame.close_requested = true;
    }
  }

 private:
  bool dark_;
  // Refers to the test's own variable, which must outlive the app.
  std::shared_ptr<const Picture>& picture_;
  std::string search_;
  std::string ask_;
  std::map<std::string, std::string> values_{{"rho", "998"}, {"v", "2"}, {"D", "0.05"}, {"mu", "0.001"}};
  std::map<std::string, std::string> units_{{"rho", "kg/m^3"}, {"v", "m/s"}, {"D", "m"}, {"mu", "Pa*s"}};
};

// Pixels are stored row by row, so the index is y * width + x. The mask drops the top byte,
// leaving the three colour bytes to compare. Nothing checks the range: x and y must lie inside the
// picture.
std::uint32_t pixel(const Picture& picture, int x, int y) {
  return picture.rgba[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)] & 0xFFFFFFu;
}

TEST(ToolkitGallery, TheWidgetsDrawInBothThemes) {
  // Checked before anything is created; the skip returns from the test at once.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  testing::TempDir folder;
  for (bool dark : {false, true}) {
    // Declared anew for each theme, so a picture from the light run cannot satisfy the check in
    // the dark one.
    std::shared_ptr<const Picture> picture;
    WindowSettings settings;
    settings.title = "toolkit gallery";
    settings.inner_size = {1100, 720};
    settings.min_inner_size = {200, 150};
    settings.renderer = RendererKind::Glow;
    const auto error = run_glow_window("toolkit gallery", settings,
                                       [&](WindowContext&) { return std::make_unique<GalleryApp>(dark, picture); });
    // The message is evaluated only when the assertion fails, so the error is read only when there
    // is one.
    ASSERT_FALSE(error) << *error;
    // Catches a window that ended without an error but never delivered its screenshot.
    ASSERT_TRUE(picture);
    const std::string name = dark ? "toolkit_gallery_dark.png" : "toolkit_gallery_light.png";
    testing::save_png(*picture, folder.path() / name);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / name));
    // The temporary folder is deleted when the test ends, so the pictures survive only if this
    // variable names a folder to copy them to. Overwriting is needed for repeated runs: copy_file
    // otherwise throws when the target exists.
    if (const char* keep = std::getenv("VELKOR_GALLERY_DIR")) {
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(folder.path() / name, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // The backdrop darkens the page: its corner is darker than the theme's page colour.
    const std::uint32_t corner = pixel(*picture, static_cast<int>(picture->width) - 5, static_cast<int>(picture->height) / 2);
    const std::uint32_t page = dark ? 0x10000bu : 0xeff4f6u;  // red in the lowest byte
    EXPECT_NE(corner, page);
  }
}

}  // namespace
}  // namespace velkor

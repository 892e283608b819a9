// Multi-line fields wrap long lines at blanks: the field shows line breaks where rows wrap while
// the text it edits keeps its blanks, through typing, recall from outside and resizing. A field of
// either kind takes a text replaced from outside while it edits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fonts.h"
#include "panels.h"
#include "text_edit.h"
#include "text_layout.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor {
namespace {

constexpr std::string_view kLong =
    "A pipe of 5 cm carries water at 2 m/s through a long run of straight pipe. What is the pressure drop?";

TEST(ToolkitWrap, SoftBreaksReplaceBlanksWhereRowsWrap) {
  StandaloneFonts standalone;
  const FontSet& fonts = standalone.fonts();
  std::string text(kLong);
  text.append("\nsecond line");
  const SoftWrap wrap = soft_wrap(fonts, text, FontFamily::proportional, 15.5f, 200);
  ASSERT_EQ(wrap.display.size(), text.size());
  ASSERT_GE(wrap.soft.size(), 2u);
  std::string restored = wrap.display;
  for (std::size_t at : wrap.soft) {
    EXPECT_EQ(text[at], ' ');
    restored[at] = ' ';
  }
  EXPECT_EQ(restored, text);
  // Every shown row fits the width; the line break the text holds stays a hard one.
  std::size_t start = 0;
  for (std::size_t end = wrap.display.find('\n'); ; end = wrap.display.find('\n', start)) {
    const std::string_view row = std::string_view(wrap.display).substr(start, end - start);
    EXPECT_LE(text_width(fonts, row, FontFamily::proportional, 15.5f), 200.f) << row;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  EXPECT_EQ(std::count(wrap.soft.begin(), wrap.soft.end(), text.find('\n')), 0);
  // A word wider than the row cannot wrap at a blank and stays whole.
  EXPECT_TRUE(soft_wrap(fonts, std::string(80, 'x'), FontFamily::proportional, 15.5f, 100).soft.empty());
}

class FieldApp : public WindowApp {
 public:
  std::string text;
  Response field;
  float width = 240;
  bool focus = true;
  bool multiline = true;
  void update(WindowContext& context, WindowFrame&) override {
    central_panel(context, FrameStyle{}, [&](Ui& ui) {
      TextEditOptions options;
      options.id_source = "field";
      options.rows = 1;
      options.size = 15.5f;
      options.desired_width = width;
      options.request_focus = focus;
      focus = false;
      field = multiline ? text_edit_multiline(ui, text, options) : text_edit_singleline(ui, text, options);
    });
  }
};

struct Field {
  FieldApp* app = nullptr;
  WindowlessWindow window{WindowSettings{}, [this](WindowContext& context) {
                            install_fonts(context);
                            auto made = std::make_unique<FieldApp>();
                            app = made.get();
                            return made;
                          }};
  [[gnu::noinline]] void push(InputEvent event) { window.push_event(std::move(event)); }
  // Changes made by the test itself ask for no frame: run a few.
  void frames() {
    for (int i = 0; i < 3; ++i) window.run_frame();
  }
  void key(Key k, Modifiers m = {}) {
    push(KeyEvent{k, true, false, m});
    push(KeyEvent{k, false, false, m});
  }
};

TEST(ToolkitWrap, TypedTextWrapsInTheFieldAndKeepsItsBlanks) {
  Field f;
  f.window.run_until_idle();
  const float one_row = f.app->field.rect.height();
  f.push(TextEvent{std::string(kLong)});
  f.window.run_until_idle();
  EXPECT_EQ(f.app->text, kLong);
  EXPECT_GT(f.app->field.rect.height(), 2 * one_row) << "the field grows by its wrapped rows";
  // Editing goes on across the soft breaks: a backspace removes the last character only.
  f.key(Key::Backspace);
  f.push(TextEvent{"!"});
  f.window.run_until_idle();
  std::string expected(kLong.substr(0, kLong.size() - 1));
  expected.push_back('!');
  EXPECT_EQ(f.app->text, expected);
  const std::string typed = f.app->text;
  // A wider field unwraps: one row again, the same text.
  f.app->width = 1200;
  f.frames();
  EXPECT_EQ(f.app->field.rect.height(), one_row);
  EXPECT_EQ(f.app->text, typed);
  // Text replaced from outside while the field edits is what the field edits next.
  f.app->text = "replaced";
  f.frames();
  f.push(TextEvent{" text"});
  f.window.run_until_idle();
  EXPECT_EQ(f.app->text, "replaced text");
}

TEST(ToolkitWrap, AOneLineFieldTakesATextReplacedWhileItEdits) {
  Field f;
  f.app->multiline = false;
  f.window.run_until_idle();
  ASSERT_TRUE(f.app->field.has_focus);
  f.frames();
  // Set from outside (an action's value) while the field edits: the field neither writes its own
  // copy back over it nor loses the focus.
  f.app->text = "1000";
  f.frames();
  EXPECT_EQ(f.app->text, "1000");
  EXPECT_TRUE(f.app->field.has_focus);
  EXPECT_FALSE(f.app->field.changed);
  f.push(TextEvent{"5"});
  f.window.run_until_idle();
  EXPECT_EQ(f.app->text, "10005");
  // Emptied from outside, likewise.
  f.app->text.clear();
  f.frames();
  f.push(TextEvent{"7"});
  f.window.run_until_idle();
  EXPECT_EQ(f.app->text, "7");
}

}  // namespace
}  // namespace velkor

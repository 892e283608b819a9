// Text fields over the toolkit's text editing. The toolkit's own key handling is adjusted for the
// one widget: Escape would revert the text, and a multi-line field would insert a line on Enter,
// so while the field edits both keys are hidden from it and handled here. A text changed by the
// caller while a field edits is taken by the field, never overwritten by its own copy.
#include "text_edit.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "text_layout.h"

#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

// [1] One-line fields
//
// While a field edits, the toolkit holds its own copy of the text and writes it back over the
// caller's every frame. A text the caller changed meanwhile (a value set by an action, a reset)
// must win: the field remembers what it left there and takes the caller's text when it differs.

struct LineMemory {
  ImGuiID id = 0;    // the one-line field that edited in the last frame it was drawn
  std::string text;  // what it left in the caller's text then
};

thread_local LineMemory line_memory;

struct LineCall {
  std::string* text;
  bool replace;  // the caller changed the text since the field last wrote it
};

int line_callback(ImGuiInputTextCallbackData* data) {
  auto* call = static_cast<LineCall*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    call->text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = call->text->data();
    return 0;
  }
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways || !call->replace) return 0;
  call->replace = false;
  const std::string taken = *call->text;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, taken.data(), taken.data() + taken.size());
  data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
  return 0;
}

// [2] Wrapping of multi-line fields
//
// The toolkit's multi-line field cannot wrap, so the field edits a display copy of the text in
// which the blanks where rows wrap are line breaks. Replacing one byte by another keeps every
// offset, so the text cursor never moves when the rows are wrapped again after an edit. The
// memory below knows which line breaks of the display are soft.

struct WrapMemory {
  std::string buffer;             // what the toolkit edits: the display text
  std::vector<std::size_t> soft;  // soft breaks of `buffer`
  std::string text;               // the text the display stands for
  bool replace = false;           // the text was changed from outside while the field edits
};

thread_local std::unordered_map<ImGuiID, WrapMemory> wrap_memories;

struct WrapCall {
  WrapMemory* memory;
  const FontSet* fonts;
  FontFamily family;
  float size;
  float width;
  ImGuiWindow* text_window = nullptr;  // the toolkit's inner window that shows the rows
};

// The soft breaks that survive an edit of `before` into `after`: those in the unchanged head, and
// those in the unchanged tail moved by the change in length.
std::vector<std::size_t> surviving_breaks(std::string_view before, std::string_view after,
                                          const std::vector<std::size_t>& soft) {
  const std::size_t shortest = std::min(before.size(), after.size());
  std::size_t head = 0;
  while (head < shortest && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  std::vector<std::size_t> kept;
  for (std::size_t at : soft) {
    if (at < head) kept.push_back(at);
    else if (at >= before.size() - tail) kept.push_back(at + after.size() - before.size());
  }
  return kept;
}

std::string unwrapped(std::string display, const std::vector<std::size_t>& soft) {
  for (std::size_t at : soft)
    if (at < display.size() && display[at] == '\n') display[at] = ' ';
  return display;
}

int wrapping_callback(ImGuiInputTextCallbackData* data) {
  auto* call = static_cast<WrapCall*>(data->UserData);
  call->text_window = ImGui::GetCurrentWindow();
  WrapMemory& memory = *call->memory;
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    memory.buffer.resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = memory.buffer.data();
    return 0;
  }
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways) return 0;
  SoftWrap wrap = soft_wrap(*call->fonts, memory.text, call->family, call->size, call->width);
  if (memory.replace) {
    memory.replace = false;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, wrap.display.data(), wrap.display.data() + wrap.display.size());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    memory.soft = std::move(wrap.soft);
    return 0;
  }
  const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  if (now != memory.buffer) {
    memory.text = unwrapped(std::string(now), surviving_breaks(memory.buffer, now, memory.soft));
    wrap = soft_wrap(*call->fonts, memory.text, call->family, call->size, call->width);
  }
  if (wrap.display != now) {
    std::copy(wrap.display.begin(), wrap.display.end(), data->Buf);
    data->BufDirty = true;
  }
  memory.soft = std::move(wrap.soft);
  return 0;
}

// Hides presses of some keys from the toolkit until destroyed.
class HiddenKeys {
 public:
  void hide(Key key) {
    const auto k = static_cast<int>(key);
    ImGuiIO& io = ImGui::GetIO();
    saved_.push_back({k, io.KeysDown[k], io.KeysDownDuration[k], io.KeysDownDurationPrev[k]});
    io.KeysDown[k] = false;
    io.KeysDownDuration[k] = -1;
    io.KeysDownDurationPrev[k] = -1;
  }
  ~HiddenKeys() {
    ImGuiIO& io = ImGui::GetIO();
    for (const Saved& s : saved_) {
      io.KeysDown[s.key] = s.down;
      io.KeysDownDuration[s.key] = s.duration;
      io.KeysDownDurationPrev[s.key] = s.previous;
    }
  }

 private:
  struct Saved {
    int key;
    bool down;
    float duration, previous;
  };
  std::vector<Saved> saved_;
};

// [2] The text cursor
//
// The toolkit draws its own cursor, one pixel wide in the text colour. The theme's cursor is
// wider and in the accent colour, and is painted over the field where the toolkit placed its own
// (the position the toolkit hands to the input method). While the cursor blinks, the toolkit's
// blink clock is moved into its hidden phase before the field is drawn, so only the theme's
// cursor blinks; the field's own clock is kept in the toolkit's state between frames. A user
// action resets the toolkit's clock, and the theme's cursor then starts visible again. Without
// blinking the toolkit's cursor is drawn every frame and the theme's covers it.

// A clock value in the toolkit's hidden phase (it shows the cursor for the first 0.8 s of every
// 1.2 s), far above any value a reset leaves.
constexpr float kToolkitCursorHidden = 1201.0f;

class TextCursorPainter {
 public:
  TextCursorPainter(ImGuiID id, bool editable) : id_(id) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    blink_ = g.IO.ConfigInputTextCursorBlink;
    saved_ime_ = g.PlatformImePos;
    g.PlatformImePos = ImVec2(FLT_MAX, FLT_MAX);
    ImGuiInputTextState* state = ImGui::GetInputTextState(id);
    if (!state || !editable) return;
    held_ = true;
    clock_ = state->CursorAnim;
    if (blink_) state->CursorAnim = kToolkitCursorHidden - g.IO.DeltaTime;
  }

  // Paints the theme's cursor into `window` (the window the field drew its text in), clipped to
  // `clip`, when the field showed a cursor in this frame.
  void paint(ImGuiWindow* window, Rect clip, const TextCursor& cursor) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImVec2 placed = g.PlatformImePos;
    const bool shown = placed.x != FLT_MAX;
    if (!shown) g.PlatformImePos = saved_ime_;
    ImGuiInputTextState* state = ImGui::GetInputTextState(id_);
    if (!state) return;
    const bool reset = state->CursorAnim < kToolkitCursorHidden - 1.0f;
    if (!shown) {
      if (held_ && !reset) state->CursorAnim = clock_;
      return;
    }
    const float clock = (reset || !held_) ? std::min(state->CursorAnim, 0.0f) : clock_ + g.IO.DeltaTime;
    state->CursorAnim = clock;
    const float period = cursor.on_seconds + cursor.off_seconds;
    const bool visible = !blink_ || clock <= 0 || period <= 0 || std::fmod(clock, period) < cursor.on_seconds;
    if (!visible || window == nullptr) return;
    // The toolkit reports its cursor one point left of it and at the top of the line.
    const float x = placed.x + 1;
    ImDrawList* painter = window->DrawList;
    painter->PushClipRect(clip.min, clip.max, true);
    painter->AddRectFilled(ImVec2(x, placed.y), ImVec2(x + cursor.width, placed.y + ImGui::GetFontSize()),
                           to_u32(cursor.color));
    painter->PopClipRect();
  }

 private:
  ImGuiID id_;
  bool blink_ = true;
  bool held_ = false;  // the field had the toolkit's state before it was drawn
  float clock_ = 0;
  ImVec2 saved_ime_;
};

// [3] The field

struct FieldFont {
  ImFont* font = nullptr;
  float scale = 1;
};

FieldFont field_font(const FontSet& fonts, FontFamily family, float size) {
  FieldFont result;
  result.font = fonts.font(family, size);
  for (const BakedFont& baked : fonts.baked())
    if (baked.font == result.font && baked.size > 0) result.scale = size / baked.size;
  return result;
}

Response text_edit(Ui& ui, std::string& text, const TextEditOptions& options, bool multiline) {
  WindowContext& context = *ui.context;
  const ImGuiID base = options.id_source.empty() ? widget_id(ui, "text_edit") : ImHashStr(options.id_source.data(), options.id_source.size());
  const ImGuiID id = ImHashStr("##text", 0, base);
  const float size = options.size > 0 ? options.size : body_text_size();
  const FieldFont font = field_font(context.fonts(), options.family, size);

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float old_scale = window->FontWindowScale;
  if (font.font) ImGui::PushFont(font.font);
  ImGui::SetWindowFontScale(old_scale * font.scale);
  const float line = ImGui::GetTextLineHeight();
  const float width = options.desired_width > 0 ? options.desired_width : available_width(ui);
  int lines = 1;
  WrapMemory* memory = nullptr;
  WrapCall call{nullptr, &context.fonts(), options.family, size, std::max(width - 2 * options.margin.left - 4, 10.0f)};
  if (multiline) {
    memory = &wrap_memories[id];
    call.memory = memory;
    SoftWrap shown = soft_wrap(context.fonts(), text, call.family, call.size, call.width);
    lines = std::max(options.rows, 1 + static_cast<int>(std::count(shown.display.begin(), shown.display.end(), '\n')));
    if (ImGui::GetActiveID() != id) {
      memory->buffer = std::move(shown.display);
      memory->soft = std::move(shown.soft);
      memory->text = text;
      memory->replace = false;
    } else if (memory->text != text) {
      memory->text = text;
      memory->replace = true;
    }
  }
  // The toolkit keeps the same padding on both sides: the left and top margins are used.
  const float pad_y = multiline ? options.margin.top : options.margin.top;
  const float height = static_cast<float>(lines) * line + 2 * pad_y + (multiline ? 2.0f : 0.0f);
  const Rect rect = allocate(ui, ImVec2(width, height));

  const bool active = ImGui::GetActiveID() == id;
  const bool escape = active && context.key_pressed(Key::Escape);
  const bool new_line = active && multiline &&
                        (context.key_pressed(Key::Enter, shift_modifier) || context.key_pressed(Key::KeypadEnter, shift_modifier));
  Response response;
  {
    HiddenKeys hidden;
    if (active) hidden.hide(Key::Escape);
    if (active && multiline) {
      hidden.hide(Key::Enter);
      hidden.hide(Key::KeypadEnter);
    }
    if (new_line) ImGui::GetIO().AddInputCharacter('\n');

    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(options.margin.left, pad_y));
    int colours = 0;
    if (!options.frame) {
      ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
      for (ImGuiCol c : {ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}) {
        ImGui::PushStyleColor(c, ImVec4(0, 0, 0, 0));
        ++colours;
      }
    }
    if (options.text_color) {
      ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(*options.text_color));
      ++colours;
    }
    if (options.hint_color) {
      ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_imgui(*options.hint_color));
      ++colours;
    }
    ImGui::SetCursorScreenPos(rect.min);
    if (options.request_focus || context.take_focus_request(id)) ImGui::SetKeyboardFocusHere();
    ImGui::PushOverrideID(base);
    const std::string hint(options.hint);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (multiline) flags |= static_cast<int>(ImGuiInputTextFlags_Multiline) | static_cast<int>(ImGuiInputTextFlags_NoHorizontalScroll);
    if (!ui.enabled) flags |= ImGuiInputTextFlags_ReadOnly;
    TextCursorPainter cursor(id, ui.enabled);
    if (multiline) {
      flags |= ImGuiInputTextFlags_CallbackAlways;
      ImGui::InputTextEx("##text", nullptr, memory->buffer.data(), static_cast<int>(memory->buffer.capacity()) + 1,
                         ImVec2(width, height), flags, &wrapping_callback, &call);
      response.changed = memory->text != text;
      if (response.changed) text = memory->text;
    } else {
      LineCall call_line{&text, active && line_memory.id == id && line_memory.text != text};
      flags |= ImGuiInputTextFlags_CallbackAlways;
      response.changed = ImGui::InputTextEx("##text", hint.c_str(), text.data(), static_cast<int>(text.capacity()) + 1,
                                            ImVec2(width, height), flags, &line_callback, &call_line);
      if (ImGui::GetActiveID() == id) line_memory = {id, text};
    }
    ImGui::PopID();
    const TextCursor cursor_style = theme_visuals_of(context.dark_mode()).text_cursor;
    if (multiline && call.text_window)
      cursor.paint(call.text_window, Rect{call.text_window->InnerClipRect.Min, call.text_window->InnerClipRect.Max},
                   cursor_style);
    else
      cursor.paint(multiline ? nullptr : window, rect, cursor_style);
    response.hovered = ImGui::IsItemHovered();
    response.clicked = ImGui::IsItemClicked();
    // The multi-line field of the toolkit shows no hint: paint it over the empty field.
    if (multiline && text.empty() && !hint.empty()) {
      const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_TextDisabled];
      ImGui::GetWindowDrawList()->AddText(ImVec2(rect.min.x + options.margin.left, rect.min.y + pad_y),
                                          ImGui::ColorConvertFloat4ToU32(colour), hint.c_str());
    }
    ImGui::PopStyleColor(colours);
    ImGui::PopStyleVar(options.frame ? 1 : 2);
  }
  ImGui::SetWindowFontScale(old_scale);
  if (font.font) ImGui::PopFont();
  // Escape ends editing with the text as it stands.
  if (escape && ImGui::GetActiveID() == id) ImGui::ClearActiveID();

  response.id = id;
  response.rect = rect;
  response.has_focus = ImGui::GetActiveID() == id;
  response.lost_focus = context.lost_focus(id);
  return response;
}

}  // namespace

SoftWrap soft_wrap(const FontSet& fonts, std::string_view text, FontFamily family, float size, float width) {
  SoftWrap wrap{std::string(text), {}};
  for (std::size_t row : wrap_points(fonts, text, family, size, width)) {
    // Only a row that starts after a blank can wrap in place; a word wider than the row stays whole.
    if (row == 0 || text[row - 1] != ' ') continue;
    wrap.display[row - 1] = '\n';
    wrap.soft.push_back(row - 1);
  }
  return wrap;
}

ImGuiID text_edit_id(std::string_view id_source) {
  return ImHashStr("##text", 0, ImHashStr(id_source.data(), id_source.size()));
}

Response text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options) {
  return text_edit(ui, text, options, false);
}

Response text_edit_multiline(Ui& ui, std::string& text, const TextEditOptions& options) {
  return text_edit(ui, text, options, true);
}

}  // namespace velkor

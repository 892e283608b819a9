// Text fields over the toolkit's text editing. The toolkit's own key handling is adjusted for the
// one widget: Escape would revert the text, and a multi-line field would insert a line on Enter,
// so while the field edits both keys are hidden from it and handled here.
#include "text_edit.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

int resize_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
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
  int lines = 1;
  if (multiline) lines = std::max(options.rows, 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
  const float width = options.desired_width > 0 ? options.desired_width : available_width(ui);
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
    response.changed = ImGui::InputTextEx("##text", multiline ? nullptr : hint.c_str(), text.data(),
                                          static_cast<int>(text.capacity()) + 1, ImVec2(width, height), flags,
                                          &resize_string, &text);
    ImGui::PopID();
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

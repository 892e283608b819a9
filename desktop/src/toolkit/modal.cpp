// A modal is a toolkit window over the whole screen, brought to the front each frame: it paints
// the backdrop and the card and lays the content out in the card. The card's size is what the
// content took in the last frame, kept in the layout memory; a change asks for one more frame.
#include "modal.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "toolkit_memory.h"
#include "widgets.h"
#include "window_context.h"

namespace velkor {

namespace {

bool topmost(const ToolkitMemory& memory, ImGuiID id) {
  const std::vector<ImGuiID>& last = memory.modals_last_frame;
  // A modal that was not there in the last frame has just opened above the others.
  const auto found = std::find(last.begin(), last.end(), id);
  return found == last.end() || found + 1 == last.end();
}

}  // namespace

ModalResponse modal(WindowContext& context, std::string_view id, const ModalOptions& options,
                    const std::function<void(Ui&)>& content) {
  ToolkitMemory& memory = toolkit_memory(context);
  const std::string name = "##velkor-modal-" + std::string(id);
  const ImGuiID modal_id = ImHashStr(name.c_str());
  memory.modals_this_frame.push_back(modal_id);
  const Rect screen = context.screen_rect();

  const Margin& margin = options.frame.inner;
  const ImVec2 known = memory.modal_sizes.count(modal_id) ? memory.modal_sizes[modal_id] : ImVec2(0, 0);
  const float content_width = options.content_width.value_or(
      known.x > 0 ? known.x : std::max(0.0f, screen.width() * 0.8f - margin.left - margin.right));
  const ImVec2 card_size(content_width + margin.left + margin.right, known.y + margin.top + margin.bottom);
  const ImVec2 corner(std::round(screen.min.x + (screen.width() - card_size.x) / 2),
                      std::round(screen.min.y + (screen.height() - card_size.y) / 2));
  // A card wider or taller than the window keeps its size and starts at the window's edge.
  const Rect card{{std::max(corner.x, screen.min.x), std::max(corner.y, screen.min.y)}, {0, 0}};
  Rect card_rect{card.min, {card.min.x + card_size.x, card.min.y + card_size.y}};

  ModalResponse response;
  ImGui::SetNextWindowPos(screen.min);
  ImGui::SetNextWindowSize(ImVec2(std::max(screen.width(), 1.0f), std::max(screen.height(), 1.0f)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin(name.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar(3);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::BringWindowToDisplayFront(window);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(screen.min, screen.max, to_u32(options.backdrop));
  ImDrawListSplitter splitter;
  splitter.Split(painter, 2);
  splitter.SetCurrentChannel(painter, 1);
  const Rect inner = shrink(card_rect, margin);
  Ui ui = make_ui(context, Rect{inner.min, {inner.min.x + content_width, std::max(inner.max.y, inner.min.y)}},
                  Layout::top_down(), modal_id);
  ui.clip = screen;
  if (options.content_width) set_width(ui, *options.content_width);
  content(ui);
  const ImVec2 used = ui.any_item ? ImVec2(ui.used.max.x - inner.min.x, ui.used.max.y - inner.min.y) : ImVec2(0, 0);
  const ImVec2 measured(options.content_width.value_or(used.x), used.y);
  if (measured.x != known.x || measured.y != known.y) {
    memory.modal_sizes[modal_id] = measured;
    context.request_repaint();
  }
  card_rect.max = ImVec2(card_rect.min.x + measured.x + margin.left + margin.right,
                         card_rect.min.y + measured.y + margin.top + margin.bottom);
  splitter.SetCurrentChannel(painter, 0);
  // A card floats over the window, so it casts the theme's window shadow unless it names its own.
  FrameStyle card_frame = options.frame;
  if (card_frame.shadow.color.a == 0) card_frame.shadow = theme_visuals_of(context.dark_mode()).window_shadow;
  paint_frame(painter, card_rect, card_frame);
  splitter.Merge(painter);

  // Clicks on the backdrop: pressed and released outside the card while this window is the one
  // under the pointer, however long the button was held in between.
  const ImGuiIO& io = ImGui::GetIO();
  const bool on_this = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  const bool on_backdrop = on_this && !card_rect.contains(io.MousePos) && screen.contains(io.MousePos);
  if (io.MouseClicked[0]) {
    if (on_backdrop)
      memory.backdrop_presses.insert(modal_id);
    else
      memory.backdrop_presses.erase(modal_id);
  }
  if (io.MouseReleased[0] && memory.backdrop_presses.erase(modal_id) > 0 && on_backdrop) response.close_requested = true;
  ImGui::End();

  if (topmost(memory, modal_id) && !any_popup_open() && context.consume_key(no_modifiers, Key::Escape))
    response.close_requested = true;
  response.rect = card_rect;
  return response;
}

}  // namespace velkor

// The defaults of the application interface that need the toolkit.
#include "window_app.h"

#include "window_context.h"

namespace velkor {

ImVec4 WindowApp::clear_color(const WindowContext& context) const {
  const StyleRecord& style = context.style_record(context.dark_mode());
  return style.imgui.Colors[ImGuiCol_WindowBg];
}

}  // namespace velkor

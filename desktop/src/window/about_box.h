// The About box's contents: the program's name and version, the built-in topic index summed up,
// the promise that everything is computed locally, the keys, the renderer and where crash
// reports and the log go, the fonts' licences and a Close button. The frame update presents it
// in its modal card and closes it through the `close` action.
#pragma once

#include <string>
#include <vector>

#include "model_data.h"
#include "palette.h"
#include "renderer_kind.h"
#include "ui.h"

namespace velkor {

// "{N} capabilities in {T} topics (model version {v})." for one index row, else
// "{M} models, {N} capabilities.".
std::string about_index_summary(const std::vector<IndexModel>& index);
// "Drawn with OpenGL (glow)." from the renderer running and the renderer the window was given.
std::string about_renderer_line(RendererKind running, RendererKind given);

bool show_about_frame(Ui& ui, const Palette& palette, RendererKind renderer);
bool show_about(Ui& ui, const Palette& palette, RendererKind renderer);
bool about_close_button(Ui& ui, const Palette& palette);

}  // namespace velkor

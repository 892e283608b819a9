// The window's fourteen colours for the theme in use, built afresh every frame and handed to
// every panel, so that a theme switch shows in the very next frame.
#pragma once

#include "theme.h"

namespace velkor {

struct Palette {
  bool dark = false;
  Color32 background, panel, card, control, inset, border, text, text_muted, text_faint, accent, accent_soft, success,
      error, error_soft;
};

Palette make_palette(bool dark);

}  // namespace velkor

// The GUI toolkit of this platform as the launcher calls it: which renderers start here.
#pragma once

#include <optional>
#include <string>

#include "window_app.h"

namespace velkor {

class PlatformToolkit : public WindowToolkit {
 public:
  std::optional<std::string> run(const std::string& app_name, const WindowSettings& settings,
                                 AppCreator create) override;
  bool has_renderer(RendererKind kind) const override;
};

}  // namespace velkor

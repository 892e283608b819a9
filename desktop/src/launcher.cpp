// The window launcher.
#include "launcher.h"

namespace velkor {

std::optional<std::string> run_window(const LaunchOptions&) { return "the window is not built yet"; }

}  // namespace velkor

// The window launcher: opens the program's window with the first renderer that starts.
#pragma once

#include <optional>
#include <string>

#include "launch.h"

namespace velkor {

// Returns once the window has been shown and closed (no error), or the last attempt's error
// when no renderer could open it.
std::optional<std::string> run_window(const LaunchOptions& options);

}  // namespace velkor

// What the panels of one frame's capability page collect for the page to act on at its end: the
// actions their widgets queued, and whether an input was edited (which starts the compute delay).
#pragma once

#include <vector>

#include "action.h"

namespace velkor {

struct PageEvents {
  std::vector<Action> actions;
  bool inputs_edited = false;
};

}  // namespace velkor

// A windowless test's application: each frame runs the step the test sets, nothing else.
#pragma once

#include <functional>

#include "window_app.h"
#include "window_context.h"

namespace velkor::testing {

class StepApp : public WindowApp {
 public:
  std::function<void(WindowContext&)> step;
  void update(WindowContext& context, WindowFrame&) override {
    if (step) step(context);
  }
};

}  // namespace velkor::testing

// For the targets that run the engine on the thermofluids model: the model is built before the
// first timed input, so that its one-time cost is not taken for a slow input.
#pragma once

#include "subject_model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)tq::subject_model();
  return 0;
}

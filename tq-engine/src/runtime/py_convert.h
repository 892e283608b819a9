// Coerced inputs of the native procedures as runtime values.
#pragma once

#include "coerced_input.h"
#include "py.h"

namespace tq {

// Every container in a new box: nothing is shared with the input.
PyValue input_to_py(const CoercedInput& input);

}  // namespace tq

// The top of the program: the window, the self-test and the course builder assembled into the
// parts the start-up layer runs. Nothing below this library includes it.
#pragma once

#include "entry.h"

namespace velkor {

ProgramParts program_parts();

}  // namespace velkor

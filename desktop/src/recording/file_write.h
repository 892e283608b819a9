// The program's one whole-file writer, under the name the recording and course code call it by;
// it lives in the engine's base library, which every part of the program links.
#pragma once

#include "whole_file.h"

namespace velkor {

using tq::write_whole_file;

}  // namespace velkor

// The knowledge pack built into the program.
#pragma once

#include <string_view>

#include "pack.h"

namespace tq {

// The pack document as the build embedded it.
std::string_view pack_document();

// Reads the built-in document. The caller keeps the result for the life of the process.
PackResult load_pack();

}  // namespace tq

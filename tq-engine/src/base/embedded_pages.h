// Bytes built into the program file. Reading them maps their pages into memory, where they stay
// after the last read; releasing them lets the pages go until the bytes are read again, when they
// come back from the file unchanged.
#pragma once

#include <string_view>

namespace tq {

// Lets go of the whole pages inside `bytes` (the pages at either end may hold other data and are
// kept). The bytes stay valid and readable.
void release_embedded_pages(std::string_view bytes);

}  // namespace tq

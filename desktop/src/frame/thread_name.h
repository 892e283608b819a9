// The name of the calling thread, as crash reports show it.
#pragma once

#include <string>

namespace velkor {

void set_thread_name(std::string name);
// The name given to this thread; "main" for the unnamed main thread, else "unnamed".
std::string thread_name();

}  // namespace velkor

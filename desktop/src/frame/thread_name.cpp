// Thread names live in a thread_local: a panic report reads the failing thread's own.
#include "thread_name.h"

#include <unistd.h>

namespace velkor {

namespace {
thread_local std::string t_name;
}

void set_thread_name(std::string name) { t_name = std::move(name); }

std::string thread_name() {
  if (!t_name.empty()) return t_name;
  return ::gettid() == ::getpid() ? "main" : "unnamed";
}

}  // namespace velkor

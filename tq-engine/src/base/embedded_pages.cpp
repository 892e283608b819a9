// Releasing the pages of bytes built into the program file.
#include "embedded_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tq {

void release_embedded_pages(std::string_view bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes.size()) / page * page;
  // The pages are a private, unchanged mapping of the file: dropped, they read from it again.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace tq

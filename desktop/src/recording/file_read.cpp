// Reads through the system calls themselves, so that the error text is the one of the call that
// failed rather than whatever a stream library left behind.
#include "file_read.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "whole_file.h"

namespace velkor {

std::string too_long_reason(std::size_t limit) {
  constexpr std::size_t kMiB = 1024 * 1024;
  if (limit >= kMiB && limit % kMiB == 0) return "the file is longer than " + std::to_string(limit / kMiB) + " MiB";
  return "the file is longer than " + std::to_string(limit) + " bytes";
}

std::variant<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path, std::size_t limit) {
  if (tq::has_nul(path.native())) return ReadFailure{std::string(tq::kNulInFileName)};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadFailure{std::system_category().message(errno)};
  std::string bytes;
  // Sized once to a regular file, so a long one is never held twice while its text grows; one
  // past the limit is refused as it is read.
  if (struct stat status {}; ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                             static_cast<std::uintmax_t>(status.st_size) <= limit)
    bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (static_cast<std::size_t>(n) > limit - bytes.size()) {
        ::close(fd);
        return ReadFailure{too_long_reason(limit)};
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    const int error = errno;
    ::close(fd);
    return ReadFailure{std::system_category().message(error)};
  }
  ::close(fd);
  return bytes;
}

}  // namespace velkor

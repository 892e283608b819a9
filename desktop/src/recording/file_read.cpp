// Reads through the system calls themselves, so that the error text is the one of the call that
// failed rather than whatever a stream library left behind.
#include "file_read.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "whole_file.h"

namespace velkor {

std::variant<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path) {
  if (tq::has_nul(path.native())) return ReadFailure{std::string(tq::kNulInFileName)};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadFailure{std::system_category().message(errno)};
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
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

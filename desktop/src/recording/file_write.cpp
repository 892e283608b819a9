// Writes through the system calls themselves, so that a full disk or a closed folder is reported
// with the text of the call that failed; a failed close counts, since it can be the first word of
// a lost write.
#include "file_write.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velkor {

std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::system_category().message(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return std::system_category().message(error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return std::system_category().message(errno);
  return std::nullopt;
}

}  // namespace velkor

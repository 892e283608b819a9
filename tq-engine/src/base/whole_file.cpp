// The one whole-file writer of the program. The core works on prepared names with system calls
// that are safe inside a signal handler, so the crash handler shares it; the ordinary form only
// builds the names and turns the error number into text.
#include "whole_file.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {

namespace {

// A name this long still leaves room for the temporary's dot and suffix within the system's
// limit of 255 bytes for one name.
constexpr std::size_t kNameRoom = 200;

int write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// 0 when path now holds the bytes; the error number otherwise, with the temporary removed.
int replace_whole_file(const char* temporary, const char* path, const char* bytes, std::size_t size) {
  // O_NOFOLLOW: a link planted under the temporary's name is not written through.
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // A file that is replaced keeps its permissions.
  struct stat existing {};
  if (::lstat(path, &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
  int error = write_all(fd, bytes, size);
  // A failed close can be the first word of a lost write (a full disk on a network folder).
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary, path) != 0) error = errno;
  if (error != 0) ::unlink(temporary);
  return error;
}

// The pid keeps two processes apart, the serial two threads of one process.
std::filesystem::path temporary_for(const std::filesystem::path& path) {
  static std::atomic<unsigned> serial{0};
  std::filesystem::path temporary = whole_file_temporary(path);
  temporary += "-" + std::to_string(serial.fetch_add(1));
  return temporary;
}

}  // namespace

bool has_nul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

std::filesystem::path whole_file_temporary(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (name.size() > kNameRoom) name.resize(kNameRoom);
  return path.parent_path() / ("." + name + ".tmp-" + std::to_string(::getpid()));
}

std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  if (has_nul(path.native())) return std::string(kNulInFileName);
  if (path.empty()) return std::system_category().message(ENOENT);
  const std::filesystem::path temporary = temporary_for(path);
  const int error = replace_whole_file(temporary.c_str(), path.c_str(), bytes.data(), bytes.size());
  if (error != 0) return std::system_category().message(error);
  return std::nullopt;
}

bool write_whole_file_prepared(const char* temporary, const char* path, const char* bytes, std::size_t size) {
  if (temporary == nullptr || path == nullptr || temporary[0] == '\0' || path[0] == '\0') return false;
  return replace_whole_file(temporary, path, bytes, size) == 0;
}

}  // namespace tq

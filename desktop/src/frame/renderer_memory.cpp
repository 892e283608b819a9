// Reading and writing the renderer memory. The parser and the marker allocate nothing, because
// the fault handler rewrites the file from a signal handler. The file is never opened through a
// symbolic link (a planted link would have us overwrite what it points to), and it is replaced
// whole, so a process killed while writing it leaves the old list.
#include "renderer_memory.h"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_folder.h"
#include "log.h"
#include "text.h"
#include "whole_file.h"

namespace velkor {

namespace {

constexpr std::string_view kAvoidKey = "avoid=";

// Reads up to capacity bytes; a longer file is cut after its last whole line that fits.
std::size_t read_file_bytes(const char* path, char* out, std::size_t capacity, bool& ok) {
  ok = false;
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t size = 0;
  bool more = false;
  for (;;) {
    if (size == capacity) {
      char probe;
      more = ::read(fd, &probe, 1) > 0;
      break;
    }
    const ssize_t n = ::read(fd, out + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 0;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (more) {
    while (size > 0 && out[size - 1] != '\n') --size;
  }
  ok = true;
  return size;
}

bool is_link(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// The whole file, read without following a final link; nothing on any failure.
std::optional<std::string> read_own_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) log_refused_link(path);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::filesystem::path renderer_memory_path() { return data_file("renderer.txt"); }

std::size_t parse_renderer_memory(std::string_view text, RendererKind* out, std::size_t capacity) {
  if (!tq::text::is_valid_utf8(text)) return 0;
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with(kAvoidKey)) continue;
    std::string_view words = line.substr(kAvoidKey.size());
    for (;;) {
      const std::size_t comma = words.find(',');
      const RendererKind kind = parse_renderer_name(words.substr(0, comma));
      if (kind != RendererKind::None && count < capacity) out[count++] = kind;
      if (comma == std::string_view::npos) break;
      words.remove_prefix(comma + 1);
    }
  }
  return count;
}

std::size_t format_renderer_memory(const RendererKind* kinds, std::size_t count, char* out, std::size_t capacity) {
  std::size_t at = 0;
  const auto put = [&](std::string_view s) {
    if (at + s.size() > capacity) return false;
    for (char c : s) out[at++] = c;
    return true;
  };
  if (!put(kAvoidKey)) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && !put(",")) return 0;
    if (!put(renderer_short_name(kinds[i]))) return 0;
  }
  if (!put("\n")) return 0;
  return at;
}

std::vector<RendererKind> read_renderer_memory_at(const std::filesystem::path& path) {
  if (path.empty()) return {};
  const std::optional<std::string> text = read_own_file(path);
  if (!text) return {};
  // Every kind needs at least one byte of its own, so this bounds the count.
  std::vector<RendererKind> kinds(text->size() + 1);
  kinds.resize(parse_renderer_memory(*text, kinds.data(), kinds.size()));
  return kinds;
}

std::vector<RendererKind> read_renderer_memory() { return read_renderer_memory_at(renderer_memory_path()); }

void write_renderer_memory_at(const std::filesystem::path& path, const std::vector<RendererKind>& kinds) {
  if (path.empty()) return;
  if (is_link(path.c_str())) {
    log_refused_link(path);
    return;
  }
  std::string text(kAvoidKey.size() + kinds.size() * 8 + 1, '\0');
  text.resize(format_renderer_memory(kinds.data(), kinds.size(), text.data(), text.size()));
  (void)tq::write_whole_file(path, text);
}

void write_renderer_memory(const std::vector<RendererKind>& kinds) {
  write_renderer_memory_at(renderer_memory_path(), kinds);
}

void mark_renderer_avoided(const char* path, const char* temporary, RendererKind kind) {
  if (path == nullptr || path[0] == '\0' || kind == RendererKind::None || is_link(path)) return;
  // Only used by the dying process's one reporting thread, so static buffers are safe.
  static char text[64 * 1024];
  static RendererKind kinds[8 * 1024 + 1];
  static char written[sizeof kinds / sizeof kinds[0] * 8 + 8];
  bool ok = false;
  const std::size_t size = read_file_bytes(path, text, sizeof text, ok);
  std::size_t count = ok ? parse_renderer_memory({text, size}, kinds, sizeof kinds / sizeof kinds[0] - 1) : 0;
  bool listed = false;
  for (std::size_t i = 0; i < count; ++i) listed = listed || kinds[i] == kind;
  if (!listed) kinds[count++] = kind;
  const std::size_t n = format_renderer_memory(kinds, count, written, sizeof written);
  if (n > 0) tq::write_whole_file_prepared(temporary, path, written, n);
}

}  // namespace velkor

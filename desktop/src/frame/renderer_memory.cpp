// Reading and writing the renderer memory. The parser and the marker allocate nothing, because
// the fault handler rewrites the file from a signal handler.
#include "renderer_memory.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "data_folder.h"
#include "text.h"

namespace velkor {

namespace {

constexpr std::string_view kAvoidKey = "avoid=";

// Reads up to capacity bytes; a longer file is cut after its last whole line that fits.
std::size_t read_file_bytes(const char* path, char* out, std::size_t capacity, bool& ok) {
  ok = false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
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

bool write_file_bytes(const char* path, const char* bytes, std::size_t size) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  return size == 0;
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
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return {};
  const std::string text = content.str();
  // Every kind needs at least one byte of its own, so this bounds the count.
  std::vector<RendererKind> kinds(text.size() + 1);
  kinds.resize(parse_renderer_memory(text, kinds.data(), kinds.size()));
  return kinds;
}

std::vector<RendererKind> read_renderer_memory() { return read_renderer_memory_at(renderer_memory_path()); }

void write_renderer_memory_at(const std::filesystem::path& path, const std::vector<RendererKind>& kinds) {
  if (path.empty()) return;
  std::string text(kAvoidKey.size() + kinds.size() * 8 + 1, '\0');
  text.resize(format_renderer_memory(kinds.data(), kinds.size(), text.data(), text.size()));
  write_file_bytes(path.c_str(), text.data(), text.size());
}

void write_renderer_memory(const std::vector<RendererKind>& kinds) {
  write_renderer_memory_at(renderer_memory_path(), kinds);
}

void mark_renderer_avoided(const char* path, RendererKind kind) {
  if (path == nullptr || path[0] == '\0' || kind == RendererKind::None) return;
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
  if (n > 0) write_file_bytes(path, written, n);
}

}  // namespace velkor

// The renderer memory: "renderer.txt" in the data folder, one "avoid=" line naming the renderers
// that were in use when the process died of a native fault.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "launch.h"

namespace velkor {

std::filesystem::path renderer_memory_path();

// The kinds of every "avoid=" line in file order, repeats kept. Writes at most capacity kinds
// and returns how many; allocates nothing.
std::size_t parse_renderer_memory(std::string_view text, RendererKind* out, std::size_t capacity);
// "avoid=" and the short names joined by ",", then a line feed. Returns the length, or 0 when
// out is too small; allocates nothing.
std::size_t format_renderer_memory(const RendererKind* kinds, std::size_t count, char* out, std::size_t capacity);

// Missing, unreadable or non-UTF-8 files avoid nothing; so does a file that is a symbolic link,
// which is left alone and logged once.
std::vector<RendererKind> read_renderer_memory_at(const std::filesystem::path& path);
std::vector<RendererKind> read_renderer_memory();
// Replaces the file whole; failures are ignored, and a file that is a symbolic link is left alone.
void write_renderer_memory_at(const std::filesystem::path& path, const std::vector<RendererKind>& kinds);
void write_renderer_memory(const std::vector<RendererKind>& kinds);

// Adds kind to the file's list unless it is there and replaces the file through the prepared
// temporary name. Async-signal-safe: the fault handler calls it while the process dies.
void mark_renderer_avoided(const char* path, const char* temporary, RendererKind kind);

}  // namespace velkor

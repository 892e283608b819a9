// Named textures made from RGBA images, behind an interface that each renderer implements.
// A texture lives as long as a handle to it; dropping the last handle, or loading another image
// under the same name, releases it, always on the GUI thread and only after the frame that may
// still draw it has been rendered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>

namespace velkor {

// Straight (not premultiplied) alpha, rows top to bottom, 4 bytes a pixel.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// What a renderer provides. Called on the GUI thread only.
class TextureBackend {
 public:
  virtual ~TextureBackend() = default;
  // A texture with linear filtering for magnification and minification, clamped at the edges;
  // nullptr when the renderer cannot hold the image (too large, out of memory).
  virtual ImTextureID create(const RgbaImage& image) = 0;
  virtual void destroy(ImTextureID id) = 0;
};

// For windowless runs and tests: hands out distinct ids and counts what is alive.
class NullTextureBackend : public TextureBackend {
 public:
  ImTextureID create(const RgbaImage& image) override;
  void destroy(ImTextureID id) override;
  std::size_t live() const { return live_; }
  std::size_t created() const { return created_; }

 private:
  std::uintptr_t next_ = 1;
  std::size_t live_ = 0;
  std::size_t created_ = 0;
};

namespace detail {
struct TextureShared;
struct TextureEntry;
}  // namespace detail

// A shared reference to one named texture. Cheap to copy; may be dropped on any thread.
class TextureHandle {
 public:
  TextureHandle() = default;
  explicit TextureHandle(std::shared_ptr<detail::TextureEntry> entry) : entry_(std::move(entry)) {}

  // nullptr when empty or when the renderer could not make the texture.
  ImTextureID id() const;
  // Size of the image in pixels.
  ImVec2 size() const;
  const std::string& name() const;
  bool valid() const { return id() != nullptr; }
  explicit operator bool() const { return valid(); }

 private:
  std::shared_ptr<detail::TextureEntry> entry_;
};

class TextureStore {
 public:
  explicit TextureStore(TextureBackend& backend);
  ~TextureStore();  // releases every texture, also those still referenced by handles
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Makes a texture from the image. When a texture of that name is alive, its handles now show
  // the new image and the old texture is released after this frame.
  TextureHandle load(const std::string& name, const RgbaImage& image);
  // The live texture of that name, or an empty handle.
  TextureHandle find(const std::string& name) const;
  // Releases the textures dropped or replaced since the last call. The run loop calls it after
  // each frame is rendered.
  void release_pending();
  // Textures alive (loaded, not yet released).
  std::size_t live_count() const;
  // Images loaded so far. A renderer may hand a released texture's id to a new one, so the same
  // draw commands can show other pixels after a load.
  std::uint64_t loads() const { return loads_; }

 private:
  TextureBackend& backend_;
  std::shared_ptr<detail::TextureShared> shared_;
  std::map<std::string, std::weak_ptr<detail::TextureEntry>> by_name_;
  std::uint64_t loads_ = 0;
};

}  // namespace velkor

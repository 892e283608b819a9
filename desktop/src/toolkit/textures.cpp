// Named textures: handles share an entry; an entry's texture goes to the release list when the
// last handle drops or the name gets a new image, and the GUI thread releases the list after
// rendering, so no texture disappears from under a frame that draws it.
#include "textures.h"

namespace velkor {

namespace detail {

struct TextureShared {
  std::mutex mutex;
  std::vector<ImTextureID> to_release;
  std::size_t live = 0;  // entries holding a texture
  bool open = true;      // false once the store is gone: nothing is released through it any more

  void release_later(ImTextureID id) {
    if (!id) return;
    std::lock_guard lock(mutex);
    if (open) to_release.push_back(id);
  }
};

struct TextureEntry {
  std::weak_ptr<TextureShared> shared;
  std::string name;
  ImTextureID id = nullptr;
  ImVec2 size{0, 0};

  ~TextureEntry() {
    if (!id) return;
    if (auto s = shared.lock()) {
      std::lock_guard lock(s->mutex);
      if (s->open) s->to_release.push_back(id);
      if (s->live > 0) --s->live;
    }
  }
};

}  // namespace detail

ImTextureID NullTextureBackend::create(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0) return nullptr;
  ++live_;
  ++created_;
  return reinterpret_cast<ImTextureID>(next_++);
}

void NullTextureBackend::destroy(ImTextureID id) {
  if (id && live_ > 0) --live_;
}

ImTextureID TextureHandle::id() const { return entry_ ? entry_->id : nullptr; }

ImVec2 TextureHandle::size() const { return entry_ ? entry_->size : ImVec2(0, 0); }

const std::string& TextureHandle::name() const {
  static const std::string none;
  return entry_ ? entry_->name : none;
}

TextureStore::TextureStore(TextureBackend& backend)
    : backend_(backend), shared_(std::make_shared<detail::TextureShared>()) {}

TextureStore::~TextureStore() {
  release_pending();
  std::lock_guard lock(shared_->mutex);
  shared_->open = false;
  // Handles that outlive the store keep their entries but no texture.
  for (auto& [name, weak] : by_name_) {
    if (auto entry = weak.lock()) {
      backend_.destroy(entry->id);
      entry->id = nullptr;
    }
  }
}

TextureHandle TextureStore::load(const std::string& name, const RgbaImage& image) {
  const bool well_formed = image.rgba.size() >= static_cast<std::size_t>(image.width) * image.height * 4;
  ++loads_;
  ImTextureID id = well_formed ? backend_.create(image) : nullptr;
  const ImVec2 size(static_cast<float>(image.width), static_cast<float>(image.height));
  if (auto found = by_name_.find(name); found != by_name_.end()) {
    if (auto entry = found->second.lock()) {
      shared_->release_later(entry->id);
      {
        std::lock_guard lock(shared_->mutex);
        if (!entry->id && id) ++shared_->live;
        if (entry->id && !id) --shared_->live;
      }
      entry->id = id;
      entry->size = size;
      return TextureHandle(entry);
    }
  }
  auto entry = std::make_shared<detail::TextureEntry>();
  entry->shared = shared_;
  entry->name = name;
  entry->id = id;
  entry->size = size;
  if (id) {
    std::lock_guard lock(shared_->mutex);
    ++shared_->live;
  }
  by_name_[name] = entry;
  return TextureHandle(entry);
}

TextureHandle TextureStore::find(const std::string& name) const {
  auto found = by_name_.find(name);
  if (found == by_name_.end()) return {};
  return TextureHandle(found->second.lock());
}

void TextureStore::release_pending() {
  std::vector<ImTextureID> ids;
  {
    std::lock_guard lock(shared_->mutex);
    ids.swap(shared_->to_release);
  }
  for (ImTextureID id : ids) backend_.destroy(id);
  std::erase_if(by_name_, [](const auto& item) { return item.second.expired(); });
}

std::size_t TextureStore::live_count() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->live;
}

}  // namespace velkor

// The Vulkan painter: instance, device and swapchain of our own, painted by Dear ImGui's Vulkan
// renderer. That renderer (1.86) binds only its font's descriptor set, so figure textures are
// descriptor sets of ours, allocated with a layout defined exactly as the renderer's, and bound
// by draw callbacks placed before every draw command that changes the texture. Frames are drawn
// one at a time (the loop draws only on demand), and screenshots are copied out of the swapchain
// image before it is shown, a band of rows at a time. A window larger than the device can draw into
// shows nothing new, but its pictures are still drawn, in tiles the device can hold.
#include "vulkan_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_impl_vulkan.h>

#include "glfw_window.h"

namespace velkor {

namespace {

// Nanoseconds an image is waited for before the frame is given up. Fences are waited on in
// slices of this length until the device is done or lost, never given up on a timer: what a
// pending submission still reads or writes (a staging buffer, a texture, the command buffer) must
// not be freed or reused, and a large picture may take the device longer than any fixed limit.
constexpr std::uint64_t kWaitLimit = 5'000'000'000;
constexpr std::uint32_t kTextureSets = 1024;          // figure textures alive at once
// A picture goes through host memory in blocks of at most this size: the whole window at once could
// exceed what the device may allocate (lavapipe's heap is 2 GiB; a window at 4x is 2 GiB alone).
constexpr VkDeviceSize kReadBackBytes = 64ull << 20;

std::string vk_failure(const std::string& what, VkResult result) {
  return what + " (Vulkan error " + std::to_string(static_cast<int>(result)) + ")";
}

// The renderer reports every result through this hook; the first failure is kept for the caller.
VkResult g_backend_failure = VK_SUCCESS;

void note_backend_result(VkResult result) {
  if (result < 0 && g_backend_failure == VK_SUCCESS) g_backend_failure = result;
}

// What the texture-binding draw callback binds with, set while a frame is recorded (GUI thread).
struct TextureBinding {
  VkCommandBuffer commands = VK_NULL_HANDLE;
  VkPipelineLayout layout = VK_NULL_HANDLE;
};
thread_local TextureBinding t_binding;

void bind_texture_set(const ImDrawList*, const ImDrawCmd* cmd) {
  auto set = static_cast<VkDescriptorSet>(cmd->UserCallbackData);
  vkCmdBindDescriptorSets(t_binding.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, t_binding.layout, 0, 1, &set, 0,
                          nullptr);
}

// Puts a binding of its texture's set before each draw command whose texture is not the one
// bound. Every texture is ours, the font's too: the renderer binds a set of its own at the start
// and at each reset of the render state, which no draw may use. A texture that is not alive
// (none, or already released) draws with the font rather than binding a set that no longer exists.
template <typename IsAlive>
void insert_texture_changes(ImDrawData* draw_data, ImTextureID font, const IsAlive& alive) {
  ImTextureID bound = nullptr;
  for (int n = 0; n < draw_data->CmdListsCount; ++n) {
    ImDrawList* list = draw_data->CmdLists[n];
    ImVector<ImDrawCmd> commands;
    commands.reserve(list->CmdBuffer.Size + 1);
    bound = nullptr;  // the renderer sets its state up again for each list
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
        bound = nullptr;
      } else if (!cmd.UserCallback) {
        const ImTextureID wanted = alive(cmd.TextureId) ? cmd.TextureId : font;
        if (wanted != bound && wanted != nullptr) {
          ImDrawCmd change = cmd;
          change.UserCallback = &bind_texture_set;
          change.UserCallbackData = wanted;
          change.ElemCount = 0;
          commands.push_back(change);
          bound = wanted;
        }
      }
      commands.push_back(cmd);
    }
    if (commands.Size != list->CmdBuffer.Size) list->CmdBuffer.swap(commands);
  }
}

struct GpuImage {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
};

struct GpuBuffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
};

// Lower is preferred: the window asks for a low-power adapter.
int power_rank(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 0;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return 3;
    default: return 4;
  }
}

bool has_swapchain_extension(VkPhysicalDevice gpu) {
  std::uint32_t count = 0;
  vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> extensions(count);
  vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, extensions.data());
  return std::any_of(extensions.begin(), extensions.end(), [](const VkExtensionProperties& e) {
    return std::strcmp(e.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
  });
}

void image_barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
                   VkAccessFlags src_access, VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                   VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier barrier{};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = src_access;
  barrier.dstAccessMask = dst_access;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

VkClearValue clear_value_of(ImVec4 clear) {
  VkClearValue value{};
  value.color = {{clear.x * clear.w, clear.y * clear.w, clear.z * clear.w, clear.w}};
  return value;
}

// A window-sized picture, or nothing when the memory for it cannot be had.
std::shared_ptr<Picture> blank_picture(std::uint32_t width, std::uint32_t height) {
  try {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(std::size_t{width} * height);
    return picture;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

// Points to pixels as the renderer computes them: the size of one tile in points whose product
// with the scale, truncated as the renderer truncates it, is exactly `pixels`.
float points_for_pixels(std::uint32_t pixels, float scale) {
  float points = static_cast<float>(pixels) / scale;
  while (static_cast<std::uint32_t>(points * scale) < pixels) points = std::nextafter(points, INFINITY);
  return points;
}

class VulkanPainter : public WindowPainter {
 public:
  explicit VulkanPainter(GLFWwindow* window) : window_(window) {}

  ~VulkanPainter() override {
    if (device_) vkDeviceWaitIdle(device_);
    for (auto& [set, image] : textures_) destroy_image(image);
    textures_.clear();
    if (backend_ready_) ImGui_ImplVulkan_Shutdown();
    destroy_swapchain_images();
    if (device_) {
      if (swapchain_) vkDestroySwapchainKHR(device_, swapchain_, nullptr);
      if (render_pass_) vkDestroyRenderPass(device_, render_pass_, nullptr);
      if (capture_pass_) vkDestroyRenderPass(device_, capture_pass_, nullptr);
      if (backend_pool_) vkDestroyDescriptorPool(device_, backend_pool_, nullptr);
      if (texture_pool_) vkDestroyDescriptorPool(device_, texture_pool_, nullptr);
      if (pipeline_layout_) vkDestroyPipelineLayout(device_, pipeline_layout_, nullptr);
      if (set_layout_) vkDestroyDescriptorSetLayout(device_, set_layout_, nullptr);
      if (sampler_) vkDestroySampler(device_, sampler_, nullptr);
      if (acquired_) vkDestroySemaphore(device_, acquired_, nullptr);
      if (frame_fence_) vkDestroyFence(device_, frame_fence_, nullptr);
      if (once_fence_) vkDestroyFence(device_, once_fence_, nullptr);
      if (command_pool_) vkDestroyCommandPool(device_, command_pool_, nullptr);
      vkDestroyDevice(device_, nullptr);
    }
    if (surface_) vkDestroySurfaceKHR(instance_, surface_, nullptr);
    if (instance_) vkDestroyInstance(instance_, nullptr);
  }

  std::optional<std::string> start() {
    if (!glfwVulkanSupported()) return "Vulkan is not available on this system (no Vulkan loader or driver)";
    if (auto error = make_instance()) return error;
    if (VkResult r = glfwCreateWindowSurface(instance_, window_, nullptr, &surface_); r != VK_SUCCESS)
      return vk_failure("the window has no Vulkan surface", r);
    if (auto error = choose_device()) return error;
    if (auto error = make_device()) return error;
    if (auto error = choose_surface_format()) return error;
    if (auto error = make_render_pass()) return error;
    if (auto error = make_commands()) return error;
    if (auto error = make_texture_objects()) return error;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    if (!make_swapchain({static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0))}) &&
        !swapchain_error_.empty())
      return swapchain_error_;
    return start_backend();
  }

  RendererKind kind() const override { return RendererKind::Vulkan; }

  // [1] Textures

  ImTextureID create(const RgbaImage& image) override {
    return upload(image.width, image.height, image.rgba.data(), 4, VK_FORMAT_R8G8B8A8_UNORM, {});
  }

  // A sampled image of `bytes_per_pixel` bytes a pixel in `format`, read through `components`.
  ImTextureID upload(std::uint32_t width, std::uint32_t height, const void* pixels, std::uint32_t bytes_per_pixel,
                     VkFormat format, VkComponentMapping components) {
    if (width == 0 || height == 0 || width > max_image_size_ || height > max_image_size_ || !pixels)
      return nullptr;
    const VkDeviceSize size = VkDeviceSize{width} * height * bytes_per_pixel;
    GpuBuffer staging = make_buffer(size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    if (!staging.buffer) return nullptr;
    void* mapped = nullptr;
    if (vkMapMemory(device_, staging.memory, 0, size, 0, &mapped) != VK_SUCCESS) {
      destroy_buffer(staging);
      return nullptr;
    }
    std::memcpy(mapped, pixels, size);
    vkUnmapMemory(device_, staging.memory);
    GpuImage texture = make_image(width, height, format, components);
    const bool uploaded = texture.view && submit_once([&](VkCommandBuffer commands) {
      image_barrier(commands, texture.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                    VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
      VkBufferImageCopy region{};
      region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
      region.imageExtent = {width, height, 1};
      vkCmdCopyBufferToImage(commands, staging.buffer, texture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
      image_barrier(commands, texture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                    VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    destroy_buffer(staging);
    VkDescriptorSet set = uploaded ? make_texture_set(texture.view) : VK_NULL_HANDLE;
    if (!set) {
      destroy_image(texture);
      return nullptr;
    }
    textures_[set] = texture;
    return static_cast<ImTextureID>(set);
  }

  void destroy(ImTextureID id) override {
    auto found = textures_.find(static_cast<VkDescriptorSet>(id));
    if (found == textures_.end()) return;
    // The last frame may still be sampling it.
    wait_until_done(frame_fence_);
    VkDescriptorSet set = found->first;
    vkFreeDescriptorSets(device_, texture_pool_, 1, &set);
    destroy_image(found->second);
    textures_.erase(found);
  }

  // [2] Frames

  // The atlas goes up in its one channel, read as white with that coverage as alpha (what the
  // renderer's own 32-bit upload would give, at a quarter of the memory), as a texture of ours: the
  // renderer of 1.86 could only convert the atlas to 32-bit pixels and never replace its texture.
  void fonts_changed() override {
    vkDeviceWaitIdle(device_);
    if (font_) destroy(font_);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    const VkComponentMapping white_with_alpha{VK_COMPONENT_SWIZZLE_ONE, VK_COMPONENT_SWIZZLE_ONE,
                                              VK_COMPONENT_SWIZZLE_ONE, VK_COMPONENT_SWIZZLE_R};
    font_ = upload(static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)),
                   pixels, 1, VK_FORMAT_R8_UNORM, white_with_alpha);
    fonts_uploaded_ = font_ != nullptr;
    atlas->SetTexID(font_);
    atlas->ClearTexData();
  }

  void new_frame() override {
    if (backend_ready_) ImGui_ImplVulkan_NewFrame();
  }

  void render(ImDrawData* draw_data, ImVec4 clear, ImVec2 framebuffer) override {
    drawn_.reset();
    undrawn_ = {};
    const VkExtent2D wanted{static_cast<std::uint32_t>(std::max(framebuffer.x, 0.0f)),
                            static_cast<std::uint32_t>(std::max(framebuffer.y, 0.0f))};
    // A minimised window has nothing to paint into.
    if (!backend_ready_ || !fonts_uploaded_ || wanted.width == 0 || wanted.height == 0) return;
    const bool resized = wanted.width != extent_.width || wanted.height != extent_.height;
    if ((stale_ || !swapchain_ || resized) && !make_swapchain(wanted)) {
      // The frame stays at hand until the next one, for a picture drawn in tiles.
      if (too_large_ && draw_data) {
        insert_texture_changes(draw_data, font_, [this](ImTextureID id) {
          return textures_.contains(static_cast<VkDescriptorSet>(id));
        });
        undrawn_ = {draw_data, clear, wanted};
      }
      return;
    }
    wait_until_done(frame_fence_);
    std::uint32_t index = 0;
    VkResult result = vkAcquireNextImageKHR(device_, swapchain_, kWaitLimit, acquired_, VK_NULL_HANDLE, &index);
    if (result == VK_ERROR_OUT_OF_DATE_KHR) {
      if (!make_swapchain(wanted)) return;
      result = vkAcquireNextImageKHR(device_, swapchain_, kWaitLimit, acquired_, VK_NULL_HANDLE, &index);
    }
    if (result == VK_SUBOPTIMAL_KHR) stale_ = true;
    else if (result != VK_SUCCESS) return;
    if (!record_and_submit(index, draw_data, clear)) {
      // The acquired image's semaphore stays signalled; a fresh one keeps the next acquire valid.
      vkDeviceWaitIdle(device_);
      vkDestroySemaphore(device_, acquired_, nullptr);
      acquired_ = VK_NULL_HANDLE;
      const VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, nullptr, 0};
      vkCreateSemaphore(device_, &info, nullptr, &acquired_);
      stale_ = true;
      return;
    }
    drawn_ = index;
  }

  std::shared_ptr<const Picture> read_picture(ImVec2) override {
    std::shared_ptr<Picture> picture;
    if (undrawn_.draw_data) picture = draw_picture_in_tiles();
    else if (drawn_) picture = read_shown_picture();
    if (!picture) return nullptr;
    if (blue_first_)  // BGRA in memory: swap the first and third bytes
      for (std::uint32_t& p : picture->rgba) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    make_opaque(*picture);
    return picture;
  }

  void present() override {
    if (!drawn_) return;
    const std::uint32_t index = *drawn_;
    drawn_.reset();
    VkPresentInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &rendered_[index];
    info.swapchainCount = 1;
    info.pSwapchains = &swapchain_;
    info.pImageIndices = &index;
    const VkResult result = vkQueuePresentKHR(queue_, &info);
    if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR) stale_ = true;
  }

 private:
  // [2b] Pictures

  // The swapchain image painted this frame, a band of rows at a time.
  std::shared_ptr<Picture> read_shown_picture() {
    const std::uint32_t width = extent_.width, height = extent_.height;
    auto picture = blank_picture(width, height);
    if (!picture) return nullptr;
    const std::uint32_t rows = static_cast<std::uint32_t>(
        std::clamp<VkDeviceSize>(kReadBackBytes / (VkDeviceSize{width} * 4), 1, height));
    GpuBuffer staging = make_buffer(VkDeviceSize{width} * rows * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    if (!staging.buffer) return nullptr;
    wait_until_done(frame_fence_);
    const VkImage image = images_[*drawn_];
    bool read = true;
    for (std::uint32_t top = 0; read && top < height; top += rows) {
      const VkRect2D band{{0, static_cast<std::int32_t>(top)}, {width, std::min(rows, height - top)}};
      read = read_block(image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, band, band.offset, staging, *picture,
                        [](VkCommandBuffer) {});
    }
    destroy_buffer(staging);
    return read ? picture : nullptr;
  }

  // The frame kept by render() drawn again into an image of our own, one tile at a time, each
  // within the device's limits; the draw data is aimed at each tile in turn and then restored.
  std::shared_ptr<Picture> draw_picture_in_tiles() {
    const VkExtent2D size = undrawn_.size;
    auto picture = blank_picture(size.width, size.height);
    if (!picture) return nullptr;
    const std::uint32_t tile_width = std::min(size.width, max_extent_.width);
    const std::uint32_t tile_height = static_cast<std::uint32_t>(std::clamp<VkDeviceSize>(
        kReadBackBytes / (VkDeviceSize{tile_width} * 4), 1, std::min(size.height, max_extent_.height)));
    GpuImage tile = make_image(tile_width, tile_height, format_.format, {},
                               VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
    VkFramebuffer framebuffer = tile.view ? make_framebuffer(capture_pass_, tile.view, {tile_width, tile_height})
                                          : VK_NULL_HANDLE;
    GpuBuffer staging = make_buffer(VkDeviceSize{tile_width} * tile_height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    bool read = framebuffer && staging.buffer;
    wait_until_done(frame_fence_);
    ImDrawData& data = *undrawn_.draw_data;
    const ImVec2 origin = data.DisplayPos, whole = data.DisplaySize, scale = data.FramebufferScale;
    for (std::uint32_t top = 0; read && top < size.height; top += tile_height) {
      for (std::uint32_t left = 0; read && left < size.width; left += tile_width) {
        const VkExtent2D part{std::min(tile_width, size.width - left), std::min(tile_height, size.height - top)};
        data.DisplayPos = ImVec2(origin.x + static_cast<float>(left) / scale.x,
                                 origin.y + static_cast<float>(top) / scale.y);
        data.DisplaySize = ImVec2(points_for_pixels(part.width, scale.x), points_for_pixels(part.height, scale.y));
        const VkOffset2D at{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)};
        read = read_block(tile.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, {{0, 0}, part}, at, staging, *picture,
                          [&](VkCommandBuffer commands) { record_frame(commands, capture_pass_, framebuffer, part,
                                                                       &data, undrawn_.clear); });
      }
    }
    data.DisplayPos = origin;
    data.DisplaySize = whole;
    destroy_buffer(staging);
    if (framebuffer) vkDestroyFramebuffer(device_, framebuffer, nullptr);
    destroy_image(tile);
    return read ? picture : nullptr;
  }

  // Records `before` (drawing into the image, when the image is ours), then copies the block `from`
  // of the image through `staging` into the picture at `to`. An image `held` for presenting is
  // given back in that layout.
  template <typename Before>
  bool read_block(VkImage image, VkImageLayout held, VkRect2D from, VkOffset2D to, const GpuBuffer& staging,
                  Picture& picture, Before before) {
    const bool shown = held == VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    const bool copied = submit_once([&](VkCommandBuffer commands) {
      before(commands);
      if (shown)
        image_barrier(commands, image, held, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                      VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                      VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
      VkBufferImageCopy region{};
      region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
      region.imageOffset = {from.offset.x, from.offset.y, 0};
      region.imageExtent = {from.extent.width, from.extent.height, 1};
      vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
      if (shown)
        image_barrier(commands, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, held, VK_ACCESS_TRANSFER_READ_BIT, 0,
                      VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
      VkBufferMemoryBarrier to_host{};
      to_host.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
      to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
      to_host.srcQueueFamilyIndex = to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      to_host.buffer = staging.buffer;
      to_host.size = VK_WHOLE_SIZE;
      vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1,
                           &to_host, 0, nullptr);
    });
    void* mapped = nullptr;
    const VkDeviceSize bytes = VkDeviceSize{from.extent.width} * from.extent.height * 4;
    if (!copied || vkMapMemory(device_, staging.memory, 0, bytes, 0, &mapped) != VK_SUCCESS) return false;
    const auto* rows = static_cast<const std::uint32_t*>(mapped);
    for (std::uint32_t row = 0; row < from.extent.height; ++row)
      std::memcpy(&picture.rgba[(std::size_t{static_cast<std::uint32_t>(to.y)} + row) * picture.width +
                                static_cast<std::uint32_t>(to.x)],
                  rows + std::size_t{row} * from.extent.width, std::size_t{from.extent.width} * 4);
    vkUnmapMemory(device_, staging.memory);
    return true;
  }

  // [3] Start

  std::optional<std::string> make_instance() {
    std::uint32_t count = 0;
    const char** extensions = glfwGetRequiredInstanceExtensions(&count);
    if (!extensions) return "Vulkan cannot show windows on this system";
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "velkor";
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = count;
    info.ppEnabledExtensionNames = extensions;
    if (VkResult r = vkCreateInstance(&info, nullptr, &instance_); r != VK_SUCCESS) {
      instance_ = VK_NULL_HANDLE;
      return vk_failure("Vulkan could not start", r);
    }
    return std::nullopt;
  }

  std::optional<std::string> choose_device() {
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance_, &count, nullptr);
    std::vector<VkPhysicalDevice> gpus(count);
    vkEnumeratePhysicalDevices(instance_, &count, gpus.data());
    int best_rank = 1 << 30;
    for (VkPhysicalDevice gpu : gpus) {
      VkPhysicalDeviceProperties properties;
      vkGetPhysicalDeviceProperties(gpu, &properties);
      const int rank = power_rank(properties.deviceType);
      if (rank >= best_rank || !has_swapchain_extension(gpu)) continue;
      std::uint32_t families = 0;
      vkGetPhysicalDeviceQueueFamilyProperties(gpu, &families, nullptr);
      std::vector<VkQueueFamilyProperties> family(families);
      vkGetPhysicalDeviceQueueFamilyProperties(gpu, &families, family.data());
      for (std::uint32_t i = 0; i < families; ++i) {
        VkBool32 presents = VK_FALSE;
        vkGetPhysicalDeviceSurfaceSupportKHR(gpu, i, surface_, &presents);
        if (!(family[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) || !presents) continue;
        gpu_ = gpu;
        queue_family_ = i;
        best_rank = rank;
        max_image_size_ = properties.limits.maxImageDimension2D;
        max_extent_ = {std::min({properties.limits.maxImageDimension2D, properties.limits.maxFramebufferWidth,
                                 properties.limits.maxViewportDimensions[0]}),
                       std::min({properties.limits.maxImageDimension2D, properties.limits.maxFramebufferHeight,
                                 properties.limits.maxViewportDimensions[1]})};
        break;
      }
    }
    if (!gpu_) return "no Vulkan device here can show the window";
    vkGetPhysicalDeviceMemoryProperties(gpu_, &memory_);
    return std::nullopt;
  }

  std::optional<std::string> make_device() {
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = queue_family_;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    const char* extension = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = &extension;
    if (VkResult r = vkCreateDevice(gpu_, &info, nullptr, &device_); r != VK_SUCCESS) {
      device_ = VK_NULL_HANDLE;
      return vk_failure("the Vulkan device could not be opened", r);
    }
    vkGetDeviceQueue(device_, queue_family_, 0, &queue_);
    return std::nullopt;
  }

  // Plain 8-bit colour, as the other renderers paint, and pixels that can be copied out.
  std::optional<std::string> choose_surface_format() {
    VkSurfaceCapabilitiesKHR caps;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(gpu_, surface_, &caps);
    if (!(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT))
      return "the Vulkan surface cannot be read back for screenshots";
    std::uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(gpu_, surface_, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(gpu_, surface_, &count, formats.data());
    for (VkFormat wanted : {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_SRGB,
                            VK_FORMAT_R8G8B8A8_SRGB})
      for (const VkSurfaceFormatKHR& format : formats)
        if (format.format == wanted && format.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
          format_ = format;
          blue_first_ = wanted == VK_FORMAT_B8G8R8A8_UNORM || wanted == VK_FORMAT_B8G8R8A8_SRGB;
          return std::nullopt;
        }
    return "the Vulkan surface offers no 8-bit colour format";
  }

  // The window's pass ends in the layout for showing; the pass that draws pictures in tiles ends in
  // the layout for copying out, after the drawing, and is compatible with the first, so the
  // renderer's pipeline serves both.
  std::optional<std::string> make_render_pass() {
    render_pass_ = make_pass(VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    capture_pass_ = make_pass(VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    if (render_pass_ && capture_pass_) return std::nullopt;
    return std::string("the Vulkan render pass could not be made");
  }

  VkRenderPass make_pass(VkImageLayout final_layout) const {
    VkAttachmentDescription colour{};
    colour.format = format_.format;
    colour.samples = VK_SAMPLE_COUNT_1_BIT;
    colour.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    colour.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    colour.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    colour.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    colour.finalLayout = final_layout;
    VkAttachmentReference reference{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &reference;
    // The image is written only once the acquire semaphore, waited on at this stage, has fired.
    VkSubpassDependency dependencies[2]{};
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    // A picture's copy reads what the pass wrote.
    dependencies[1].srcSubpass = 0;
    dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT;
    dependencies[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    const bool for_copy = final_layout == VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    VkRenderPassCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = 1;
    info.pAttachments = &colour;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = for_copy ? 2 : 1;
    info.pDependencies = dependencies;
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(device_, &info, nullptr, &pass) != VK_SUCCESS) return VK_NULL_HANDLE;
    return pass;
  }

  std::optional<std::string> make_commands() {
    VkCommandPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = queue_family_;
    if (VkResult r = vkCreateCommandPool(device_, &pool, nullptr, &command_pool_); r != VK_SUCCESS) {
      command_pool_ = VK_NULL_HANDLE;
      return vk_failure("Vulkan command buffers could not be made", r);
    }
    VkCommandBuffer buffers[2] = {};
    VkCommandBufferAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocate.commandPool = command_pool_;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 2;
    if (VkResult r = vkAllocateCommandBuffers(device_, &allocate, buffers); r != VK_SUCCESS)
      return vk_failure("Vulkan command buffers could not be made", r);
    frame_commands_ = buffers[0];
    once_commands_ = buffers[1];
    VkFenceCreateInfo signalled{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, VK_FENCE_CREATE_SIGNALED_BIT};
    VkFenceCreateInfo unsignalled{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    const VkSemaphoreCreateInfo semaphore{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, nullptr, 0};
    if (vkCreateFence(device_, &signalled, nullptr, &frame_fence_) != VK_SUCCESS ||
        vkCreateFence(device_, &unsignalled, nullptr, &once_fence_) != VK_SUCCESS ||
        vkCreateSemaphore(device_, &semaphore, nullptr, &acquired_) != VK_SUCCESS)
      return std::string("Vulkan synchronisation objects could not be made");
    return std::nullopt;
  }

  // The sampler and set layout are defined exactly as the renderer defines its own, so that our
  // sets may be bound to its pipeline.
  std::optional<std::string> make_texture_objects() {
    VkSamplerCreateInfo sampler{};
    sampler.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    sampler.magFilter = VK_FILTER_LINEAR;
    sampler.minFilter = VK_FILTER_LINEAR;
    sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    sampler.minLod = -1000;
    sampler.maxLod = 1000;
    sampler.maxAnisotropy = 1.0f;
    if (vkCreateSampler(device_, &sampler, nullptr, &sampler_) != VK_SUCCESS)
      return std::string("the Vulkan texture sampler could not be made");
    VkDescriptorSetLayoutBinding binding{};
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    binding.pImmutableSamplers = &sampler_;
    VkDescriptorSetLayoutCreateInfo layout{};
    layout.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    layout.bindingCount = 1;
    layout.pBindings = &binding;
    if (vkCreateDescriptorSetLayout(device_, &layout, nullptr, &set_layout_) != VK_SUCCESS)
      return std::string("the Vulkan texture layout could not be made");
    VkPushConstantRange constants{VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(float) * 4};
    VkPipelineLayoutCreateInfo pipeline{};
    pipeline.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pipeline.setLayoutCount = 1;
    pipeline.pSetLayouts = &set_layout_;
    pipeline.pushConstantRangeCount = 1;
    pipeline.pPushConstantRanges = &constants;
    if (vkCreatePipelineLayout(device_, &pipeline, nullptr, &pipeline_layout_) != VK_SUCCESS)
      return std::string("the Vulkan texture layout could not be made");
    // The renderer's own pool holds its font set only, so it can be reset when the fonts change.
    VkDescriptorPoolSize backend_size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    VkDescriptorPoolCreateInfo backend{};
    backend.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    backend.maxSets = 1;
    backend.poolSizeCount = 1;
    backend.pPoolSizes = &backend_size;
    VkDescriptorPoolSize texture_size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kTextureSets};
    VkDescriptorPoolCreateInfo textures{};
    textures.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    textures.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    textures.maxSets = kTextureSets;
    textures.poolSizeCount = 1;
    textures.pPoolSizes = &texture_size;
    if (vkCreateDescriptorPool(device_, &backend, nullptr, &backend_pool_) != VK_SUCCESS ||
        vkCreateDescriptorPool(device_, &textures, nullptr, &texture_pool_) != VK_SUCCESS)
      return std::string("the Vulkan descriptor pools could not be made");
    return std::nullopt;
  }

  std::optional<std::string> start_backend() {
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = instance_;
    info.PhysicalDevice = gpu_;
    info.Device = device_;
    info.QueueFamily = queue_family_;
    info.Queue = queue_;
    info.DescriptorPool = backend_pool_;
    info.Subpass = 0;
    info.MinImageCount = min_image_count_;
    info.ImageCount = std::max<std::uint32_t>(min_image_count_, static_cast<std::uint32_t>(images_.size()));
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = &note_backend_result;
    g_backend_failure = VK_SUCCESS;
    const bool started = ImGui_ImplVulkan_Init(&info, render_pass_);
    backend_ready_ = ImGui::GetIO().BackendRendererUserData != nullptr;
    if (started && g_backend_failure == VK_SUCCESS) return std::nullopt;
    return vk_failure("the Vulkan renderer could not be set up", g_backend_failure);
  }

  // [4] Swapchain

  void destroy_swapchain_images() {
    if (!device_) return;
    for (VkFramebuffer framebuffer : framebuffers_) vkDestroyFramebuffer(device_, framebuffer, nullptr);
    for (VkImageView view : views_) vkDestroyImageView(device_, view, nullptr);
    for (VkSemaphore semaphore : rendered_) vkDestroySemaphore(device_, semaphore, nullptr);
    framebuffers_.clear();
    views_.clear();
    rendered_.clear();
    images_.clear();
  }

  // Makes the swapchain for the window's size; false (with swapchain_error_ set on a real failure)
  // when there is nothing to show into, such as a minimised window.
  bool make_swapchain(VkExtent2D wanted) {
    swapchain_error_.clear();
    too_large_ = false;
    vkDeviceWaitIdle(device_);
    VkSurfaceCapabilitiesKHR caps;
    if (VkResult r = vkGetPhysicalDeviceSurfaceCapabilitiesKHR(gpu_, surface_, &caps); r != VK_SUCCESS) {
      swapchain_error_ = vk_failure("the Vulkan surface cannot be asked about", r);
      return false;
    }
    VkExtent2D extent = caps.currentExtent;
    if (extent.width == UINT32_MAX)
      extent = {std::clamp(wanted.width, caps.minImageExtent.width, caps.maxImageExtent.width),
                std::clamp(wanted.height, caps.minImageExtent.height, caps.maxImageExtent.height)};
    if (extent.width == 0 || extent.height == 0) return false;
    // Images beyond the device's limits are not valid to make or draw into; the window keeps the
    // swapchain it has, and its pictures are drawn in tiles.
    if (extent.width > max_extent_.width || extent.height > max_extent_.height) {
      too_large_ = true;
      return false;
    }
    min_image_count_ = std::max(2u, caps.minImageCount + 1);
    if (caps.maxImageCount > 0) min_image_count_ = std::min(min_image_count_, caps.maxImageCount);
    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = surface_;
    info.minImageCount = min_image_count_;
    info.imageFormat = format_.format;
    info.imageColorSpace = format_.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    for (VkCompositeAlphaFlagBitsKHR mode : {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
                                             VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
                                             VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR})
      if (caps.supportedCompositeAlpha & mode) {
        info.compositeAlpha = mode;
        break;
      }
    // Every device has FIFO; frames come only on demand, so waiting for the display costs nothing.
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    info.oldSwapchain = swapchain_;
    VkSwapchainKHR made = VK_NULL_HANDLE;
    const VkResult result = vkCreateSwapchainKHR(device_, &info, nullptr, &made);
    destroy_swapchain_images();
    if (swapchain_) vkDestroySwapchainKHR(device_, swapchain_, nullptr);
    swapchain_ = VK_NULL_HANDLE;
    extent_ = {0, 0};
    if (result != VK_SUCCESS) {
      swapchain_error_ = vk_failure("the Vulkan swapchain could not be made", result);
      return false;
    }
    swapchain_ = made;
    std::uint32_t count = 0;
    vkGetSwapchainImagesKHR(device_, swapchain_, &count, nullptr);
    images_.resize(count);
    vkGetSwapchainImagesKHR(device_, swapchain_, &count, images_.data());
    for (VkImage image : images_) {
      if (!add_swapchain_image(image, extent)) {
        swapchain_error_ = "the Vulkan swapchain images could not be used";
        destroy_swapchain_images();
        vkDestroySwapchainKHR(device_, swapchain_, nullptr);
        swapchain_ = VK_NULL_HANDLE;
        return false;
      }
    }
    extent_ = extent;
    stale_ = false;
    if (backend_ready_) ImGui_ImplVulkan_SetMinImageCount(min_image_count_);
    return true;
  }

  bool add_swapchain_image(VkImage image, VkExtent2D extent) {
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format_.format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkImageView made_view = VK_NULL_HANDLE;
    if (vkCreateImageView(device_, &view, nullptr, &made_view) != VK_SUCCESS) return false;
    views_.push_back(made_view);
    VkFramebuffer made_framebuffer = make_framebuffer(render_pass_, made_view, extent);
    if (!made_framebuffer) return false;
    framebuffers_.push_back(made_framebuffer);
    const VkSemaphoreCreateInfo semaphore{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, nullptr, 0};
    VkSemaphore made_semaphore = VK_NULL_HANDLE;
    if (vkCreateSemaphore(device_, &semaphore, nullptr, &made_semaphore) != VK_SUCCESS) return false;
    rendered_.push_back(made_semaphore);
    return true;
  }

  VkFramebuffer make_framebuffer(VkRenderPass pass, VkImageView view, VkExtent2D extent) const {
    VkFramebufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = pass;
    info.attachmentCount = 1;
    info.pAttachments = &view;
    info.width = extent.width;
    info.height = extent.height;
    info.layers = 1;
    VkFramebuffer made = VK_NULL_HANDLE;
    if (vkCreateFramebuffer(device_, &info, nullptr, &made) != VK_SUCCESS) return VK_NULL_HANDLE;
    return made;
  }

  // [5] Recording

  bool record_and_submit(std::uint32_t index, ImDrawData* draw_data, ImVec4 clear) {
    VkCommandBuffer commands = frame_commands_;
    vkResetCommandBuffer(commands, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS) return false;
    if (draw_data)
      insert_texture_changes(draw_data, font_, [this](ImTextureID id) {
        return textures_.contains(static_cast<VkDescriptorSet>(id));
      });
    record_frame(commands, render_pass_, framebuffers_[index], extent_, draw_data, clear);
    if (vkEndCommandBuffer(commands) != VK_SUCCESS) return false;
    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &acquired_;
    submit.pWaitDstStageMask = &wait_stage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &rendered_[index];
    vkResetFences(device_, 1, &frame_fence_);
    if (vkQueueSubmit(queue_, 1, &submit, frame_fence_) == VK_SUCCESS) return true;
    // Nothing will signal the fence: signal it with an empty submission so later waits end.
    vkQueueSubmit(queue_, 0, nullptr, frame_fence_);
    return false;
  }

  // One pass over the framebuffer: cleared, then the draw data (its textures already bound in).
  void record_frame(VkCommandBuffer commands, VkRenderPass render_pass, VkFramebuffer framebuffer, VkExtent2D extent,
                    ImDrawData* draw_data, ImVec4 clear) {
    const VkClearValue clear_value = clear_value_of(clear);
    VkRenderPassBeginInfo pass{};
    pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    pass.renderPass = render_pass;
    pass.framebuffer = framebuffer;
    pass.renderArea.extent = extent;
    pass.clearValueCount = 1;
    pass.pClearValues = &clear_value;
    vkCmdBeginRenderPass(commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
    if (draw_data) {
      t_binding = {commands, pipeline_layout_};
      ImGui_ImplVulkan_RenderDrawData(draw_data, commands);
      t_binding = {};
    }
    vkCmdEndRenderPass(commands);
  }

  // Records with `record` into the one-off command buffer, runs it and waits for it.
  template <typename Record>
  bool submit_once(Record record) {
    VkCommandBuffer commands = once_commands_;
    vkResetCommandBuffer(commands, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS) return false;
    record(commands);
    if (vkEndCommandBuffer(commands) != VK_SUCCESS) return false;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    vkResetFences(device_, 1, &once_fence_);
    if (vkQueueSubmit(queue_, 1, &submit, once_fence_) != VK_SUCCESS) return false;
    return wait_until_done(once_fence_);
  }

  // False when the device was lost (or the wait failed otherwise); the fence's work is then over.
  bool wait_until_done(VkFence fence) const {
    VkResult result;
    do result = vkWaitForFences(device_, 1, &fence, VK_TRUE, kWaitLimit);
    while (result == VK_TIMEOUT);
    return result == VK_SUCCESS;
  }

  // [6] Memory

  std::optional<std::uint32_t> memory_type(std::uint32_t allowed, VkMemoryPropertyFlags wanted) const {
    for (std::uint32_t i = 0; i < memory_.memoryTypeCount; ++i)
      if ((allowed & (1u << i)) && (memory_.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
    return std::nullopt;
  }

  VkDeviceMemory allocate(const VkMemoryRequirements& needs, VkMemoryPropertyFlags preferred,
                          VkMemoryPropertyFlags required) const {
    auto type = memory_type(needs.memoryTypeBits, preferred | required);
    if (!type) type = memory_type(needs.memoryTypeBits, required);
    if (!type) return VK_NULL_HANDLE;
    VkMemoryAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    info.allocationSize = needs.size;
    info.memoryTypeIndex = *type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vkAllocateMemory(device_, &info, nullptr, &memory) != VK_SUCCESS) return VK_NULL_HANDLE;
    return memory;
  }

  // A buffer the host writes or reads directly.
  GpuBuffer make_buffer(VkDeviceSize size, VkBufferUsageFlags usage) const {
    GpuBuffer made;
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device_, &info, nullptr, &made.buffer) != VK_SUCCESS) return {};
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device_, made.buffer, &needs);
    made.memory = allocate(needs, 0, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (!made.memory || vkBindBufferMemory(device_, made.buffer, made.memory, 0) != VK_SUCCESS) {
      destroy_buffer(made);
      return {};
    }
    return made;
  }

  void destroy_buffer(GpuBuffer& buffer) const {
    if (buffer.buffer) vkDestroyBuffer(device_, buffer.buffer, nullptr);
    if (buffer.memory) vkFreeMemory(device_, buffer.memory, nullptr);
    buffer = {};
  }

  // A sampled image (or one of `usage`); its view is null when any part could not be made.
  GpuImage make_image(std::uint32_t width, std::uint32_t height, VkFormat format, VkComponentMapping components,
                      VkImageUsageFlags usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT) const {
    GpuImage made;
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {width, height, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(device_, &info, nullptr, &made.image) != VK_SUCCESS) return {};
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(device_, made.image, &needs);
    made.memory = allocate(needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    if (!made.memory || vkBindImageMemory(device_, made.image, made.memory, 0) != VK_SUCCESS) {
      destroy_image(made);
      return {};
    }
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = made.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.components = components;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (vkCreateImageView(device_, &view, nullptr, &made.view) != VK_SUCCESS) made.view = VK_NULL_HANDLE;
    return made;
  }

  void destroy_image(GpuImage& image) const {
    if (image.view) vkDestroyImageView(device_, image.view, nullptr);
    if (image.image) vkDestroyImage(device_, image.image, nullptr);
    if (image.memory) vkFreeMemory(device_, image.memory, nullptr);
    image = {};
  }

  VkDescriptorSet make_texture_set(VkImageView view) const {
    VkDescriptorSetAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocate.descriptorPool = texture_pool_;
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &set_layout_;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vkAllocateDescriptorSets(device_, &allocate, &set) != VK_SUCCESS) return VK_NULL_HANDLE;
    VkDescriptorImageInfo image{sampler_, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);
    return set;
  }

  GLFWwindow* window_;
  VkInstance instance_ = VK_NULL_HANDLE;
  VkSurfaceKHR surface_ = VK_NULL_HANDLE;
  VkPhysicalDevice gpu_ = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties memory_{};
  std::uint32_t max_image_size_ = 0;
  VkExtent2D max_extent_{0, 0};  // the largest image the device draws into and shows
  std::uint32_t queue_family_ = 0;
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  VkSurfaceFormatKHR format_{};
  bool blue_first_ = false;
  VkRenderPass render_pass_ = VK_NULL_HANDLE, capture_pass_ = VK_NULL_HANDLE;
  VkCommandPool command_pool_ = VK_NULL_HANDLE;
  VkCommandBuffer frame_commands_ = VK_NULL_HANDLE, once_commands_ = VK_NULL_HANDLE;
  VkFence frame_fence_ = VK_NULL_HANDLE, once_fence_ = VK_NULL_HANDLE;
  VkSemaphore acquired_ = VK_NULL_HANDLE;
  VkSampler sampler_ = VK_NULL_HANDLE;
  VkDescriptorSetLayout set_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout pipeline_layout_ = VK_NULL_HANDLE;
  VkDescriptorPool backend_pool_ = VK_NULL_HANDLE, texture_pool_ = VK_NULL_HANDLE;
  bool backend_ready_ = false;
  bool fonts_uploaded_ = false;
  ImTextureID font_ = nullptr;
  std::unordered_map<VkDescriptorSet, GpuImage> textures_;

  VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
  VkExtent2D extent_{0, 0};
  std::uint32_t min_image_count_ = 2;
  std::vector<VkImage> images_;
  std::vector<VkImageView> views_;
  std::vector<VkFramebuffer> framebuffers_;
  std::vector<VkSemaphore> rendered_;  // one per image: a present may still wait on the last one
  bool stale_ = false;                 // the window system asked for a new swapchain
  std::string swapchain_error_;
  std::optional<std::uint32_t> drawn_;  // the image painted this frame, not yet shown
  bool too_large_ = false;              // the window is larger than the device draws into
  // This frame, when it could not be painted because the window is too large: its draw data lives
  // until the next frame begins.
  struct UndrawnFrame {
    ImDrawData* draw_data = nullptr;
    ImVec4 clear{};
    VkExtent2D size{0, 0};
  } undrawn_;
};

void vulkan_hints() { glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API); }

PainterOrError make_vulkan_painter(GLFWwindow* window) {
  auto painter = std::make_unique<VulkanPainter>(window);
  if (auto error = painter->start()) return std::move(*error);
  return painter;
}

}  // namespace

std::optional<std::string> run_vulkan_window(const std::string& app_name, const WindowSettings& settings,
                                             AppCreator create, const LoopLimits& limits) {
  const PainterSetup setup{&vulkan_hints, "the Vulkan window", &make_vulkan_painter};
  return run_glfw_window(app_name, settings, setup, std::move(create), limits);
}

}  // namespace velkor

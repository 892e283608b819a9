// The window with OpenGL driven directly: a GLFW window with an OpenGL 3.3 core context, painted by
// Dear ImGui's OpenGL 3 renderer.
#include "glow_window.h"

#include <algorithm>
#include <cstdint>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "glfw_window.h"

namespace velkor {

namespace {

class GlowPainter : public WindowPainter {
 public:
  explicit GlowPainter(GLFWwindow* window) : window_(window) {}

  ~GlowPainter() override {
    if (font_) destroy(font_);
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
  }

  RendererKind kind() const override { return RendererKind::Glow; }

  ImTextureID create(const RgbaImage& image) override {
    return make_texture(image.width, image.height, GL_RGBA, GL_RGBA, image.rgba.data(), nullptr);
  }

  // A texture of bytes in `format`, stored as `internal_format` and read through `swizzle` when
  // one is given.
  ImTextureID make_texture(std::uint32_t width, std::uint32_t height, GLint internal_format, GLenum format,
                           const void* pixels, const GLint* swizzle) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return nullptr;
    if (!fill_texture(texture, width, height, internal_format, format, pixels, swizzle)) {
      glDeleteTextures(1, &texture);
      return nullptr;
    }
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
  }

  // Gives the texture its pixels; false when they cannot go up (the texture is left as it was).
  bool fill_texture(GLuint texture, std::uint32_t width, std::uint32_t height, GLint internal_format, GLenum format,
                    const void* pixels, const GLint* swizzle) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (texture == 0 || width == 0 || height == 0 || !pixels || width > static_cast<std::uint32_t>(max_size) ||
        height > static_cast<std::uint32_t>(max_size))
      return false;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F);  // GL_CLAMP_TO_EDGE
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
    if (swizzle) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 format, GL_UNSIGNED_BYTE, pixels);
    const bool failed = glGetError() != GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return !failed;
  }

  void destroy(ImTextureID id) override {
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
    if (texture != 0) glDeleteTextures(1, &texture);
  }

  // The frame that follows needs only the texture's name; its pixels go up when the frame is
  // painted, so a frame's own work (a script's step first) does not wait for them, and a frame
  // that is not painted never uploads an atlas that the next bake replaces.
  void fonts_changed() override {
    if (!font_) {
      GLuint texture = 0;
      glGenTextures(1, &texture);
      font_ = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
    }
    ImGui::GetIO().Fonts->SetTexID(font_);
    font_pending_ = true;
  }

  // The atlas goes up in its one channel, read back as white with that coverage as alpha: what
  // the renderer's own 32-bit upload would give, at a quarter of the memory and without the
  // conversion. Its pixels are not needed once the texture holds them.
  void upload_font() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    static const GLint white_with_alpha[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    fill_texture(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(font_)),
                 static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)), GL_R8,
                 GL_RED, pixels, white_with_alpha);
    atlas->ClearTexData();
    font_pending_ = false;
  }

  void new_frame() override { ImGui_ImplOpenGL3_NewFrame(); }

  void render(ImDrawData* draw_data, ImVec4 clear, ImVec2 framebuffer) override {
    if (font_pending_) upload_font();
    glViewport(0, 0, static_cast<GLsizei>(framebuffer.x), static_cast<GLsizei>(framebuffer.y));
    glClearColor(clear.x * clear.w, clear.y * clear.w, clear.z * clear.w, clear.w);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(draw_data);
  }

  std::shared_ptr<const Picture> read_picture(ImVec2 framebuffer) override {
    const auto width = static_cast<std::uint32_t>(framebuffer.x), height = static_cast<std::uint32_t>(framebuffer.y);
    if (width == 0 || height == 0) return nullptr;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
    if (glGetError() != GL_NO_ERROR) return nullptr;
    return picture_from_bottom_up_rows(std::move(rows), width, height);
  }

  void present() override { glfwSwapBuffers(window_); }

 private:
  GLFWwindow* window_;
  ImTextureID font_ = nullptr;
  bool font_pending_ = false;  // the atlas changed since its pixels last went up
};

// The renderer makes its objects on its first frame, the font texture among them, converting the
// atlas to 32-bit pixels for it. Made here over a one-pixel stand-in atlas instead, they leave the
// font to the painter.
void make_renderer_objects() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  ImFontAtlas stand_in;
  stand_in.TexWidth = stand_in.TexHeight = 1;
  stand_in.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
  *stand_in.TexPixelsRGBA32 = 0xFFFFFFFFu;
  io.Fonts = &stand_in;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = atlas;
}

void opengl_core_hints() {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  // Nothing is drawn with a depth or stencil test: a window-sized buffer for them would be
  // memory for nothing.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
}

PainterOrError make_glow_painter(GLFWwindow* window) {
  glfwMakeContextCurrent(window);
  // Frames run only when needed, so waiting for the display's refresh costs nothing while idle.
  glfwSwapInterval(1);
  auto painter = std::make_unique<GlowPainter>(window);
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return std::string("OpenGL 3.3 is not available for the window");
  make_renderer_objects();
  return painter;
}

}  // namespace

std::optional<std::string> run_glow_window(const std::string& app_name, const WindowSettings& settings,
                                           AppCreator create, const LoopLimits& limits) {
  const PainterSetup setup{&opengl_core_hints, "the OpenGL window", &make_glow_painter};
  return run_glfw_window(app_name, settings, setup, std::move(create), limits);
}

}  // namespace velkor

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
    if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
  }

  RendererKind kind() const override { return RendererKind::Glow; }

  ImTextureID create(const RgbaImage& image) override {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (image.width == 0 || image.height == 0 || image.width > static_cast<std::uint32_t>(max_size) ||
        image.height > static_cast<std::uint32_t>(max_size))
      return nullptr;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F);  // GL_CLAMP_TO_EDGE
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    const bool failed = glGetError() != GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (failed) {
      glDeleteTextures(1, &texture);
      return nullptr;
    }
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
  }

  void destroy(ImTextureID id) override {
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
    if (texture != 0) glDeleteTextures(1, &texture);
  }

  void fonts_changed() override {
    // Makes the renderer's objects first when they do not exist yet, so that its own first frame
    // does not make the font texture a second time.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // The renderer took its own copy; the 32-bit one made for it is four times the baked atlas.
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->TexPixelsRGBA32 && atlas->TexPixelsAlpha8) {
      IM_FREE(atlas->TexPixelsRGBA32);
      atlas->TexPixelsRGBA32 = nullptr;
    }
  }

  void new_frame() override { ImGui_ImplOpenGL3_NewFrame(); }

  void render(ImDrawData* draw_data, ImVec4 clear, ImVec2 framebuffer) override {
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
    return picture_from_bottom_up_rows(rows, width, height);
  }

  void present() override { glfwSwapBuffers(window_); }

 private:
  GLFWwindow* window_;
};

void opengl_core_hints() {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
}

PainterOrError make_glow_painter(GLFWwindow* window) {
  glfwMakeContextCurrent(window);
  // Frames run only when needed, so waiting for the display's refresh costs nothing while idle.
  glfwSwapInterval(1);
  auto painter = std::make_unique<GlowPainter>(window);
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return std::string("OpenGL 3.3 is not available for the window");
  return painter;
}

}  // namespace

std::optional<std::string> run_glow_window(const std::string& app_name, const WindowSettings& settings,
                                           AppCreator create, const LoopLimits& limits) {
  const PainterSetup setup{&opengl_core_hints, "the OpenGL window", &make_glow_painter};
  return run_glfw_window(app_name, settings, setup, std::move(create), limits);
}

}  // namespace velkor

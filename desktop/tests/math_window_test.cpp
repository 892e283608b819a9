// Formulas on a real window: the hydrostatic and Colebrook formulas with their conditions,
// painted through Dear ImGui with the program's baked fonts, read back and kept as a PNG
// (build/math_formulas.png) for a person to look at. Needs a display (xvfb-run); skips without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include "fonts.h"
#include "math_draw.h"
#include "model_data.h"
#include "theme.h"

// Mesa's driver leaks a few blocks that a sanitizer build cannot name.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace velkor::math {
namespace {

const CapData& capability(const char* id) {
  const ModelDescriptor& descriptor = model_descriptors(0);
  auto found = descriptor.caps.find(id);
  if (found == descriptor.caps.end()) throw std::runtime_error(std::string("no capability ") + id);
  return found->second;
}

// A capability's formula and conditions the way the details panel shows them.
void show_capability(const ImGuiMathFonts& fonts, const CapData& cap, float width, float height) {
  const ThemeColors colours = theme_colors(false);
  ImGui::TextUnformatted(cap.name.c_str());
  ImGui::BeginChild(cap.name.c_str(), ImVec2(width, height), true, ImGuiWindowFlags_NoScrollbar);
  paint_formula(fonts, cap, colours.text);
  for (std::size_t i = 0; i < cap.conditions.size(); ++i)
    paint_conditions(fonts, colours.text, colours.accent, condition_tree(cap, i), cap.conditions[i]);
  ImGui::EndChild();
}

struct Window {
  GLFWwindow* window = nullptr;
  ImGuiContext* gui = nullptr;
  bool open() {
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window = glfwCreateWindow(900, 640, "formulas", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    gui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    install_fonts(gui);
    theme_visuals(gui, false);
    return ImGui_ImplGlfw_InitForOpenGL(window, false) && ImGui_ImplOpenGL3_Init("#version 330 core");
  }
  ~Window() {
    if (gui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplGlfw_Shutdown();
      ImGui::DestroyContext(gui);
    }
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
  }
};

TEST(MathWindow, HydrostaticAndColebrookOnScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Window w;
  ASSERT_TRUE(w.open()) << "no OpenGL 3.3 window";
  const ImGuiMathFonts fonts = window_math_fonts();
  const CapData& hydrostatic = capability("hydrostatic_gauge_pressure");
  const CapData& colebrook = capability("colebrook_friction_factor");

  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
  for (int frame = 0; frame < 3; ++frame) {
    glfwPollEvents();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("details", nullptr, ImGuiWindowFlags_NoDecoration);
    show_capability(fonts, hydrostatic, 520, 110);
    ImGui::Separator();
    show_capability(fonts, colebrook, 520, 170);
    ImGui::Separator();
    // The same formula in a narrow panel: shrunk to fit, not below 70 %.
    ImGui::TextUnformatted("Colebrook in a 230-point panel");
    ImGui::BeginChild("narrow", ImVec2(230, 70), true);
    paint_formula(fonts, colebrook, theme_colors(false).text);
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
    glfwGetFramebufferSize(w.window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (frame == 2) {
      pixels.resize(static_cast<std::size_t>(width) * height * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glfwSwapBuffers(w.window);
  }
  ASSERT_GT(width, 0);

  // OpenGL reads bottom-up; the image is top-down.
  std::vector<unsigned char> image(pixels.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                image.begin() + static_cast<std::ptrdiff_t>(y * row));
  const std::string path = std::string(VELKOR_BINARY_DIR) + "/math_formulas.png";
  ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, image.data(), static_cast<int>(row)));

  // Something dark was drawn in the formula's area, and something in the accent's red.
  int dark = 0, accent = 0;
  for (std::size_t i = 0; i < image.size(); i += 4) {
    const int r = image[i], g = image[i + 1], b = image[i + 2];
    if (r < 80 && g < 80 && b < 80) ++dark;
    if (r > 150 && g < 80 && b < 140 && b > 40) ++accent;
  }
  EXPECT_GT(dark, 500);
  EXPECT_GT(accent, 10);
}

}  // namespace
}  // namespace velkor::math

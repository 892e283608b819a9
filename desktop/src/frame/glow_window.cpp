// The window with OpenGL driven directly: a GLFW window with an OpenGL 3.3 core context, Dear
// ImGui on top through its GLFW and OpenGL 3 backends. Everything is set up and torn down within
// one call, so a failed attempt leaves nothing behind and the call can be made again.
#include <cmath>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "window_toolkit.h"

namespace velkor {

namespace {

// GLFW reports its errors through a callback; the launcher wants the text of the last one.
std::string g_glfw_error;

void remember_glfw_error(int, const char* description) { g_glfw_error = description ? description : "unknown error"; }

std::string glfw_failure(const char* what) {
  return std::string(what) + (g_glfw_error.empty() ? "" : ": " + g_glfw_error);
}

int to_pixels(float points) { return static_cast<int>(std::lround(points)); }

}  // namespace

std::optional<std::string> run_glow_window(const std::string& app_name, const WindowSettings& settings,
                                           AppCreator create) {
  g_glfw_error.clear();
  glfwSetErrorCallback(&remember_glfw_error);
  if (!glfwInit()) return glfw_failure("the window system could not start");

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  // The window manager groups and names the window by its class.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, settings.app_id.c_str());
  GLFWwindow* window = glfwCreateWindow(to_pixels(settings.inner_size.first), to_pixels(settings.inner_size.second),
                                        settings.title.c_str(), nullptr, nullptr);
  if (!window) {
    std::string error = glfw_failure("the OpenGL window could not be created");
    glfwTerminate();
    return error;
  }
  glfwSetWindowSizeLimits(window, to_pixels(settings.min_inner_size.first), to_pixels(settings.min_inner_size.second),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (settings.icon) {
    GLFWimage image{settings.icon->width, settings.icon->height,
                    const_cast<unsigned char*>(settings.icon->rgba.data())};
    glfwSetWindowIcon(window, 1, &image);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGuiContext* gui = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the program keeps no settings file
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(gui);
    glfwDestroyWindow(window);
    glfwTerminate();
    return "OpenGL 3.3 is not available for the window";
  }

  WindowContext context{gui};
  std::unique_ptr<WindowApp> app = create(context);
  while (!glfwWindowShouldClose(window)) {
    // Wakes for input at once and otherwise redraws a few times a second.
    glfwWaitEventsTimeout(0.05);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    WindowFrame frame;
    if (app) app->update(frame);
    ImGui::Render();
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.106f, 0.106f, 0.106f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
    if (frame.close_requested) glfwSetWindowShouldClose(window, GLFW_TRUE);
  }

  app.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext(gui);
  glfwDestroyWindow(window);
  glfwTerminate();
  return std::nullopt;
}

}  // namespace velkor

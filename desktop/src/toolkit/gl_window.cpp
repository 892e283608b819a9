// The OpenGL ES 3 painter: one shader pair, one vertex and one index buffer that every draw list
// is streamed through, and the textures (the font atlas among them). Functions are looked up
// through EGL at start, so the program does not link an OpenGL ES library of its own and a
// missing function is a start failure rather than a crash.
#include "gl_window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Draws the toolkit's draw data through an OpenGL ES 3 context. run_gl_window gives the shared
// window shell a hint function and a factory, and the factory makes the context current, loads the
// function table and returns a painter only once its start() has succeeded. A frame goes through
// render, which clears, sets the state and streams each draw list, and then present; read_picture
// belongs between the two because it reads the back buffer. All of it needs the context current,
// and the painter has to be destroyed before the GUI context and the window. With prototypes
// turned off, the GL header supplies types and constants but no functions to link.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>

#include "glfw_window.h"

namespace velkor {

namespace {

// [1] The functions the painter uses

#define VELKOR_GLES_FUNCTIONS(X)                                                                                \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLATTACHSHADERPROC, AttachShader)                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLBLENDEQUATIONPROC, BlendEquation)                         \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLBUFFERDATAPROC, BufferData)                           \
  X(PFNGLCLEARPROC, Clear) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCOMPILESHADERPROC, CompileShader)          \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLCREATESHADERPROC, CreateShader)                               \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                             \
  X(PFNGLDELETESHADERPROC, DeleteShader) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                             \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLDISABLEPROC, Disable)                               \
  X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLENABLEPROC, Enable)                                             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(PFNGLGENBUFFERSPROC, GenBuffers)               \
  X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                             \
  X(PFNGLGETERRORPROC, GetError) X(PFNGLGETINTEGERVPROC, GetIntegerv)                                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                           \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLREADBUFFERPROC, ReadBuffer)  \
  X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLSCISSORPROC, Scissor) X(PFNGLSHADERSOURCEPROC, ShaderSource)        \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLUNIFORM1IPROC, Uniform1i)  \
  X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUSEPROGRAMPROC, UseProgram)                                           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLVIEWPORTPROC, Viewport)

struct Gles {
// The list expands once here and once in load_gles, so a function added to it is both declared and
// looked up.
#define VELKOR_GLES_MEMBER(type, name) type name = nullptr;
  VELKOR_GLES_FUNCTIONS(VELKOR_GLES_MEMBER)
#undef VELKOR_GLES_MEMBER
};

// The functions of the current context, or the name of the first one missing.
std::variant<Gles, std::string> load_gles() {
  Gles gl;
  std::string missing;
// Clear becomes the lookup "glClear". The lookups go on after a miss, but only the first missing
// name is kept for the message.
#define VELKOR_GLES_LOAD(type, name)                                                   \
  gl.name = reinterpret_cast<type>(glfwGetProcAddress("gl" #name));                    \
  if (!gl.name && missing.empty()) missing = "gl" #name;
  VELKOR_GLES_FUNCTIONS(VELKOR_GLES_LOAD)
#undef VELKOR_GLES_LOAD
  if (!missing.empty()) return "OpenGL ES 3 has no " + missing + " here";
  return gl;
}

// [2] Shaders

constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform vec4 placement;  // points to clip space: scale in xy, offset in zw
out vec2 frag_uv;
out vec4 frag_colour;
void main() {
  frag_uv = uv;
  frag_colour = colour;
  gl_Position = vec4(position * placement.xy + placement.zw, 0.0, 1.0);
}
)";

// One shader serves images and glyphs: the coverage texture's swizzle turns a glyph texel into
// white with alpha, so the product is the text colour faded by coverage.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
in vec2 frag_uv;
in vec4 frag_colour;
out vec4 out_colour;
void main() { out_colour = frag_colour * texture(image, frag_uv); }
)";

// Returns nothing on success. The shader stays the caller's to delete either way, and a log longer
// than 511 characters is cut.
std::optional<std::string> compile(const Gles& gl, GLuint shader, const char* source) {
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return std::nullopt;
  char log[512] = {};
  gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string("an OpenGL ES shader did not compile: ") + log;
}

// [3] The painter

class GlPainter : public WindowPainter {
 public:
  // Creates no GL objects; that is left to start(), which can report a failure as text.
  GlPainter(GLFWwindow* window, Gles gl) : window_(window), gl_(gl) {}

  // Also runs after a start() that stopped halfway, hence the test of each handle. The font atlas
  // outlives the painter, so its texture id is cleared rather than left naming a deleted texture.
  ~GlPainter() override {
    if (font_) destroy(font_);
    if (vertices_) gl_.DeleteBuffers(1, &vertices_);
    if (indices_) gl_.DeleteBuffers(1, &indices_);
    if (layout_) gl_.DeleteVertexArrays(1, &layout_);
    if (program_) gl_.DeleteProgram(program_);
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = nullptr;
    io.Fonts->SetTexID(nullptr);
  }

  // Returns nothing when the painter is ready, otherwise the reason. Whatever was created before a
  // failure is left to the destructor.
  std::optional<std::string> start() {
    const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    // Only the first 11 characters count, so "OpenGL ES 3.2" passes while a desktop version string
    // such as "4.6" does not.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0)
      return std::string("OpenGL ES 3 is not available for the window (the context is ") +
             (version ? version : "unknown") + ")";
    if (auto error = make_program()) return error;
    gl_.GenVertexArrays(1, &layout_);
    gl_.GenBuffers(1, &vertices_);
    gl_.GenBuffers(1, &indices_);
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    // GL holds an error until it is read, so this one check covers the calls above it.
    if (gl_.GetError() != GL_NO_ERROR) return std::string("the OpenGL ES painter could not be set up");
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "velkor_gles3";
    // Draw lists past 64k vertices are drawn by moving the attribute pointers (no base vertex in
    // OpenGL ES 3.0).
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return std::nullopt;
  }

  RendererKind kind() const override { return RendererKind::Gl; }

  // The caller owns the returned texture and releases it through destroy. The upload reads four
  // bytes per pixel, so the image must hold width times height of them.
  ImTextureID create(const RgbaImage& image) override {
    return make_texture(image.width, image.height, GL_RGBA8, GL_RGBA, image.rgba.data(), false);
  }

  // One channel of coverage, read as white with that coverage as alpha.
  ImTextureID create_coverage(int width, int height, const unsigned char* coverage) {
    // A negative size becomes 0, which make_texture refuses; cast directly, -1 would become
    // 4294967295.
    return make_texture(static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)),
                        GL_R8, GL_RED, coverage, true);
  }

  ImTextureID make_texture(std::uint32_t width, std::uint32_t height, GLint internal_format, GLenum format,
                           const void* pixels, bool white_with_alpha) {
    // The limit is 0 until start() has read it, so no texture can be made earlier. Passing this
    // check also means that both sizes fit GLsizei below.
    if (width == 0 || height == 0 || !pixels || width > static_cast<std::uint32_t>(max_texture_size_) ||
        height > static_cast<std::uint32_t>(max_texture_size_))
      return nullptr;
    GLuint texture = 0;
    gl_.GenTextures(1, &texture);
    if (texture == 0) return nullptr;
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete and sample as black.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at an edge from mixing in texels of the opposite edge.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A stored coverage of 128 is then sampled as (1, 1, 1, 0.5).
    if (white_with_alpha) {
      for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
        gl_.TexParameteri(GL_TEXTURE_2D, channel, GL_ONE);
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // Rows are tightly packed. With the default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes and the image would shear.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, internal_format, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                   format, GL_UNSIGNED_BYTE, pixels);
    const bool failed = gl_.GetError() != GL_NO_ERROR;
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    if (failed) {
      gl_.DeleteTextures(1, &texture);
      return nullptr;
    }
    // The GL name itself travels in the pointer-sized id, and destroy and draw_list cast it back.
    // Name 0 was refused above, so null can only mean no texture.
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
  }

  void destroy(ImTextureID id) override {
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
    if (texture != 0) gl_.DeleteTextures(1, &texture);
  }

  // The atlas goes up in its one channel, read back as white with that coverage as alpha (the
  // same colours as 32-bit white pixels, at a quarter of the memory). Its pixels are not needed
  // once the texture holds them.
  void fonts_changed() override {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The old atlas texture goes first, so the two are not held at once. If the upload below
    // fails, font_ and the atlas id become null.
    if (font_) destroy(font_);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    font_ = create_coverage(width, height, pixels);
    // Glyph commands take their texture id from the atlas as they are built, so this has to happen
    // before a frame's lists are built, not between building and rendering.
    atlas->SetTexID(font_);
    // Has to follow the upload, since `pixels` points into memory that the atlas owns and frees
    // here.
    atlas->ClearTexData();
  }

  void render(ImDrawData* draw_data, ImVec4 clear, ImVec2 framebuffer) override {
    const auto width = static_cast<GLsizei>(framebuffer.x), height = static_cast<GLsizei>(framebuffer.y);
    // Reset first, so that a frame skipped for a zero-sized framebuffer cannot be read back as a
    // picture.
    painted_ = false;
    if (width <= 0 || height <= 0) return;
    gl_.Viewport(0, 0, width, height);
    // Clearing obeys the scissor rectangle, so one left on would clear only part of the window.
    gl_.Disable(GL_SCISSOR_TEST);
    // Blending leaves premultiplied colour in the framebuffer, so the clear colour is multiplied
    // too: (1, 0.5, 0) at alpha 0.5 clears to (0.5, 0.25, 0, 0.5).
    gl_.ClearColor(clear.x * clear.w, clear.y * clear.w, clear.z * clear.w, clear.w);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    painted_ = true;
    if (!draw_data || draw_data->CmdListsCount == 0) return;
    set_up_state(draw_data);
    for (int n = 0; n < draw_data->CmdListsCount; ++n) draw_list(draw_data, *draw_data->CmdLists[n], height);
    gl_.Disable(GL_SCISSOR_TEST);
    // The vertex array records index buffer bindings, so it is unbound to keep later ones out of
    // it.
    gl_.BindVertexArray(0);
  }

  std::shared_ptr<const Picture> read_picture(ImVec2 framebuffer) override {
    const auto width = static_cast<std::uint32_t>(framebuffer.x), height = static_cast<std::uint32_t>(framebuffer.y);
    if (!painted_ || width == 0 || height == 0) return nullptr;
    // One 32-bit word per pixel: 800 by 600 takes 480000 words. The cast makes the product a
    // size_t rather than a 32-bit one that could wrap.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadBuffer(GL_BACK);
    gl_.ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                   rows.data());
    if (gl_.GetError() != GL_NO_ERROR) return nullptr;
    // GL returns the bottom row first; the helper flips the rows in place and makes each pixel
    // opaque.
    return picture_from_bottom_up_rows(std::move(rows), width, height);
  }

  // The back buffer's contents are undefined after the swap. With the swap interval of 1, this may
  // wait for the display's refresh.
  void present() override { glfwSwapBuffers(window_); }

 private:
  std::optional<std::string> make_program() {
    const GLuint vertex = gl_.CreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = gl_.CreateShader(GL_FRAGMENT_SHADER);
    std::optional<std::string> error = compile(gl_, vertex, kVertexShader);
    if (!error) error = compile(gl_, fragment, kFragmentShader);
    if (!error) {
      // Stored in the member before linking, so the destructor deletes the program if the link
      // fails.
      program_ = gl_.CreateProgram();
      gl_.AttachShader(program_, vertex);
      gl_.AttachShader(program_, fragment);
      gl_.LinkProgram(program_);
      GLint ok = GL_FALSE;
      gl_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
      if (ok != GL_TRUE) {
        char log[512] = {};
        gl_.GetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("the OpenGL ES shaders did not link: ") + log;
      }
    }
    // The program keeps what it needs of the shaders.
    gl_.DeleteShader(vertex);
    gl_.DeleteShader(fragment);
    if (error) return error;
    // Locations exist only after a successful link. A name that is not found gives -1, which GL
    // ignores when the uniform is set.
    placement_ = gl_.GetUniformLocation(program_, "placement");
    image_ = gl_.GetUniformLocation(program_, "image");
    return std::nullopt;
  }

  // Runs once per rendered frame, and again in the middle of a list when a command asks for the
  // render state to be reset.
  void set_up_state(const ImDrawData* draw_data) {
    gl_.Enable(GL_BLEND);
    gl_.BlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of 1 so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5
    // * 0.5 = 0.75, where weighting by source alpha would give 0.5.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.UseProgram(program_);
    gl_.Uniform1i(image_, 0);
    // The display rectangle in points onto clip space, y downwards.
    const ImVec2 origin = draw_data->DisplayPos, size = draw_data->DisplaySize;
    const float sx = 2.0f / size.x, sy = -2.0f / size.y;
    // For an 800 by 600 display at the origin, sx is 0.0025 and sy is -1/300, so point (0, 0)
    // lands on (-1, 1) and (800, 600) on (1, -1).
    gl_.Uniform4f(placement_, sx, sy, -1.0f - origin.x * sx, 1.0f - origin.y * sy);
    gl_.ActiveTexture(GL_TEXTURE0);
    // Bound before the index buffer and the attributes, because both are recorded in the vertex
    // array that is current.
    gl_.BindVertexArray(layout_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    // Attributes 0, 1 and 2 are the locations declared in the vertex shader: position, uv and
    // colour.
    for (GLuint attribute = 0; attribute < 3; ++attribute) gl_.EnableVertexAttribArray(attribute);
    point_attributes(0);
  }

  // The attributes read the vertex buffer from the given first vertex on.
  void point_attributes(unsigned int first_vertex) {
    // With the default 20-byte vertex, first vertex 1000 starts at byte 20000.
    const std::size_t base = static_cast<std::size_t>(first_vertex) * sizeof(ImDrawVert);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // Each pointer also captures the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex
    // buffer must already be bound.
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    // Normalised, so that colour bytes 0 to 255 reach the shader as 0 to 1.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
    pointed_at_ = first_vertex;
  }

  void draw_list(const ImDrawData* draw_data, const ImDrawList& list, GLsizei framebuffer_height) {
    // Gives the buffer a new data store for each list, so draws already queued keep the data they
    // were issued with.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                   list.VtxBuffer.Data, GL_STREAM_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                   list.IdxBuffer.Data, GL_STREAM_DRAW);
    // The previous list may have left the attributes at a later vertex.
    point_attributes(0);
    const ImVec2 origin = draw_data->DisplayPos, scale = draw_data->FramebufferScale;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // The reset request is a marker value, not a function that can be called, so it has to be
        // recognised before the call below.
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) set_up_state(draw_data);
        else cmd.UserCallback(&list, &cmd);
        continue;
      }
      // The clip rectangle in framebuffer pixels, rows counted from the bottom.
      const float x0 = std::max(0.0f, (cmd.ClipRect.x - origin.x) * scale.x);
      const float y0 = std::max(0.0f, (cmd.ClipRect.y - origin.y) * scale.y);
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // Skips clips that are empty or inverted; a negative scissor size would be a GL error.
      if (x1 <= x0 || y1 <= y0) continue;
      // In a framebuffer 600 pixels high, a clip from row 100 to row 250 counted from the top
      // starts at 600 - 250 = 350 from the bottom and is 150 high.
      gl_.Scissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebuffer_height) - y1),
                  static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      gl_.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
      // Consecutive commands often share an offset, so the pointers move only when it changes.
      if (cmd.VtxOffset != pointed_at_) point_attributes(cmd.VtxOffset);
      // The last argument is a byte offset into the bound index buffer, not an address: index 300
      // with 16-bit indices is byte 600.
      gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                       sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }

  // Not owned; the window shell destroys it after the painter is gone.
  GLFWwindow* window_;
  Gles gl_;
  GLuint program_ = 0, layout_ = 0, vertices_ = 0, indices_ = 0;
  GLint placement_ = -1, image_ = -1;
  GLint max_texture_size_ = 0;
  ImTextureID font_ = nullptr;
  // The first vertex the attributes currently read from. point_attributes keeps it in step, and
  // draw_list relies on it to skip redundant calls.
  unsigned int pointed_at_ = 0;
  // True once the latest render has at least cleared the framebuffer; read_picture returns null
  // otherwise.
  bool painted_ = false;
};

// Hints apply to windows created afterwards, so the shell calls this after resetting the defaults
// and before creating the window.
void opengl_es_hints() {
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // Nothing is drawn with a depth or stencil test: a window-sized buffer for them would be
  // memory for nothing.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
}

// The context must be current before the swap interval is set or any function is looked up. On
// failure the reason is returned, and a half-started painter is destroyed while the context is
// still current.
PainterOrError make_gl_painter(GLFWwindow* window) {
  glfwMakeContextCurrent(window);
  // Frames run only when needed, so waiting for the display's refresh costs nothing while idle.
  glfwSwapInterval(1);
  auto loaded = load_gles();
  if (auto* missing = std::get_if<std::string>(&loaded)) return std::move(*missing);
  auto painter = std::make_unique<GlPainter>(window, std::get<Gles>(loaded));
  if (auto error = painter->start()) return std::move(*error);
  return painter;
}

}  // namespace

std::optional<std::string> run_gl_window(const std::string& app_name, const WindowSettings& settings,
                                         AppCreator create, const LoopLimits& limits) {
  // The name begins the shell's failure message, as in "the OpenGL ES window could not be
  // created".
  const PainterSetup setup{&opengl_es_hints, "the OpenGL ES window", &make_gl_painter};
  return run_glfw_window(app_name, settings, setup, std::move(create), limits);
}

}  // namespace velkor

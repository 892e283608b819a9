// Launch records, the program's names and the renderer kinds.
#include "launch.h"

#include <array>

#include "model_data.h"
#include "text.h"

namespace velkor {

std::atomic<std::int32_t> process_exit_code{0};

namespace {

std::atomic<RendererKind> g_current_renderer{RendererKind::None};
// Without a lock inside, a read from the fault handler cannot deadlock on a store it interrupted;
// a platform that would need one fails to compile here.
static_assert(std::atomic<RendererKind>::is_always_lock_free);

struct RendererWord {
  std::string_view word;
  RendererKind kind;
};

// Words are lower case and at most 8 bytes, or parse_renderer_name could never match them. "gl"
// and "opengl" select different kinds.
constexpr std::array<RendererWord, 9> kRendererWords{{
    {"dx12", RendererKind::Dx12},
    {"d3d12", RendererKind::Dx12},
    {"directx", RendererKind::Dx12},
    {"vulkan", RendererKind::Vulkan},
    {"vk", RendererKind::Vulkan},
    {"gl", RendererKind::Gl},
    {"gles", RendererKind::Gl},
    {"opengl", RendererKind::Glow},
    {"glow", RendererKind::Glow},
}};

}  // namespace

LaunchPlan clone_launch_plan(const LaunchPlan& plan) {
  // For a script this still shares the step list; the other plans are complete after it.
  LaunchPlan copy = plan;
  // The run that starts takes the steps out of its plan; an attempt whose window fails after its
  // run began must leave the steps whole for the next attempt.
  if (auto* script = std::get_if<ScriptPlan>(&copy)) script->steps = std::make_shared<StepList>(*script->steps);
  return copy;
}

std::string app_display_name() {
  const IndexModel* model = find_index_model(kModelId);
  // The bare name stands in when the index has no entry for kModelId.
  return model ? "VELKOR " + model->display : "VELKOR";
}

std::string app_file_name() { return "velkor-" + std::string(kModelId); }

RendererKind parse_renderer_name(std::string_view text) {
  const std::string_view word = tq::text::trim(text);
  char lowered[8];
  // Checked before the loop so that it cannot write past the 8 bytes. " Vulkan " trims to 6 and
  // passes.
  if (word.empty() || word.size() > sizeof lowered) return RendererKind::None;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    // Bytes outside A-Z stay as they are, whatever the locale.
    lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lowered, word.size());
  for (const RendererWord& w : kRendererWords)
    if (w.word == key) return w.kind;
  return RendererKind::None;
}

// Each name given for a real kind is also in kRendererWords, so parse_renderer_name maps it back
// to the same kind.
std::string_view renderer_short_name(RendererKind kind) {
  switch (kind) {
    case RendererKind::Dx12: return "dx12";
    case RendererKind::Vulkan: return "vulkan";
    case RendererKind::Gl: return "gl";
    case RendererKind::Glow: return "glow";
    case RendererKind::None: break;
  }
  return "";
}

// Not meant for parsing back: "OpenGL ES" has 9 bytes and would give None.
std::string_view renderer_label(RendererKind kind) {
  switch (kind) {
    case RendererKind::Dx12: return "Direct3D 12";
    case RendererKind::Vulkan: return "Vulkan";
    case RendererKind::Gl: return "OpenGL ES";
    case RendererKind::Glow: return "OpenGL";
    case RendererKind::None: break;
  }
  return "none";
}

RendererKind current_renderer() { return g_current_renderer.load(); }

void set_current_renderer(RendererKind kind) { g_current_renderer.store(kind); }

}  // namespace velkor

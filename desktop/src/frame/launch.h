// What the entry hands to the window launcher, the process-wide exit code, the program's names,
// and the renderer kinds with the renderer in use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "action.h"
#include "narration_settings.h"
#include "recording_settings.h"
#include "renderer_kind.h"

namespace velkor {

inline constexpr std::string_view kVersion = "1.5.0";
inline constexpr std::string_view kModelId = "thermofluids";

// [1] Launch options and plans

struct NoPlan {
  bool operator==(const NoPlan&) const = default;
};

// Actions come from standard input; results go to the output folder.
struct ControlRun {
  std::string out;
  bool operator==(const ControlRun&) const = default;
};

// A run from a list of steps: a script file, a typed command (`--do`) or a lone screenshot.
struct ScriptPlan {
  // The run that starts takes the steps out, so a plain copy of the plan shares them with the run;
  // every attempt's copy is made by `clone_launch_plan`, which gives it steps of its own.
  std::shared_ptr<StepList> steps = std::make_shared<StepList>();
  std::string out;
  std::optional<RecordingSettings> record;
  NarrationSettings narration;
  // The steps compared by what they hold.
  bool operator==(const ScriptPlan& other) const {
    return *steps == *other.steps && out == other.out && record == other.record && narration == other.narration;
  }
};

using LaunchPlan = std::variant<NoPlan, ControlRun, ScriptPlan>;

struct LaunchOptions {
  std::optional<std::string> open;
  std::optional<std::string> ask;
  std::optional<std::string> theme;
  std::optional<std::string> renderer;
  std::optional<std::pair<float, float>> size;
  std::optional<float> scale;
  std::optional<std::uint64_t> enlarge;
  LaunchPlan plan;
};

// A deep copy: a script run's steps are copied, not shared.
LaunchPlan clone_launch_plan(const LaunchPlan& plan);

// 0 at start; the window run's owners store into it, the entry reads it once the window closed.
extern std::atomic<std::int32_t> process_exit_code;

// [2] Names

// "VELKOR" and the model's display name from the topic index.
std::string app_display_name();
// "velkor-thermofluids".
std::string app_file_name();

// [3] Renderer kinds

// Whole-word, case-insensitive (ASCII) after trimming; never allocates, so the fault handler may
// use it.
RendererKind parse_renderer_name(std::string_view text);
// "dx12", "vulkan", "gl", "glow"; "" for none.
std::string_view renderer_short_name(RendererKind kind);
// "Direct3D 12", "Vulkan", "OpenGL ES", "OpenGL", "none".
std::string_view renderer_label(RendererKind kind);

// The renderer of the latest window attempt. An atomic rather than a lock: the fault handler
// reads it while the process is dying.
RendererKind current_renderer();
void set_current_renderer(RendererKind kind);

}  // namespace velkor

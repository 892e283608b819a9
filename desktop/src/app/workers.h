// Background workers: every engine call that can take noticeable time runs on a detached thread
// with a 64 MiB stack that owns copies of what it needs, sends exactly one result into the window's
// worker channel and asks for a repaint. Starters run on the GUI thread; a panic inside a job
// becomes a result with a fixed message, never a dead window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main_app.h"
#include "repaint.h"
#include "worker_result.h"

namespace velkor {

class WindowContext;

inline constexpr std::size_t kWorkerStackBytes = 64ull * 1024 * 1024;
inline constexpr std::string_view kReadingStoppedMessage = "Reading this question stopped unexpectedly. Try other words.";
inline constexpr std::string_view kComputeStoppedMessage = "This computation stopped unexpectedly. Try other inputs.";
inline constexpr std::size_t kAskHistoryLimit = 100;

struct ReadingJob {
  WorkerSender sender;
  std::string question;
  RepaintHandle repaint;
  std::uint64_t generation = 0;
  ReadingReply (*read)(std::string_view) = &answer_question;
};

struct ComputeJob {
  WorkerSender sender;
  CapabilityForm form;
  const ModelRegistration* model = nullptr;
  RepaintHandle repaint;
  std::uint64_t generation = 0;
  bool dark = false;
};

struct FigureJob {
  WorkerSender sender;
  std::string svg;
  RepaintHandle repaint;
  std::uint64_t generation = 0;
  std::uint64_t index = 0;
  float scale = 1;
  std::uint32_t width = 0;
  bool dark = false;
  bool enlarged = false;
};

// A detached thread with `stack_bytes` of reserved stack; false (and nothing runs) when it cannot
// be created.
// A thread that waits on outside input for the whole run (the control input) is not `counted`.
bool spawn_detached_thread(std::function<void()> body, std::size_t stack_bytes = kWorkerStackBytes,
                           bool counted = true);
// Counted threads started above whose body has not returned yet. The program ends with _exit and never
// waits; a test waits for this to reach 0 so that no job outlives the data it reads.
std::size_t detached_threads_running();

// Reads `ask_text`: history, generation, busy flag, then the thread. A blank text starts nothing.
void start_reading_worker(MainApp& app, WindowContext& context);
// Computes the open capability page; nothing without one.
void start_compute_worker(MainApp& app, WindowContext& context);
// Redraws one figure at `pixel_width`, unless that drawing is in flight or already there.
void start_figure_worker(FigureTexture& texture, std::string svg, float natural_width, std::uint32_t pixel_width,
                         bool dark, std::uint64_t generation, std::uint64_t index, bool enlarged, WorkerSender sender,
                         WindowContext& context);

// The history rule of the ask box: no repeat of the last entry, at most 100 kept.
void remember_question(std::vector<std::string>& history, std::string question);

// The thread bodies.
void run_reading_worker(ReadingJob job);
void run_compute_worker(ComputeJob job);
void run_figure_worker(FigureJob job);
// Builds the subject model and the shared reader index before the first question; sends nothing.
// The figure rasterisers start beside the first computation (start_compute_worker).
void warm_up_engine();

// The straight-alpha pixels of a drawn figure as a named texture.
TextureHandle load_figure_texture(WindowContext& context, const std::string& name, const RasterImage& image);

}  // namespace velkor

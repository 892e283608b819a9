// Background workers and their thread starts. A job is dropped silently when its thread cannot be
// created: the state changed before the spawn stays, and the next start supersedes it.
#include "workers.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <malloc.h>
#include <pthread.h>

#include "crash.h"
#include "raster_pool.h"
#include "ask_search.h"
#include "subject_model.h"
#include "text.h"
#include "window_context.h"

namespace velkor {

namespace {

std::atomic<std::size_t> running_threads{0};

struct ThreadBody {
  std::function<void()> run;
  bool counted = true;
};

void* run_body(void* raw) {
  std::unique_ptr<ThreadBody> body(static_cast<ThreadBody*>(raw));
  prepare_thread_for_faults();
  // Bodies catch their own failures; anything else escaping a detached thread would end the process.
  try {
    body->run();
  } catch (...) {
  }
  const bool counted = body->counted;
  body.reset();
  if (counted) running_threads.fetch_sub(1, std::memory_order_acq_rel);
  return nullptr;
}

}  // namespace

bool spawn_detached_thread(std::function<void()> body, std::size_t stack_bytes, bool counted) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* owned = new ThreadBody{std::move(body), counted};
  if (counted) running_threads.fetch_add(1, std::memory_order_acq_rel);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, &run_body, owned) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    delete owned;
    if (counted) running_threads.fetch_sub(1, std::memory_order_acq_rel);
  }
  return started;
}

std::size_t detached_threads_running() { return running_threads.load(std::memory_order_acquire); }

void remember_question(std::vector<std::string>& history, std::string question) {
  if (!history.empty() && history.back() == question) return;
  history.push_back(std::move(question));
  if (history.size() > kAskHistoryLimit) history.erase(history.begin(), history.end() - kAskHistoryLimit);
}

void start_reading_worker(MainApp& app, WindowContext& context) {
  std::string question(tq::text::trim(app.ask_text));
  if (question.empty()) return;
  remember_question(app.ask_history, question);
  app.history_cursor.reset();
  app.ask_text.clear();
  ++app.reading_generation;
  app.reading_busy = true;
  ReadingJob job{app.worker_tx, std::move(question), context.repaint_handle(), app.reading_generation};
  spawn_detached_thread([job = std::move(job)]() mutable { run_reading_worker(std::move(job)); });
}

void start_compute_worker(MainApp& app, WindowContext& context) {
  CapabilityPage* page = capability_page(app);
  if (!page) return;
  ++app.compute_generation;
  app.compute_due.reset();
  page->computing = true;
  ComputeJob job{app.worker_tx, page->form, page->model, context.repaint_handle(), app.compute_generation,
                 app.dark_theme};
  spawn_detached_thread([job = std::move(job)]() mutable { run_compute_worker(std::move(job)); });
  // Only computed answers have figures: the rasterisers get their fonts beside the first
  // computation, while the engine works out the answer, and not before.
  static std::once_flag rasterisers;
  std::call_once(rasterisers, [] { spawn_detached_thread(&start_rasterisers); });
}

void start_figure_worker(FigureTexture& texture, std::string svg, float natural_width, std::uint32_t pixel_width,
                         bool dark, std::uint64_t generation, std::uint64_t index, bool enlarged, WorkerSender sender,
                         WindowContext& context) {
  if (texture.pending_dark) return;
  const bool drawn = texture.texture && texture.drawn_width == pixel_width && texture.drawn_dark == dark;
  if (drawn) return;
  texture.pending_width = pixel_width;
  texture.pending_dark = dark;
  const float scale = static_cast<float>(pixel_width) / std::max(natural_width, 1.0f);
  FigureJob job{std::move(sender), std::move(svg), context.repaint_handle(), generation, index, scale,
                pixel_width, dark, enlarged};
  spawn_detached_thread([job = std::move(job)]() mutable { run_figure_worker(std::move(job)); });
}

void run_reading_worker(ReadingJob job) {
  ReadingReply reply;
  try {
    reply = job.read(job.question);
  } catch (...) {
    reply = NotRead{std::string(kReadingStoppedMessage), {}};
  }
  job.sender.send(worker::Read{std::move(job.question), std::move(reply), job.generation});
  job.repaint.request_repaint();
}

void run_compute_worker(ComputeJob job) {
  worker::Computed result;
  result.generation = job.generation;
  result.dark = job.dark;
  try {
    const ModelRegistration& model = job.model ? *job.model : thermofluids_registration();
    auto [answer, request] = compute_capability(model, job.form);
    if (answer.solved) result.figures = answer_figures(model.subject_model, request, job.dark, 2.0f);
    result.answer = std::move(answer);
  } catch (...) {
    result.answer = ComputedAnswer{"INTERNAL_ERROR", std::string(kComputeStoppedMessage), {}, {}, {}, {}, 0, false};
    result.figures.clear();
  }
  job.sender.send(std::move(result));
  job.repaint.request_repaint();
}

void run_figure_worker(FigureJob job) {
  std::shared_ptr<const RasterImage> image;
  try {
    if (auto drawn = render_figure_svg(job.svg, job.dark, job.scale))
      image = std::make_shared<const RasterImage>(std::move(*drawn));
  } catch (...) {
    image.reset();
  }
  job.sender.send(worker::FigureDrawn{std::move(image), job.generation, job.index, job.width, job.enlarged, job.dark});
  job.repaint.request_repaint();
}

void warm_up_engine() {
  try {
    tq::init_model_once();
    (void)tq::search_capabilities(tq::subject_model().pack, "energy", 1);
  } catch (...) {
    // The first real question builds it again and reports what went wrong there.
  }
  // The load's passing tree was freed in this thread's own heap, which keeps freed pages unless
  // told: they go back now, before the window needs memory for its pictures.
  malloc_trim(0);
}

TextureHandle load_figure_texture(WindowContext& context, const std::string& name, const RasterImage& image) {
  // The texture store takes straight alpha, which is what the rasteriser gives.
  RgbaImage rgba{image.width, image.height, image.pixels};
  return context.load_texture(name, rgba);
}

}  // namespace velkor

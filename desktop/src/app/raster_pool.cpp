// The rasteriser threads and their queue. The pool is started on first use and never torn down
// (the process ends with _exit); a drawing that raises is raised again on the thread that asked
// for it, which is where a panic is caught.
#include "raster_pool.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "workers.h"

namespace velkor {

namespace {

// Text in the figures' own families: what a thread's first drawing pays for is its font map.
constexpr std::string_view kWarmUpFigure =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="20" viewBox="0 0 60 20">)"
    R"(<text x="2" y="14" font-family="system-ui, sans-serif" font-size="12" font-weight="600">Re 1</text>)"
    R"(<text x="32" y="14" font-family="ui-monospace,Menlo,Consolas,monospace" font-size="11">x</text></svg>)";

class RasterPool {
 public:
  // False when no thread could be started: the caller draws the figures itself.
  bool start() {
    for (std::size_t i = 0; i < kRasterThreads; ++i)
      if (spawn_detached_thread([this] { serve(); }, kWorkerStackBytes, false)) ++threads_;
    return threads_ > 0;
  }

  void submit(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void serve() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0;
};

// Never destroyed: its threads wait on it until the process ends.
RasterPool* raster_pool() {
  static RasterPool* pool = [] {
    auto* started = new RasterPool;
    return started->start() ? started : nullptr;
  }();
  return pool;
}

// One answer's drawings: the caller waits until every job has stored its result.
struct Batch {
  std::mutex mutex;
  std::condition_variable done;
  std::size_t remaining = 0;
  std::vector<std::optional<RasterImage>> images;
  std::exception_ptr failure;  // the first drawing that raised
};

}  // namespace

void start_rasterisers() {
  // The drawings are waited for, like an answer's: no rasteriser is left drawing when the caller
  // is done, so a process that ends right after finds every rasteriser idle.
  const std::vector<std::string> warm_up(kRasterThreads, std::string(kWarmUpFigure));
  try {
    (void)render_figures_side_by_side(warm_up, false, 1.0f);
  } catch (...) {
  }
}

std::vector<std::optional<RasterImage>> render_figures_side_by_side(std::span<const std::string> svgs, bool dark,
                                                                    float scale) {
  RasterPool* pool = svgs.empty() ? nullptr : raster_pool();
  if (pool == nullptr) {
    std::vector<std::optional<RasterImage>> images;
    images.reserve(svgs.size());
    for (const std::string& svg : svgs) images.push_back(render_figure_svg(svg, dark, scale));
    return images;
  }
  auto batch = std::make_shared<Batch>();
  batch->remaining = svgs.size();
  batch->images.resize(svgs.size());
  for (std::size_t i = 0; i < svgs.size(); ++i) {
    pool->submit([batch, i, svg = svgs[i], dark, scale] {
      std::optional<RasterImage> image;
      std::exception_ptr failure;
      try {
        image = render_figure_svg(svg, dark, scale);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(batch->mutex);
      batch->images[i] = std::move(image);
      if (failure && !batch->failure) batch->failure = failure;
      if (--batch->remaining == 0) batch->done.notify_all();
    });
  }
  std::unique_lock lock(batch->mutex);
  batch->done.wait(lock, [&] { return batch->remaining == 0; });
  // A drawing that failed abnormally fails the answer's figures, as it would on the caller's thread.
  if (batch->failure) std::rethrow_exception(batch->failure);
  return std::move(batch->images);
}

}  // namespace velkor

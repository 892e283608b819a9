// The one message of the worker channel: a question read, a capability computed (with its
// figures), or one figure drawn again. Each carries the generation of the job that made it, so
// the frame can drop what a newer job has made stale.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "channel.h"
#include "compute.h"
#include "figure_images.h"
#include "search.h"

namespace velkor {

namespace worker {

struct Read {
  std::string question;  // trimmed
  ReadingReply reply;
  std::uint64_t generation = 0;  // reading generation at the start
};

struct Computed {
  ComputedAnswer answer;
  std::vector<FigureImage> figures;  // empty unless solved
  std::uint64_t generation = 0;      // compute generation at the start
  bool dark = false;                 // the theme the figures were drawn for
};

struct FigureDrawn {
  std::shared_ptr<const RasterImage> image;  // none when the figure was not drawn
  std::uint64_t generation = 0;
  std::uint64_t index = 0;
  std::uint32_t width = 0;  // physical pixels asked for
  bool enlarged = false;
  bool dark = false;
};

}  // namespace worker

using WorkerResult = std::variant<worker::Read, worker::Computed, worker::FigureDrawn>;
using WorkerSender = Sender<WorkerResult>;
using WorkerReceiver = Receiver<WorkerResult>;

}  // namespace velkor

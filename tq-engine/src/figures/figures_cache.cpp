// The reading side of the per-thread figure cache: the answer the compute path just solved on this
// thread, handed out as a copy when the figure request is the very one that was solved.
#include "figures_pipeline.h"

namespace tq {

std::optional<CachedAnswer> cached_figure_answer(std::string_view key_text) {
  FigureCacheCell::ReadBorrow entry = figure_cache_slot().read();
  if (!entry->answer || entry->key_text != key_text) return std::nullopt;
  return CachedAnswer{clone_answer(*entry->answer), entry->base_work_cost};
}

}  // namespace tq

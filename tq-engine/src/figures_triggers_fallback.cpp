// Stands in for the generic figure triggers where they are not linked in: no generic figures.
// Weak, so the triggers' own definition replaces it.
#include "figures_generic_triggers.h"

namespace tq {

__attribute__((weak)) std::vector<Figure> generic_figures(GenericFigureContext& context) {
  (void)context;
  return {};
}

}  // namespace tq

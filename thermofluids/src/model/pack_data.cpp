// The knowledge pack built into the program: the generated document, embedded at build time.
#include "pack_data.h"

#include <embed/pack.h>

#include "embedded_pages.h"

namespace tq {

std::string_view pack_document() { return embedded_pack(); }

PackResult load_pack() {
  PackResult loaded = load_pack_text(embedded_pack());
  // The pack is read once; what it holds lives on in the model.
  release_embedded_pages(embedded_pack());
  return loaded;
}

}  // namespace tq

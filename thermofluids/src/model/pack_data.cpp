// The knowledge pack built into the program: the generated document, embedded at build time.
#include "pack_data.h"

#include <embed/pack.h>

namespace tq {

std::string_view pack_document() { return embedded_pack(); }

PackResult load_pack() { return load_pack_text(embedded_pack()); }

}  // namespace tq

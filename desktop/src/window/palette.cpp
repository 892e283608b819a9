// The light and dark palettes.
#include "palette.h"

namespace velkor {

// Fills the Palette by position, so the values must stay in the order of the struct's fields: the
// dark flag, then the colours from background to error_soft. Swapping two colours would still
// compile and silently recolour every panel.
Palette make_palette(bool dark) {
  if (dark)
    return {true,
            rgb_hex(0x0b0b10), rgb_hex(0x101017), rgb_hex(0x15151d), rgb_hex(0x1c1c26), rgb_hex(0x22222e),
            rgb_hex(0x262631), rgb_hex(0xeeedf3), rgb_hex(0xa4a1ad), rgb_hex(0x6f6c7a), rgb_hex(0xf0347a),
            rgb_hex(0x3a1628), rgb_hex(0x3ddc97), rgb_hex(0xff867a), rgb_hex(0x34181a)};
  return {false,
          rgb_hex(0xf6f4ef), rgb_hex(0xefece5), rgb_hex(0xffffff), rgb_hex(0xf7f5f1), rgb_hex(0xece8e0),
          rgb_hex(0xe2ded5), rgb_hex(0x19171f), rgb_hex(0x57545f), rgb_hex(0x8e8a95), rgb_hex(0xc8155a),
          rgb_hex(0xfbe4ed), rgb_hex(0x0f8055), rgb_hex(0xb03528), rgb_hex(0xfcece9)};
}

}  // namespace velkor

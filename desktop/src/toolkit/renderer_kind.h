// The renderers a window can be painted with. The launcher chooses among them; the toolkit
// paints with the one chosen.
#pragma once

#include <cstdint>

namespace velkor {

enum class RendererKind : std::uint8_t { Dx12 = 0, Vulkan = 1, Gl = 2, Glow = 3, None = 255 };

}  // namespace velkor

// The recorder's part of the steps of a recorded run: the pointer moving to a control and
// clicking, the pieces a typed text is shown in, the time a caption stays, and a wait turned into
// frames. The step executor finds the regions on screen; these only see fractions of the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder.h"

namespace velkor {

// Where the pointer goes inside a control: the ask and search boxes near their right end, every
// other control in its centre.
inline constexpr FractionPoint kTextBoxAnchor{0.86f, 0.60f};
inline constexpr FractionPoint kCentreAnchor{0.5f, 0.5f};

// Moves the drawn pointer to the anchor of the region, rings the region and clicks there,
// composing the frames of the motion and of the click. Does nothing when the pointer is off.
std::optional<std::string> animate_pointer(Recorder& recorder, FractionRect region, FractionPoint anchor);

// The growing texts shown while a text is typed: at most 14, cut at spaces, the last one whole.
std::vector<std::string> typing_prefixes(std::string_view text);

// How long a caption stays without a time of its own: 2.6 words a second plus 1 s, at least 2.5 s.
float caption_seconds(std::string_view text);

// The frames of a wait of `milliseconds`, added at once.
std::optional<std::string> hold_for_wait(Recorder& recorder, double milliseconds);

}  // namespace velkor

// The window state snapshot: one JSON object that says what the window shows now, the one
// description of the window that automation hands out (the "state" step, result lines of control
// runs, and what the typed-command reader reads). Layout-dependent keys come from the last
// completed frame's view; the rest from the record as it stands.
#pragma once

#include <cstddef>

#include "json.h"
#include "main_app.h"

namespace velkor {

class WindowContext;

tq::json::Value app_state_snapshot(const MainApp& app, const WindowContext& context);

// "index" (position from 1), "name", "model", "topic", "open".
tq::json::Object search_row_object(const CapabilitySummary& row, std::size_t position);

// Something is still pending: a reading, a debounced computation, queued actions, a scroll, or
// on a capability page its computation or a figure being drawn. The step executor's idle wait and
// the snapshot's "idle" share this rule.
bool window_busy(const MainApp& app);

// The region's rectangle in pixels [x, y, w, h], each product rounded half away from zero.
tq::json::Value region_pixels(const Rect& rect, float pixels_per_point);

}  // namespace velkor

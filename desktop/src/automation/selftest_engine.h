// The self-test's checks through the engine: a capability's worked example sent as the window
// sends a capability page, with its explanation and its figures drawn, and a question read as
// the window reads it.
#pragma once

#include <string_view>

#include "model_data.h"
#include "selftest.h"

namespace tq {
struct SubjectModel;
}

namespace velkor {

// Runs on the calling thread: the figures are asked for right after the solve, because the
// engine keeps the solved answer in a per-thread cache. Call use_svg_fonts_on_this_thread first.
CapabilityCheck check_worked_example(const tq::SubjectModel& model, const ModelDescriptor& descriptor,
                                     std::string_view key);

ReadingCheck read_question_check(const tq::SubjectModel& model, std::string_view model_id, std::string_view question);

}  // namespace velkor

// The question reader on arbitrary typed text against the real thermofluids model: a reply with
// an outcome, never a crash, a hang or an engine panic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ask_entry.h"
#include "subject.h"
#include "subject_model.h"

// Builds the model and the reader's index before the first timed input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)tq::ask_question(tq::subject_model(), "What is the gauge pressure at a depth of 5 m in water?");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tq::SubjectModel& model = tq::subject_model();
  const std::string_view question(reinterpret_cast<const char*>(data), size);
  const tq::json::Value reply = tq::ask_question(model, question);
  const tq::json::Value* outcome = reply.get("outcome");
  if (!outcome || !outcome->is_string() || outcome->as_string()->empty()) std::abort();
  (void)tq::json::write(reply);
  return 0;
}

// The solve entry on arbitrary request texts against the real thermofluids model: a JSON answer
// with an outcome, never a crash, a hang or an engine panic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine.h"
#include "json.h"
#include "subject_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tq::SubjectModel& model = tq::subject_model();
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const std::string reply = tq::solve_json(model, request);
  const tq::json::ParseResult parsed = tq::json::parse(reply);
  if (!parsed.ok()) std::abort();
  const tq::json::Value* outcome = parsed.value->get("outcome");
  if (!outcome || !outcome->is_string()) std::abort();
  return 0;
}

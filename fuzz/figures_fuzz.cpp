// The figure request entry on arbitrary request texts against the real thermofluids model: always
// a JSON array of figure objects with their five texts, never a crash, a hang or an engine panic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "figures_pipeline.h"
#include "json.h"
#include "subject_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tq::SubjectModel& model = tq::subject_model();
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const std::string reply = tq::figures_for_request(model, request);
  const tq::json::ParseResult parsed = tq::json::parse(reply);
  if (!parsed.ok() || !parsed.value->is_array()) std::abort();
  for (const tq::json::Value& figure : *parsed.value->as_array()) {
    const tq::json::Object* object = figure.as_object();
    if (!object || object->members.size() != 5) std::abort();
    for (const char* key : {"slug", "kind", "title", "svg", "caption"})
      if (!object->find(key) || !object->find(key)->is_string()) std::abort();
  }
  return 0;
}

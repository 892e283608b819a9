// The typed-command reader on arbitrary typed text, against an empty window or against an open
// capability page with search results at hand: a plan whose actions all write back to text, or a
// reply that says something; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intent.h"
#include "json.h"

namespace {

const tq::json::Value& open_page() {
  static const tq::json::Value page = *tq::json::parse(R"json({
    "app": {"version": "1.5.0"}, "window": {"theme": "light"}, "view": "capability",
    "model": {"id": "thermofluids"},
    "capability": {"name": "Gauge pressure at a depth in a liquid", "open": "thermofluids/hydrostatic_gauge_pressure"},
    "answer": {"state": "answer", "values": [{"symbol": "P", "meaning": "gauge pressure", "value": "117.7", "unit": "kPa"}]},
    "inputs": {"find": {"symbol": "P"}, "fields": [
      {"symbol": "rho", "meaning": "density of the liquid", "value": "1000", "unit": "kg/m^3", "unit_default": "kg/m^3",
       "type": "number", "choices": []},
      {"symbol": "h", "meaning": "depth below the free surface", "value": "12", "unit": "m", "unit_default": "m",
       "type": "number", "choices": []},
      {"symbol": "fluid", "meaning": "the liquid", "value": "water", "unit": "", "unit_default": "",
       "type": "choice", "choices": ["water", "oil"]}]},
    "figures": {"count": 2, "shown": "one at a time", "current": 1, "items": [{"title": "Pressure"}, {"title": "Depth"}]},
    "search": {"text": "pressure", "results": [{"name": "Gauge pressure", "open": "thermofluids/hydrostatic_gauge_pressure"}]},
    "enlarged": null, "about": null, "rects": {"answer": {}, "inputs": {}}})json").value;
  return page;
}

velkor::ReaderServices services() {
  velkor::ReaderServices s;
  s.search = [](std::string_view, std::size_t limit) {
    std::vector<velkor::CommandSearchRow> rows(2);
    rows[0] = {"hydrostatic_gauge_pressure", "Gauge pressure at a depth", "Fluid statics", "Thermofluids", "thermofluids"};
    rows[1] = {"reynolds_number", "Reynolds number", "Pipe flow", "Thermofluids", "thermofluids"};
    if (rows.size() > limit) rows.resize(limit);
    return rows;
  };
  s.figure_titles = [](std::string_view, std::string_view, const std::vector<velkor::CommandInputField>&) {
    return std::optional<std::vector<std::string>>(std::vector<std::string>{"Pressure", "Depth"});
  };
  return s;
}

void check(const velkor::TypedCommandResult& result) {
  if (const auto* reply = std::get_if<velkor::CommandReply>(&result)) {
    if (reply->text.empty()) std::abort();
    return;
  }
  for (const velkor::Action& action : std::get<velkor::CommandPlan>(result).actions)
    if (velkor::action_to_text(action).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tq::json::Value empty = *tq::json::parse("{}").value;
  static const velkor::ReaderServices with_services = services();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // One window per input, so that each run stays quick: the length picks it, and the mutations
  // change the length often enough to try every text against both.
  if (size % 2 == 0) check(velkor::read_typed_command(text, empty));
  else check(velkor::read_typed_command(text, open_page(), with_services));
  return 0;
}

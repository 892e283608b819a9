// The JSON solve entry of the window and the per-thread figure cache it fills: the answer just
// solved is kept, with what it cost, so that the figures asked for next on the same thread
// neither solve the base point again nor have to measure it.
#include "engine.h"
#include "panic.h"
#include "py.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Figure cache

FigureCacheCell::ReadBorrow::ReadBorrow(FigureCacheCell& cell) : cell_(cell) {
  // A negative count marks a writer. Other readers do not matter, so reads may overlap and each
  // adds one to the count.
  if (cell_.borrows_ < 0) panic("figure cache read while it is being written");
  ++cell_.borrows_;
}

FigureCacheCell::ReadBorrow::~ReadBorrow() { --cell_.borrows_; }

FigureCacheCell::WriteBorrow::WriteBorrow(FigureCacheCell& cell) : cell_(cell) {
  // Any live borrow blocks a writer, so solve_json must not be called while the same thread still
  // holds a ReadBorrow.
  if (cell_.borrows_ != 0) panic("figure cache written while it is borrowed");
  cell_.borrows_ = -1;
}

FigureCacheCell::WriteBorrow::~WriteBorrow() { cell_.borrows_ = 0; }

FigureCacheCell& figure_cache_slot() {
  // Each thread gets its own cell on its first call, so the borrow count needs no lock. The
  // reference should stay on the thread that asked for it.
  thread_local FigureCacheCell cell;
  return cell;
}

std::string figure_cache_key(const json::Value& request) {
  // A missing member and an explicit null give the same key: a request with only "key" set to "k"
  // becomes ["k",null,null].
  auto member = [&](std::string_view name) {
    const json::Value* v = request.get(name);
    return v ? *v : json::Value();
  };
  return json::write(json::Value(json::Array{member("key"), member("inputs"), member("target")}));
}

// ---------------------------------------------------------------------------------------------
// [2] solve_json

namespace {

SolveInputs request_inputs(const json::Value& request) {
  SolveInputs inputs;
  const json::Value* given = request.get("inputs");
  if (!given) return inputs;
  if (const json::Object* o = given->as_object()) {
    for (const json::Member& m : o->members) inputs.emplace_back(m.key, json_to_input(m.value));
  } else if (const json::Array* a = given->as_array()) {
    for (const json::Value& pair : *a) {
      const json::Array* p = pair.as_array();
      // Malformed pairs are skipped without an error: ["m", 2] is taken, ["m"] and [1, 2] are not.
      if (!p || p->size() != 2 || !(*p)[0].is_string()) continue;
      inputs.emplace_back(*(*p)[0].as_string(), json_to_input((*p)[1]));
    }
  }
  return inputs;
}

std::string text_member(const json::Value& request, std::string_view name) {
  const json::Value* v = request.get(name);
  const std::string* s = v ? v->as_string() : nullptr;
  return s ? *s : std::string();
}

}  // namespace

std::string solve_json(const SubjectModel& model, std::string_view request_text) {
  json::ParseResult parsed = json::parse(request_text);
  if (!parsed.ok())
    return write_answer_json(error_answer("UNRECOGNIZED_FORMAT", "not a JSON request: " + parsed.error.message));
  const json::Value& request = *parsed.value;
  const std::string key = text_member(request, "key");
  const json::Value* target_member = request.get("target");
  std::optional<std::string_view> target;
  // target is a view into the string owned by parsed, which must live until the solve is done. A
  // target that is not a string counts as none.
  if (target_member && target_member->is_string()) target = *target_member->as_string();

  // The meter is a running counter, so the cost is the difference of two readings placed directly
  // around the solve.
  const std::uint64_t before = work_meter().counter;
  Answer answer = solve_capability(model, key, request_inputs(request), target);
  const std::uint64_t cost = work_meter().counter - before;

  // The write borrow begins only after the solve, so the cell is not locked while solving.
  FigureCacheCell::WriteBorrow entry = figure_cache_slot().write();
  // Any other outcome empties the entry, so that the figures cannot pick up the answer of an
  // earlier request.
  if (answer.outcome == "SOLVED")
    *entry = FigureCacheEntry{clone_answer(answer), figure_cache_key(request), cost};
  else
    *entry = FigureCacheEntry{};
  return write_answer_json(answer);
}

}  // namespace tq

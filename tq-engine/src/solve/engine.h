// The solve core's entry points: one capability of the subject model run on named inputs with an
// optional target, answered by exactly one Answer; its JSON form for the window; and the
// per-thread cache through which the figures reuse the answer just solved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answer.h"
#include "input_value.h"
#include "json.h"
#include "pack.h"
#include "subject.h"

namespace tq {

// [1] Solving ---------------------------------------------------------------------------------

// In request order; a later input of the same name replaces the value but keeps the first place.
using SolveInputs = std::vector<std::pair<std::string, InputValue>>;

// Looks the key up among the procedures, then the relations. Every problem is an answer.
Answer solve_capability(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                        std::optional<std::string_view> target);

// The procedure branch; a procedure has no target, so the one given is ignored.
Answer solve_procedure(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                       std::optional<std::string_view> target);

// The relation symbol that an input or target name means: its exact name, "kind/role", a kind,
// a label phrase of the pack or a description.
std::optional<std::string> match_input_names(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                             std::string_view name);

// [2] JSON entry ------------------------------------------------------------------------------

// {"key", "inputs" (object, or array of [name, value] pairs), "target"} to the answer's compact
// JSON; text that is not JSON gets "UNRECOGNIZED_FORMAT". Replaces this thread's figure cache.
std::string solve_json(const SubjectModel& model, std::string_view request_text);

// [3] Figure cache ----------------------------------------------------------------------------

struct FigureCacheEntry {
  std::optional<Answer> answer;  // only a "SOLVED" answer is kept
  std::string key_text;
  std::uint64_t base_work_cost = 0;  // metered operations of the solve
};

// One entry per thread behind a borrow flag: one writer or any number of readers. A conflicting
// borrow is a defect of the caller and panics.
class FigureCacheCell {
 public:
  class ReadBorrow {
   public:
    explicit ReadBorrow(FigureCacheCell& cell);
    ~ReadBorrow();
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;
    const FigureCacheEntry& operator*() const { return cell_.entry_; }
    const FigureCacheEntry* operator->() const { return &cell_.entry_; }

   private:
    FigureCacheCell& cell_;
  };
  class WriteBorrow {
   public:
    explicit WriteBorrow(FigureCacheCell& cell);
    ~WriteBorrow();
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;
    FigureCacheEntry& operator*() const { return cell_.entry_; }
    FigureCacheEntry* operator->() const { return &cell_.entry_; }

   private:
    FigureCacheCell& cell_;
  };

  ReadBorrow read() { return ReadBorrow(*this); }
  WriteBorrow write() { return WriteBorrow(*this); }

 private:
  FigureCacheEntry entry_;
  int borrows_ = 0;  // > 0 readers, -1 a writer
};

FigureCacheCell& figure_cache_slot();

// The compact JSON of [key, inputs, target] as the request wrote them (null when missing).
std::string figure_cache_key(const json::Value& request);

}  // namespace tq

// The figures of one answer: the request entry with its per-thread cached answer, the pipeline
// that runs the subject's figure hook and then the generic figures, and the finishing of a
// generic figure into its numbered document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "engine.h"
#include "figkit.h"
#include "figures_results.h"
#include "subject.h"

namespace tq {

inline constexpr std::size_t kMaxFigureRequestInputs = 64;
inline constexpr std::size_t kMaxSubjectFigures = 4;
inline constexpr std::size_t kMaxGenericFigures = 4;

// A figure request as read; members of the wrong type take their defaults.
struct FigureRequest {
  SolveInputs inputs;  // at most 64
  std::optional<std::uint64_t> budget;
  std::optional<double> ms;
  bool clock = true;
  std::string key;
  std::optional<std::string> target;
};

FigureRequest read_figure_request(const json::Value& request);

// The answer the compute path cached for exactly this key text on this thread, with its cost.
struct CachedAnswer {
  Answer answer;
  std::uint64_t base_work_cost = 0;
};
std::optional<CachedAnswer> cached_figure_answer(std::string_view key_text);

// The request text to the JSON array of its figures; "[]" at worst.
std::string figures_for_request(const SubjectModel& model, std::string_view request_text);

std::vector<Figure> build_answer_figures(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                                         std::optional<std::string> target, std::optional<std::uint64_t> budget,
                                         std::optional<double> ms, std::optional<CachedAnswer> cached, bool clock);

// Adds the draft as the next numbered generic figure unless there is none, four are there, or its
// drawing holds a number that is not finite (an axis whose span overflowed the double range), as
// a broken subject figure is dropped; tells whether it did.
bool finish_generic_figure(std::string_view caption_suffix, std::string_view key_for_ids,
                           std::vector<Figure>& generic, std::string_view kind, std::optional<FigureDraft> draft);

// A subject figure whose drawing holds a non-finite number.
bool figure_svg_is_broken(std::string_view svg);

}  // namespace tq

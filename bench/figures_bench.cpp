// The figures of every worked example of the built-in model, asked for the way the compute path
// asks (solve first, so the figures start from the cached answer), with the wall clock on. One
// request should stay under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine.h"
#include "figures_pipeline.h"
#include "subject_model.h"
#include "../thermofluids/tests/worked_examples.h"

namespace {

// One benchmark to register: the name it is listed under and the JSON request it sends.
struct FigureRequestText {
  std::string name;
  std::string text;
};

// Keeps the kind of each value, so an integer stays an integer in the request and is not turned
// into a floating-point number. Whatever is not text, integer or double must already be a JSON
// value, and std::get throws if it is not.
tq::json::Value input_json(const tq::InputValue& value) {
  if (const auto* s = std::get_if<std::string>(&value.v)) return tq::json::Value(*s);
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return tq::json::Value::from_i64(*i);
  if (const auto* d = std::get_if<double>(&value.v)) return tq::json::Value::from_f64(*d);
  return std::get<tq::json::Value>(value.v);
}

// Builds the same request shape as procedure_request, with an optional target. An empty target is
// left out of the object altogether, not sent as an empty string.
std::string request_text(const std::string& key, const tq::SolveInputs& inputs, const std::string& target) {
  tq::json::Object given;
  for (const auto& [name, value] : inputs) given.insert(name, input_json(value));
  tq::json::Object request;
  request.insert("key", tq::json::Value(key));
  request.insert("inputs", tq::json::Value(std::move(given)));
  if (!target.empty()) request.insert("target", tq::json::Value(target));
  return tq::json::write(tq::json::Value(std::move(request)));
}

// "solve('key', a=1, b='text')" as a request.
std::string procedure_request(const tq::Procedure& p) {
  tq::json::Object given;
  std::string_view args(p.structured_example);
  // The quote, comma and space that end the key mark where the arguments begin. In the example
  // above they are found at 10 of 27 characters, so 13 characters are taken from position 13:
  // "a=1, b='text'", without the closing bracket. A call with the key alone has no such mark and
  // gives an empty inputs object.
  const std::size_t open = args.find("', ");
  args = open == std::string_view::npos ? std::string_view() : args.substr(open + 3, args.size() - open - 4);
  while (!args.empty()) {
    // Arguments are split at each comma followed by a space, so a quoted text in an example must
    // not contain that pair. For the last argument the search fails, substr takes all that is
    // left, and the loop ends.
    const std::size_t comma = args.find(", ");
    const std::string_view arg = args.substr(0, comma);
    const std::size_t eq = arg.find('=');
    const std::string value(arg.substr(eq + 1));
    // A quoted value loses its two quotes and becomes a JSON string; anything else is passed on as
    // a number in its written digits. The value must not be empty, since its first character is
    // read.
    if (value.front() == '\'') given.insert(std::string(arg.substr(0, eq)), tq::json::Value(value.substr(1, value.size() - 2)));
    else given.insert(std::string(arg.substr(0, eq)), tq::json::Value(tq::json::Number{value}));
    args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 2);
  }
  tq::json::Object request;
  request.insert("key", tq::json::Value(p.key));
  request.insert("inputs", tq::json::Value(std::move(given)));
  return tq::json::write(tq::json::Value(std::move(request)));
}

void figures_of(benchmark::State& state, const std::string& request) {
  const tq::SubjectModel& model = tq::subject_model();
  std::size_t figures = 0;
  for (auto _ : state) {
    // The solve is repeated before each request but kept off the clock, so the time is that of the
    // figures and not of the answer they start from.
    state.PauseTiming();
    tq::solve_json(model, request);  // the compute path fills this thread's cache first
    state.ResumeTiming();
    const std::string reply = tq::figures_for_request(model, request);
    // The reply has to be a JSON array, one element per figure; the count of the last round is the
    // one reported.
    figures = tq::json::parse(reply).value->as_array()->size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["figures"] = static_cast<double>(figures);
}

}  // namespace

// A hand-written main, because the list of benchmarks is known only once the examples and the pack
// have been read.
int main(int argc, char** argv) {
  static const auto examples = worked::authored_examples(VELKOR_SOURCE_DIR);
  if (!examples) {
    std::fprintf(stderr, "figures_bench: the authored worked examples could not be read\n");
    return 1;
  }
  static std::vector<FigureRequestText> requests;
  for (const worked::Example& e : *examples)
    requests.push_back({"figures/" + e.key, request_text(e.key, e.inputs, e.target)});
  for (const tq::Procedure& p : tq::subject_model().pack.procedures)
    requests.push_back({"figures/" + p.key, procedure_request(p)});
  // The names carry the key, so the library's filter option can pick out the figures of a single
  // example.
  for (const FigureRequestText& r : requests)
    benchmark::RegisterBenchmark(r.name.c_str(), figures_of, r.text)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

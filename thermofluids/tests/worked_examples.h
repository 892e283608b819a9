// The worked example of every relation, read from the authored model (python3 runs the pack
// tooling's loader), as solve requests with the answer the author computed.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "json.h"

namespace worked {

struct Example {
  std::string key;
  tq::SolveInputs inputs;
  std::string target;
  double answer = 0;
};

// Nothing when the authored model cannot be read.
inline std::optional<std::vector<Example>> authored_examples(const std::string& source_dir) {
  const std::string command =
      "python3 -c \"import sys, json; sys.path.insert(0, '" + source_dir +
      "/tools'); from packgen import source; "
      "print(json.dumps([[r['key'], r['worked']] for r in source.load_relations() if 'worked' in r]))\"";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  const tq::json::ParseResult parsed = tq::json::parse(text);
  if (!parsed.ok() || !parsed.value->is_array()) return std::nullopt;

  std::vector<Example> examples;
  for (const tq::json::Value& item : *parsed.value->as_array()) {
    const tq::json::Array& pair = *item.as_array();
    const tq::json::Value& worked = pair[1];
    Example e{*pair[0].as_string(), {}, *worked.get("target")->as_string(), *worked.get("answer")->to_f64()};
    for (const tq::json::Member& m : worked.get("inputs")->as_object()->members)
      e.inputs.emplace_back(m.key, tq::json_to_input(m.value));
    examples.push_back(std::move(e));
  }
  return examples;
}

}  // namespace worked

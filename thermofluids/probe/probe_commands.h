// The subcommands of tq-probe, the engine's command-line test driver. Each prints one line of
// JSON on standard output.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tq::probe {

struct ProbeCommand {
  std::string_view name;
  std::string_view arguments;  // for the usage text, e.g. "'<unit text>'"
  std::size_t min_args;
  std::size_t max_args;
  // Returns the JSON line to print (without the line feed).
  std::string (*run)(std::span<const std::string_view> args);
};

std::span<const ProbeCommand> probe_commands();

// Runs tq-probe with its arguments (without the program name); writes to the given streams and
// returns the exit code: 0 when the subcommand could run, 1 when its reply is an error
// ({"error": ...}), 2 for a usage error.
int run_probe(std::span<const std::string_view> args, std::string& out, std::string& err);

}  // namespace tq::probe

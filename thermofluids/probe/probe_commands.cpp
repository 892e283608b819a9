// tq-probe's argument handling and its table of subcommands.
#include "probe_commands.h"

#include <vector>

namespace tq::probe {

namespace {

std::string usage() {
  std::string text = "usage: tq-probe <command> [arguments]\ncommands:\n";
  for (const ProbeCommand& c : probe_commands()) {
    text += "  ";
    text += c.name;
    if (!c.arguments.empty()) {
      text += ' ';
      text += c.arguments;
    }
    text += '\n';
  }
  return text;
}

}  // namespace

std::span<const ProbeCommand> probe_commands() {
  // {name, arguments, min, max, run}; each part of the engine adds its subcommand here.
  static const std::vector<ProbeCommand> commands = {};
  return commands;
}

int run_probe(std::span<const std::string_view> args, std::string& out, std::string& err) {
  if (args.empty()) {
    err += usage();
    return 2;
  }
  for (const ProbeCommand& c : probe_commands()) {
    if (c.name != args[0]) continue;
    const auto rest = args.subspan(1);
    if (rest.size() < c.min_args || rest.size() > c.max_args) {
      err += "usage: tq-probe ";
      err += c.name;
      err += ' ';
      err += c.arguments;
      err += '\n';
      return 2;
    }
    out += c.run(rest);
    out += '\n';
    return 0;
  }
  err += "tq-probe: unknown command '";
  err += args[0];
  err += "'\n";
  err += usage();
  return 2;
}

}  // namespace tq::probe

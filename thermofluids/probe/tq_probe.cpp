// tq-probe: runs the engine end to end from the command line, one JSON line per call.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "probe_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string out, err;
  const int code = tq::probe::run_probe(args, out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}

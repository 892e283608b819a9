// Runs python3 once over a script and an input file, for tests that compare the value runtime
// with Python itself. Absent python3 gives no result, and the caller skips.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace tq::testing {

struct PythonRun {
  bool ok = false;  // exited with 0
  std::vector<std::string> lines;
  std::string errors;  // its standard error
};

// What `python3 script input` printed, or nothing when there is no python3 to run.
inline std::optional<PythonRun> run_python(std::string_view script, std::string_view input) {
  namespace fs = std::filesystem;
  char dir_template[] = "/tmp/tq-python-oracle-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return std::nullopt;
  const fs::path dir = dir_template;
  const std::string script_path = dir / "oracle.py";
  const std::string input_path = dir / "input.txt";
  const std::string output_path = dir / "output.txt";
  const std::string error_path = dir / "error.txt";
  std::ofstream(script_path, std::ios::binary) << script;
  std::ofstream(input_path, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = "python3";
  std::vector<char*> argv = {program.data(), const_cast<char*>(script_path.c_str()),
                             const_cast<char*>(input_path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  std::optional<PythonRun> run;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid) {
    run.emplace();
    run->ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream out(output_path, std::ios::binary);
    for (std::string line; std::getline(out, line);) run->lines.push_back(line);
    std::ostringstream err;
    err << std::ifstream(error_path, std::ios::binary).rdbuf();
    run->errors = err.str();
    // The shell's "command not found" status: treat as no python3.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) run.reset();
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return run;
}

}  // namespace tq::testing

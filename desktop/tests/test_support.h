// Shared by the desktop tests: temporary folders, whole-file reads and writes, and running the
// program as a child process with its output captured.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velkor::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkor-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The data folder of this test process: LOCALAPPDATA points into a temporary folder, set on the
// first call, which must come before anything resolves the data folder (it is fixed on first use).
inline std::filesystem::path isolated_data_folder() {
  static TempDir root;
  static const bool set = ::setenv("LOCALAPPDATA", root.path().c_str(), 1) == 0;
  (void)set;
  return root.path() / "VELKOR";
}

// Empties the isolated data folder (it stays, since the resolved folder is kept).
inline std::filesystem::path clean_data_folder() {
  const std::filesystem::path folder = isolated_data_folder();
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  return folder;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The log's messages, without their time stamps.
inline std::vector<std::string> log_messages(const std::filesystem::path& folder) {
  std::vector<std::string> messages;
  std::istringstream in(read_file(folder / "velkor.log"));
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC )");
  for (std::string line; std::getline(in, line);) messages.push_back(std::regex_replace(line, stamp, ""));
  return messages;
}

// The files of a folder whose names start with prefix.
inline std::vector<std::filesystem::path> files_starting_with(const std::filesystem::path& folder,
                                                              const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
}

struct ChildResult {
  int exit_code = -1;  // -1 when killed by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs program with args; env_changes set (value) or remove (nullopt) variables. Standard input
// reads the file stdin_path.
inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::optional<std::string>>& env_changes = {},
                             const std::string& stdin_path = "/dev/null") {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : env_changes) {
    if (value) env[name] = *value;
    else env.erase(name);
  }
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& t : env_texts) envp.push_back(t.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_texts) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ChildResult result;
  if (spawned != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
  }
  // Both pipes are drained together so a child that fills one never blocks.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

inline std::string program_path() { return std::string(VELKOR_BINARY_DIR) + "/bin/velkor-thermofluids"; }

// A folder on a disk that fills up. Where this process may mount (the tests run as root in CI),
// the folder is a small tmpfs, and fill() takes all the room that is left, so the next write that
// needs a new page of storage fails with "No space left on device". Elsewhere the failure is
// injected: fill() caps the size any file of this process may grow to (RLIMIT_FSIZE) at
// `fallback_limit` bytes until the object goes, and such a write fails part-way.
class FullFolder {
 public:
  FullFolder() : FullFolder(std::filesystem::path()) {}
  // Mounts over `at` (an existing, empty folder) instead of a folder of its own.
  explicit FullFolder(const std::filesystem::path& at) : path_(at.empty() ? own_.path() : at) {
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
  }
  ~FullFolder() {
    if (limited_) {
      ::setrlimit(RLIMIT_FSIZE, &saved_);
      ::signal(SIGXFSZ, saved_handler_);
    }
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool mounted() const { return mounted_; }

  void fill(rlim_t fallback_limit) {
    if (mounted_) {
      const int fd = ::open((path_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
      return;
    }
    // The write past the cap fails with EFBIG instead of ending the process.
    saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit capped = saved_;
    capped.rlim_cur = fallback_limit;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }

 private:
  TempDir own_;
  std::filesystem::path path_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit saved_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

// Waits until the process has ended (gone, or a zombie that nobody reaps); false when it still
// runs after the limit. For children that must end with a parent that the test killed.
inline bool process_ends_within(pid_t pid, int limit_ms) {
  const std::filesystem::path stat = "/proc/" + std::to_string(pid) + "/stat";
  for (int waited = 0;; waited += 10) {
    const std::string text = read_file(stat);
    if (text.empty() || text.find(") Z") != std::string::npos) return true;
    if (waited >= limit_ms) return false;
    ::usleep(10'000);
  }
}

}  // namespace velkor::testing

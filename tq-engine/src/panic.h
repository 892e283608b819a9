// The engine's one abnormal exit: `panic` runs the process's panic hook on the failing thread and
// then throws `Panic`. Worker threads and the program's entry catch it; everything else treats
// failures as values.
#pragma once

#include <exception>
#include <optional>
#include <source_location>
#include <string>

namespace tq {

struct PanicInfo {
  std::optional<std::string> message;  // absent when the failure carries no text
  std::source_location where;
};

class Panic : public std::exception {
 public:
  explicit Panic(PanicInfo info) : info_(std::move(info)) {}
  const PanicInfo& info() const noexcept { return info_; }
  const char* what() const noexcept override;

 private:
  PanicInfo info_;
};

// Runs on the failing thread before the throw. It must not throw itself.
using PanicHook = void (*)(const PanicInfo&);

// The hook that runs before the program installs its own: the failure on standard error.
void default_panic_hook(const PanicInfo& info);

// Installs a hook and returns the one it replaces, so a new hook can chain to the old.
PanicHook set_panic_hook(PanicHook hook);

[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());
[[noreturn]] void panic_without_message(std::source_location where = std::source_location::current());

// "file:line:column" of a failure.
std::string panic_place(const PanicInfo& info);

}  // namespace tq

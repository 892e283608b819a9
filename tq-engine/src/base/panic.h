// The engine's one abnormal exit: `panic` runs the process's panic hook on the failing thread and
// then throws `Panic`. Worker threads and the program's entry catch it; everything else treats
// failures as values.
#pragma once

#include <exception>
#include <optional>
#include <source_location>
#include <string>

namespace tq {

// Where a panic was raised: the caller's file, line and column. clang 14 lacks the builtin that
// this standard library's std::source_location needs, so there it is built from the older ones.
#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
struct SourcePlace {
  const char* file = "";
  unsigned line_number = 0;
  unsigned column_number = 0;

  static constexpr SourcePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                       unsigned column = __builtin_COLUMN()) noexcept {
    return {file, line, column};
  }
  constexpr const char* file_name() const noexcept { return file; }
  constexpr unsigned line() const noexcept { return line_number; }
  constexpr unsigned column() const noexcept { return column_number; }
};
#endif

struct PanicInfo {
  std::optional<std::string> message;  // absent when the failure carries no text
  SourcePlace where;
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

[[noreturn]] void panic(std::string message, SourcePlace where = SourcePlace::current());
[[noreturn]] void panic_without_message(SourcePlace where = SourcePlace::current());

// "file:line:column" of a failure.
std::string panic_place(const PanicInfo& info);

}  // namespace tq

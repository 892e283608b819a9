// The panic hook and the panic itself. The hook is a plain atomic pointer so any thread may panic
// while another installs a hook.
#include "panic.h"

#include <atomic>
#include <cstdio>

namespace tq {

namespace {

std::atomic<PanicHook> g_hook{&default_panic_hook};

[[noreturn]] void raise_panic(PanicInfo info) {
  if (PanicHook hook = g_hook.load()) hook(info);
  throw Panic(std::move(info));
}

}  // namespace

const char* Panic::what() const noexcept { return info_.message ? info_.message->c_str() : "(no message)"; }

std::string panic_place(const PanicInfo& info) {
  return std::string(info.where.file_name()) + ":" + std::to_string(info.where.line()) + ":" +
         std::to_string(info.where.column());
}

void default_panic_hook(const PanicInfo& info) {
  const std::string line =
      "fatal error at " + panic_place(info) + ": " + (info.message ? *info.message : "(no message)") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

PanicHook set_panic_hook(PanicHook hook) { return g_hook.exchange(hook); }

void panic(std::string message, SourcePlace where) {
  raise_panic(PanicInfo{std::move(message), where});
}

void panic_without_message(SourcePlace where) { raise_panic(PanicInfo{std::nullopt, where}); }

}  // namespace tq

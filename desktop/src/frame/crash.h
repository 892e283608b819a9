// Crash reports: the panic hook and the native fault handler that a window run installs. Both
// write a report file into the data folder and a log line; the fault handler also marks the
// renderer in use as one to avoid. Nothing here reports a failure to its caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "panic.h"

namespace velkor {

// Three lines: program and platform, the renderer in use, the time.
std::string log_header();
// "crash-" and the fourteen digits of the current time text, ".log", in the data folder.
std::filesystem::path crash_report_path();

// Chains a report writer in front of the engine's panic hook and installs the fault handler on an
// alternate stack for the calling thread. Call once, on the main thread, before other threads
// exist.
void install_crash_handlers();

// Every other thread of a window run calls this first, so a fault on it (even a stack overflow)
// still gets its report.
void prepare_thread_for_faults();

// The report of a panic and its log line; the log line only when the report was written.
void panic_report(const tq::PanicInfo& info);

// The exception code and name that a fault signal is reported under.
struct FaultKind {
  std::uint32_t code;
  std::string_view name;
};
FaultKind fault_kind(int signal, int signal_code, bool stack_overflow);
std::string_view exception_name(std::uint32_t code);

// "<path> (offset 0x<address minus the module's base>)", or "unknown module".
std::string fault_module(std::uintptr_t address);

}  // namespace velkor

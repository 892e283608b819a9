// The two crash handlers. The panic hook runs in ordinary code and may allocate. The fault
// handler runs inside a signal handler on the faulting thread: it touches only buffers and paths
// prepared at install time and calls only async-signal-safe functions.
#include "crash.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "data_folder.h"
#include "launch.h"
#include "log.h"
#include "renderer_memory.h"
#include "thread_name.h"
#include "whole_file.h"

namespace velkor {

namespace {

// [1] Fixed-size text building, usable inside the signal handler

class FixedText {
 public:
  // The buffer is borrowed and must outlive this object. Capacity counts the terminator and must
  // be at least 1, because the first byte is written here.
  FixedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = '\0'; }

  FixedText& put(std::string_view s) {
    for (char c : s) put_char(c);
    return *this;
  }
  FixedText& put_char(char c) {
    // One byte stays reserved for the terminator, so a capacity of 4 holds three characters.
    // Further characters are dropped without notice, and the text remains a valid C string.
    if (size_ + 1 < capacity_) {
      buffer_[size_++] = c;
      buffer_[size_] = '\0';
    }
    return *this;
  }
  // Digits come out lowest first and are then written in reverse. Sixteen places hold any 64-bit
  // value, and the do loop gives zero one digit. With min_digits 8, 0x2A becomes "0000002a"; a
  // longer value is not cut.
  FixedText& put_hex(std::uint64_t value, bool upper, int min_digits) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int n = 0;
    do {
      reversed[n++] = digits[value & 0xF];
      value >>= 4;
    } while (value != 0);
    for (int i = n; i < min_digits; ++i) put_char('0');
    while (n > 0) put_char(reversed[--n]);
    return *this;
  }
  const char* c_str() const { return buffer_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {buffer_, size_}; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// [2] Modules, from the process's own memory map

std::uintptr_t read_hex(const char*& p, const char* end) {
  // Stops at the first character that is not a hex digit and leaves p there, so the caller can go
  // on from the separator. No digits give 0.
  std::uintptr_t value = 0;
  for (; p < end; ++p) {
    const char c = *p;
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = value * 16 + static_cast<std::uintptr_t>(digit);
  }
  return value;
}

const char* skip_field(const char* p, const char* end) {
  while (p < end && *p != ' ') ++p;
  while (p < end && *p == ' ') ++p;
  return p;
}

struct MapsLine {
  std::uintptr_t start = 0, end = 0, offset = 0;
  std::string_view path;
};

// For "1000-3000 r-xp 00002000 08:01 42   /lib/a.so" this gives start 0x1000, end 0x3000, offset
// 0x2000 and path "/lib/a.so". The path runs to the end of the line, so spaces inside it are kept;
// an anonymous mapping has an empty path.
MapsLine parse_maps_line(const char* p, const char* end) {
  MapsLine line;
  line.start = read_hex(p, end);
  if (p < end && *p == '-') ++p;
  line.end = read_hex(p, end);
  p = skip_field(p, end);  // to the permissions
  p = skip_field(p, end);  // to the offset
  line.offset = read_hex(p, end);
  p = skip_field(p, end);  // to the device
  p = skip_field(p, end);  // to the inode
  p = skip_field(p, end);  // to the path
  line.path = {p, static_cast<std::size_t>(end - p)};
  return line;
}

constexpr std::size_t kPathCapacity = 4096;

// Writes the module text of address; a module's base is its mapping at file offset 0.
void describe_module(std::uintptr_t address, FixedText& out) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.put("unknown module");
    return;
  }
  // Plain arrays and raw reads instead of streams or strings, because this also runs inside the
  // fault handler, where allocating could deadlock. Together they take about 12 KB of stack, which
  // the alternate stack must have room for.
  char chunk[4096];
  char line[kPathCapacity + 128];
  std::size_t line_size = 0;
  char base_path[kPathCapacity];
  std::size_t base_path_size = 0;
  std::uintptr_t base_start = 0;
  bool found = false;

  const auto finish_line = [&]() {
    const MapsLine m = parse_maps_line(line, line + line_size);
    line_size = 0;
    // The map lists mappings by rising address, so a module's mapping at offset 0 normally comes
    // before its code. It is remembered here for the lines that follow.
    if (m.offset == 0 && !m.path.empty()) {
      base_path_size = m.path.size();
      std::memcpy(base_path, m.path.data(), base_path_size);
      base_start = m.start;
    }
    // The end address is exclusive, as in the map itself.
    if (address < m.start || address >= m.end) return;
    found = true;
    // Anonymous memory and bracketed names such as "[stack]" have no file behind them. The search
    // still ends here, since the address was found.
    if (m.path.empty() || m.path[0] == '[') {
      out.put("unknown module");
      return;
    }
    const bool same_module = std::string_view(base_path, base_path_size) == m.path;
    // If the mapping at offset 0 starts at 0x1000 and the code at 0x3000 with file offset 0x2000,
    // address 0x3010 is reported as offset 0x2010. Without a remembered mapping of the same path,
    // the base is worked out from this line alone.
    const std::uintptr_t base = same_module ? base_start : m.start - m.offset;
    out.put(m.path).put(" (offset 0x").put_hex(address - base, false, 1).put(")");
  };

  // A map line may span two reads; line and line_size carry the unfinished part over to the next
  // chunk.
  while (!found) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !found; ++i) {
      if (chunk[i] == '\n') {
        finish_line();
      } else if (line_size < sizeof line) {
        line[line_size++] = chunk[i];  // an overlong line keeps its start
      }
    }
  }
  // Text after the last newline still counts as a line.
  if (!found && line_size > 0) finish_line();
  ::close(fd);
  if (!found) out.put("unknown module");
}

// [3] What is prepared at install time

struct Prepared {
  char first_header_line[512];  // "VELKOR 1.5.0 (linux x86_64)\n"
  char folder[kPathCapacity];
  char log_path[kPathCapacity];
  char renderer_memory[kPathCapacity];
  // Reports and the renderer memory are written whole, through these temporary names.
  char report_temporary[kPathCapacity];
  char renderer_memory_temporary[kPathCapacity];
};
// Filled by prepare_paths before the signal handlers are installed, and just read by them
// afterwards. Being static it starts as zeros, so a path that was not set reads as an empty
// string.
Prepared g_prepared;

tq::PanicHook g_kept_hook = nullptr;
// Holds the id of the thread that is writing the fault report, 0 while there is none. It is not
// reset, because the process ends after that report.
std::atomic<pid_t> g_reporting_thread{0};

void copy_path(char (&out)[kPathCapacity], const std::filesystem::path& path) {
  const std::string& s = path.native();
  // A path too long to keep whole is not kept at all: a cut path would name another file.
  if (s.size() >= kPathCapacity) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
}

// The same three lines as log_header, but built in a fixed buffer from text prepared earlier, so
// the fault handler does not allocate. A change to one belongs in the other.
void put_header(FixedText& out, std::string_view time) {
  const RendererKind renderer = current_renderer();
  out.put(g_prepared.first_header_line)
      .put("renderer: ")
      .put(renderer == RendererKind::None ? "none yet" : renderer_short_name(renderer))
      .put("\n")
      .put("time: ")
      .put(time)
      .put("\n");
}

// Keeps just the digits of the time, so "12:34:56" contributes "123456", matching the names made
// by crash_report_path.
void put_report_path(FixedText& out, const char* folder, std::string_view time) {
  out.put(folder).put("/crash-");
  for (char c : time)
    if (c >= '0' && c <= '9') out.put_char(c);
  out.put(".log");
}

// [4] The fault handler

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Said in place of "; report <path>" when the report could not be written (a full disk), so the
// log never names a report that is not there.
constexpr std::string_view kReportNotWritten = "; the report could not be written to ";

// Set up per thread by prepare_thread_for_faults; read by the handler on the same thread.
thread_local std::uintptr_t t_stack_low = 0;
thread_local std::uintptr_t t_stack_high = 0;

bool is_stack_overflow(int signal, const siginfo_t* info) {
  // A zero high end means that prepare_thread_for_faults did not record this thread's stack; the
  // fault is then reported as an access violation.
  if (signal != SIGSEGV || t_stack_high == 0) return false;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // The guard pages sit below the lowest address of the stack.
  constexpr std::uintptr_t kGuardReach = 1u << 20;
  // Accepts addresses from 1 MiB below the stack's low end up to its high end. The reach below is
  // needed because an overflowing access lands under the stack, not in it.
  return address < t_stack_high && address + kGuardReach >= t_stack_low;
}

std::uintptr_t instruction_address(const siginfo_t* info, void* context) {
#if defined(__x86_64__)
  // The saved instruction pointer names the code that faulted, whereas si_addr for a bad memory
  // access is the data address it touched, which would point to the wrong module.
  if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
  return reinterpret_cast<std::uintptr_t>(info->si_addr);
}

void report_fault(int signal, siginfo_t* info, void* context) {
  // Static to keep these large buffers off the alternate stack. Sharing them is possible because
  // on_fault lets a single thread in.
  static char time_buffer[kTimeTextCapacity];
  static char path_buffer[kPathCapacity + 64];
  static char module_buffer[kPathCapacity + 64];
  static char report_buffer[3 * kPathCapacity];
  static char log_buffer[3 * kPathCapacity];

  const FaultKind kind = fault_kind(signal, info ? info->si_code : 0, info && is_stack_overflow(signal, info));
  const std::uintptr_t address = info ? instruction_address(info, context) : 0;

  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::size_t time_size = format_time_text(now.tv_sec, time_buffer);
  const std::string_view time(time_buffer, time_size);

  FixedText path(path_buffer, sizeof path_buffer);
  if (g_prepared.folder[0] != '\0') put_report_path(path, g_prepared.folder, time);
  FixedText module(module_buffer, sizeof module_buffer);
  describe_module(address, module);

  FixedText report(report_buffer, sizeof report_buffer);
  put_header(report, time);
  report.put("kind: native crash\nexception: 0x").put_hex(kind.code, true, 8).put(" ").put(kind.name);
  report.put("\naddress: 0x").put_hex(address, false, 1).put("\nmodule: ").put(module.view()).put("\n");
  // An empty path, from a data folder that is missing or too long, skips the write and counts as
  // not written.
  const bool written = path.size() > 0 && tq::write_whole_file_prepared(g_prepared.report_temporary, path.c_str(),
                                                                         report.c_str(), report.size());

  FixedText line(log_buffer, sizeof log_buffer);
  line.put(time).put(" native crash 0x").put_hex(kind.code, true, 8).put(" in ").put(module.view());
  line.put(written ? "; report " : kReportNotWritten).put(path.view()).put("\n");
  // Comes after the report, since the line says whether that write succeeded.
  append_to_log_file(g_prepared.log_path, line.c_str(), line.size());

  const RendererKind renderer = current_renderer();
  if (renderer != RendererKind::None)
    mark_renderer_avoided(g_prepared.renderer_memory, g_prepared.renderer_memory_temporary, renderer);
}

void on_fault(int signal, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  pid_t expected = 0;
  // The exchange succeeds just for the first thread to arrive, which swaps 0 for its own id.
  // Without it, two faulting threads would mix their text in the static buffers.
  if (!g_reporting_thread.compare_exchange_strong(expected, ::gettid())) {
    // Another thread is writing its report and will end the process; wait for that.
    for (;;) {
      struct timespec pause {1, 0};
      ::nanosleep(&pause, nullptr);
    }
  }
  report_fault(signal, info, context);
  struct sigaction fallback {};
  // The default action must be back before the signal is raised again, otherwise this handler
  // would be entered a second time.
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Delivered when the handler returns (the signal is blocked until then), now with the
  // default action, so the process ends the way it would have without us.
  ::raise(signal);
  errno = saved_errno;
}

// [5] The panic hook

std::string demangled_frame(const char* symbol) {
  std::string text(symbol);
  const std::size_t open = text.find('(');
  const std::size_t plus = text.find('+', open);
  // "app(_Z3runv+0x1c) [0x4012]" becomes "app(run()+0x1c) [0x4012]". A frame without parentheses,
  // without a plus, or with no name between them is returned as it came.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  const std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  // The demangler returns memory from malloc, so free has to release it.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                               std::free);
  if (status != 0 || !plain) return text;
  return text.substr(0, open + 1) + plain.get() + text.substr(plus);
}

std::string capture_backtrace() {
  void* frames[128];
  const int count = ::backtrace(frames, 128);
  // The array and its strings are one malloc block, so a single free covers them. If it is null,
  // each frame is still listed, with "?" as its text.
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += '\n';
    text += "  " + std::to_string(i) + ": ";
    text += symbols ? demangled_frame(symbols.get()[i]) : "?";
  }
  return text;
}

void on_panic(const tq::PanicInfo& info) {
  try {
    panic_report(info);
  } catch (...) {
    // A report that cannot be made must not turn the panic into a terminate.
  }
  // Runs even when the report failed, so the hook that was set before keeps its behaviour.
  if (g_kept_hook) g_kept_hook(info);
}

void prepare_paths() {
  std::snprintf(g_prepared.first_header_line, sizeof g_prepared.first_header_line, "%s %.*s (linux x86_64)\n",
                app_display_name().c_str(), static_cast<int>(kVersion.size()), kVersion.data());
  copy_path(g_prepared.folder, data_folder());
  copy_path(g_prepared.log_path, data_file("velkor.log"));
  copy_path(g_prepared.renderer_memory, renderer_memory_path());
  if (!data_folder().empty()) {
    // Temporary names are worked out now because building paths allocates, which the fault handler
    // must not do.
    copy_path(g_prepared.report_temporary, tq::whole_file_temporary(data_folder() / "crash-report"));
    copy_path(g_prepared.renderer_memory_temporary, tq::whole_file_temporary(renderer_memory_path()));
  }
}

}  // namespace

// [6] Public operations

std::string_view exception_name(std::uint32_t code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC000001D: return "illegal instruction";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000409: return "fast fail (stack buffer overrun or abort)";
    default: return "exception";
  }
}

FaultKind fault_kind(int signal, int signal_code, bool stack_overflow) {
  // Also the answer for a signal that the switch does not list.
  std::uint32_t code = 0xC0000005;
  switch (signal) {
    case SIGSEGV: code = stack_overflow ? 0xC00000FD : 0xC0000005; break;
    case SIGBUS: code = signal_code == BUS_ADRALN ? 0x80000002 : 0xC0000006; break;  // misaligned; in-page error
    case SIGILL: code = 0xC000001D; break;
    case SIGABRT: code = 0xC0000409; break;
    case SIGFPE:
      // si_code numbers are reused between signals (on Linux BUS_ADRALN and FPE_INTDIV are both
      // 1), so the code is interpreted under its own signal.
      switch (signal_code) {
        case FPE_INTOVF: code = 0xC0000095; break;
        case FPE_FLTDIV: code = 0xC000008E; break;
        case FPE_FLTOVF: code = 0xC0000091; break;
        case FPE_FLTUND: code = 0xC0000093; break;
        case FPE_FLTRES: code = 0xC000008F; break;
        case FPE_FLTINV: code = 0xC0000090; break;
        case FPE_FLTSUB: code = 0xC000008C; break;
        default: code = 0xC0000094; break;  // integer division by zero
      }
      break;
    default: break;
  }
  // Codes without a name of their own, such as those for SIGBUS and SIGFPE, come out as plain
  // "exception"; the number tells them apart.
  return {code, exception_name(code)};
}

std::string fault_module(std::uintptr_t address) {
  char buffer[kPathCapacity + 64];
  FixedText text(buffer, sizeof buffer);
  describe_module(address, text);
  return std::string(text.view());
}

std::string log_header() {
  char first[512];
  std::snprintf(first, sizeof first, "%s %.*s (linux x86_64)\n", app_display_name().c_str(),
                static_cast<int>(kVersion.size()), kVersion.data());
  const RendererKind renderer = current_renderer();
  std::string header = first;
  header += "renderer: ";
  header += renderer == RendererKind::None ? std::string_view("none yet") : renderer_short_name(renderer);
  header += "\ntime: " + now_text() + "\n";
  return header;
}

std::filesystem::path crash_report_path() {
  const std::filesystem::path& folder = data_folder();
  if (folder.empty()) return {};
  std::string name = "crash-";
  for (char c : now_text())
    if (c >= '0' && c <= '9') name += c;
  return folder / (name + ".log");
}

void panic_report(const tq::PanicInfo& info) {
  const std::string message = info.message ? *info.message : "(no message)";
  const std::string place = tq::panic_place(info);
  const std::string thread = thread_name();
  // Taken on the panicking thread, so the list begins with the reporting functions themselves and
  // continues down to the code that panicked.
  const std::string backtrace = capture_backtrace();
  const std::filesystem::path path = crash_report_path();
  const std::string report = log_header() + "kind: panic\nthread: " + thread + "\nmessage: " + message +
                             "\nat: " + place + "\n\nbacktrace:\n" + backtrace + "\n";
  const bool written = !path.empty() && !tq::write_whole_file(path, report);
  write_log("panic in thread " + thread + ": " + message + " (" + place + ")" +
            std::string(written ? "; report " : kReportNotWritten) + path.string());
}

void prepare_thread_for_faults() {
  struct AlternateStack {
    void* memory = nullptr;
    std::size_t size = 0;
    ~AlternateStack() {
      if (!memory) return;
      // The kernel must stop using the stack before its memory is unmapped; a signal arriving in
      // between would otherwise run on freed pages.
      stack_t off {};
      off.ss_flags = SS_DISABLE;
      ::sigaltstack(&off, nullptr);
      ::munmap(memory, size);
    }
  };
  thread_local AlternateStack alternate;
  // A second call on the same thread returns here, so the stack is mapped once per thread.
  if (alternate.memory) return;

  // Room for the handler's frames, the memory-map reader's buffers among them.
  constexpr std::size_t kSize = 256 * 1024;
  void* memory = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Without an alternate stack the thread simply goes on; its bounds stay zero, so no fault on it
  // is classed as a stack overflow.
  if (memory == MAP_FAILED) return;
  stack_t stack {};
  stack.ss_sp = memory;
  stack.ss_size = kSize;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, kSize);
    return;
  }
  // Recorded after sigaltstack has accepted the memory, so the destructor releases just what is
  // really in use.
  alternate.memory = memory;
  alternate.size = kSize;

  pthread_attr_t attr;
  if (::pthread_getattr_np(::pthread_self(), &attr) == 0) {
    void* low = nullptr;
    std::size_t size = 0;
    if (::pthread_attr_getstack(&attr, &low, &size) == 0) {
      // The attribute gives the lowest address and the size; stacks grow downwards, so low is the
      // end an overflow runs past.
      t_stack_low = reinterpret_cast<std::uintptr_t>(low);
      t_stack_high = t_stack_low + size;
    }
    ::pthread_attr_destroy(&attr);
  }
}

void install_crash_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Goes first, because both the panic hook and the fault handler may run as soon as they are
    // installed.
    prepare_paths();
    g_kept_hook = tq::set_panic_hook(&on_panic);
    prepare_thread_for_faults();
    struct sigaction action {};
    action.sa_sigaction = &on_fault;
    // SA_SIGINFO passes the fault details and context to on_fault. SA_ONSTACK moves it to the
    // alternate stack, without which a stack overflow would leave the handler no room to run.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A second fault while the report is written ends the process at once instead of recursing.
    for (int s : kFaultSignals) sigaddset(&action.sa_mask, s);
    for (int s : kFaultSignals) ::sigaction(s, &action, nullptr);
  });
}

}  // namespace velkor

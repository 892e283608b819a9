// Crash reports. The panic and fault cases run in a child process (a death test), each with the
// handlers installed, and the test reads the report, the log and the renderer memory it left.
#include "crash.h"

#include <csignal>
#include <regex>
#include <thread>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "data_folder.h"
#include "entry.h"
#include "launch.h"
#include "test_support.h"
#include "thread_name.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// The cases that crash do so in a child process, while the parent checks how the child ended and
// then reads the files it left behind. Each such case expects exactly one report, so the fixture
// clears the data folder before every test. Expected files are written as regular expressions
// joined from this time pattern, escaped paths and fixed lines, and most are matched from end to
// end so that extra text fails as well. The volatile globals and the two small functions below
// provide the faults in a form the compiler cannot work out in advance.
const std::string kTime = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)";

// Gives lower-case digits without a prefix or leading zeros, so 4096 becomes "1000" and the caller
// writes the 0x itself. A 64-bit value needs 16 digits and a terminator, which fit the buffer.
std::string hex(std::uintptr_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(v));
  return buffer;
}

// Puts a backslash before each character that has a meaning in a pattern, so a path matches only
// itself: "a.log" becomes "a\.log". The $& in the replacement stands for the matched character.
std::string escaped(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

// Volatile makes every test of it a real read, so the compiler cannot conclude that recurse has no
// end and reshape it.
volatile bool g_never = false;
// Linux keeps the lowest page unmapped, so a write to 8 raises SIGSEGV. The value is not zero
// because the report's address is matched with a first digit other than 0.
volatile std::uintptr_t g_bad_address = 8;
// Read at run time together with g_seven; with plain constants the compiler would see 7 / 0 and
// need not emit a division at all.
volatile int g_zero = 0;
volatile int g_seven = 7;

// The sanitizer build would report the division itself instead of letting the processor trap.
__attribute__((no_sanitize("undefined"))) int divide(int a, int b) { return a / b; }

// Each level keeps at least 2048 bytes, so a stack of 8 MiB is used up within about 4000 levels.
// Adding pad[0] after the call keeps the frame alive, which stops the recursion from being turned
// into a loop.
int recurse(int depth) {
  volatile char pad[2048];
  pad[0] = static_cast<char>(depth);
  if (g_never) return 0;
  return recurse(depth + 1) + pad[0];
}

class CrashReports : public ::testing::Test {
 protected:
  void SetUp() override { testing::clean_data_folder(); }
  static fs::path folder() { return testing::isolated_data_folder(); }
  // Returns an empty text unless there is exactly one report, so the caller's own match fails too
  // and files[0] is not read from an empty list.
  static std::string only_report() {
    const auto files = testing::files_starting_with(folder(), "crash-");
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return "";
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(crash-\d{14}\.log)")));
    return testing::read_file(files[0]);
  }
  // Does not check the count itself; the tests call only_report first, which has already done so.
  static std::string report_path() {
    const auto files = testing::files_starting_with(folder(), "crash-");
    return files.empty() ? "" : files[0].string();
  }
  static std::string log() { return testing::read_file(folder() / "velkor.log"); }
  // The death test's child runs the same program, so a fault in this file's code must name this
  // path as its module.
  static std::string exe_module() { return fs::read_symlink("/proc/self/exe").string(); }
};

// Calls the mapping directly, without raising a signal. The first two rows differ only in the
// overflow flag, and the two SIGFPE rows only in the signal's code, so both inputs are shown to
// matter.
TEST(FaultKinds, SignalsMapToExceptionCodes) {
  struct Case {
    int signal, code;
    bool overflow;
    std::uint32_t expected;
    std::string_view name;
  };
  const std::vector<Case> cases{
      {SIGSEGV, SEGV_MAPERR, false, 0xC0000005, "access violation"},
      {SIGSEGV, SEGV_MAPERR, true, 0xC00000FD, "stack overflow"},
      {SIGILL, ILL_ILLOPC, false, 0xC000001D, "illegal instruction"},
      {SIGABRT, SI_TKILL, false, 0xC0000409, "fast fail (stack buffer overrun or abort)"},
      {SIGFPE, FPE_INTDIV, false, 0xC0000094, "exception"},
      {SIGFPE, FPE_FLTINV, false, 0xC0000090, "exception"},
      {SIGBUS, BUS_ADRERR, false, 0xC0000006, "exception"},
  };
  for (const Case& c : cases) {
    const FaultKind kind = fault_kind(c.signal, c.code, c.overflow);
    EXPECT_EQ(kind.code, c.expected) << c.signal;
    EXPECT_EQ(kind.name, c.name) << c.signal;
  }
}

TEST(FaultModule, NamesTheMappedFileAndOffset) {
  // One symbol lies in the test program and the other is looked up among the loaded libraries, so
  // the offset is checked for more than one load address.
  for (void* symbol : {reinterpret_cast<void*>(&recurse), ::dlsym(RTLD_DEFAULT, "write")}) {
    Dl_info info{};
    ASSERT_NE(::dladdr(symbol, &info), 0);
    const auto address = reinterpret_cast<std::uintptr_t>(symbol);
    // The offset is the distance from the module's load base: a symbol at 0x5234 in a file loaded
    // at 0x5000 gives 0x234. The name is made canonical because dladdr may give a relative path or
    // a link.
    const std::string expected = fs::canonical(info.dli_fname).string() + " (offset 0x" +
                                 hex(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)) + ")";
    EXPECT_EQ(fault_module(address), expected);
  }
  // Address 1 is not mapped at all, while a stack address is mapped but belongs to no file; both
  // have to end in the same fallback text.
  int on_stack = 0;
  EXPECT_EQ(fault_module(1), "unknown module");
  EXPECT_EQ(fault_module(reinterpret_cast<std::uintptr_t>(&on_stack)), "unknown module");
}

TEST_F(CrashReports, HeaderAndReportName) {
  set_current_renderer(RendererKind::None);
  EXPECT_TRUE(std::regex_match(log_header(), std::regex("VELKOR Thermofluids 1\\.5\\.0 \\(linux x86_64\\)\nrenderer: none yet\ntime: " +
                                                        kTime + "\n")));
  set_current_renderer(RendererKind::Vulkan);
  EXPECT_TRUE(log_header().find("\nrenderer: vulkan\n") != std::string::npos);
  // The current renderer is state of the whole process, and later cases that expect "none yet" do
  // not set it themselves.
  set_current_renderer(RendererKind::None);
  EXPECT_TRUE(std::regex_match(crash_report_path().string(), std::regex(escaped(folder().string()) + R"(/crash-\d{14}\.log)")));
}

TEST_F(CrashReports, PanicReachingTheEntryEndsWith101) {
  EXPECT_EXIT(
      {
        install_crash_handlers();
        finish_main([]() -> int { tq::panic("the bundled model data is valid"); });
      },
      ::testing::ExitedWithCode(101), "fatal error at .*crash_test\\.cpp:.*the bundled model data is valid");
  const std::string report = only_report();
  // The head is matched as a pattern; the backtrace only for being there, since a recursive
  // pattern over a long backtrace overflows the stack of the sanitizer build.
  const std::size_t backtrace_at = report.find("\n\nbacktrace:\n");
  // Has to stop the test here: with npos, adding the 13 characters of the heading would wrap round
  // to 12 and cut the backtrace from the middle of the header.
  ASSERT_NE(backtrace_at, std::string::npos) << report;
  EXPECT_TRUE(std::regex_match(report.substr(0, backtrace_at),
                               std::regex("VELKOR Thermofluids 1\\.5\\.0 \\(linux x86_64\\)\nrenderer: none yet\ntime: " + kTime +
                                          "\nkind: panic\nthread: main\nmessage: the bundled model data is valid\n"
                                          "at: [^\n]*crash_test\\.cpp:\\d+:\\d+")))
      << report;
  const std::string backtrace = report.substr(backtrace_at + std::string_view("\n\nbacktrace:\n").size());
  // More than one character means there is something besides the closing line feed.
  EXPECT_GT(backtrace.size(), 1u) << report;
  EXPECT_EQ(backtrace.back(), '\n') << report;
  EXPECT_TRUE(std::regex_match(log(), std::regex(kTime + " panic in thread main: the bundled model data is valid \\(.*crash_test\\.cpp:\\d+:\\d+\\); report " +
                                                 escaped(report_path()) + "\n")))
      << log();
}

// The worker swallows the exception and finish_main is not involved, so the report must be written
// when the panic is raised, not when it reaches an entry. The streams are flushed by hand because
// _exit does not do it.
TEST_F(CrashReports, PanicCaughtOnAWorkerStillLeavesAReport) {
  EXPECT_EXIT(
      {
        install_crash_handlers();
        set_current_renderer(RendererKind::Glow);
        std::thread worker([] {
          // Must come before the panic, since the report and the log both take the thread's name
          // from it.
          set_thread_name("compute");
          try {
            tq::panic_without_message();
          } catch (const tq::Panic&) {
          }
        });
        worker.join();
        std::fflush(nullptr);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "\\(no message\\)");
  const std::string report = only_report();
  EXPECT_NE(report.find("\nrenderer: glow\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nkind: panic\nthread: compute\nmessage: (no message)\n"), std::string::npos) << report;
  EXPECT_NE(log().find(" UTC panic in thread compute: (no message) ("), std::string::npos) << log();
  EXPECT_FALSE(fs::exists(folder() / "renderer.txt"));  // panics do not mark renderers
}

TEST_F(CrashReports, FaultWhileARendererIsInUse) {
  // An earlier entry shows that the fault adds to the list instead of replacing it: dx12 stays and
  // glow follows after a comma.
  testing::write_file(folder() / "renderer.txt", "avoid=dx12\n");
  // The child must still die by the signal itself after the report is written, so that whoever
  // started the program sees a crash and not an ordinary exit.
  EXPECT_EXIT(
      {
        install_crash_handlers();
        set_current_renderer(RendererKind::Glow);
        *reinterpret_cast<volatile int*>(g_bad_address) = 1;
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string module = escaped(exe_module()) + " \\(offset 0x[0-9a-f]+\\)";
  const std::string report = only_report();
  // The match covers the whole text, so a fault report ends at its module line, with no thread,
  // message or backtrace as a panic has.
  EXPECT_TRUE(std::regex_match(report, std::regex("VELKOR Thermofluids 1\\.5\\.0 \\(linux x86_64\\)\nrenderer: glow\ntime: " + kTime +
                                                  "\nkind: native crash\nexception: 0xC0000005 access violation\n"
                                                  "address: 0x[1-9a-f][0-9a-f]*\nmodule: " +
                                                  module + "\n")))
      << report;
  EXPECT_TRUE(std::regex_match(log(), std::regex(kTime + " native crash 0xC0000005 in " + module + "; report " +
                                                 escaped(report_path()) + "\n")))
      << log();
  EXPECT_EQ(testing::read_file(folder() / "renderer.txt"), "avoid=dx12,glow\n");
}

TEST_F(CrashReports, FaultBeforeAnyRendererLeavesTheMemoryAlone) {
  // The carriage return makes any rewrite visible, even one that keeps the entry and only tidies
  // the line ending.
  testing::write_file(folder() / "renderer.txt", "avoid=vk\r\n");
  EXPECT_EXIT(
      {
        install_crash_handlers();
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  const std::string report = only_report();
  EXPECT_NE(report.find("\nrenderer: none yet\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nexception: 0xC0000409 fast fail (stack buffer overrun or abort)\n"), std::string::npos) << report;
  EXPECT_NE(log().find(" native crash 0xC0000409 in "), std::string::npos);
  EXPECT_EQ(testing::read_file(folder() / "renderer.txt"), "avoid=vk\r\n");
}

TEST_F(CrashReports, StackOverflowOnAPreparedThread) {
  EXPECT_EXIT(
      {
        install_crash_handlers();
        set_current_renderer(RendererKind::Vulkan);
        std::thread worker([] {
          // A handler cannot run on a stack that is used up, and on Linux an alternate signal
          // stack belongs to a single thread, so the worker has to prepare itself before it
          // recurses.
          prepare_thread_for_faults();
          recurse(0);
        });
        worker.join();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_NE(only_report().find("\nexception: 0xC00000FD stack overflow\n"), std::string::npos) << only_report();
  // No such file was there before, so the fault also has to create it, with a single entry.
  EXPECT_EQ(testing::read_file(folder() / "renderer.txt"), "avoid=vulkan\n");
}

// A report that cannot be written leaves no report file, empty or not, and the log says so
// instead of naming it. The fault handler's temporary is made unusable (a folder under its name).
TEST_F(CrashReports, AFaultReportThatCannotBeWrittenIsNotNamed) {
  // The folder is made inside the child because the temporary's name holds the process id, and
  // getpid in the parent would give another one.
  EXPECT_EXIT(
      {
        install_crash_handlers();
        fs::create_directory(folder() / (".crash-report.tmp-" + std::to_string(::getpid())));
        *reinterpret_cast<volatile int*>(g_bad_address) = 1;
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_TRUE(testing::files_starting_with(folder(), "crash-").empty());
  EXPECT_TRUE(std::regex_match(log(), std::regex(kTime + " native crash 0xC0000005 in [^\n]*; the report could not be "
                                                         "written to " +
                                                 escaped(folder().string()) + R"(/crash-\d{14}\.log\n)")))
      << log();
}

// The same for a panic on a full disk: the log has room for its line, the disk none for the report.
TEST_F(CrashReports, APanicReportOnAFullDisk) {
  testing::FullFolder full(folder());
  // This line must still be there afterwards, which shows that the panic's line is appended to the
  // log.
  testing::write_file(folder() / "velkor.log", "2024-01-01 00:00:00 UTC start\n");
  full.fill(1000);  // without a tmpfs: room for the log line, not for the report and its backtrace
  EXPECT_EXIT(
      {
        install_crash_handlers();
        finish_main([]() -> int { tq::panic("out of room"); });
      },
      ::testing::ExitedWithCode(101), "out of room");
  EXPECT_TRUE(testing::files_starting_with(folder(), "crash-").empty());
  EXPECT_TRUE(std::regex_match(log(), std::regex("2024-01-01 00:00:00 UTC start\n" + kTime + " panic in thread main: out of room \\(.*\\); the report could "
                                                         "not be written to " +
                                                 escaped(folder().string()) + R"(/crash-\d{14}\.log\n)")))
      << log();
}

// The processor traps the division and Linux raises SIGFPE, which the table above maps to
// 0xC0000094. Printing the result keeps the division from being dropped as unused.
TEST_F(CrashReports, IntegerDivisionByZeroIsAnException) {
  EXPECT_EXIT(
      {
        install_crash_handlers();
        std::printf("%d", divide(g_seven, g_zero));
      },
      ::testing::KilledBySignal(SIGFPE), "");
  EXPECT_NE(only_report().find("\nexception: 0xC0000094 exception\n"), std::string::npos) << only_report();
}

}  // namespace
}  // namespace velkor

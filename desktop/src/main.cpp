// The process entry of VELKOR Thermofluids.
#include <cstdio>
#include <cstring>

// Only the first argument is examined: --version or -V returns 0, while anything else reports on
// stderr and returns 1.
int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::puts("VELKOR Thermofluids 1.5.0");
    return 0;
  }
  std::fputs("VELKOR Thermofluids: the window is not available yet\n", stderr);
  return 1;
}

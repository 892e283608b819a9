// The process entry of VELKOR Thermofluids: it hands the start-up layer the parts that live above
// it; everything else lives in the desktop library.
#include "course.h"
#include "entry.h"
#include "main_window.h"
#include "selftest.h"

int main(int argc, char** argv) {
  velkor::ProgramParts parts;
  parts.window_app = &velkor::create_main_window_app;
  parts.selftest = [](const std::string& name) { return velkor::run_selftest(name); };
  parts.course = [](const velkor::RunCourse& run) {
    return velkor::build_course(run.file, run.out, run.headless, run.only);
  };
  velkor::run_main(argc, argv, parts);
}

// The program's parts: each run mode that lives above the start-up layer, handed down to it.
#include "program.h"

#include "course.h"
#include "main_window.h"
#include "selftest.h"

namespace velkor {

ProgramParts program_parts() {
  ProgramParts parts;
  parts.window_app = &create_main_window_app;
  parts.first_font_sizes.assign(home_page_font_sizes().begin(), home_page_font_sizes().end());
  parts.selftest = [](const std::string& name) { return run_selftest(name); };
  parts.course = [](const RunCourse& run) { return build_course(run.file, run.out, run.headless, run.only); };
  return parts;
}

}  // namespace velkor

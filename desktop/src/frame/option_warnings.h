// What a command line asked for that the program cannot take as written: unknown options, stray
// arguments, options without their value, and values out of range. The run goes on as the
// options decide; these texts only tell the person who typed them, at once, what happens instead.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace velkor {

// One line each, without its line feed, in the order of the arguments; the options that are left
// out of the run come first, then what the program does instead when nothing will end the window.
// `window_run` is false for the run modes that open no window (the self-test, a course).
std::vector<std::string> option_warnings(const Args& args, bool window_run);

}  // namespace velkor

// The course builder: a course file of lessons becomes a folder of recorded lessons, one child run
// of the program per lesson, with a progress line per lesson and the summary "course.json".
#pragma once

#include <string>
#include <vector>

#include "json.h"
#include "lesson_script.h"

namespace velkor {

// The sum of the results' finite "seconds", rounded to milliseconds (halves away from zero);
// null when the sum is not finite.
tq::json::Value total_seconds_of(const std::vector<tq::json::Object>& results);

// 0 when every lesson built succeeded (also when none was built), 1 when one failed, 2 when the
// course could not be started. Messages go to standard error, progress lines to standard output.
int build_course(const std::string& course_file, const std::string& out, bool headless,
                 const std::vector<std::string>& only, const LessonChildSettings& child = {});

}  // namespace velkor

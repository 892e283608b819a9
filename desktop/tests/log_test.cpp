// The UTC time text and the log file's line format and size rule.
#include "log.h"

#include <regex>

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

TEST(TimeText, CalendarDates) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {0, "1970-01-01 00:00:00 UTC"},
      {-1, "1970-01-01 00:00:00 UTC"},  // a clock before 1970
      {1714554187, "2024-05-01 09:03:07 UTC"},
      {1709251199, "2024-02-29 23:59:59 UTC"},
      {951825600, "2000-02-29 12:00:00 UTC"},
      {4107542399, "2100-02-28 23:59:59 UTC"},
      {4107542400, "2100-03-01 00:00:00 UTC"},  // 2100 has no February 29
      {946684799, "1999-12-31 23:59:59 UTC"},
      {253402300800, "10000-01-01 00:00:00 UTC"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(time_text(seconds), text) << seconds;
  EXPECT_TRUE(std::regex_match(now_text(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)")));
}

TEST(LogFile, LinesAreAppendedWithTheirTime) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "velkor.log").string();
  append_log_line(path, "first");
  append_log_line(path, "two\nlines");
  const std::regex line_format(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC first\n)"
                               R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC two\nlines\n)");
  EXPECT_TRUE(std::regex_match(testing::read_file(path), line_format)) << testing::read_file(path);

  // A log that cannot be opened is ignored.
  append_log_line((dir.path() / "missing" / "velkor.log").string(), "lost");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(LogFile, DeletedOnlyWhenPastTheLimit) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "velkor.log";

  testing::write_file(path, std::string(kLogLimitBytes, 'a'));
  append_log_line(path.string(), "kept");
  const std::string kept = testing::read_file(path);
  EXPECT_GT(kept.size(), kLogLimitBytes);
  EXPECT_TRUE(kept.ends_with(" UTC kept\n"));

  testing::write_file(path, std::string(kLogLimitBytes + 1, 'a'));
  append_log_line(path.string(), "fresh");
  EXPECT_TRUE(std::regex_match(testing::read_file(path), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC fresh\n)")));
}

}  // namespace
}  // namespace velkor

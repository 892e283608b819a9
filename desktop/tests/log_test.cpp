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

// A write that fails part-way (a full disk) leaves the log as it was, not a torn line that the
// next line would be glued onto.
TEST(LogFile, AShortWriteIsCutBack) {
  testing::FullFolder full;
  const std::filesystem::path path = full.path() / "velkor.log";
  std::string earlier;
  while (earlier.size() < 4000) earlier += "2024-05-01 09:03:07 UTC an earlier line\n";
  testing::write_file(path, earlier);
  full.fill(earlier.size() + 40);  // room for a part of the next line only
  append_log_line(path.string(), std::string(300, 'm'));
  EXPECT_EQ(testing::read_file(path), earlier);
}

// A line left torn by a process that died while writing is ended before the next one.
TEST(LogFile, ATornLineIsEndedFirst) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "velkor.log";
  testing::write_file(path, "2024-05-01 09:03:07 UTC cut sh");
  append_log_line(path.string(), "next");
  EXPECT_TRUE(std::regex_match(testing::read_file(path),
                               std::regex("2024-05-01 09:03:07 UTC cut sh\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC next\n")))
      << testing::read_file(path);
}

// A log planted as a link is not appended to, nor deleted when what it points to is large;
// standard error says so once.
TEST(LogFile, ALinkIsNotWrittenThrough) {
  testing::TempDir dir;
  const std::filesystem::path target = dir.path() / "precious.txt";
  const std::filesystem::path path = dir.path() / "velkor.log";
  const std::string precious(kLogLimitBytes + 10, 'p');
  testing::write_file(target, precious);
  std::filesystem::create_symlink(target, path);
  ::testing::internal::CaptureStderr();
  append_log_line(path.string(), "first");
  append_log_line(path.string(), "second");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testing::read_file(target), precious);
  EXPECT_EQ(said, "velkor: the log " + path.string() +
                      " is a symbolic link; the program does not write its own files through a link, so nothing is "
                      "logged\n");
}

}  // namespace
}  // namespace velkor

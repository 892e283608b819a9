// The one whole-file writer: a file is replaced only by complete contents, a failure leaves the old
// file and no temporary, and a name cut short by a NUL is refused. Whole-file reads stop at their
// limit.
#include "whole_file.h"

#include "file_read.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// The names in a folder, the full-disk filler left out.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != ".filler") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WholeFile, ReplacesAFileWholeAndKeepsItsPermissions) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "state.json";
  EXPECT_EQ(tq::write_whole_file(path, "first"), std::nullopt);
  EXPECT_EQ(testing::read_file(path), "first");
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(tq::write_whole_file(path, "second, longer"), std::nullopt);
  EXPECT_EQ(testing::read_file(path), "second, longer");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
}

// Both forms, on a disk that fills up while the new contents are written.
TEST(WholeFile, AFullDiskLeavesTheOldFileAndNoTemporary) {
  testing::FullFolder full;
  const fs::path path = full.path() / "shot.png";
  const fs::path prepared = full.path() / "renderer.txt";
  testing::write_file(path, "a good picture");
  testing::write_file(prepared, "avoid=dx12\n");
  full.fill(64);
  const std::string big(64 * 1024, 'x');

  const std::optional<std::string> error = tq::write_whole_file(path, big);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(*error == "No space left on device" || *error == "File too large") << *error;
  EXPECT_EQ(testing::read_file(path), "a good picture");

  const std::string temporary = tq::whole_file_temporary(prepared).string();
  EXPECT_FALSE(tq::write_whole_file_prepared(temporary.c_str(), prepared.c_str(), big.data(), big.size()));
  EXPECT_EQ(testing::read_file(prepared), "avoid=dx12\n");

  EXPECT_EQ(names_in(full.path()), (std::vector<std::string>{"renderer.txt", "shot.png"}));
}

TEST(WholeFile, RefusesWhatItCannotWrite) {
  testing::TempDir dir;
  // A NUL would have the system write "a" instead of the name given.
  const fs::path nul = dir.path() / std::string("a\0b.png", 7);
  EXPECT_EQ(tq::write_whole_file(nul, "x"), std::optional<std::string>(tq::kNulInFileName));
  EXPECT_EQ(tq::write_whole_file(dir.path() / "missing" / "x.json", "x"),
            std::optional<std::string>("No such file or directory"));
  EXPECT_TRUE(tq::write_whole_file(dir.path(), "x").has_value());  // a folder is not replaced
  EXPECT_TRUE(fs::is_directory(dir.path()));
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(WholeFileRead, RefusesWhatGoesPastItsLimit) {
  testing::TempDir dir;
  const fs::path ten = dir.path() / "ten.txt";
  testing::write_file(ten, "0123456789");
  EXPECT_EQ(std::get<std::string>(read_whole_file(ten, 10)), "0123456789");
  EXPECT_EQ(std::get<ReadFailure>(read_whole_file(ten, 9)).reason, "the file is longer than 9 bytes");
  // A device without end is refused once the limit is passed.
  EXPECT_EQ(std::get<ReadFailure>(read_whole_file("/dev/zero", 3 << 20)).reason, "the file is longer than 3 MiB");
  EXPECT_EQ(std::get<std::string>(read_whole_file(ten)), "0123456789");
}

}  // namespace
}  // namespace velkor

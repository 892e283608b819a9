// The choice of the data folder from the environment, and the private folder in the shared
// temporary folder.
#include "data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// Describes an environment by hand and passes it to resolve_data_folder, so the real variables
// play no part in the choice. env() gives only a temporary folder and the user's id, and each test
// sets the variables it needs on top. Candidates are tried in the order local_app_data, app_data,
// xdg_state_home, home, and last a folder for the user under temp.
class DataFolder : public ::testing::Test {
 protected:
  DataFolderEnvironment env() const {
    DataFolderEnvironment e;
    e.temp = dir.path() / "tmp";
    fs::create_directories(e.temp);
    e.uid = ::getuid();
    return e;
  }
  testing::TempDir dir;
};

TEST_F(DataFolder, FirstDefinedVariableWins) {
  const fs::path root = dir.path();
  DataFolderEnvironment e = env();
  e.local_app_data = (root / "local").string();
  e.app_data = (root / "roaming").string();
  e.xdg_state_home = (root / "state").string();
  e.home = (root / "home").string();
  EXPECT_EQ(resolve_data_folder(e), root / "local" / "VELKOR");
  EXPECT_TRUE(fs::is_directory(root / "local" / "VELKOR"));

  // Each reset uncovers the next candidate while the lower ones stay set, so the order itself is
  // tested.
  e.local_app_data.reset();
  EXPECT_EQ(resolve_data_folder(e), root / "roaming" / "VELKOR");
  e.app_data.reset();
  EXPECT_EQ(resolve_data_folder(e), root / "state" / "velkor");
  e.xdg_state_home = "relative/state";  // not absolute: ignored
  EXPECT_EQ(resolve_data_folder(e), root / "home" / ".local" / "state" / "velkor");
  EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "state" / "velkor"));
  e.xdg_state_home.reset();
  // An empty home counts as missing, unlike an empty local_app_data, which the next test shows to
  // be used.
  e.home = "";
  EXPECT_EQ(resolve_data_folder(e), e.temp / ("velkor-" + std::to_string(::getuid())));
}

TEST_F(DataFolder, EmptyLocalAppDataIsRelative) {
  const fs::path before = fs::current_path();
  // The relative result is created under the working folder, so that is moved into the temporary
  // one and put back at the end for the tests that follow.
  fs::current_path(dir.path());
  DataFolderEnvironment e = env();
  e.local_app_data = "";
  e.home = "/nonexistent-home";
  EXPECT_EQ(resolve_data_folder(e), fs::path("VELKOR"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "VELKOR"));
  fs::current_path(before);
}

TEST_F(DataFolder, PrivateTemporaryFolder) {
  const DataFolderEnvironment e = env();
  const fs::path expected = e.temp / ("velkor-" + std::to_string(e.uid));
  ASSERT_EQ(resolve_data_folder(e), expected);
  // lstat looks at the entry itself, so a link could not pass for the folder.
  struct stat st {};
  ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(resolve_data_folder(e), expected);  // an existing folder of ours is used again

  // A link planted in its place is not followed.
  fs::remove(expected);
  // The target belongs to this user, so only a check of the entry itself can refuse the link.
  fs::create_directory(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", expected);
  EXPECT_EQ(resolve_data_folder(e), fs::path());
}

TEST_F(DataFolder, TemporaryFolderOwnedByAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  const DataFolderEnvironment e = env();
  const fs::path planted = e.temp / ("velkor-" + std::to_string(e.uid));
  fs::create_directory(planted);
  // The id only has to differ from the one in e.
  ASSERT_EQ(::chown(planted.c_str(), 4242, 4242), 0);
  EXPECT_EQ(resolve_data_folder(e), fs::path());
}

}  // namespace
}  // namespace velkor

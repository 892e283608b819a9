// A file embedded at build time comes back byte for byte, NULs included.
#include <gtest/gtest.h>

#include <embed/embed_sample.h>

#include <fstream>
#include <iterator>

TEST(Embed, BytesMatchTheSourceFile) {
  std::ifstream in(VELKOR_SOURCE_DIR "/tq-engine/tests/data/embed_sample.bin", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  const std::string_view got = embedded_embed_sample();
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.data()[got.size()], '\0');
}

// Renderer names and the renderer memory file: lenient reading, normalised writing, and the
// marking that the fault handler does.
#include "renderer_memory.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "whole_file.h"

namespace velkor {
namespace {

using K = RendererKind;

// Case and surrounding white space do not matter, the wide space U+3000 included, but what is left
// must be a known name as a whole: "vulk" and "dx12 x" give None. "opengl" and "gles" are
// different kinds, Glow and Gl.
TEST(RendererName, WholeWordsOnly) {
  const std::vector<std::pair<std::string, K>> cases{
      {" OpenGL ", K::Glow}, {"glow", K::Glow},    {"DX12", K::Dx12},    {"d3d12", K::Dx12},
      {"DirectX", K::Dx12},  {"vk", K::Vulkan},    {"Vulkan", K::Vulkan}, {"gles", K::Gl},
      {"GL", K::Gl},         {"\u3000gl\n", K::Gl}, {"vulk", K::None},   {"metal", K::None},
      {"", K::None},         {"  ", K::None},      {"dx12 x", K::None},  {"opengl-es", K::None},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(parse_renderer_name(text), kind) << text;
  EXPECT_EQ(renderer_short_name(K::Glow), "glow");
  EXPECT_EQ(renderer_label(K::Gl), "OpenGL ES");
  EXPECT_EQ(renderer_label(K::None), "none");
}

std::vector<K> parse(std::string_view text) {
  // The parser fills a buffer given by the caller and returns how many kinds it found. A name
  // takes at least one character, so the text's length is room enough, and the extra one keeps the
  // buffer from being empty for an empty text.
  std::vector<K> kinds(text.size() + 1);
  kinds.resize(parse_renderer_memory(text, kinds.data(), kinds.size()));
  return kinds;
}

TEST(RendererMemory, Reading) {
  // The key is strict and the names are lenient: "avoid=" must start the line in lower case, while
  // unknown and empty names are skipped. Further avoid lines add to the list and duplicates stay
  // in it. One bad byte discards the whole text, even the good line before it.
  const std::vector<std::pair<std::string, std::vector<K>>> cases{
      {"avoid=dx12\r\n", {K::Dx12}},
      {"avoid= DX12 , OpenGL", {K::Dx12, K::Glow}},
      {"Avoid=dx12", {}},
      {" avoid=dx12", {}},
      {"avoid=metal,,vk", {K::Vulkan}},
      {"avoid=dx12\navoid=opengl\n", {K::Dx12, K::Glow}},
      {"avoid=", {}},
      {"# note\navoid=vk,vulkan\nother=dx12\n", {K::Vulkan, K::Vulkan}},
      {"avoid=dx12\n\xff", {}},  // not UTF-8: nothing counts
  };
  for (const auto& [text, kinds] : cases) EXPECT_EQ(parse(text), kinds) << text;

  testing::TempDir dir;
  // A file that does not exist reads as an empty list, not as an error.
  EXPECT_TRUE(read_renderer_memory_at(dir.path() / "renderer.txt").empty());
  testing::write_file(dir.path() / "renderer.txt", "avoid=vk\n");
  EXPECT_EQ(read_renderer_memory_at(dir.path() / "renderer.txt"), std::vector<K>{K::Vulkan});
}

TEST(RendererMemory, WritingNormalises) {
  testing::TempDir dir;
  const auto path = dir.path() / "renderer.txt";
  write_renderer_memory_at(path, {K::Dx12, K::Vulkan});
  EXPECT_EQ(testing::read_file(path), "avoid=dx12,vulkan\n");
  // An empty list still writes the key, replacing the earlier names.
  write_renderer_memory_at(path, {});
  EXPECT_EQ(testing::read_file(path), "avoid=\n");
  write_renderer_memory_at(dir.path() / "missing" / "renderer.txt", {K::Gl});  // ignored
}

TEST(RendererMemory, MarkingAfterAFault) {
  testing::TempDir dir;
  const auto path = dir.path() / "renderer.txt";
  // The temporary's name is worked out beforehand, and marking gets both paths as plain C strings.
  const std::string temporary = tq::whole_file_temporary(path).string();
  testing::write_file(path, "avoid=dx12\n");
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::Vulkan);
  EXPECT_EQ(testing::read_file(path), "avoid=dx12,vulkan\n");
  // Marking the same kind again adds no second entry.
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::Vulkan);
  EXPECT_EQ(testing::read_file(path), "avoid=dx12,vulkan\n");

  // Glow is in the list already under another name, so nothing is added, but the file is still
  // rewritten: the name becomes "glow" and the unknown "x" is dropped.
  testing::write_file(path, "avoid=OpenGL,x");
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::Glow);
  EXPECT_EQ(testing::read_file(path), "avoid=glow\n");

  // With no file to read, marking starts from an empty list and creates one.
  std::filesystem::remove(path);
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::Gl);
  EXPECT_EQ(testing::read_file(path), "avoid=gl\n");

  testing::write_file(path, "avoid=dx12\n");
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::None);  // no renderer yet: untouched
  EXPECT_EQ(testing::read_file(path), "avoid=dx12\n");
  EXPECT_EQ(testing::files_starting_with(dir.path(), ".").size(), 0u);  // no temporary left
}

// A renderer.txt planted as a link is neither read nor written through, nor replaced; the log
// says so once.
TEST(RendererMemory, ALinkIsLeftAlone) {
  // The data folder is used here because the log message is read back from it below.
  const std::filesystem::path folder = testing::clean_data_folder();
  const auto target = folder / "elsewhere.txt";
  const auto path = folder / "renderer.txt";
  // The target holds a valid list, so the empty result below shows that the link was refused and
  // not that there was nothing to read.
  testing::write_file(target, "avoid=dx12\n");
  std::filesystem::create_symlink(target, path);
  const std::string temporary = tq::whole_file_temporary(path).string();

  EXPECT_TRUE(read_renderer_memory_at(path).empty());
  write_renderer_memory_at(path, {K::Gl});
  mark_renderer_avoided(path.c_str(), temporary.c_str(), K::Vulkan);

  // is_symlink looks at the path itself, so this would fail if a write had put a regular file in
  // the link's place.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testing::read_file(target), "avoid=dx12\n");
  // The read, the write and the marking all met the link, yet the list holds a single message.
  EXPECT_EQ(testing::log_messages(folder),
            std::vector<std::string>{path.string() + " is a symbolic link; the program does not open its own files "
                                                     "through a link, so it was left alone"});
}

}  // namespace
}  // namespace velkor

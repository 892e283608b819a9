// Checks that a figure is a document an XML reader accepts and an SVG renderer draws: written under
// the build tree, read by xmllint and rasterised by rsvg-convert, it must come out 520 wide, as
// high as it says, and not blank. One test executable includes this once.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figkit.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

extern char** environ;

namespace figure_check {

namespace fs = std::filesystem;

// Runs a fixed program with fixed arguments (no shell) and gives its exit status.
inline int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture {
  int width = 0, height = 0;
  std::size_t painted = 0;  // pixels that are not transparent background
};

inline Picture rasterise(const fs::path& svg) {
  const fs::path png = fs::path(svg).replace_extension(".png");
  fs::remove(png);
  EXPECT_EQ(run({"rsvg-convert", "-o", png.string(), svg.string()}), 0) << svg;
  Picture pic;
  int channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &pic.width, &pic.height, &channels, 4);
  if (!pixels) return pic;
  for (std::size_t i = 0; i < static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height); ++i)
    if (pixels[4 * i + 3] != 0) ++pic.painted;
  stbi_image_free(pixels);
  return pic;
}

inline fs::path check_dir() {
  const fs::path dir = fs::path(VELKOR_BINARY_DIR) / "figure-check";
  fs::create_directories(dir);
  return dir;
}

// The whole check for one document, saved as {name}.svg.
inline void expect_renders(const std::string& name, const std::string& svg, int height = 340) {
  SCOPED_TRACE(name);
  EXPECT_EQ(svg.find("NaN"), std::string::npos);
  const fs::path path = check_dir() / (name + ".svg");
  std::ofstream(path, std::ios::binary) << svg;
  EXPECT_EQ(run({"xmllint", "--noout", path.string()}), 0);
  const Picture pic = rasterise(path);
  EXPECT_EQ(pic.width, 520);
  EXPECT_EQ(pic.height, height);
  EXPECT_GT(pic.painted, 520u * static_cast<std::size_t>(height) / 100u);  // well beyond a stray pixel
}

// A generic figure's body, title and caption wrapped as the answer figures wrap them.
inline void expect_draft_renders(const std::string& name, const std::string& title, const std::string& caption,
                                 const std::string& body) {
  expect_renders(name, tq::svg_document("tqr-" + name + "-1", title, caption, body, 340));
}

}  // namespace figure_check

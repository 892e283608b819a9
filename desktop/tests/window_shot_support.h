// Shared by the window screenshot tests: keeping a picture for a person to look at, reading a
// colour at a point, and finding a named region of the frame.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "picture_png.h"
#include "test_support.h"
#include "ui.h"

namespace velkor::testing {

// Written to a temporary folder, and copied to VELKOR_SHOTS_DIR when that is set.
inline void keep_picture(const Picture& picture, const std::string& name) {
  TempDir folder;
  save_png(picture, folder.path() / name);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / name));
  if (const char* dir = std::getenv("VELKOR_SHOTS_DIR")) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(folder.path() / name, std::filesystem::path(dir) / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// 0xRRGGBB of the picture at a point given in points (the window runs at one pixel per point).
inline std::uint32_t colour_at(const Picture& picture, float x, float y) {
  const std::uint32_t p = picture.rgba[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
  return (p & 0xFF) << 16 | (p >> 8 & 0xFF) << 8 | (p >> 16 & 0xFF);
}

inline Rect region_of(const RegionMap& regions, const std::string& id) {
  const auto found = regions.find(id);
  EXPECT_NE(found, regions.end()) << id;
  return found == regions.end() ? Rect{} : found->second;
}

}  // namespace velkor::testing

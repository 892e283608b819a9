// Checks that a figure is a document an XML reader accepts and an SVG renderer draws: written under
// the build tree, read by xmllint and rasterised by rsvg-convert, it must come out 520 wide, as
// high as it says, and not blank. One test executable includes this once.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figkit.h"

// The decoder itself comes from the system's stb library, not compiled into every test.
#include <stb/stb_image.h>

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

// [2] Text inside the document

inline std::string attribute_text(std::string_view attributes, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = attributes.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size();
  return std::string(attributes.substr(from, attributes.find('"', from) - from));
}

inline std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
      if (text.substr(i).starts_with(entity)) {
        out += c;
        i += std::string_view(entity).size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// One text of a document and the box it takes by the figure kit's width estimate of its style
// class; ascent and descent are given by the caller, in ems of the text's size.
struct TextBox {
  std::string text;
  double left = 0, right = 0, top = 0, bottom = 0;
};

struct TextBoxes {
  std::vector<TextBox> boxes;
  std::vector<std::string> faults;  // elements the check cannot measure
};

inline TextBoxes text_boxes(std::string_view svg, double ascent_em, double descent_em) {
  TextBoxes out;
  for (std::size_t at = svg.find("<text "); at != std::string_view::npos; at = svg.find("<text ", at + 1)) {
    const std::size_t open_end = svg.find('>', at);
    const std::size_t close = svg.find("</text>", open_end);
    if (open_end == std::string_view::npos || close == std::string_view::npos) {
      out.faults.push_back("an unclosed text element");
      break;
    }
    const std::string_view attributes = svg.substr(at + 5, open_end - at - 5);
    TextBox box{unescaped(svg.substr(open_end + 1, close - open_end - 1))};
    tq::FigureTextStyle style = tq::figure_text_style(attribute_text(attributes, "class"));
    if (const std::string size = attribute_text(attributes, "font-size"); !size.empty()) style.size = std::atof(size.c_str());
    const double w = tq::estimated_text_width(style, box.text);
    const std::string anchor = attribute_text(attributes, "text-anchor");
    const double before = anchor == "middle" ? w / 2 : anchor == "end" ? w : 0;  // of the anchor point
    if (const std::string transform = attribute_text(attributes, "transform"); !transform.empty()) {
      // translate(x,y) rotate(-90): the text runs upwards from the anchor point.
      double x = 0, y = 0, angle = 0;
      if (std::sscanf(transform.c_str(), "translate(%lf,%lf) rotate(%lf)", &x, &y, &angle) != 3 || angle != -90) {
        out.faults.push_back("a transform the check does not know: " + transform);
        continue;
      }
      box.left = x - ascent_em * style.size;
      box.right = x + descent_em * style.size;
      box.top = y - (w - before);
      box.bottom = y + before;
    } else {
      const double x = std::atof(attribute_text(attributes, "x").c_str());
      const double y = std::atof(attribute_text(attributes, "y").c_str());
      box.left = x - before;
      box.right = box.left + w;
      box.top = y - ascent_em * style.size;
      box.bottom = y + descent_em * style.size;
    }
    out.boxes.push_back(std::move(box));
  }
  return out;
}

inline std::string describe(const TextBox& box) {
  return "\"" + box.text + "\" (x " + std::to_string(box.left) + " to " + std::to_string(box.right) + ", y " +
         std::to_string(box.top) + " to " + std::to_string(box.bottom) + ")";
}

// Every text of the document whose estimated extent (the figure kit's width estimate, and the
// ascent and descent of its faces) reaches past the document's edges, described for a message.
inline std::vector<std::string> texts_outside(std::string_view svg) {
  constexpr double kAscentEm = 0.8, kDescentEm = 0.25;
  const std::size_t root_end = svg.find('>');
  const double width = std::atof(attribute_text(svg.substr(0, root_end), "width").c_str());
  const double height = std::atof(attribute_text(svg.substr(0, root_end), "height").c_str());
  TextBoxes measured = text_boxes(svg, kAscentEm, kDescentEm);
  std::vector<std::string> faults = std::move(measured.faults);
  for (const TextBox& box : measured.boxes)
    if (box.left < 0 || box.right > width || box.top < 0 || box.bottom > height)
      faults.push_back(describe(box) + " in " + std::to_string(width) + " x " + std::to_string(height));
  return faults;
}

// Every two texts of the document whose boxes overlap, described for a message. Widths are the
// kit's estimate; heights are what the faces really ink (capitals and digits rise 0.73 em,
// descenders drop 0.24 em), so that lines set one font size apart do not count as touching.
inline std::vector<std::string> texts_overlapping(std::string_view svg) {
  constexpr double kInkAscentEm = 0.73, kInkDescentEm = 0.24;
  TextBoxes measured = text_boxes(svg, kInkAscentEm, kInkDescentEm);
  std::vector<std::string> faults = std::move(measured.faults);
  const std::vector<TextBox>& boxes = measured.boxes;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const TextBox& a = boxes[i];
      const TextBox& b = boxes[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        faults.push_back(describe(a) + " overlaps " + describe(b));
    }
  return faults;
}

// A generic figure's body, title and caption wrapped as the answer figures wrap them.
inline void expect_draft_renders(const std::string& name, const std::string& title, const std::string& caption,
                                 const std::string& body) {
  expect_renders(name, tq::svg_document("tqr-" + name + "-1", title, caption, body, 340));
}

}  // namespace figure_check

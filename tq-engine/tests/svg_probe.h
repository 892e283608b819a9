// Small readers of SVG body text for the figure tests: the elements of one kind and their
// attributes, so a test can assert on what was drawn rather than on whole texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace svg_probe {

// Every element opening with `open` (for instance "<rect class=\"tqp-b"), up to its closing '>'.
inline std::vector<std::string> elements(std::string_view body, std::string_view open) {
  std::vector<std::string> out;
  for (std::size_t at = body.find(open); at != std::string_view::npos; at = body.find(open, at + 1)) {
    const std::size_t end = body.find('>', at);
    out.emplace_back(body.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1));
  }
  return out;
}

inline std::string attr(std::string_view element, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = element.find(key);
  if (at == std::string_view::npos) return "<none>";
  const std::size_t start = at + key.size();
  return std::string(element.substr(start, element.find('"', start) - start));
}

inline double num_attr(std::string_view element, std::string_view name) {
  return std::stod(attr(element, name));
}

inline std::size_t count(std::string_view body, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = body.find(what); at != std::string_view::npos; at = body.find(what, at + 1)) ++n;
  return n;
}

// The texts of <text> elements that open with `open`.
inline std::vector<std::string> texts(std::string_view body, std::string_view open) {
  std::vector<std::string> out;
  for (std::size_t at = body.find(open); at != std::string_view::npos; at = body.find(open, at + 1)) {
    const std::size_t start = body.find('>', at) + 1;
    out.emplace_back(body.substr(start, body.find("</text>", start) - start));
  }
  return out;
}

}  // namespace svg_probe

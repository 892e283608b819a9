// Rich-text labels: sections cut into words, words filled into rows (a word wider than a row is
// broken between characters), each piece placed in its row by its section's alignment.
#include "rich_text.h"

#include <imgui.h>

#include <algorithm>

#include "window_context.h"

namespace velkor {

RichText plain_text(std::string text, float size, Color32 color, FontFamily family) {
  RichText rich;
  rich.sections.push_back({std::move(text), family, size, color, false, VerticalAlign::bottom});
  return rich;
}

namespace {

bool blank_byte(char c) { return c == ' ' || c == '\t'; }

// A word of one section with the blanks that follow it.
struct Word {
  std::size_t section;
  std::string text;   // word and trailing blanks
  float width;        // with the blanks
  float ink_width;    // without them: what must fit in the row
  bool line_break;    // a line break follows
};

std::vector<Word> words_of(const FontSet& fonts, const RichText& rich) {
  std::vector<Word> words;
  for (std::size_t s = 0; s < rich.sections.size(); ++s) {
    const TextSection& section = rich.sections[s];
    const std::string& t = section.text;
    std::size_t i = 0;
    while (i < t.size()) {
      std::size_t end = i;
      while (end < t.size() && !blank_byte(t[end]) && t[end] != '\n') ++end;
      std::size_t ink_end = end;
      while (end < t.size() && blank_byte(t[end])) ++end;
      const bool line_break = end < t.size() && t[end] == '\n';
      Word word{s, t.substr(i, end - i), 0, 0, line_break};
      word.width = text_width(fonts, word.text, section.family, section.size);
      word.ink_width = text_width(fonts, std::string_view(t).substr(i, ink_end - i), section.family, section.size);
      words.push_back(std::move(word));
      i = line_break ? end + 1 : end;
    }
  }
  return words;
}

struct Piece {
  std::size_t section;
  std::string text;
  float x;
};

using Row = std::vector<Piece>;

// Adds text to the row's last piece when it continues the same section.
void append(Row& row, std::size_t section, const std::string& text, float x) {
  if (!row.empty() && row.back().section == section)
    row.back().text += text;
  else
    row.push_back({section, text, x});
}

std::vector<Row> fill_rows(const FontSet& fonts, const RichText& rich, float max_width) {
  std::vector<Row> rows(1);
  float x = 0;
  auto new_row = [&] {
    rows.emplace_back();
    x = 0;
  };
  for (const Word& word : words_of(fonts, rich)) {
    const TextSection& section = rich.sections[word.section];
    if (x > 0 && x + word.ink_width > max_width) new_row();
    if (word.ink_width > max_width) {
      // Broken between characters; the first part goes into the row as it stands.
      const auto starts = wrap_points(fonts, word.text, section.family, section.size, max_width);
      for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : word.text.size();
        const std::string part = word.text.substr(starts[k], end - starts[k]);
        if (k > 0) new_row();
        append(rows.back(), word.section, part, x);
        x += text_width(fonts, part, section.family, section.size);
      }
    } else {
      append(rows.back(), word.section, word.text, x);
      x += word.width;
    }
    if (word.line_break) new_row();
  }
  return rows;
}

std::vector<Row> one_row(const RichText& rich) {
  Row row;
  for (std::size_t s = 0; s < rich.sections.size(); ++s) row.push_back({s, rich.sections[s].text, 0});
  return {row};
}

// Cuts the single row at the width: the section that crosses it is elided, the rest dropped.
bool elide_row(const FontSet& fonts, const RichText& rich, Row& row, float max_width) {
  float x = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const TextSection& section = rich.sections[row[i].section];
    const float width = text_width(fonts, row[i].text, section.family, section.size);
    if (x + width <= max_width) {
      x += width;
      continue;
    }
    row[i].text = elide_to_width(fonts, row[i].text, section.family, section.size, std::max(0.0f, max_width - x));
    row.resize(i + 1);
    return true;
  }
  return false;
}

}  // namespace

RichTextLayout layout_rich_text(const FontSet& fonts, const RichText& rich, float max_width) {
  RichTextLayout out;
  std::vector<Row> rows;
  if (rich.overflow == TextOverflow::wrap) {
    rows = fill_rows(fonts, rich, max_width);
    // Blanks where a row breaks take no room.
    for (Row& row : rows) {
      while (!row.empty()) {
        std::string& t = row.back().text;
        while (!t.empty() && blank_byte(t.back())) t.pop_back();
        if (!t.empty()) break;
        row.pop_back();
      }
    }
  } else {
    rows = one_row(rich);
    if (rich.overflow == TextOverflow::elide) out.elided = elide_row(fonts, rich, rows[0], max_width);
  }
  float top = 0;
  for (const Row& row : rows) {
    std::vector<TextLayout> layouts;
    float height = 0;
    for (const Piece& piece : row) {
      const TextSection& section = rich.sections[piece.section];
      layouts.push_back(layout_text_line(fonts, piece.text, section.family, section.size));
      height = std::max(height, layouts.back().height);
    }
    // An empty row (a blank line) keeps the height of the text it belongs to.
    if (row.empty() && !rich.sections.empty()) height = rich.sections.back().size;
    float x = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const TextSection& section = rich.sections[row[i].section];
      const TextLayout& layout = layouts[i];
      float y = top;
      if (section.align == VerticalAlign::center) y += (height - layout.height) / 2;
      if (section.align == VerticalAlign::bottom) y += height - layout.height;
      out.pieces.push_back({layout, ImVec2(x, y), section.color, section.italic});
      x += layout.width;
    }
    out.size.x = std::max(out.size.x, x);
    top += height;
  }
  out.size.y = top;
  out.rows = static_cast<int>(rows.size());
  return out;
}

void paint_rich_text(ImDrawList* draw_list, const RichTextLayout& layout, ImVec2 top_left) {
  for (const PlacedText& piece : layout.pieces) {
    const ImU32 color = ImGui::ColorConvertFloat4ToU32(to_imgui(piece.color));
    paint_text_layout(draw_list, piece.layout, ImVec2(top_left.x + piece.offset.x, top_left.y + piece.offset.y), color,
                      piece.italic);
  }
}

bool rich_label(WindowContext& context, const RichText& text) {
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const RichTextLayout layout = layout_rich_text(context.fonts(), text, width);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(layout.size.x, std::max(layout.size.y, 1.0f)));
  paint_rich_text(ImGui::GetWindowDrawList(), layout, pos);
  const bool hovered = ImGui::IsItemHovered();
  if (hovered && text.hover) ImGui::SetTooltip("%s", text.hover->c_str());
  return hovered;
}

}  // namespace velkor

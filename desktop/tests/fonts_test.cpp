// The window's font families (glyph coverage and face-by-face fallback in the baked atlas) and
// the SVG rasteriser's font sets (private configuration, family resolution, pixels).
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fonts_svg.h"
#include "theme.h"

// The font sets live as long as the process, and fontconfig keeps parts of them behind
// offset-encoded pointers that the leak checker cannot follow; repeated runs show no growth.
extern "C" const char* __lsan_default_suppressions() {
  // Each line is one suppression, matched against the names in a leak's call stack. The sanitizer
  // runtime finds this function by its exact name, which is why it has C linkage and stands
  // outside the namespace.
  return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\n";
}

namespace velkor {
namespace {

// [1] Families and the atlas

TEST(FontFamilies, FaceListsFollowTheDefinedOrder) {
  using L = std::vector<std::string_view>;
  // The toolkit's own face goes by this key and need not be known to find_font_face, so the loop
  // at the end makes an exception for it.
  const std::string_view t = toolkit_face_key;
  // The order is the order of fallback: a glyph comes from the first face in the list that has it.
  // Moving an entry can therefore change how a symbol looks, even when the set of faces stays the
  // same.
  EXPECT_EQ(family_faces(FontFamily::proportional), (L{"ui", "sans", t}));
  EXPECT_EQ(family_faces(FontFamily::monospace), (L{"ui-mono", "mono", t, "sans"}));
  // The comparison is exact, so the second "sans" after "ui" is part of what is expected.
  EXPECT_EQ(family_faces(FontFamily::bold), (L{"ui-bold", "bold", "sans", "ui", "sans", t}));
  EXPECT_EQ(family_faces(FontFamily::math), (L{"serif", "ui", "sans", t}));
  EXPECT_EQ(family_faces(FontFamily::math_it), (L{"serif-it", "serif", "ui", "sans", t}));
  EXPECT_EQ(family_faces(FontFamily::math_bf), (L{"serif-bf", "serif", "ui", "sans", t}));
  for (FontFamily family : all_font_families)
    for (std::string_view key : family_faces(family))
      EXPECT_TRUE(key == t || find_font_face(key)) << key;
}

// The tests of this suite share one context, one atlas and one font set, made before the first
// test and released after the last. A change one test makes to the context's settings is seen by
// those that run after it.
class GuiFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = ImGui::CreateContext();
    fonts_ = install_fonts(context_);
    // install_fonts does not leave its target current, and ImGui::GetIO works on the current
    // context, so the context is selected before its settings are touched.
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().IniFilename = nullptr;  // the test frames must leave no settings file behind
    int w = 0, h = 0;
    // This gives one coverage byte per pixel. The memory belongs to the atlas, so pixels_ must not
    // be freed here and is valid only as long as the atlas keeps its texture.
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels_, &w, &h);
    width_ = w;
    height_ = h;
  }
  static void TearDownTestSuite() {
    // The set is emptied first, because destroying the context also destroys the atlas in which
    // its fonts lie.
    fonts_ = FontSet();
    ImGui::DestroyContext(context_);
  }

  // Whether the glyph's rectangle in the atlas holds any coverage.
  static bool has_ink(const ImFontGlyph& g) {
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives pixels: 0.25 in
    // an atlas 512 wide is column 128. The right and lower edges are exclusive.
    int x0 = static_cast<int>(g.U0 * width_), x1 = static_cast<int>(g.U1 * width_);
    int y0 = static_cast<int>(g.V0 * height_), y1 = static_cast<int>(g.V1 * height_);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pixels_[y * width_ + x] > 0) return true;
    return false;
  }

  static inline ImGuiContext* context_ = nullptr;
  static inline FontSet fonts_;
  static inline unsigned char* pixels_ = nullptr;
  static inline int width_ = 0, height_ = 0;
};

// Decodes UTF-8 text into code points (the probes are all in the basic plane).
std::vector<ImWchar> code_points(const char* text) {
  std::vector<ImWchar> out;
  const char* end = text + std::strlen(text);
  while (text < end) {
    unsigned int c = 0;
    // The call returns how many bytes it read, which moves the pointer on by one whole character:
    // one byte for "A", two for "²", three for "∫".
    text += ImTextCharFromUtf8(&c, text, end);
    // Spaces only separate groups in the probe strings. They have no ink and would fail the
    // coverage check, and they add no quad to a draw list, which the frame test relies on when it
    // counts.
    if (c != ' ') out.push_back(static_cast<ImWchar>(c));
  }
  return out;
}

// Each family has to cover these characters by way of its fallback faces. The last group holds
// interface symbols, which even the math families must draw.
constexpr const char* every_family_needs =
    "Az09 αβγδεηθλμνπρστφωΔΣΩ ²³⁻¹₀₁₂ ∫√∑∏∂∞ℓ′≤≥≈≠±×÷·°µ→ ☀☾☰✕▾";
// These are required of the three math families in addition to the common set.
constexpr const char* math_families_need =
    "∬∭∮∯‖⌊⌋⌈⌉″‴∇ℝ +−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔⟨⟩";

TEST_F(GuiFonts, EveryFamilyDrawsTheSymbolsItNeeds) {
  for (FontFamily family : all_font_families) {
    bool math = family == FontFamily::math || family == FontFamily::math_it ||
                family == FontFamily::math_bf;
    // Neither size is baked for the math family, so the lookup picks one that is: 12.5 gives 15.5,
    // and 22, above the largest, gives 21.
    for (float size : {12.5f, 22.0f}) {
      ImFont* font = fonts_.font(family, size);
      ASSERT_NE(font, nullptr) << font_family_name(family);
      std::vector<ImWchar> needed = code_points(every_family_needs);
      if (math) {
        std::vector<ImWchar> more = code_points(math_families_need);
        needed.insert(needed.end(), more.begin(), more.end());
      }
      for (ImWchar c : needed) {
        // The plain lookup would return the replacement glyph for a missing character. This one
        // returns null, so a gap in the fallback cannot pass as a glyph.
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
        ASSERT_NE(glyph, nullptr) << font_family_name(family) << " lacks U+" << std::hex << c;
        // An entry in the font does not prove that anything is drawn, so the atlas pixels are
        // checked as well.
        EXPECT_TRUE(glyph->Visible && has_ink(*glyph))
            << font_family_name(family) << " draws nothing for U+" << std::hex << c;
      }
    }
  }
}

// A glyph's advance and the size of its box serve as its fingerprint. Atlas coordinates are left
// out, because they depend on how each atlas was packed. Exact float comparison works because both
// sides are baked at the same size with the same settings.
struct Metrics {
  float advance, width, height;
  bool operator==(const Metrics&) const = default;
};

Metrics metrics_of(const ImFontGlyph& g) { return {g.AdvanceX, g.X1 - g.X0, g.Y1 - g.Y0}; }

// The glyph as one face alone draws it at the size, baked the way the families are baked.
std::optional<Metrics> face_glyph(std::string_view key, float size, ImWchar c) {
  const FontFace* face = find_font_face(key);
  if (!face) return std::nullopt;
  // The atlas is local and takes its font and glyphs with it at the end of the function, so the
  // result is returned as copied numbers and not as a pointer.
  ImFontAtlas atlas;
  ImFontConfig config;
  // By default the atlas takes over the font data and frees it. These bytes belong to the face, so
  // the ownership has to be switched off before the font is added.
  config.FontDataOwnedByAtlas = false;
  // This has to match the families' own bake, because oversampling affects a glyph's box and with
  // it the metrics compared.
  config.OversampleH = 2;
  // Ranges are pairs of first and last character, both included, ended by a zero. The font keeps
  // only the pointer, so the array has to live until Build has run.
  const ImWchar ranges[] = {c, c, 0};
  std::string_view bytes = face->bytes();
  ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()),
                                            static_cast<int>(bytes.size()), size, &config, ranges);
  atlas.Build();
  const ImFontGlyph* g = font->FindGlyphNoFallback(c);
  if (!g) return std::nullopt;
  return metrics_of(*g);
}

TEST_F(GuiFonts, AGlyphComesFromTheFirstFaceOfTheFamilyThatHasIt) {
  struct Case {
    FontFamily family;
    float size;
    const char* text;
    std::string_view face;
  };
  // Each row names the face that should supply the character. For "ℝ" in math_it the italic serif
  // has no glyph, so the next face in the list, "serif", has to supply it.
  const Case cases[] = {
      {FontFamily::proportional, 14.5f, "A", "ui"},
      {FontFamily::proportional, 14.5f, "∬", "sans"},  // Liberation Sans lacks it
      {FontFamily::proportional, 12.5f, "⊗", "sans"},
      {FontFamily::monospace, 14, "A", "ui-mono"},
      {FontFamily::monospace, 14, "∬", "mono"},
      {FontFamily::monospace, 14, "☰", "sans"},  // in neither monospace face
      {FontFamily::bold, 22, "A", "ui-bold"},
      {FontFamily::bold, 22, "∬", "bold"},
      {FontFamily::math, 21, "x", "serif"},
      {FontFamily::math, 21, "ℓ", "ui"},
      {FontFamily::math_it, 21, "f", "serif-it"},
      {FontFamily::math_it, 21, "ℝ", "serif"},  // DejaVu Serif Italic lacks it
      {FontFamily::math_it, 15.5f, "ℓ", "ui"},  // neither serif face has it
      {FontFamily::math_it, 21, "∮", "sans"},
      {FontFamily::math_bf, 21, "x", "serif-bf"},
      {FontFamily::math_bf, 21, "ℝ", "serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(font_family_name(c.family)) + " " + c.text);
    ImWchar cp = code_points(c.text).at(0);
    ImFont* font = fonts_.font(c.family, c.size);
    ASSERT_NE(font, nullptr);
    // The font has to have exactly the size asked for. A neighbouring size would have other
    // metrics, and the comparison with the single face would say nothing.
    ASSERT_EQ(font->FontSize, c.size);
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(cp);
    ASSERT_NE(glyph, nullptr);
    std::optional<Metrics> expected = face_glyph(c.face, c.size, cp);
    ASSERT_TRUE(expected);
    EXPECT_EQ(metrics_of(*glyph), *expected);
    // The case only proves something when no other face of the family draws it alike.
    for (std::string_view other : family_faces(c.family)) {
      if (other == c.face) continue;
      std::optional<Metrics> theirs = face_glyph(other, c.size, cp);
      // A face without the character could not have supplied it, so there is nothing to tell
      // apart.
      if (theirs) {
        EXPECT_NE(*theirs, *expected) << other;
      }
    }
  }
}

TEST_F(GuiFonts, TextStylesAndSizesPickTheirBakedFonts) {
  for (const TextStyleEntry& entry : text_styles()) {
    ImFont* font = text_style_font(fonts_, entry.style);
    ASSERT_NE(font, nullptr) << entry.name;
    EXPECT_EQ(font->FontSize, entry.size) << entry.name;
    // Comparing pointers shows that a style is a name for a family and a size and has no font of
    // its own.
    EXPECT_EQ(font, fonts_.font(entry.family, entry.size)) << entry.name;
  }
  EXPECT_EQ(ImGui::GetIO().FontDefault, text_style_font(fonts_, TextStyle::body));
  EXPECT_NE(text_style_font(fonts_, TextStyle::button), text_style_font(fonts_, TextStyle::monospace));
  // The smallest baked size at least as large as asked, else the largest.
  const std::pair<float, float> proportional[] = {{13.2f, 13.5f}, {14.2f, 14.5f}, {10, 11.5f}, {40, 20}};
  // 13.2 goes up to 13.5 and 10 to 11.5, while 40 exceeds every baked size and gets the largest,
  // 20.
  for (auto [asked, baked] : proportional)
    EXPECT_EQ(fonts_.font(FontFamily::proportional, asked)->FontSize, baked) << asked;
  // The choice goes upwards and not to the nearest size: 15.6 is only just above 15.5 and still
  // gives 21.
  const std::pair<float, float> math[] = {{9, 11}, {11.5f, 15.5f}, {15.6f, 21}, {30, 21}};
  for (auto [asked, baked] : math) EXPECT_EQ(fonts_.font(FontFamily::math, asked)->FontSize, baked) << asked;
}

TEST_F(GuiFonts, AFrameLaysOutTextInEveryFamily) {
  // No renderer is needed: the frame's draw list shows which glyphs were placed.
  ImGuiIO& io = ImGui::GetIO();
  // ImGui needs a display size and a time step above zero before a frame can begin, and no
  // platform backend is here to set them.
  io.DisplaySize = ImVec2(800, 600);
  io.DeltaTime = 1.0f / 60;
  const char* text = "Δp=½ρv² ∫₀ᴸ";
  // The text has ten characters besides the space, so each family should add 40 vertices.
  const int quads = static_cast<int>(code_points(text).size());
  // A new window is hidden in its first frame while it measures itself.
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // The window has to be large enough for a line from each family, because ImGui adds no
    // vertices for text outside the clipping area.
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("fonts");
    for (FontFamily family : all_font_families) {
      ImDrawList* list = ImGui::GetWindowDrawList();
      // The families share the window's draw list, so the count before the text is subtracted to
      // get this family's part.
      int before = list->VtxBuffer.Size;
      ImGui::PushFont(fonts_.font(family, 14.5f));
      ImGui::TextUnformatted(text);
      ImGui::PopFont();
      // One quad per glyph; ᴸ is in no face and draws the replacement glyph.
      if (frame == 1) {
        EXPECT_EQ(list->VtxBuffer.Size - before, 4 * quads) << font_family_name(family);
      }
    }
    ImGui::End();
    // Render also ends the frame, which has to happen before the next NewFrame.
    ImGui::Render();
  }
}

TEST(GuiFontsInstalled, IntoTheGivenContextWhichIsNotLeftCurrent) {
  ImGuiContext* other = ImGui::CreateContext();
  ImGuiContext* target = ImGui::CreateContext();
  // Another context is current during the call, so the test would notice fonts going into the
  // current context in place of the given one, and a switch that was not undone.
  ImGui::SetCurrentContext(other);
  const FontSet fonts = install_fonts(target);
  EXPECT_EQ(ImGui::GetCurrentContext(), other);
  EXPECT_EQ(fonts.atlas(), target->IO.Fonts);
  EXPECT_EQ(target->IO.FontDefault, text_style_font(fonts, TextStyle::body));
  EXPECT_EQ(other->IO.Fonts->Fonts.Size, 0);  // nothing baked there
  ImGui::DestroyContext(target);
  ImGui::DestroyContext(other);
}

TEST(GuiFontsInstalled, SizesBakedOnFirstUseLendTheNearestUntilBaked) {
  ImFontAtlas atlas;
  const BakedSize body = size_to_bake(FontFamily::proportional, 14.5f);
  // The scale of 2 multiplies the baked size, so the 14.5 of the body font becomes a FontSize of
  // 29.
  const FontSet first = bake_font_sizes(atlas, 2, std::span(&body, 1), true);
  ASSERT_EQ(first.baked().size(), 1u);
  // Nothing has been asked for yet. A later lookup of a size that is not baked records the wish in
  // the set, even though the set is const.
  EXPECT_FALSE(first.wants_sizes());
  // Another size of the family, and a family with nothing baked, borrow the body font.
  EXPECT_EQ(first.font(FontFamily::proportional, 20)->FontSize, 29);
  EXPECT_EQ(first.font(FontFamily::math, 21)->FontSize, 29);
  EXPECT_EQ(first.font(FontFamily::math, 20.5f)->FontSize, 29);  // drawn from the same baked size
  EXPECT_TRUE(first.wants_sizes());
  // Three lookups add only two sizes, because 20.5 and 21 in the math family both come down to the
  // baked size 21. The body size stays in the list, so baking from it does not lose what was
  // there.
  const std::vector<BakedSize> expected{body, {FontFamily::proportional, 20}, {FontFamily::math, 21}};
  EXPECT_EQ(first.sizes_in_use(), expected);

  // Baking the collected sizes into the same atlas answers the wishes. After this the lookups go
  // to the new set, as the first one refers to fonts from the earlier bake.
  const FontSet second = bake_font_sizes(atlas, 2, first.sizes_in_use(), true);
  // 20.5 is served by the baked size 21, and twice that is 42.
  EXPECT_EQ(second.font(FontFamily::math, 20.5f)->FontSize, 42);
  EXPECT_EQ(second.font(FontFamily::proportional, 20)->FontSize, 40);
  EXPECT_FALSE(second.wants_sizes());
  // Every size at once: nothing is ever wanted.
  const FontSet all = bake_fonts(atlas, 1);
  // At scale 1 the FontSize is the baked size itself, and 29 goes up to 30.
  EXPECT_EQ(all.font(FontFamily::bold, 29)->FontSize, 30);
  EXPECT_FALSE(all.wants_sizes());
}

// [2] SVG font sets

// The face a list of families resolves to inside the set's own configuration, as the text
// library asks for it.
std::string resolve(const SvgFontSet& set, const std::string& families, int weight) {
  // The pattern is the question put to fontconfig: the families in order of preference, then the
  // weight.
  FcPattern* pattern = FcPatternCreate();
  std::size_t start = 0;
  while (start <= families.size()) {
    // When no comma is left, find returns npos and min turns it into the length. For "serif" the
    // comma is then 5 and start becomes 6, which ends the loop after the last name.
    std::size_t comma = std::min(families.find(',', start), families.size());
    std::string name = families.substr(start, comma - start);
    // fontconfig copies the string, so the name may go out of scope after each round. Each call
    // appends, which keeps the first family the preferred one.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    start = comma + 1;
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  // FcFontMatch expects both substitutions to have been made, the configuration's rules first and
  // the defaults after them. It is the rules that can turn a generic name such as "serif" into a
  // face of the set.
  FcConfigSubstitute(set.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(set.config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return "no match";
  FcChar8 *family = nullptr, *style = nullptr, *file = nullptr;
  // These strings belong to the match. They are copied into text before the match is destroyed.
  FcPatternGetString(match, FC_FAMILY, 0, &family);
  FcPatternGetString(match, FC_STYLE, 0, &style);
  FcPatternGetString(match, FC_FILE, 0, &file);
  std::string text = std::string(reinterpret_cast<char*>(family)) + " " +
                     reinterpret_cast<char*>(style);
  // Every face comes from the program, never from the machine's font folders.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file)).rfind("/proc/self/fd/", 0), 0u) << file;
  FcPatternDestroy(match);
  return text;
}

TEST(SvgFontSets, FamiliesResolveToTheEmbeddedFaces) {
  struct Case {
    const SvgFontSet& set;
    const char* families;
    int weight;
    const char* face;
  };
  // No set lists a semibold face here, so that weight shows which neighbour is chosen: DejaVu Sans
  // Bold and not Book.
  const int regular = FC_WEIGHT_REGULAR, bold = FC_WEIGHT_BOLD, semibold = FC_WEIGHT_SEMIBOLD;
  const Case cases[] = {
      {dejavu_fonts(), "serif", regular, "DejaVu Sans Book"},
      {dejavu_fonts(), "sans-serif", regular, "DejaVu Sans Book"},
      {dejavu_fonts(), "monospace", regular, "DejaVu Sans Mono Book"},
      {dejavu_fonts(), "system-ui,sans-serif", regular, "DejaVu Sans Book"},
      {dejavu_fonts(), "ui-monospace,Menlo,Consolas,monospace", regular, "DejaVu Sans Mono Book"},
      {dejavu_fonts(), "Times New Roman", regular, "DejaVu Sans Book"},  // the SVG default
      {dejavu_fonts(), "sans-serif", semibold, "DejaVu Sans Bold"},
      {sans_fonts(), "sans-serif", regular, "Liberation Sans Regular"},
      {sans_fonts(), "Times New Roman", regular, "Liberation Sans Regular"},
      {sans_fonts(), "Liberation Sans,DejaVu Sans", bold, "Liberation Sans Bold"},
      {sans_fonts(), "DejaVu Sans", regular, "DejaVu Sans Book"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolve(c.set, c.families, c.weight), c.face) << c.families << " " << c.weight;

  // fontconfig returns null for a set that does not exist, which counts as no faces. Both the
  // application's and the system's fonts are added up, so a font found on the machine would raise
  // the totals.
  auto face_count = [](const SvgFontSet& set) {
    FcFontSet* fonts = FcConfigGetFonts(set.config, FcSetApplication);
    FcFontSet* system = FcConfigGetFonts(set.config, FcSetSystem);
    return (fonts ? fonts->nfont : 0) + (system ? system->nfont : 0);
  };
  EXPECT_EQ(face_count(sans_fonts()), 4);
  EXPECT_EQ(face_count(dejavu_fonts()), 3);
  // What any other user of fontconfig in the process sees is a private configuration too.
  EXPECT_EQ(FcConfigGetCurrent(), dejavu_fonts().config);
}

// The attribute goes into the tag as it is, and an empty one leaves the family out, so that the
// set's default face is used. The standard text ends in a symbol that Liberation Sans lacks and so
// takes in the fallback too.
std::vector<std::uint8_t> draw_text(const SvgFontSet& set, const std::string& family_attribute,
                                    const char* text = "Hxg 0123 ∬") {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='40'>"
                    "<text x='4' y='30' font-size='22'" + family_attribute + ">" + text +
                    "</text></svg>";
  auto result = rasterize_svg(svg, set);
  if (auto* error = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << *error;
    // The failure is already recorded here. Two empty results would compare equal, which is why
    // the callers also check a drawing for ink.
    return {};
  }
  const SvgImage& image = std::get<SvgImage>(result);
  EXPECT_EQ(image.width, 240u);
  EXPECT_EQ(image.height, 40u);
  return image.rgba;
}

bool has_ink(const std::vector<std::uint8_t>& rgba) {
  // Pixels are four bytes in the order red, green, blue, alpha, so the alpha values start at index
  // 3.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i]) return true;
  return false;
}

// The leading space separates the attribute from the one before it in the tag.
std::string family(const char* name) { return std::string(" font-family='") + name + "'"; }

TEST(SvgFontSets, TextIsDrawnInTheSetsFaces) {
  const auto dejavu_sans = draw_text(dejavu_fonts(), family("DejaVu Sans"));
  const auto dejavu_mono = draw_text(dejavu_fonts(), family("DejaVu Sans Mono"));
  ASSERT_TRUE(has_ink(dejavu_sans));
  // The two faces have to give different pixels first. Otherwise the equalities below could not
  // tell which of them was used.
  ASSERT_NE(dejavu_sans, dejavu_mono);
  EXPECT_EQ(draw_text(dejavu_fonts(), family("serif")), dejavu_sans);
  EXPECT_EQ(draw_text(dejavu_fonts(), family("sans-serif")), dejavu_sans);
  EXPECT_EQ(draw_text(dejavu_fonts(), ""), dejavu_sans);
  EXPECT_EQ(draw_text(dejavu_fonts(), family("monospace")), dejavu_mono);
  EXPECT_EQ(draw_text(dejavu_fonts(), family("ui-monospace,Menlo,Consolas,monospace")), dejavu_mono);

  const auto liberation = draw_text(sans_fonts(), family("Liberation Sans"));
  ASSERT_TRUE(has_ink(liberation));
  EXPECT_NE(liberation, draw_text(sans_fonts(), family("DejaVu Sans")));
  EXPECT_EQ(draw_text(sans_fonts(), ""), liberation);
  EXPECT_EQ(draw_text(sans_fonts(), family("sans-serif")), liberation);
  // A symbol Liberation Sans lacks comes from DejaVu Sans.
  EXPECT_EQ(draw_text(sans_fonts(), "", "∬"), draw_text(sans_fonts(), family("DejaVu Sans"), "∬"));
}

TEST(SvgFontSets, EveryThreadDrawsWithTheChosenSet) {
  const auto here = draw_text(sans_fonts(), "");
  std::vector<std::uint8_t> there;
  // The join makes it correct to read the result afterwards. The new thread has drawn nothing
  // before, so it cannot rely on a set chosen earlier by that thread.
  std::thread([&] { there = draw_text(sans_fonts(), ""); }).join();
  EXPECT_EQ(there, here);
  // Switching sets on one thread takes effect at once.
  std::vector<std::uint8_t> dejavu, sans;
  // One thread draws with both sets in turn. If the first choice stuck, the second drawing would
  // come out in DejaVu Sans and differ from the one made on the main thread.
  std::thread([&] {
    dejavu = draw_text(dejavu_fonts(), "");
    sans = draw_text(sans_fonts(), "");
  }).join();
  EXPECT_EQ(sans, here);
  EXPECT_EQ(dejavu, draw_text(dejavu_fonts(), family("DejaVu Sans")));
}

TEST(SvgRaster, SizeScaleAndStraightAlpha) {
  const char* svg =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10.5 4'>"
      "<rect width='10.5' height='4' fill='#ff8000' fill-opacity='0.5'/></svg>";
  // The SVG has only a viewBox, so its natural size comes from there: 10.5 by 4, which at scale 2
  // gives 21 by 8 pixels.
  auto result = rasterize_svg(svg, dejavu_fonts(), 2);
  ASSERT_TRUE(std::holds_alternative<SvgImage>(result)) << std::get<std::string>(result);
  const SvgImage& image = std::get<SvgImage>(result);
  EXPECT_EQ(image.natural_width, 10.5);
  EXPECT_EQ(image.natural_height, 4);
  EXPECT_EQ(image.width, 21u);
  EXPECT_EQ(image.height, 8u);
  ASSERT_EQ(image.rgba.size(), 21u * 8 * 4);
  // This is the pixel in row 3, column 5, well inside the rectangle, so smoothing at the edges
  // does not affect it. Its first byte is at (3 * 21 + 5) * 4 = 272.
  const std::uint8_t* p = &image.rgba[(3 * 21 + 5) * 4];
  // Straight alpha keeps the full colour beside the opacity: red 255, green 128, alpha 128.
  // Multiplied by the alpha, red would be about 128 and green about 64. The tolerances allow for
  // rounding to whole bytes.
  EXPECT_NEAR(p[0], 255, 1);
  EXPECT_NEAR(p[1], 128, 2);
  EXPECT_EQ(p[2], 0);
  EXPECT_NEAR(p[3], 128, 1);
}

TEST(SvgRaster, BadInputIsRefusedWithAMessage) {
  const std::string sized = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
  struct Case {
    std::string svg;
    double scale;
    const char* message;
  };
  // Comparisons with NaN are false, so it is caught only by a check that demands a scale above
  // zero, not by one that looks for zero or less. At 1e6 the ten units of a side become ten
  // million pixels.
  const Case cases[] = {
      {"not an svg", 1, "the SVG could not be read"},
      {"<svg xmlns='http://www.w3.org/2000/svg'><rect", 1, "the SVG could not be read"},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", 1, "the SVG has no size"},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>", 1, "the SVG has no size"},
      {sized, 0, "the scale must be above zero"},
      {sized, -1, "the scale must be above zero"},
      {sized, std::nan(""), "the scale must be above zero"},
      {sized, 1e6, "the drawing is too large to rasterise"},
  };
  for (const Case& c : cases) {
    auto result = rasterize_svg(c.svg, sans_fonts(), c.scale);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.svg << " " << c.scale;
    // Only the start of the message is compared, so a detail may follow it.
    EXPECT_EQ(std::get<std::string>(result).rfind(c.message, 0), 0u) << std::get<std::string>(result);
  }
}

}  // namespace
}  // namespace velkor

// The genotype bars and grid: the answer as each gene of a typed genotype takes each of its three
// genotypes. The user's own entry takes the base answer's value and is never solved again.
#include <cmath>

#include "figures_genotype.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// Splits genotype texts into letter pairs, respells one pair at a time and solves the request with
// the changed text to fill a bar chart and a 3 x 3 grid. Both figures follow the first followed
// key and reuse the base answer's value wherever the respelled pairs equal the entered ones. That
// comparison is by exact text, so the spelling from gene_genotypes must keep the user's letter
// order. The bars draw on the shared solve budget first, and the grid is tried only with what
// remains.
constexpr std::size_t kMaxGenotypeChars = 16;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Shows the zero-based index counted from one, so index 0 of a result x reads x[1].
std::string key_display(const FollowedKey& key) {
  return key.index ? key.name + "[" + std::to_string(*key.index + 1) + "]" : key.name;
}

}  // namespace

// "AaBb" gives "Aa" and "Bb"; "AB", "Aab" and an empty text are refused. The length limit also
// bounds the bars to eight genes, which means at most 24 bars and 16 solves.
std::optional<std::vector<std::string>> read_genotype(std::string_view s) {
  if (s.size() < 2 || s.size() > kMaxGenotypeChars || s.size() % 2 != 0) return std::nullopt;
  std::vector<std::string> genes;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    if (!text::is_ascii_letter(s[i]) || !text::is_ascii_letter(s[i + 1]) || lower(s[i]) != lower(s[i + 1])) return std::nullopt;
    genes.emplace_back(s.substr(i, 2));
  }
  return genes;
}

std::vector<GenotypeInput> genotype_inputs(const GenericFigureData& data) {
  std::vector<GenotypeInput> out;
  for (const FigureInput& in : data.inputs) {
    if (!in.kind || *in.kind != "text" || !in.text) continue;
    const std::string_view trimmed = text::trim(*in.text);
    // The parse and the stored text both use the trimmed form, so joining the genes again gives
    // exactly that text.
    if (auto genes = read_genotype(trimmed)) out.push_back({in.name, std::string(trimmed), std::move(*genes)});
  }
  return out;
}

// "AaBb" and "aabb" both give "ab", so comparing these strings tells whether two genotypes cover
// the same genes in the same order, whatever their case.
std::string gene_letters(const std::vector<std::string>& genes) {
  std::string out;
  for (const std::string& g : genes) out += lower(g[0]);
  return out;
}

std::array<std::string, 3> gene_genotypes(char a, char b) {
  const char U = text::ascii_upper(a);
  const char L = lower(a);
  // An entered "aA" stays "aA", so exactly one of the three spellings equals the entry. Writing it
  // as "Aa" would lose the highlight and cost a third solve for that gene, breaking the count of
  // two solves per gene used below.
  const std::string mixed = a != b ? std::string{a, b} : std::string{U, L};
  return {std::string{U, U}, mixed, std::string{L, L}};
}

// Rebuilds the whole text around one changed gene: "AaBb" with index 1 and "bb" gives "Aabb".
std::string replace_gene(const std::vector<std::string>& genes, std::size_t index, std::string_view genotype) {
  std::string out;
  for (std::size_t i = 0; i < genes.size(); ++i) out += i == index ? std::string(genotype) : genes[i];
  return out;
}

std::vector<FigureDraft> genotype_bars_figure(const GenericFigureData& data, const FigureSampler& sampler) {
  std::vector<FigureDraft> drafts;
  if (data.followed.empty()) return drafts;
  const FollowedKey& K = data.followed.front();
  const std::vector<GenotypeInput> inputs = genotype_inputs(data);
  if (inputs.size() < 2) return drafts;
  const std::string letters = gene_letters(inputs[0].genes);
  // A single genotype with other genes, or the same genes in another order, drops both figures,
  // since the gene positions would no longer correspond.
  for (const GenotypeInput& g : inputs)
    if (gene_letters(g.genes) != letters) return drafts;

  const std::optional<double> B = output_number_at(data.outputs, K);
  const std::string Y = input_label(data.outputs, K);
  const std::string P = label_with_unit(Y);
  const std::string V = B ? format_significant(*B, 4) : std::string();
  // A failed solve and an answer without a finite number at the key both come back as nothing,
  // which leaves that bar or cell without a value.
  auto sample = [&](const std::vector<InputOverride>& overrides) -> std::optional<double> {
    const auto outputs = sampler.solve(overrides);
    return outputs ? output_number_at(*outputs, K) : std::nullopt;
  };

  // Bars: every gene of the last genotype through its three genotypes.
  const GenotypeInput& S = inputs.back();
  const std::size_t n = S.genes.size();
  // Each gene has three genotypes, one of which is the entered one, so n genes need 2n solves:
  // "AaBb" takes 4 solves for 6 bars. Without budget for all of them the bars are skipped whole,
  // not drawn in part.
  if (sampler.evaluations_left() >= 2 * n) {
    std::vector<std::string> labels;
    std::vector<std::optional<double>> values;
    std::vector<std::size_t> highlighted;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& entered = S.genes[i];
      for (const std::string& g : gene_genotypes(entered[0], entered[1])) {
        labels.push_back(g);
        if (g == entered) {
          highlighted.push_back(labels.size() - 1);
          values.push_back(B);
        } else {
          values.push_back(sample({{S.name, replace_gene(S.genes, i, g)}}));
        }
      }
    }
    std::size_t present = 0;
    for (const auto& v : values) present += v.has_value();
    if (present >= 2) {
      FigureDraft d;
      d.body = bar_chart_svg(labels, {BarSeries{"", values}}, highlighted, "Genotype of one gene of " + S.name, Y,
                             data.marker_note);
      d.title = shorten_text(caption_words(P), 50) + " for each genotype of each gene of " + S.name;
      d.caption = "Each bar: " + label_words(P) + " with one gene of " + S.name +
                  " changed to the genotype under it, every other gene and input as you entered them. Highlighted: your " +
                  S.name + " = " + S.text + ", which gives " + key_display(K) + " = " + V + ".";
      drafts.push_back(std::move(d));
    }
  }

  // Grid: the first gene of the first two genotypes against each other.
  if (sampler.evaluations_left() < 8) return drafts;
  const GenotypeInput& A = inputs[0];
  const GenotypeInput& C = inputs[1];
  const auto GA = gene_genotypes(A.genes[0][0], A.genes[0][1]);
  const auto GC = gene_genotypes(C.genes[0][0], C.genes[0][1]);
  // NaN marks a cell without an answer, since the grid holds plain doubles.
  NumberGrid grid(3, std::vector<double>(3, std::nan("")));
  std::size_t finite = 0;
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) {
      std::optional<double> v;
      // Only the cell where both pairs match the entry may take the base value; a match in the row
      // or the column alone still needs a solve.
      if (GA[r] == A.genes[0] && GC[c] == C.genes[0]) v = B;
      else v = sample({{A.name, replace_gene(A.genes, 0, GA[r])}, {C.name, replace_gene(C.genes, 0, GC[c])}});
      if (v) {
        grid[r][c] = *v;
        ++finite;
      }
    }
  if (finite < 4) return drafts;
  std::vector<std::string> row_labels, column_labels;
  for (const std::string& g : GA) row_labels.push_back(A.name + " " + g);
  for (const std::string& g : GC) column_labels.push_back(C.name + " " + g);
  FigureDraft d;
  d.body = heat_map_figure(grid, row_labels, column_labels, data.marker_note);
  d.title = shorten_text(caption_words(P), 40) + " for every genotype of the first gene of " + A.name + " and " + C.name;
  d.caption = "Each cell: " + label_words(P) + " with the first gene of " + A.name + " (row) and of " + C.name +
              " (column) as labelled, every other gene and input as you entered them (your " + A.name + " = " + A.text +
              ", " + C.name + " = " + C.text + "; " + key_display(K) + " = " + V + ").";
  drafts.push_back(std::move(d));
  return drafts;
}

}  // namespace tq

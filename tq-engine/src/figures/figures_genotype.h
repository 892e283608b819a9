// The genotype figures: for genotype texts typed as letter pairs (AaBb), the answer with each gene
// of the last genotype changed to each of its three genotypes, and a 3 x 3 grid of the answer over
// the first gene of the first two genotypes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_generic.h"

namespace tq {

struct GenotypeInput {
  std::string name;
  std::string text;                // trimmed
  std::vector<std::string> genes;  // letter pairs as typed
};

// The letter pairs of a genotype text (2 to 16 ASCII letters, each pair one letter in either
// case), or nothing.
std::optional<std::vector<std::string>> read_genotype(std::string_view trimmed);
// The request's text inputs that hold genotypes, in request order.
std::vector<GenotypeInput> genotype_inputs(const GenericFigureData& data);
// The first letter of each pair, small.
std::string gene_letters(const std::vector<std::string>& genes);
// Dominant pair, the mixed pair (as typed when its letters differ), recessive pair.
std::array<std::string, 3> gene_genotypes(char a, char b);
std::string replace_gene(const std::vector<std::string>& genes, std::size_t index, std::string_view genotype);

// Zero, one or two drafts: the bars first, then the grid.
std::vector<FigureDraft> genotype_bars_figure(const GenericFigureData& data, const FigureSampler& sampler);

}  // namespace tq

// The questions the layers ask of a run's options, and its threshold resolved.
#include "run_options.h"

#include <cstdint>

#include "bits.h"

std::vector<std::pair<std::string, std::string>> search_key(const std::vector<option_row>& rows,
                                                            const run_options& options) {
  std::vector<std::pair<std::string, std::string>> key;
  for (const option_row& row : rows)
    if (row.role == option_role::search) {
      std::string names = row.names;
      key.emplace_back(names.substr(names.rfind("--") + 2), row.key(options));
    }
  return key;
}

std::string resolve_threshold(run_options& options, long long cycle) {
  if (!options.share) return "";
  // The threshold x = cycle * share / (100 * scale); a pp value beats it when pp > floor(x), and
  // reaches it when pp >= ceil(x).
  const u128 numerator = static_cast<u128>(cycle) * *options.share;
  const u128 denominator = u128{100} * options.share_scale;
  u128 value = numerator / denominator;
  if (options.ties && numerator % denominator != 0) value++;
  if (value > static_cast<u128>(INT64_MAX))
    return "--threshold: that share of the cycle's pp value is out of range (above 2^63 - 1)";
  options.threshold = static_cast<long long>(value);
  return "";
}

bool lists_classes(const run_options& options) {
  return options.all || options.top > 0;
}

bool uses_tasks(const run_options& options) {
  return options.threads || options.part || !options.checkpoint.empty() || options.progress ||
         !options.plan.empty();
}

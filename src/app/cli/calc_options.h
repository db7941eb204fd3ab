#pragma once
// The inputs shared by the calculator's commands (--win, --loss, --prob, --trades) with the
// window's defaults, their documentation and their reading. Parsing only; no calculation.
#include "app/cli/commands.h"
#include "core/calc/optimal_f.h"

#include <vector>

namespace kestrom::cli {

std::vector<TOptionSpec> TradeOptionSpecs();
TCalcInputs ReadTradeOptions(const TParsedOptions& Options);

} // namespace kestrom::cli

#pragma once
// The inputs shared by the calculator's commands (--win, --loss, --prob, --trades, and for the risk
// --drawdown and --alpha) with the window's defaults, their documentation and their reading.
// Parsing only; no calculation.
#include "app/cli/commands.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/risk.h"

#include <vector>

namespace kestrom::cli {

std::vector<TOptionSpec> TradeOptionSpecs();
TCalcInputs ReadTradeOptions(const TParsedOptions& Options);
// --fraction (default 0.5), from 0 up to where one loss takes the whole capital (1 / |loss|).
double ReadFraction(const TParsedOptions& Options, const TCalcInputs& Trade);

// --drawdown and --alpha.
std::vector<TOptionSpec> RiskOptionSpecs();
// The trade options and the risk options; an input out of its range throws EUsage with the
// window's message.
TRiskInputs ReadRiskOptions(const TParsedOptions& Options);

} // namespace kestrom::cli

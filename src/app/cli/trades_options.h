#pragma once
// The inputs of the trade-history commands (kestrom-cli trades, and plot's trades-* charts): the
// history from a file or standard input, its columns, and the page's inputs with the window's
// defaults. Parsing only; no calculation.
#include "app/cli/commands.h"
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/arithmetic/trades_risk.h"

#include <string>
#include <vector>

namespace kestrom::cli {

// --column and --date-column.
std::vector<TOptionSpec> TradeColumnSpecs();
// The history of File ("-": standard input) with the columns the options name.
TTradeHistory ReadTradeHistory(const std::string& File, const TParsedOptions& Options);
// --drawdown, --alpha, --future, --fraction and --seed; a value out of its range throws EUsage.
TTradesInputs ReadTradesInputs(const TParsedOptions& Options);

} // namespace kestrom::cli

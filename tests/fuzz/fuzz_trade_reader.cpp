// The trade reader: any text either reads into a history whose every trade is a finite number
// (with a date for each trade where there is a date column) or is refused with the reader's own
// error; the figures of a history read are computed as the window computes them.
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/arithmetic/trades.h"
#include "core/memory_guard.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kestrom;
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    // The first line of an input may name the columns, as the command line would.
    for (const TTradeReadOptions& options :
         {TTradeReadOptions{}, TTradeReadOptions{"2", "1"}, TTradeReadOptions{"Profit", "Date"}}) {
        TTradeHistory history;
        try {
            history = ReadTrades(text, options);
        } catch (const ETradeRead&) {
            continue;
        } catch (const EMemoryGuard&) {
            continue;
        }
        if (history.Profits.empty())
            std::abort();
        if (!history.Dates.empty() && history.Dates.size() != history.Profits.size())
            std::abort();
        for (const double t : history.Profits)
            if (!std::isfinite(t))
                std::abort();
        const TTradeFigures figures = TradeFigures(history.Profits);
        if (!(figures.OptimalF >= 0.0 && figures.OptimalF <= 1.0))
            std::abort();
    }
    return 0;
}

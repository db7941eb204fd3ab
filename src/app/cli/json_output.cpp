/*
 * Turns doubles into JSON numbers and writes each finished result as one compact line.
 */
#include "app/cli/json_output.h"

#include <cmath>
#include <cstdint>
#include <ostream>

namespace kestrom::cli {

TJson JsonNumber(double Value) {
    if (!std::isfinite(Value))
        return nullptr;
    // Doubles hold every whole number up to 2^53 exactly.
    constexpr double kExactWhole = 9007199254740992.0;
    if (Value == std::trunc(Value) && std::fabs(Value) <= kExactWhole && !std::signbit(Value))
        return static_cast<std::uint64_t>(Value);
    // Whole values up to 2^53 become integers: 100.0 gives 100 and -3.0 gives -3, while -0.0 fails
    // both tests and stays a double.
    if (Value == std::trunc(Value) && std::fabs(Value) <= kExactWhole && Value != 0)
        return static_cast<std::int64_t>(Value);
    return Value;
}

void WriteJson(std::ostream& Out, const TJson& Value) {
    Out << Value.dump(-1, ' ', false, TJson::error_handler_t::replace) << '\n';
}

} // namespace kestrom::cli

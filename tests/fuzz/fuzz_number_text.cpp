// The number parsers and formatters: any text is read or refused with the conversion error, and
// any double (the input's first 8 bytes as one, and whatever the parsers read) is written by every
// formatter with any decimals and separator without fault.
#include "core/errors.h"
#include "core/render/axis_text.h"
#include "core/text/number_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

void FormatEveryWay(double Value, std::uint8_t Decimals, char Separator) {
    using namespace kestrom;
    text::FormatFixed(Value, Decimals % 40, Separator);
    text::FormatGeneral(Value, Separator);
    text::FormatGeneralSignificant(Value, Decimals % 20, Separator);
    text::FormatFixedSignificant(Value, Decimals % 40, 10, Separator);
    text::FormatShortest(Value);
    FormatAxisNumber(Decimals % 30, true, Value, Separator);
    FormatAxisNumber(Decimals % 30, false, Value, Separator);
    FloatToEditText(Decimals % 30, Value, Separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kestrom;
    if (Size < 2)
        return 0;
    const std::uint8_t decimals = Data[0];
    const char separator = static_cast<char>(Data[1]);
    const std::string_view text(reinterpret_cast<const char*>(Data + 2), Size - 2);
    try {
        FormatEveryWay(text::ParseFloat(text, separator), decimals, separator);
    } catch (const EConvertError&) {
    }
    try {
        text::ParseInt(text);
    } catch (const EConvertError&) {
    }
    if (Size >= 10) {
        double raw = 0;
        std::memcpy(&raw, Data + 2, sizeof raw);
        FormatEveryWay(raw, decimals, separator);
    }
    return 0;
}

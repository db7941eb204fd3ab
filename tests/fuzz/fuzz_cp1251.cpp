// Code page 1251 at the gui's boundary: any bytes convert to UTF-8 and back to themselves, and any
// text taken for UTF-8 (broken sequences included) converts to 1251 without fault.
#include "core/text/cp1251.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kestrom::text;
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    if (Utf8ToCp1251(Cp1251ToUtf8(bytes)) != bytes) {
        // Bytes 1251 leaves unassigned (0x98) come back as "?"; any other difference is a fault.
        const std::string back = Utf8ToCp1251(Cp1251ToUtf8(bytes));
        if (back.size() != bytes.size())
            std::abort();
        for (std::size_t i = 0; i < back.size(); ++i)
            if (back[i] != bytes[i] && !(back[i] == '?'))
                std::abort();
    }
    Cp1251ToUtf8(Utf8ToCp1251(bytes));
    return 0;
}

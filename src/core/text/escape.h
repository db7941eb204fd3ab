#pragma once
// Texts from files shown in messages: their control characters would act on the terminal or the
// message box (an ESC starts a terminal command, a line break forges another message line), so
// they are shown as escapes instead.
#include <string>
#include <string_view>

namespace kestrom::text {

// Text with every byte below 0x20 and DEL written as \xHH (two lower-case hexadecimal digits).
// Escaping an escaped text again changes nothing, so a message may pass through twice.
std::string EscapeControls(std::string_view Text);

} // namespace kestrom::text

/*
 * Holds an axis's labels as owned items in a vector and checks each 1-based index before access.
 * Text is cut to 255 bytes when stored and to 40 when read, so Assign, which copies through
 * GetText, leaves copies of at most 40 bytes.
 */
#include "core/series/legends_axis.h"

#include <utility>

namespace kestrom {

namespace {
const char* const IndexOutOfBounds = "Индекс вышел за границы";

std::string StoredText(std::string_view Text) {
    return std::string(Text.substr(0, TLegendsAxis::MaxStoredText));
}
} // namespace

void TLegendsAxis::CheckIndex(int i) const {
    if (i < 1 || i > Count())
        throw ELegendsAxis(IndexOutOfBounds);
}

void TLegendsAxis::Clear() {
    FItems.clear();
}

void TLegendsAxis::Add(std::string_view Text, double Value) {
    auto Item = std::make_unique<TLegendItem>();
    Item->Value = Value;
    Item->Text = StoredText(Text);
    FItems.push_back(std::move(Item));
}

// Raises the plain list error rather than ELegendsAxis, with the 0-based index in its message: i =
// 8 gives "List index out of bounds (7)".
void TLegendsAxis::Delete(int i) {
    if (i < 1 || i > Count())
        throw EListError("List index out of bounds (" + std::to_string(i - 1) + ")");
    FItems.erase(FItems.begin() + (i - 1));
}

double TLegendsAxis::GetValue(int i) const {
    CheckIndex(i);
    return FItems[static_cast<std::size_t>(i - 1)]->Value;
}

std::string TLegendsAxis::GetText(int i) const {
    CheckIndex(i);
    return FItems[static_cast<std::size_t>(i - 1)]->Text.substr(0, MaxReadText);
}

void TLegendsAxis::SetValue(int i, double Value) {
    CheckIndex(i);
    FItems[static_cast<std::size_t>(i - 1)]->Value = Value;
}

void TLegendsAxis::SetText(int i, std::string_view Text) {
    CheckIndex(i);
    FItems[static_cast<std::size_t>(i - 1)]->Text = StoredText(Text);
}

void TLegendsAxis::Assign(const TLegendsAxis& Source) {
    if (&Source == this)
        return; // clearing first would lose the labels being copied
    Clear();
    for (int i = 1; i <= Source.Count(); ++i)
        Add(Source.GetText(i), Source.GetValue(i));
}

// Each position a, from the first on, is compared with every later item from the end backward, and
// the two are swapped whenever a holds the larger value. After pass a, the smallest of a .. N sits
// at a; equal values may change order.
void TLegendsAxis::SortByValue() {
    const int N = Count();
    for (int a = 1; a <= N - 1; ++a)
        for (int j = N; j >= a + 1; --j)
            if (FItems[static_cast<std::size_t>(a - 1)]->Value >
                FItems[static_cast<std::size_t>(j - 1)]->Value)
                std::swap(FItems[static_cast<std::size_t>(a - 1)],
                          FItems[static_cast<std::size_t>(j - 1)]);
}

} // namespace kestrom

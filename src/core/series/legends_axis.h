#pragma once
// TLegendsAxis: the text labels of one chart axis, pairs of a position in axis units and a text
// (Windows-1251 bytes, stored up to 255 bytes, read back as at most 40). Indices are 1-based. It
// only holds the labels; placing and drawing them is the renderer's job.
#include "core/errors.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

// Index errors of the label list's own operations: "Индекс вышел за границы".
class ELegendsAxis : public Exception {
public:
    using Exception::Exception;
};

// The plain list's own index error ("List index out of bounds (7)"), raised by Delete.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// One axis label: where it goes on the axis and what it says. Owned by its TLegendsAxis.
struct TLegendItem {
    double Value = 0.0;
    std::string Text; // at most 255 bytes
};

class TLegendsAxis {
public:
    static constexpr std::size_t MaxStoredText = 255;
    static constexpr std::size_t MaxReadText = 40;

    TLegendsAxis() = default;
    ~TLegendsAxis() = default;
    TLegendsAxis(const TLegendsAxis&) = delete;
    TLegendsAxis& operator=(const TLegendsAxis&) = delete;

    void Clear();
    // Appends a label; a text longer than 255 bytes keeps its first 255.
    void Add(std::string_view Text, double Value);
    // Removes item i; an index outside 1 .. Count throws EListError and changes nothing.
    void Delete(int i);
    double GetValue(int i) const;
    std::string GetText(int i) const; // the first 40 bytes
    void SetValue(int i, double Value);
    void SetText(int i, std::string_view Text); // keeps at most 255 bytes
    // Clear, then Add(Source.GetText(i), Source.GetValue(i)) for every item: copies keep 40 bytes.
    void Assign(const TLegendsAxis& Source);
    // Ascending by value; an exchange sort, not stable.
    void SortByValue();
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    void CheckIndex(int i) const;

    std::vector<std::unique_ptr<TLegendItem>> FItems;
};

} // namespace kestrom

#pragma once
// One axis of a chart, so that ticks, decimals, label thinning, grid, marks, scroll bars and the
// axis pages of the settings dialog are written once for both: TAxisId names the axis,
// TAxisTraits states as data the few things in which the two really differ, and TAxisSettings is
// a view of the settings record's fields of one axis. It is not a second copy of the settings:
// the view reads and writes the record it was made on.
#include "core/render/graph_environment.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kestrom {

enum class TAxisId : std::uint8_t { X = 0, Y = 1 };
inline constexpr std::array<TAxisId, 2> kAxes{TAxisId::X, TAxisId::Y};

constexpr std::size_t AxisIndex(TAxisId Axis) {
    return static_cast<std::size_t>(Axis);
}
// The other axis: the one across this one.
constexpr TAxisId Across(TAxisId Axis) {
    return Axis == TAxisId::X ? TAxisId::Y : TAxisId::X;
}

// What sets the axes apart; everything else of them follows one rule.
struct TAxisTraits {
    bool WholeNumberTicks; // the record may ask for ticks on whole numbers (X only)
    int MaxGivenTicks;     // fixed ticks drawn at most: 100 on X, 30 on Y
    bool StepIsDouble;     // the automatic tick step is stored rounded to a double (Y)
    bool TrailingBlank;    // texts of fixed ticks end with a blank (Y)
    bool Downwards;        // pixels run against the values: Y is drawn from the top down
};

constexpr TAxisTraits AxisTraits(TAxisId Axis) {
    return Axis == TAxisId::X ? TAxisTraits{true, 100, false, false, false}
                              : TAxisTraits{false, 30, true, true, true};
}

// Where each field of one axis lies in the record. Byte-sized and ten-byte fields are reached by
// member pointers; the four-byte ones by their offset, as a packed field may not be bound.
struct TAxisFieldMap {
    std::uint8_t TGraphEnvironment::*ShowMarks;
    std::uint8_t TGraphEnvironment::*LabelMarks;
    std::uint8_t TGraphEnvironment::*ShowGrid;
    std::uint8_t TGraphEnvironment::*AutoScale;
    std::uint8_t TGraphEnvironment::*IntegerTicks; // null on Y: it has no such field
    std::uint8_t TGraphEnvironment::*AutoDecimals;
    std::uint8_t TGraphEnvironment::*AutoTicks;
    std::uint8_t TGraphEnvironment::*AutoLabelStep;
    std::uint8_t TGraphEnvironment::*Scroll;
    std::uint8_t TGraphEnvironment::*Decimals;
    TFontRec TGraphEnvironment::*FontMarks;
    TPenStyleExt TGraphEnvironment::*GridStyle;
    TExtended TGraphEnvironment::*ViewMin;
    TExtended TGraphEnvironment::*ViewMax;
    TExtended TGraphEnvironment::*RangeMin;
    TExtended TGraphEnvironment::*RangeMax;
    TExtended TGraphEnvironment::*TickStart;
    TExtended TGraphEnvironment::*TickStep;
    std::size_t LabelStart; // std::int32_t
    std::size_t LabelStep;  // std::int32_t
    std::size_t ColorGrid;  // std::uint32_t
};

const TAxisFieldMap& AxisFields(TAxisId Axis);

// The fields of one axis of a record; TAxisSettings writes, TConstAxisSettings only reads.
template <typename TEnv> class TBasicAxisSettings {
    using TByte = std::conditional_t<std::is_const_v<TEnv>, const std::uint8_t, std::uint8_t>;
    using TExt = std::conditional_t<std::is_const_v<TEnv>, const TExtended, TExtended>;
    using TFont = std::conditional_t<std::is_const_v<TEnv>, const TFontRec, TFontRec>;
    using TStyle = std::conditional_t<std::is_const_v<TEnv>, const TPenStyleExt, TPenStyleExt>;

public:
    TBasicAxisSettings(TEnv& Env, TAxisId Axis) : FEnv(&Env), FAxis(Axis), F(&AxisFields(Axis)) {}

    TAxisId Id() const { return FAxis; }
    TAxisTraits Traits() const { return AxisTraits(FAxis); }
    TEnv& Env() const { return *FEnv; }

    TByte& ShowMarks() const { return (*FEnv).*(F->ShowMarks); }
    TByte& LabelMarks() const { return (*FEnv).*(F->LabelMarks); }
    TByte& ShowGrid() const { return (*FEnv).*(F->ShowGrid); }
    TByte& AutoScale() const { return (*FEnv).*(F->AutoScale); }
    TByte& AutoDecimals() const { return (*FEnv).*(F->AutoDecimals); }
    TByte& AutoTicks() const { return (*FEnv).*(F->AutoTicks); }
    TByte& AutoLabelStep() const { return (*FEnv).*(F->AutoLabelStep); }
    TByte& Scroll() const { return (*FEnv).*(F->Scroll); }
    TByte& Decimals() const { return (*FEnv).*(F->Decimals); }
    TFont& FontMarks() const { return (*FEnv).*(F->FontMarks); }
    TStyle& GridStyle() const { return (*FEnv).*(F->GridStyle); }
    TExt& ViewMin() const { return (*FEnv).*(F->ViewMin); }
    TExt& ViewMax() const { return (*FEnv).*(F->ViewMax); }
    TExt& RangeMin() const { return (*FEnv).*(F->RangeMin); }
    TExt& RangeMax() const { return (*FEnv).*(F->RangeMax); }
    TExt& TickStart() const { return (*FEnv).*(F->TickStart); }
    TExt& TickStep() const { return (*FEnv).*(F->TickStep); }

    // Whole-number ticks asked for; always false on an axis without the field.
    bool IntegerTicks() const { return F->IntegerTicks && (*FEnv).*(F->IntegerTicks) != 0; }
    void SetIntegerTicks(bool On) const requires(!std::is_const_v<TEnv>) {
        if (F->IntegerTicks)
            (*FEnv).*(F->IntegerTicks) = On;
    }

    std::int32_t LabelStart() const { return Read<std::int32_t>(F->LabelStart); }
    std::int32_t LabelStep() const { return Read<std::int32_t>(F->LabelStep); }
    std::uint32_t ColorGrid() const { return Read<std::uint32_t>(F->ColorGrid); }
    void SetLabelStart(std::int32_t V) const requires(!std::is_const_v<TEnv>) {
        Write(F->LabelStart, V);
    }
    void SetLabelStep(std::int32_t V) const requires(!std::is_const_v<TEnv>) {
        Write(F->LabelStep, V);
    }
    void SetColorGrid(std::uint32_t V) const requires(!std::is_const_v<TEnv>) {
        Write(F->ColorGrid, V);
    }

private:
    template <typename T> T Read(std::size_t Offset) const {
        T v;
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(FEnv) + Offset, sizeof v);
        return v;
    }
    template <typename T> void Write(std::size_t Offset, T V) const {
        std::memcpy(reinterpret_cast<unsigned char*>(FEnv) + Offset, &V, sizeof V);
    }

    TEnv* FEnv;
    TAxisId FAxis;
    const TAxisFieldMap* F;
};

using TAxisSettings = TBasicAxisSettings<TGraphEnvironment>;
using TConstAxisSettings = TBasicAxisSettings<const TGraphEnvironment>;

inline TAxisSettings AxisSettings(TGraphEnvironment& Env, TAxisId Axis) {
    return {Env, Axis};
}
inline TConstAxisSettings AxisSettings(const TGraphEnvironment& Env, TAxisId Axis) {
    return {Env, Axis};
}

} // namespace kestrom

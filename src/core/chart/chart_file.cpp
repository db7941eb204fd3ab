#include "core/chart/chart_file.h"

#include "core/files/atomic_file.h"
#include "core/render/graph_environment.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace kestrom {

namespace {

constexpr std::uint8_t kChartId[ChartIdSize] = {9, 'D', 'A', 'T', 'A', 'G', 'R', 'A', 'P', 'H'};

// Offsets inside a label record and a series header.
constexpr std::size_t kLabelValueOffset = 48;
constexpr std::size_t kHeaderCountOffset = 52;
constexpr std::size_t kHeaderOneOffset = 56;
constexpr std::size_t kHeaderStyleOffset = 61;
constexpr std::size_t kHeaderVisibleOffset = 62;
constexpr std::size_t kHeaderPointsOffset = 64;

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void PutI32(std::uint8_t* p, std::int32_t v) {
    PutU32(p, static_cast<std::uint32_t>(v));
}

std::int32_t GetI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(GetU32(p));
}

void PutDouble(std::uint8_t* p, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double GetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

// A short string: length byte, then Capacity bytes of which the first Length are the text. The
// block is zeroed beforehand, so the bytes past the text stay zero.
void PutShortString(std::uint8_t* p, std::string_view Text, std::size_t Capacity) {
    const std::size_t length = std::min(Text.size(), Capacity);
    p[0] = static_cast<std::uint8_t>(length);
    std::memcpy(p + 1, Text.data(), length);
}

// A length byte above the capacity (a damaged file) is read as the capacity.
std::string GetShortString(const std::uint8_t* p, std::size_t Capacity) {
    const std::size_t length = std::min<std::size_t>(p[0], Capacity);
    return std::string(reinterpret_cast<const char*>(p + 1), length);
}

// A count in a file: zero or less means none.
std::uint64_t FileCount(std::int32_t Count) {
    return Count > 0 ? static_cast<std::uint64_t>(Count) : 0;
}

std::size_t CountOf(int Count) {
    return Count > 0 ? static_cast<std::size_t>(Count) : 0;
}

// The shared file code's errors, under this unit's own exception with the same message.
template <typename TAction> auto WithChartErrors(TAction Action) {
    try {
        return Action();
    } catch (const EInOutError& e) {
        throw EChartFileIO(e.Text(), e.Reason());
    }
}

// Where each section of a checked block starts, and its counts.
struct TChartLayout {
    std::size_t SeriesCount = 0;
    std::size_t LabelCountX = 0;
    std::size_t LabelCountY = 0;
    std::size_t LabelsY = 0; // offset of the Y labels
    std::size_t Headers = 0; // offset of the series headers
    std::size_t Points = 0;  // offset of the point data
    std::vector<std::size_t> PointCounts;
};

// The counts must describe the block exactly: every section inside it, nothing left over. All
// sums are taken in 64 bits against what is left, so lying counts cannot overflow or reach past
// the block.
TChartLayout LayoutOf(const std::uint8_t* Block, std::size_t Size) {
    if (Size < ChartEmptySize)
        throw EChartFile(ChartFileError);
    TChartLayout layout;
    const std::uint64_t series = FileCount(GetI32(Block + ChartCountsOffset));
    const std::uint64_t labelsX = FileCount(GetI32(Block + ChartCountsOffset + 4));
    const std::uint64_t labelsY = FileCount(GetI32(Block + ChartCountsOffset + 8));
    std::uint64_t left = Size - ChartEmptySize; // bytes for labels, headers and points
    const std::uint64_t labelBytes = (labelsX + labelsY) * ChartLabelRecordSize;
    const std::uint64_t headerBytes = series * ChartSeriesHeaderSize;
    if (labelBytes > left || headerBytes > left - labelBytes)
        throw EChartFile(ChartFileError);
    left -= labelBytes + headerBytes;
    layout.SeriesCount = static_cast<std::size_t>(series);
    layout.LabelCountX = static_cast<std::size_t>(labelsX);
    layout.LabelCountY = static_cast<std::size_t>(labelsY);
    layout.LabelsY = ChartLabelsOffset + layout.LabelCountX * ChartLabelRecordSize;
    layout.Headers = ChartLabelsOffset + static_cast<std::size_t>(labelBytes);
    layout.Points = layout.Headers + static_cast<std::size_t>(headerBytes);
    layout.PointCounts.reserve(layout.SeriesCount);
    for (std::size_t s = 0; s < layout.SeriesCount; ++s) {
        const std::uint8_t* header = Block + layout.Headers + s * ChartSeriesHeaderSize;
        const std::uint64_t n = FileCount(GetI32(header + kHeaderCountOffset));
        const std::uint64_t bytes = n * ChartPointSize;
        if (bytes > left)
            throw EChartFile(ChartFileError);
        left -= bytes;
        layout.PointCounts.push_back(static_cast<std::size_t>(n));
    }
    if (left != 0)
        throw EChartFile(ChartFileError);
    return layout;
}

void AppendLine(std::string& Text, const std::string& Line) {
    Text += Line;
    Text += "\r\n";
}

} // namespace

std::uint32_t ChartChecksum(const std::uint8_t* Block, std::size_t Size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < Size; ++i)
        sum += Block[i];
    return sum;
}

std::size_t ChartFileSize(const TDrawParams& Chart) {
    std::size_t size = ChartEmptySize;
    size += (CountOf(Chart.LegendsX->Count()) + CountOf(Chart.LegendsY->Count())) *
            ChartLabelRecordSize;
    const int series = Chart.Funcs->Count();
    size += CountOf(series) * ChartSeriesHeaderSize;
    for (int i = 1; i <= series; ++i)
        size += CountOf(Chart.Funcs->Items(i)->Count()) * ChartPointSize;
    return size;
}

void FillChartBuffer(const TDrawParams& Chart, std::uint8_t* Block, std::size_t Size) {
    if (Size != ChartFileSize(Chart))
        throw std::invalid_argument("FillChartBuffer: the block does not fit the chart");
    std::memset(Block, 0, Size);
    const TListFuncs& funcs = *Chart.Funcs;
    const TLegendsAxis& legendsX = *Chart.LegendsX;
    const TLegendsAxis& legendsY = *Chart.LegendsY;

    std::memcpy(Block, kChartId, ChartIdSize);
    PutI32(Block + ChartCountsOffset, funcs.Count());
    PutI32(Block + ChartCountsOffset + 4, legendsX.Count());
    PutI32(Block + ChartCountsOffset + 8, legendsY.Count());
    const TGraphEnvironmentImage env = EnvironmentToBytes(*Chart.Environment);
    std::memcpy(Block + ChartEnvironmentOffset, env.data(), env.size());
    for (std::size_t k = 0; k < CaptionCount; ++k)
        PutShortString(Block + ChartCaptionsOffset + k * ChartCaptionSlotSize, (*Chart.Captions)[k],
                       CaptionCapacity);

    std::uint8_t* p = Block + ChartLabelsOffset;
    for (const TLegendsAxis* labels : {&legendsX, &legendsY}) {
        for (int i = 1; i <= labels->Count(); ++i, p += ChartLabelRecordSize) {
            PutShortString(p, labels->GetText(i), ChartLabelTextCapacity);
            PutDouble(p + kLabelValueOffset, labels->GetValue(i));
        }
    }

    // The header's point offset is not read back; past 4 GiB of points it simply wraps.
    std::uint64_t pointOffset = 0;
    for (int s = 1; s <= funcs.Count(); ++s, p += ChartSeriesHeaderSize) {
        const TFuncForGraph& series = *funcs.Items(s);
        PutShortString(p, series.Name, ChartSeriesNameCapacity);
        PutI32(p + kHeaderCountOffset, series.Count());
        PutI32(p + kHeaderOneOffset, 1);
        p[kHeaderStyleOffset] = series.StyleIndex;
        p[kHeaderVisibleOffset] = series.Visible() ? 1 : 0;
        PutU32(p + kHeaderPointsOffset, static_cast<std::uint32_t>(pointOffset));
        pointOffset += CountOf(series.Count()) * ChartPointSize;
    }

    for (int s = 1; s <= funcs.Count(); ++s) {
        const TFuncForGraph& series = *funcs.Items(s);
        const int n = series.Count();
        for (int i = 1; i <= n; ++i, p += 8)
            PutDouble(p, series.GetY(i));
        for (int i = 1; i <= n; ++i, p += 8)
            PutDouble(p, series.GetX(i));
    }

    PutU32(Block + Size - ChartChecksumSize, ChartChecksum(Block, Size - ChartChecksumSize));
}

std::vector<std::uint8_t> ChartToBytes(const TDrawParams& Chart) {
    std::vector<std::uint8_t> bytes(ChartFileSize(Chart));
    FillChartBuffer(Chart, bytes.data(), bytes.size());
    return bytes;
}

void SaveChartToFile(const TDrawParams& Chart, const std::filesystem::path& FileName) {
    const std::vector<std::uint8_t> bytes = ChartToBytes(Chart);
    WithChartErrors([&] { WriteFileReplacing(FileName, bytes); });
}

void CheckChartBuffer(const std::uint8_t* Block, std::size_t Size) {
    if (Block == nullptr || Size < ChartIdSize)
        throw EChartFile(ChartFileError);
    if (std::memcmp(Block, kChartId, ChartIdSize) != 0)
        throw EChartFile(ChartFileBadId);
    const std::size_t summed = Size - ChartChecksumSize;
    if (ChartChecksum(Block, summed) != GetU32(Block + summed))
        throw EChartFile(ChartFileBadSum);
}

void ReadChartBuffer(const std::uint8_t* Block, std::size_t Size, const TDrawParams& Chart) {
    CheckChartBuffer(Block, Size);
    const TChartLayout layout = LayoutOf(Block, Size);

    // Everything is built aside first; the chart's parts change only once all of it is read.
    const TGraphEnvironment env = EnvironmentFromBytes(Block + ChartEnvironmentOffset);
    TCaptions captions;
    for (std::size_t k = 0; k < CaptionCount; ++k)
        captions[k] =
            GetShortString(Block + ChartCaptionsOffset + k * ChartCaptionSlotSize, CaptionCapacity);

    TLegendsAxis labelsX;
    TLegendsAxis labelsY;
    const std::uint8_t* p = Block + ChartLabelsOffset;
    for (std::size_t i = 0; i < layout.LabelCountX; ++i, p += ChartLabelRecordSize)
        labelsX.Add(GetShortString(p, ChartLabelTextCapacity), GetDouble(p + kLabelValueOffset));
    for (std::size_t i = 0; i < layout.LabelCountY; ++i, p += ChartLabelRecordSize)
        labelsY.Add(GetShortString(p, ChartLabelTextCapacity), GetDouble(p + kLabelValueOffset));

    TListFuncs scratch; // owner of the new series until they move into the chart's list
    std::vector<std::unique_ptr<TFuncForGraph>> series;
    series.reserve(layout.SeriesCount);
    const std::uint8_t* points = Block + layout.Points;
    for (std::size_t s = 0; s < layout.SeriesCount; ++s, p += ChartSeriesHeaderSize) {
        const int n = static_cast<int>(layout.PointCounts[s]);
        auto item = std::make_unique<TFuncForGraph>(scratch, n);
        item->SetVisible(p[kHeaderVisibleOffset] != 0);
        item->Name = GetShortString(p, ChartSeriesNameCapacity);
        item->StyleIndex = p[kHeaderStyleOffset];
        series.push_back(std::move(item));
    }
    for (std::size_t s = 0; s < layout.SeriesCount; ++s) {
        TFuncForGraph& item = *series[s];
        const int n = item.Count();
        for (int i = 1; i <= n; ++i, points += 8)
            item.SetY(i, GetDouble(points));
        for (int i = 1; i <= n; ++i, points += 8)
            item.SetX(i, GetDouble(points));
    }

    *Chart.Environment = env;
    *Chart.Captions = std::move(captions);
    Chart.LegendsX->Assign(labelsX);
    Chart.LegendsY->Assign(labelsY);
    Chart.Funcs->Clear();
    for (auto& item : series)
        Chart.Funcs->Add(std::move(item));
}

void LoadChartFromFile(const std::filesystem::path& FileName, const TDrawParams& Chart) {
    const std::vector<std::uint8_t> bytes =
        WithChartErrors([&] { return ReadFileBytes(FileName, ChartFileMaxSize + 1); });
    if (bytes.size() < ChartIdSize || bytes.size() > ChartFileMaxSize)
        throw EChartFile(ChartFileError);
    ReadChartBuffer(bytes.data(), bytes.size(), Chart);
}

std::string ChartDataText(const TListFuncs& Funcs, char Separator) {
    int rows = 0;
    for (int s = 1; s <= Funcs.Count(); ++s)
        rows = std::max(rows, Funcs.Items(s)->Count());
    std::vector<std::string> lines(static_cast<std::size_t>(rows) + 1);
    for (int s = 1; s <= Funcs.Count(); ++s) {
        const TFuncForGraph& series = *Funcs.Items(s);
        lines[0] += series.Name + "_X;" + series.Name + "_Y;";
        const int n = series.Count();
        for (int j = 1; j <= n; ++j) {
            std::string& line = lines[static_cast<std::size_t>(j)];
            line += text::FormatGeneral(series.GetX(j), Separator);
            line += ';';
            line += text::FormatGeneral(series.GetY(j), Separator);
            line += ';';
        }
        for (int j = n + 1; j <= rows; ++j)
            lines[static_cast<std::size_t>(j)] += " ; ;";
    }
    std::string out;
    for (const std::string& line : lines)
        AppendLine(out, line);
    return out;
}

void SaveDataToText(const TListFuncs& Funcs, const std::filesystem::path& FileName,
                    char Separator) {
    const std::string data = ChartDataText(Funcs, Separator);
    WithChartErrors([&] { WriteFileReplacing(FileName, data); });
}

} // namespace kestrom

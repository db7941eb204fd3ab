#include "core/chart/chart_file.h"

#include "core/files/atomic_file.h"
#include "core/files/extension_block.h"
#include "core/memory_guard.h"
#include "core/render/graph_environment.h"
#include "core/series/file_mapping.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Where each section of a chart starts, and its counts.
struct TChartLayout {
    std::size_t SeriesCount = 0;
    std::size_t LabelCountX = 0;
    std::size_t LabelCountY = 0;
    std::size_t LabelsY = 0; // offset of the Y labels
    std::size_t Headers = 0; // offset of the series headers
    std::size_t Points = 0;  // offset of the point data
    std::vector<std::size_t> PointCounts;
    // Bytes after the checksum of the known content: the extension block, if any.
    std::size_t Tail = 0;
};

// The sections before the points, from the counts in the first ChartLabelsOffset bytes of a chart
// of Size bytes. The counts must describe the chart exactly: every section inside it, nothing left
// over. All sums are taken in 64 bits against what is left, so lying counts cannot overflow or
// reach past the end.
TChartLayout SectionsOf(const std::uint8_t* Head, std::size_t Size) {
    if (Size < ChartEmptySize)
        throw EChartFile(ChartFileError);
    TChartLayout layout;
    const std::uint64_t series = FileCount(GetI32(Head + ChartCountsOffset));
    const std::uint64_t labelsX = FileCount(GetI32(Head + ChartCountsOffset + 4));
    const std::uint64_t labelsY = FileCount(GetI32(Head + ChartCountsOffset + 8));
    const std::uint64_t left = Size - ChartEmptySize; // bytes for labels, headers and points
    const std::uint64_t labelBytes = (labelsX + labelsY) * ChartLabelRecordSize;
    const std::uint64_t headerBytes = series * ChartSeriesHeaderSize;
    if (labelBytes > left || headerBytes > left - labelBytes)
        throw EChartFile(ChartFileError);
    layout.SeriesCount = static_cast<std::size_t>(series);
    layout.LabelCountX = static_cast<std::size_t>(labelsX);
    layout.LabelCountY = static_cast<std::size_t>(labelsY);
    layout.LabelsY = ChartLabelsOffset + layout.LabelCountX * ChartLabelRecordSize;
    layout.Headers = ChartLabelsOffset + static_cast<std::size_t>(labelBytes);
    layout.Points = layout.Headers + static_cast<std::size_t>(headerBytes);
    return layout;
}

// The point counts from the series headers; Head holds the chart up to Layout.Points. What is left
// after the points and their checksum is the Tail.
void PointCountsOf(TChartLayout& Layout, const std::uint8_t* Head, std::size_t Size) {
    std::uint64_t left = Size - ChartChecksumSize - Layout.Points; // bytes for the points
    Layout.PointCounts.reserve(Layout.SeriesCount);
    for (std::size_t s = 0; s < Layout.SeriesCount; ++s) {
        const std::uint8_t* header = Head + Layout.Headers + s * ChartSeriesHeaderSize;
        const std::uint64_t n = FileCount(GetI32(header + kHeaderCountOffset));
        const std::uint64_t bytes = n * ChartPointSize;
        if (bytes > left)
            throw EChartFile(ChartFileError);
        left -= bytes;
        Layout.PointCounts.push_back(static_cast<std::size_t>(n));
    }
    Layout.Tail = static_cast<std::size_t>(left);
}

TChartLayout LayoutOf(const std::uint8_t* Block, std::size_t Size) {
    TChartLayout layout = SectionsOf(Block, Size);
    PointCountsOf(layout, Block, Size);
    return layout;
}

// Doubles as the file holds them, little-endian, in place.
void DoublesFromFile(double* Values, std::size_t N) {
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < N; ++i)
            Values[i] = GetDouble(reinterpret_cast<const std::uint8_t*>(Values + i));
    }
    (void)Values;
    (void)N;
}

// Bytes moved to and from files in pieces of this size, each summed (and its points digested by
// their series) while still in the cache. A whole number of the series' index blocks.
constexpr std::size_t kIoPiece = std::size_t{1} << 20;

// Files from this size on are mapped (TFileMapping) rather than read.
constexpr std::size_t kMapFrom = 8 * kIoPiece;
// Points used in place are worked out on all cores (up to eight, past which the memory's speed
// is the limit) from this many on.
constexpr std::size_t kSharedFrom = std::size_t{1} << 20;

// N doubles of the file image at Bytes into Values, piece by piece; Written(First, Count) hears
// of each piece while it is in the cache.
template <class TWritten>
void CopyValues(double* Values, const std::uint8_t* Bytes, std::size_t N, TWritten&& Written) {
    constexpr std::size_t kValues = kIoPiece / sizeof(double);
    for (std::size_t at = 0; at < N; at += kValues) {
        const std::size_t n = std::min(kValues, N - at);
        std::memcpy(Values + at, Bytes + at * sizeof(double), n * sizeof(double));
        DoublesFromFile(Values + at, n);
        Written(at, n);
    }
}

// Everything of a chart but its points, read from its head (the bytes up to Layout.Points), and
// its series with their points read by ReadPoints(Series, N), which fills the series and tells it
// each piece it has written. Nothing of the chart changes here: Commit puts it in place.
struct TLoadedChart {
    TGraphEnvironment Environment;
    TCaptions Captions;
    TLegendsAxis LabelsX;
    TLegendsAxis LabelsY;
    TListFuncs Scratch; // owner of the new series until they move into the chart's list
    std::vector<std::unique_ptr<TFuncForGraph>> Series;
    TGraphExtension Extension; // defaults unless the file has a sound extension block

    template <class TReadPoints>
    TLoadedChart(const std::uint8_t* Head, const TChartLayout& Layout, TReadPoints&& ReadPoints)
        : Environment(EnvironmentFromBytes(Head + ChartEnvironmentOffset)) {
        for (std::size_t k = 0; k < CaptionCount; ++k)
            Captions[k] = GetShortString(Head + ChartCaptionsOffset + k * ChartCaptionSlotSize,
                                         CaptionCapacity);
        const std::uint8_t* p = Head + ChartLabelsOffset;
        for (std::size_t i = 0; i < Layout.LabelCountX; ++i, p += ChartLabelRecordSize)
            LabelsX.Add(GetShortString(p, ChartLabelTextCapacity),
                        GetDouble(p + kLabelValueOffset));
        for (std::size_t i = 0; i < Layout.LabelCountY; ++i, p += ChartLabelRecordSize)
            LabelsY.Add(GetShortString(p, ChartLabelTextCapacity),
                        GetDouble(p + kLabelValueOffset));
        Series.reserve(Layout.SeriesCount);
        for (std::size_t s = 0; s < Layout.SeriesCount; ++s, p += ChartSeriesHeaderSize) {
            auto item = std::make_unique<TFuncForGraph>(Scratch);
            item->SetVisible(p[kHeaderVisibleOffset] != 0);
            item->Name = GetShortString(p, ChartSeriesNameCapacity);
            item->StyleIndex = p[kHeaderStyleOffset];
            const std::size_t n = Layout.PointCounts[s];
            // The point data is read strictly in sequence: all Y values of a series, then its X
            // values. The offsets in the headers are not used.
            ReadPoints(*item, n);
            Series.push_back(std::move(item));
        }
    }

    void Commit(const TDrawParams& Chart) {
        *Chart.Environment = Environment;
        *Chart.Captions = std::move(Captions);
        Chart.LegendsX->Assign(LabelsX);
        Chart.LegendsY->Assign(LabelsY);
        Chart.Funcs->Clear();
        for (auto& item : Series)
            Chart.Funcs->Add(std::move(item));
        if (Chart.Extension != nullptr)
            *Chart.Extension = std::move(Extension);
    }
};

// Where the bytes of a chart go: a block or a file being written. Every byte but those of the
// checksum itself is added to the sum on its way.
class TChartSink {
public:
    virtual ~TChartSink() = default;
    void Put(const void* Data, std::size_t N) {
        const auto* p = static_cast<const std::uint8_t*>(Data);
        while (N > 0) {
            const std::size_t piece = std::min(N, kIoPiece);
            Sum += ChartChecksum(p, piece);
            Write(p, piece);
            p += piece;
            N -= piece;
        }
    }
    // Writes the sum so far; the sum then counts its bytes too, for a block that follows.
    void PutChecksum() {
        std::uint8_t bytes[ChartChecksumSize];
        PutU32(bytes, Sum);
        Write(bytes, sizeof bytes);
        Sum += ChartChecksum(bytes, sizeof bytes);
    }
    void PutRaw(const std::vector<std::uint8_t>& Bytes) {
        if (!Bytes.empty())
            Write(Bytes.data(), Bytes.size());
    }
    std::uint32_t Sum = 0;

protected:
    virtual void Write(const std::uint8_t* Data, std::size_t N) = 0;
};

class TBlockSink : public TChartSink {
public:
    explicit TBlockSink(std::uint8_t* Block) : FAt(Block) {}

protected:
    void Write(const std::uint8_t* Data, std::size_t N) override {
        std::memcpy(FAt, Data, N);
        FAt += N;
    }

private:
    std::uint8_t* FAt;
};

class TPieceSink : public TChartSink {
public:
    explicit TPieceSink(const TPieceWriter& Writer) : FWriter(Writer) {}

protected:
    void Write(const std::uint8_t* Data, std::size_t N) override { FWriter(Data, N); }

private:
    const TPieceWriter& FWriter;
};

class TFileSink : public TChartSink {
public:
    explicit TFileSink(TFileReplacer& File) : FFile(File) {}

protected:
    void Write(const std::uint8_t* Data, std::size_t N) override {
        FFile.Write(std::span<const std::uint8_t>(Data, N));
    }

private:
    TFileReplacer& FFile;
};

// The identifier, counts, settings record, captions, labels and series headers.
std::vector<std::uint8_t> ChartHead(const TDrawParams& Chart) {
    const TListFuncs& funcs = *Chart.Funcs;
    const TLegendsAxis& legendsX = *Chart.LegendsX;
    const TLegendsAxis& legendsY = *Chart.LegendsY;
    std::vector<std::uint8_t> head(ChartLabelsOffset +
                                   (CountOf(legendsX.Count()) + CountOf(legendsY.Count())) *
                                       ChartLabelRecordSize +
                                   CountOf(funcs.Count()) * ChartSeriesHeaderSize);
    std::uint8_t* const block = head.data();
    std::memcpy(block, kChartId, ChartIdSize);
    PutI32(block + ChartCountsOffset, funcs.Count());
    PutI32(block + ChartCountsOffset + 4, legendsX.Count());
    PutI32(block + ChartCountsOffset + 8, legendsY.Count());
    const TGraphEnvironmentImage env = EnvironmentToBytes(*Chart.Environment);
    std::memcpy(block + ChartEnvironmentOffset, env.data(), env.size());
    for (std::size_t k = 0; k < CaptionCount; ++k)
        PutShortString(block + ChartCaptionsOffset + k * ChartCaptionSlotSize, (*Chart.Captions)[k],
                       CaptionCapacity);

    std::uint8_t* p = block + ChartLabelsOffset;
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
    return head;
}

// Values as the file holds them: little-endian doubles, Y through the series' remap. Values that
// need no change go out straight from the series' arrays.
void PutValues(TChartSink& Sink, const TFuncForGraph& Series, const double* Values, std::size_t N,
               bool Remap) {
    if (!Remap && std::endian::native == std::endian::little) {
        Sink.Put(Values, N * sizeof(double));
        return;
    }
    constexpr std::size_t kPiece = kIoPiece / sizeof(double);
    std::vector<std::uint8_t> bytes(std::min(N, kPiece) * sizeof(double));
    for (std::size_t at = 0; at < N; at += kPiece) {
        const std::size_t n = std::min(kPiece, N - at);
        for (std::size_t i = 0; i < n; ++i)
            PutDouble(bytes.data() + i * 8, Remap ? Series.RemapY(Values[at + i]) : Values[at + i]);
        Sink.Put(bytes.data(), n * sizeof(double));
    }
}

void WriteChart(const TDrawParams& Chart, TChartSink& Sink) {
    const std::vector<std::uint8_t> head = ChartHead(Chart);
    Sink.Put(head.data(), head.size());
    const TListFuncs& funcs = *Chart.Funcs;
    for (int s = 1; s <= funcs.Count(); ++s) {
        const TFuncForGraph& series = *funcs.Items(s);
        const std::size_t n = CountOf(series.Count());
        PutValues(Sink, series, series.YValues(), n, series.RemapActive());
        PutValues(Sink, series, series.XValues(), n, false);
    }
    Sink.PutChecksum();
    // Older readers stop here; the block's own checksum is the sum of the whole file before it,
    // which is what they check against a file's last four bytes.
    if (Chart.Extension != nullptr)
        Sink.PutRaw(ExtensionBlockBytes(*Chart.Extension, TExtensionScope::Chart, Sink.Sum));
}

// The extension of a chart whose known content is sound, from the bytes after it; a damaged
// block is left out with a warning.
std::string ReadExtensionTail(std::span<const std::uint8_t> Tail, std::uint32_t PrefixSum,
                              TGraphExtension& Extension) {
    try {
        if (Tail.size() > ChartExtensionMax)
            throw EExtensionBlock("extension too long");
        Extension = ReadExtensionBlock(Tail, PrefixSum, TExtensionScope::Chart);
        return {};
    } catch (const EExtensionBlock&) {
        Extension = TGraphExtension{};
        return ChartFileExtensionDamaged;
    }
}

// Bytes after the points: when the known content's own checksum holds, the chart loads and the
// tail is its extension; otherwise the file is damaged (the sum of the whole file disagrees) or
// its counts do not fit it.
void CheckTailedChart(bool PrefixSound, bool WholeSound) {
    if (!PrefixSound)
        throw EChartFile(WholeSound ? ChartFileError : ChartFileBadSum);
}

std::string Quoted(const std::filesystem::path& Path) {
    std::string text = "\"";
    text.append(Path.string()).append("\"");
    return text;
}

// A chart file read piece by piece, each piece summed while it is in the cache; points go
// straight into the series' arrays. A mapped file is read from its mapping, and the series use
// their points there in place where the file holds them aligned.
class TChartFileReader {
public:
    TChartFileReader(int Fd, const std::filesystem::path& Path,
                     std::shared_ptr<TFileMapping> Mapping = nullptr)
        : FFd(Fd), FPath(Path), FMap(std::move(Mapping)) {}

    // The next N bytes into Data; Summed adds them to the sum. A file that ends early has
    // changed since its size was taken.
    void Get(void* Data, std::size_t N, bool Summed = true) {
        auto* p = static_cast<std::uint8_t*>(Data);
        if (FMap) {
            std::memcpy(p, Take(N), N);
            if (Summed)
                Sum += ChartChecksum(p, N);
            return;
        }
        while (N > 0) {
            const std::size_t piece = std::min(N, kIoPiece);
            std::size_t got = 0;
            while (got < piece) {
                const ssize_t r = ::read(FFd, p + got, piece - got);
                if (r < 0) {
                    if (errno == EINTR)
                        continue;
                    const std::error_code error(errno, std::generic_category());
                    throw EChartFileIO("Ошибка чтения файла " + Quoted(FPath), error);
                }
                if (r == 0)
                    throw EChartFile(ChartFileError);
                got += static_cast<std::size_t>(r);
            }
            if (Summed)
                Sum += ChartChecksum(p, piece);
            p += piece;
            N -= piece;
        }
    }

    // N doubles, piece by piece; Written(First, Count) hears of each piece while it is in the
    // cache.
    template <class TWritten> void GetValues(double* Values, std::size_t N, TWritten&& Written) {
        constexpr std::size_t kValues = kIoPiece / sizeof(double);
        for (std::size_t at = 0; at < N; at += kValues) {
            const std::size_t n = std::min(kValues, N - at);
            Get(Values + at, n * sizeof(double));
            DoublesFromFile(Values + at, n);
            Written(at, n);
        }
    }

    // The N points of a series, its Y values and then its X values, into Series.
    void GetPoints(TFuncForGraph& Series, std::size_t N) {
        const std::size_t bytes = N * sizeof(double);
        if (FMap && std::endian::native == std::endian::little && N > 0 &&
            bytes <= (FMap->Size() - FAt) / 2 &&
            reinterpret_cast<std::uintptr_t>(FMap->Data() + FAt) % alignof(double) == 0) {
            auto* y = reinterpret_cast<double*>(FMap->Data() + FAt);
            double* x = y + N;
            Series.BorrowPoints(FMap, x, y, N, [&](TFuncForGraph::TFillReport& Report) {
                // The bytes are summed in place, on every core the series' work is shared by.
                std::atomic<std::uint32_t> sum{0};
                Report.AllWritten(
                    [&sum](const double* Values, std::size_t Count) {
                        sum.fetch_add(ChartChecksum(reinterpret_cast<const std::uint8_t*>(Values),
                                                    Count * sizeof(double)),
                                      std::memory_order_relaxed);
                    },
                    N >= kSharedFrom ? std::min(std::thread::hardware_concurrency(), 8u) : 1);
                Sum += sum.load();
            });
            FAt += 2 * bytes;
            return;
        }
        Series.FillPoints(static_cast<int>(N), [&](double* X, double* Y,
                                                   TFuncForGraph::TFillReport& Report) {
            GetValues(Y, N,
                      [&](std::size_t First, std::size_t Count) { Report.YWritten(First, Count); });
            GetValues(X, N,
                      [&](std::size_t First, std::size_t Count) { Report.XWritten(First, Count); });
        });
    }

    // Sums N more bytes without keeping them.
    void Skip(std::size_t N) {
        if (FMap) {
            Sum += ChartChecksum(Take(N), N);
            return;
        }
        std::vector<std::uint8_t> scratch(std::min(N, kIoPiece));
        while (N > 0) {
            const std::size_t piece = std::min(N, scratch.size());
            Get(scratch.data(), piece);
            N -= piece;
        }
    }

    bool AtEnd() {
        if (FMap)
            return FAt == FMap->Size(); // the lease keeps the file from growing meanwhile
        std::uint8_t extra;
        ssize_t r;
        do {
            r = ::read(FFd, &extra, 1);
        } while (r < 0 && errno == EINTR);
        return r == 0;
    }

    std::uint32_t Sum = 0;

private:
    // The next N bytes of the mapping; a file that ends early has changed since its size was
    // taken.
    const std::uint8_t* Take(std::size_t N) {
        if (N > FMap->Size() - FAt)
            throw EChartFile(ChartFileError);
        const std::uint8_t* at = FMap->Data() + FAt;
        FAt += N;
        return at;
    }

    int FFd;
    const std::filesystem::path& FPath;
    std::shared_ptr<TFileMapping> FMap;
    std::size_t FAt = 0; // position in the mapping
};

// Whether the points of a file fit beside those the chart holds until the new ones replace them,
// with what drawing them takes: the memory guard decides, not the file's size.
void CheckPointsFit(const TChartLayout& Layout, const TDrawParams& Chart) {
    std::uint64_t points = 0, held = 0;
    for (const std::size_t n : Layout.PointCounts)
        points += n;
    for (int s = 1; s <= Chart.Funcs->Count(); ++s)
        held += CountOf(Chart.Funcs->Items(s)->Count());
    CheckMemoryFits((points + held) * SeriesPointBytes + points * DrawnPointBytes);
}

// Reads a regular file of Size bytes (ChartEmptySize or more) the way ReadChartBuffer reads a
// block, with the same errors in the same order: identifier, checksum, then the layout.
std::string ReadChartFile(TChartFileReader& File, std::size_t Size, const TDrawParams& Chart) {
    std::vector<std::uint8_t> head(ChartLabelsOffset);
    File.Get(head.data(), ChartLabelsOffset);
    if (std::memcmp(head.data(), kChartId, ChartIdSize) != 0)
        throw EChartFile(ChartFileBadId);
    std::size_t consumed = ChartLabelsOffset;
    const std::size_t summed = Size - ChartChecksumSize;
    auto checkSum = [&] {
        std::uint8_t stored[ChartChecksumSize];
        File.Get(stored, sizeof stored, false);
        if (File.Sum != GetU32(stored))
            throw EChartFile(ChartFileBadSum);
    };
    TChartLayout layout;
    try {
        layout = SectionsOf(head.data(), Size);
        head.resize(layout.Points);
        File.Get(head.data() + ChartLabelsOffset, layout.Points - ChartLabelsOffset);
        consumed = layout.Points;
        PointCountsOf(layout, head.data(), Size);
    } catch (const EChartFile&) {
        // Counts that do not fit: whether the file is damaged or merely inconsistent, the sum
        // tells first.
        File.Skip(summed - consumed);
        checkSum();
        throw;
    }
    CheckPointsFit(layout, Chart);
    TLoadedChart loaded(head.data(), layout,
                        [&](TFuncForGraph& Series, std::size_t N) { File.GetPoints(Series, N); });
    std::string warning;
    if (layout.Tail == 0) {
        checkSum();
    } else {
        // The known content's checksum, then the extension: held whole when it is not too long
        // (a longer one is damage, summed on the way to the end for the whole file's sum).
        const std::uint32_t prefixSum = File.Sum;
        const std::size_t rest = ChartChecksumSize + layout.Tail;
        std::uint8_t stored[ChartChecksumSize];
        bool wholeSound;
        if (layout.Tail <= ChartExtensionMax) {
            std::vector<std::uint8_t> bytes(rest);
            File.Get(bytes.data(), rest, false);
            std::memcpy(stored, bytes.data(), sizeof stored);
            wholeSound = prefixSum + ChartChecksum(bytes.data(), rest - ChartChecksumSize) ==
                         GetU32(bytes.data() + rest - ChartChecksumSize);
            CheckTailedChart(prefixSum == GetU32(stored), wholeSound);
            warning = ReadExtensionTail({bytes.data() + ChartChecksumSize, layout.Tail},
                                        prefixSum + ChartChecksum(stored, sizeof stored),
                                        loaded.Extension);
        } else {
            File.Get(stored, sizeof stored);
            File.Skip(rest - 2 * ChartChecksumSize);
            std::uint8_t last[ChartChecksumSize];
            File.Get(last, sizeof last, false);
            wholeSound = File.Sum == GetU32(last);
            CheckTailedChart(prefixSum == GetU32(stored), wholeSound);
            warning = ChartFileExtensionDamaged;
        }
    }
    if (!File.AtEnd())
        throw EChartFile(ChartFileError); // grew while it was read
    loaded.Commit(Chart);
    return warning;
}

} // namespace

std::uint32_t ChartChecksum(const std::uint8_t* Block, std::size_t Size) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sums of eight bytes at a time in 64-bit lanes; four lanes to keep the adders busy.
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, b = zero, c = zero, d = zero;
    for (; i + 64 <= Size; i += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(Block + i);
        a = _mm_add_epi64(a, _mm_sad_epu8(_mm_loadu_si128(p), zero));
        b = _mm_add_epi64(b, _mm_sad_epu8(_mm_loadu_si128(p + 1), zero));
        c = _mm_add_epi64(c, _mm_sad_epu8(_mm_loadu_si128(p + 2), zero));
        d = _mm_add_epi64(d, _mm_sad_epu8(_mm_loadu_si128(p + 3), zero));
    }
    const __m128i total = _mm_add_epi64(_mm_add_epi64(a, b), _mm_add_epi64(c, d));
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), total);
    sum = lanes[0] + lanes[1];
#endif
    for (; i < Size; ++i)
        sum += Block[i];
    return static_cast<std::uint32_t>(sum); // wraps in 32 bits
}

std::size_t ChartFileSize(const TDrawParams& Chart) {
    std::size_t size = ChartEmptySize;
    if (Chart.Extension != nullptr)
        size += ExtensionBlockBytes(*Chart.Extension, TExtensionScope::Chart, 0).size();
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
    TBlockSink sink(Block);
    WriteChart(Chart, sink);
}

std::vector<std::uint8_t> ChartToBytes(const TDrawParams& Chart) {
    std::vector<std::uint8_t> bytes(ChartFileSize(Chart));
    FillChartBuffer(Chart, bytes.data(), bytes.size());
    return bytes;
}

void WriteChartPieces(const TDrawParams& Chart, const TPieceWriter& Write) {
    TPieceSink sink(Write);
    WriteChart(Chart, sink);
}

void SaveChartToFile(const TDrawParams& Chart, const std::filesystem::path& FileName) {
    // Straight from the series' arrays to the file, in large pieces: no image of the whole file.
    WithChartErrors([&] {
        TFileReplacer file(FileName);
        TFileSink sink(file);
        WriteChart(Chart, sink);
        file.Commit();
    });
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

std::string ReadChartBuffer(const std::uint8_t* Block, std::size_t Size, const TDrawParams& Chart) {
    if (Block == nullptr || Size < ChartIdSize)
        throw EChartFile(ChartFileError);
    if (std::memcmp(Block, kChartId, ChartIdSize) != 0)
        throw EChartFile(ChartFileBadId);
    const std::size_t summed = Size - ChartChecksumSize;
    const bool wholeSound = ChartChecksum(Block, summed) == GetU32(Block + summed);
    TChartLayout layout;
    try {
        layout = LayoutOf(Block, Size);
    } catch (const EChartFile&) {
        if (!wholeSound)
            throw EChartFile(ChartFileBadSum);
        throw;
    }
    std::span<const std::uint8_t> tail;
    std::uint32_t prefixSum = 0;
    if (layout.Tail == 0) {
        if (!wholeSound)
            throw EChartFile(ChartFileBadSum);
    } else {
        const std::size_t known = Size - layout.Tail;
        prefixSum = ChartChecksum(Block, known - ChartChecksumSize);
        CheckTailedChart(prefixSum == GetU32(Block + known - ChartChecksumSize), wholeSound);
        prefixSum += ChartChecksum(Block + known - ChartChecksumSize, ChartChecksumSize);
        tail = {Block + known, layout.Tail};
    }
    const std::uint8_t* points = Block + layout.Points;
    TLoadedChart loaded(Block, layout, [&](TFuncForGraph& Series, std::size_t N) {
        Series.FillPoints(static_cast<int>(N),
                          [&](double* X, double* Y, TFuncForGraph::TFillReport& Report) {
                              CopyValues(Y, points, N, [&](std::size_t First, std::size_t Count) {
                                  Report.YWritten(First, Count);
                              });
                              points += N * sizeof(double);
                              CopyValues(X, points, N, [&](std::size_t First, std::size_t Count) {
                                  Report.XWritten(First, Count);
                              });
                              points += N * sizeof(double);
                          });
    });
    std::string warning;
    if (!tail.empty())
        warning = ReadExtensionTail(tail, prefixSum, loaded.Extension);
    loaded.Commit(Chart);
    return warning;
}

std::string LoadChartFromFile(const std::filesystem::path& FileName, const TDrawParams& Chart,
                              TReadSource Source) {
    const std::string cannotOpen = "Не удалось открыть файл " + Quoted(FileName);
    // The window's reading opens without waiting: a FIFO with no writer would block the open.
    const int fd =
        ::open(FileName.c_str(),
               O_RDONLY | O_CLOEXEC | (Source == TReadSource::RegularFileOnly ? O_NONBLOCK : 0));
    if (fd < 0)
        throw EChartFileIO(cannotOpen, std::error_code(errno, std::generic_category()));
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw EChartFileIO(cannotOpen, std::error_code(errno, std::generic_category()));
    if (S_ISDIR(status.st_mode))
        throw EChartFileIO(cannotOpen, std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(status.st_mode) && Source == TReadSource::RegularFileOnly)
        throw EChartFileIO(cannotOpen, NotRegularFileError());
    // A device never ends or never holds a chart: refused at once, not read until memory runs out.
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))
        throw EChartFile(ChartFileError);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode) && size >= ChartEmptySize) {
        if (size > std::numeric_limits<std::size_t>::max())
            throw EChartFile(ChartFileError);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        // A small file costs less to read than to map and lease.
        TChartFileReader file(fd, FileName,
                              size >= kMapFrom ? TFileMapping::Map(fd, size) : nullptr);
        return ReadChartFile(file, static_cast<std::size_t>(size), Chart);
    }
    // Short files and pipes are read whole, as far as the memory guard lets a chart grow, and
    // checked as a block.
    const std::uint64_t limit = MemoryLimitBytes();
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t at = bytes.size();
        CheckMemoryFits(at + kIoPiece, limit);
        bytes.resize(at + kIoPiece);
        ssize_t r;
        do {
            r = ::read(fd, bytes.data() + at, kIoPiece);
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            throw EChartFileIO("Ошибка чтения файла " + Quoted(FileName),
                               std::error_code(errno, std::generic_category()));
        bytes.resize(at + static_cast<std::size_t>(r));
        if (r == 0)
            break;
    }
    if (bytes.size() < ChartIdSize)
        throw EChartFile(ChartFileError);
    return ReadChartBuffer(bytes.data(), bytes.size(), Chart);
}

namespace {

// The data export written in pieces: Flush(Data, Size) receives each full piece and the rest.
// Lines are made straight in the piece, numbers by WriteGeneral, so memory stays at one piece
// whatever the number of points.
template <class TFlush>
void WriteDataText(const TListFuncs& Funcs, char Separator, text::TTextEncoding Encoding,
                   TFlush&& Flush) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // Room a field can take: two numbers and two semicolons.
    constexpr std::size_t kField = 2 * text::GeneralTextMax + 2;
    struct TColumn {
        const TFuncForGraph* Series;
        const double* X;
        const double* Y;
        std::size_t Count;
        bool Remap;
    };
    std::vector<TColumn> columns;
    std::size_t rows = 0;
    for (int s = 1; s <= Funcs.Count(); ++s) {
        const TFuncForGraph& series = *Funcs.Items(s);
        const std::size_t n = CountOf(series.Count());
        columns.push_back({&series, series.XValues(), series.YValues(), n, series.RemapActive()});
        rows = std::max(rows, n);
    }
    std::string header;
    // A name's separators and line breaks would add columns or lines: they are written as blanks.
    auto appendName = [&header](const std::string& Name, const char* Suffix) {
        for (const char c : Name)
            header.push_back(c == ';' || c == '\r' || c == '\n' ? ' ' : c);
        header.append(Suffix);
    };
    for (const TColumn& c : columns) {
        appendName(c.Series->Name, "_X;");
        appendName(c.Series->Name, "_Y;");
    }
    header.append("\r\n");
    header = text::EncodeText(header, Encoding);
    Flush(header.data(), header.size());

    std::vector<char> piece(kPiece + kField + 2);
    char* const begin = piece.data();
    char* at = begin;
    for (std::size_t j = 0; j < rows; ++j) {
        for (const TColumn& c : columns) {
            if (j < c.Count) {
                at = text::WriteGeneral(at, c.X[j], Separator);
                *at++ = ';';
                const double y = c.Remap ? c.Series->RemapY(c.Y[j]) : c.Y[j];
                at = text::WriteGeneral(at, y, Separator);
                *at++ = ';';
            } else {
                std::memcpy(at, " ; ;", 4);
                at += 4;
            }
            if (static_cast<std::size_t>(at - begin) >= kPiece) {
                Flush(begin, static_cast<std::size_t>(at - begin));
                at = begin;
            }
        }
        *at++ = '\r';
        *at++ = '\n';
    }
    Flush(begin, static_cast<std::size_t>(at - begin));
}

} // namespace

std::string ChartDataText(const TListFuncs& Funcs, char Separator, text::TTextEncoding Encoding) {
    std::string out;
    WriteDataText(Funcs, Separator, Encoding,
                  [&](const char* Data, std::size_t Size) { out.append(Data, Size); });
    return out;
}

void WriteDataTextPieces(const TListFuncs& Funcs, char Separator, const TPieceWriter& Write,
                         text::TTextEncoding Encoding) {
    WriteDataText(Funcs, Separator, Encoding, [&](const char* Data, std::size_t Size) {
        if (Size > 0)
            Write(reinterpret_cast<const std::uint8_t*>(Data), Size);
    });
}

void SaveDataToText(const TListFuncs& Funcs, const std::filesystem::path& FileName, char Separator,
                    text::TTextEncoding Encoding) {
    // Straight into the temporary file beside the target, a large piece at a time.
    WithChartErrors([&] {
        TFileReplacer file(FileName);
        WriteDataText(Funcs, Separator, Encoding, [&](const char* Data, std::size_t Size) {
            if (Size > 0)
                file.Write(std::string_view(Data, Size));
        });
        file.Commit();
    });
}

} // namespace kestrom

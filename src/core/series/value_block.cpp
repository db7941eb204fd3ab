/*
 * Allocates, grows and frees the storage behind TValueBlock and THugeBuffer. AllocBlock takes
 * requests below MapThreshold from the heap and maps larger ones from the system as whole huge
 * pages. TRawBlock records which kind a block is, so that FreeBlock undoes it with free or munmap.
 * Values borrowed from a mapped file are held through FFile, and releasing them only drops that
 * reference. Reallocate copies the values held so far into the new block before it lets the old
 * storage go.
 */
#include "core/series/value_block.h"

#include "core/series/file_mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace kestrom {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct TRawBlock {
    void* Data = nullptr;
    std::size_t MappedBytes = 0; // 0: from the heap
};

// A mapping of whole huge pages, starting on a huge-page boundary so that the kernel can back
// all of it with them. Fresh mappings read as zero without anyone writing the zeros.
TRawBlock MapBlock(std::size_t Bytes) {
    // Rounds up to whole huge pages and maps one page more, so that an aligned run of size bytes
    // always fits: 3 MiB becomes size 4 MiB within a 6 MiB span.
    const std::size_t size = (Bytes + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t span = size + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t head = aligned - start;
    const std::size_t tail = span - head - size;
    // The unaligned head and the unused tail are unmapped at once, so only aligned .. aligned +
    // size stays mapped, which is exactly what FreeBlock later unmaps.
    if (head > 0)
        ::munmap(raw, head);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
    // Only a hint: a kernel without huge pages simply uses small ones.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return {reinterpret_cast<void*>(aligned), size};
}

TRawBlock AllocBlock(std::size_t Bytes) {
    if (Bytes >= TValueBlock::MapThreshold)
        return MapBlock(Bytes);
    // malloc(0) may return null, which would read as failure here; asking for at least one byte
    // avoids that.
    void* p = std::malloc(std::max<std::size_t>(Bytes, 1));
    if (p == nullptr)
        throw std::bad_alloc();
    return {p, 0};
}

void FreeBlock(void* Data, std::size_t MappedBytes) {
    if (Data == nullptr)
        return;
    if (MappedBytes > 0)
        ::munmap(Data, MappedBytes);
    else
        std::free(Data);
}

} // namespace

TValueBlock::~TValueBlock() {
    Release();
}

TValueBlock::TValueBlock(TValueBlock&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)),
      FMappedBytes(std::exchange(Other.FMappedBytes, 0)), FFile(std::move(Other.FFile)) {}

TValueBlock& TValueBlock::operator=(TValueBlock&& Other) noexcept {
    if (this != &Other) {
        Release();
        FData = std::exchange(Other.FData, nullptr);
        FSize = std::exchange(Other.FSize, 0);
        FCapacity = std::exchange(Other.FCapacity, 0);
        FMappedBytes = std::exchange(Other.FMappedBytes, 0);
        FFile = std::move(Other.FFile);
    }
    return *this;
}

void TValueBlock::Release() {
    ReleaseStorage();
    FData = nullptr;
    FSize = FCapacity = FMappedBytes = 0;
}

void TValueBlock::ReleaseStorage() {
    // File-backed values belong to the mapping, so only the shared reference is dropped; otherwise
    // FMappedBytes tells munmap from free.
    if (FFile)
        FFile.reset();
    else
        FreeBlock(FData, FMappedBytes);
}

void TValueBlock::Borrow(std::shared_ptr<TFileMapping> File, double* Data, std::size_t N) {
    Release();
    FData = Data;
    FSize = FCapacity = N;
    FFile = std::move(File);
}

void TValueBlock::Reallocate(std::size_t NewCapacity) {
    // Keeps NewCapacity * sizeof(double) from wrapping around.
    if (NewCapacity > std::size_t(-1) / sizeof(double))
        throw std::bad_alloc();
    const TRawBlock block = AllocBlock(NewCapacity * sizeof(double));
    // A mapped block holds whole huge pages: its real room may be larger than asked.
    const std::size_t room =
        block.MappedBytes > 0 ? block.MappedBytes / sizeof(double) : NewCapacity;
    if (FSize > 0)
        std::memcpy(block.Data, FData, FSize * sizeof(double));
    ReleaseStorage();
    FData = static_cast<double*>(block.Data);
    FCapacity = room;
    FMappedBytes = block.MappedBytes;
}

void TValueBlock::Reserve(std::size_t N) {
    if (N > FCapacity)
        Reallocate(N);
}

void TValueBlock::ResizeUninitialized(std::size_t N) {
    Reserve(N);
    FSize = N;
}

void TValueBlock::Grow() {
    // Doubling from a floor of 16 keeps PushBack amortised O(1).
    Reallocate(std::max<std::size_t>(16, FCapacity * 2));
}

THugeBuffer::THugeBuffer(std::size_t Bytes) {
    const TRawBlock block = AllocBlock(Bytes);
    FData = static_cast<unsigned char*>(block.Data);
    FSize = Bytes;
    FMappedBytes = block.MappedBytes;
}

THugeBuffer::~THugeBuffer() {
    FreeBlock(FData, FMappedBytes);
}

} // namespace kestrom

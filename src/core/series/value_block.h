#pragma once
// TValueBlock: the growable block of doubles that holds one coordinate of a series' points. It
// differs from a vector in two ways that matter for series of millions of points: values are not
// zero-filled (a value is undefined until written, so loading a file or appending writes each
// byte once), and large blocks are mapped straight from the system in whole 2 MiB units marked
// for transparent huge pages, so filling ten million points costs a few hundred page faults
// instead of tens of thousands. Small blocks come from the ordinary heap. A block may also lie in
// a mapped file (Borrow), whose pages it then uses as they are. It is a plain buffer: no bounds, no
// notifications; TFuncForGraph does that.
#include <cstddef>
#include <memory>

namespace kestrom {

class TFileMapping;

class TValueBlock {
public:
    TValueBlock() = default;
    ~TValueBlock();
    TValueBlock(TValueBlock&& Other) noexcept;
    TValueBlock& operator=(TValueBlock&& Other) noexcept;
    TValueBlock(const TValueBlock&) = delete;
    TValueBlock& operator=(const TValueBlock&) = delete;

    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FCapacity; }
    bool Empty() const { return FSize == 0; }
    double* Data() { return FData; }
    const double* Data() const { return FData; }
    double& operator[](std::size_t i) { return FData[i]; }
    const double& operator[](std::size_t i) const { return FData[i]; }

    // Room for N values in all; values already held are kept. Throws std::bad_alloc.
    void Reserve(std::size_t N);
    // N values; those past the old size are undefined until the caller writes them.
    void ResizeUninitialized(std::size_t N);
    void PushBack(double Value) {
        if (FSize == FCapacity)
            Grow();
        FData[FSize++] = Value;
    }
    // Size 0; the memory is kept for the next filling, as a vector keeps it, unless it lies in a
    // mapped file, which is then let go.
    void Clear() {
        if (FFile)
            Release();
        FSize = 0;
    }
    // Size 0 and the memory given back.
    void Release();
    // The N values at Data, which lies in File, in place of the block's own: no copy. Writing a
    // value changes this process's copy of its page only; growing moves the values into memory of
    // the block's own. Data must be aligned for double.
    void Borrow(std::shared_ptr<TFileMapping> File, double* Data, std::size_t N);

    // Blocks of at least this many bytes are mapped from the system rather than taken from the
    // heap.
    static constexpr std::size_t MapThreshold = std::size_t{1} << 20;

private:
    void Grow();
    void Reallocate(std::size_t NewCapacity);
    void ReleaseStorage();

    double* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    std::size_t FMappedBytes = 0;        // 0 for a heap block
    std::shared_ptr<TFileMapping> FFile; // set while the values lie in a mapped file
};

// Byte-wise memory of Bytes bytes for a large scratch buffer, mapped and marked for huge pages
// like a large TValueBlock; not zero-filled by us. Released by the destructor.
class THugeBuffer {
public:
    explicit THugeBuffer(std::size_t Bytes);
    ~THugeBuffer();
    THugeBuffer(const THugeBuffer&) = delete;
    THugeBuffer& operator=(const THugeBuffer&) = delete;

    unsigned char* Data() { return FData; }
    std::size_t Size() const { return FSize; }

private:
    unsigned char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FMappedBytes = 0;
};

} // namespace kestrom

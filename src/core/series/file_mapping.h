#pragma once
// TFileMapping: a whole file mapped into memory, so that the series of a huge chart can use the
// file's cached pages as their arrays. Copying them would cost fresh pages, and on a large chart
// the system's zeroing of fresh pages is most of the time a load takes.
//
// The mapping is private: a page this process writes is copied for it alone, and the file is never
// changed through it. The file is held by a read lease for as long as the mapping lives. Another
// program that opens it for writing or truncates it waits until this process has copied the whole
// mapping into memory of its own, at the same addresses; only then does it go on. So the values
// never change under a reader, and a shortened file cannot take pages away from it (which would
// kill the program with SIGBUS). Where no lease can be had (a file of another user without the
// right to lease it, a file that is open for writing, a file system without leases), no mapping is
// made and the caller reads the file as before.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrom {

class TFileMapping {
public:
    // The regular file open read-only as Fd, Size bytes long (more than 0), mapped whole, or
    // nullptr where it cannot be held as described above. Fd stays the caller's.
    static std::shared_ptr<TFileMapping> Map(int Fd, std::size_t Size);

    ~TFileMapping();
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;

    std::uint8_t* Data() const { return FData; }
    std::size_t Size() const { return FSize; }

private:
    TFileMapping() = default;

    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    int FSlot = -1; // in the table of leased files, which the lease-break signal searches
};

} // namespace kestrom

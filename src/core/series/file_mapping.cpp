#include "core/series/file_mapping.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrom {

namespace {

// A leased file's slot goes Free -> Claimed (being set up) -> Live -> Busy (its pages being
// copied, by the lease-break signal's handler) -> Copied, and back to Free through Claimed when
// its mapping ends. Only the one who moved a slot into Claimed or Busy touches its pages.
enum : int { kFree, kClaimed, kLive, kBusy, kCopied };

struct TSlot {
    std::atomic<int> State{kFree};
    std::atomic<int> Fd{-1}; // read by the handler to find the slot of the broken lease
    std::uint8_t* Data = nullptr;
    std::size_t Bytes = 0; // whole pages
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

// As many files as a user may reasonably have open in charts at once; past that, files are read.
constexpr int kSlots = 64;
TSlot gSlots[kSlots];

int LeaseSignal() {
    return SIGRTMIN + 5;
}

// Moves the slot's pages from the file into memory of the process's own at the same addresses
// (with what this process wrote in them), then gives up the lease so that the writer goes on.
// Only system calls and memcpy: it runs in a signal handler. Without memory for the copy the lease
// is given up all the same, as the system would end it after its break time anyway.
void TakeOwnCopy(TSlot& Slot) {
    void* copy =
        ::mmap(nullptr, Slot.Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy != MAP_FAILED) {
        std::memcpy(copy, Slot.Data, Slot.Bytes);
        if (::mremap(copy, Slot.Bytes, Slot.Bytes, MREMAP_MAYMOVE | MREMAP_FIXED, Slot.Data) ==
            MAP_FAILED)
            ::munmap(copy, Slot.Bytes);
    }
    ::fcntl(Slot.Fd.load(std::memory_order_relaxed), F_SETLEASE, F_UNLCK);
}

// Takes the copy unless someone else has or is taking it.
void CopyIfLive(TSlot& Slot) {
    int live = kLive;
    if (Slot.State.compare_exchange_strong(live, kBusy, std::memory_order_acq_rel)) {
        TakeOwnCopy(Slot);
        Slot.State.store(kCopied, std::memory_order_release);
    }
}

void OnLeaseBreak(int, siginfo_t* Info, void*) {
    const int saved = errno;
    for (TSlot& slot : gSlots)
        if (slot.State.load(std::memory_order_acquire) == kLive &&
            slot.Fd.load(std::memory_order_relaxed) == Info->si_fd) {
            CopyIfLive(slot);
            break;
        }
    errno = saved;
}

// Once per process; false when another part of the program already uses the signal.
bool HandlerInstalled() {
    static const bool installed = [] {
        struct sigaction old {};
        if (::sigaction(LeaseSignal(), nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
            old.sa_handler != SIG_DFL)
            return false;
        struct sigaction act {};
        act.sa_sigaction = OnLeaseBreak;
        act.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&act.sa_mask);
        return ::sigaction(LeaseSignal(), &act, nullptr) == 0;
    }();
    return installed;
}

} // namespace

std::shared_ptr<TFileMapping> TFileMapping::Map(int Fd, std::size_t Size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (Size == 0 || Size > std::size_t(-1) - page || !HandlerInstalled())
        return nullptr;
    const std::size_t bytes = (Size + page - 1) / page * page;
    // Made first: once a slot is taken nothing may throw before the slot is handed on or freed.
    std::shared_ptr<TFileMapping> mapping(new TFileMapping());
    int at = -1;
    for (int k = 0; k < kSlots && at < 0; ++k) {
        int free = kFree;
        if (gSlots[k].State.compare_exchange_strong(free, kClaimed, std::memory_order_acq_rel))
            at = k;
    }
    if (at < 0)
        return nullptr;
    TSlot& slot = gSlots[at];
    // Our own descriptor of the same open file: the lease lives as long as it does.
    const int fd = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
    auto giveUp = [&slot, fd]() -> std::shared_ptr<TFileMapping> {
        if (fd >= 0)
            ::close(fd); // ends the lease too
        slot.Fd.store(-1, std::memory_order_relaxed);
        slot.State.store(kFree, std::memory_order_release);
        return nullptr;
    };
    if (fd < 0)
        return giveUp();
    slot.Fd.store(fd, std::memory_order_relaxed);
    // The break is signalled to the process, which the system hands to its main thread unless
    // that one blocks it: the thread that loads and edits charts in the window, so an edit is
    // never caught between the copy and its move into place. Another thread serves as well.
    if (::fcntl(fd, F_SETSIG, LeaseSignal()) != 0 || ::fcntl(fd, F_SETOWN, ::getpid()) != 0 ||
        ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return giveUp();
    // Leased now, the file can no longer change; it must still be as long as the caller saw it,
    // or pages past its end would fault.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) != Size)
        return giveUp();
    // Pages come in as they are first read, the system's fault-around mapping several cached
    // pages a time; populating them all up front costs more here.
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED)
        return giveUp();
    slot.Data = static_cast<std::uint8_t*>(data);
    slot.Bytes = bytes;
    mapping->FData = slot.Data;
    mapping->FSize = Size;
    mapping->FSlot = at;
    slot.State.store(kLive, std::memory_order_release);
    // A writer that came before the slot was live found no one to copy: its break shows here.
    if (::fcntl(fd, F_GETLEASE) != F_RDLCK)
        CopyIfLive(slot);
    return mapping;
}

TFileMapping::~TFileMapping() {
    if (FSlot < 0)
        return; // never mapped
    TSlot& slot = gSlots[FSlot];
    for (;;) {
        int state = slot.State.load(std::memory_order_acquire);
        if (state == kBusy) {
            sched_yield(); // another thread's handler is copying
            continue;
        }
        if (slot.State.compare_exchange_weak(state, kClaimed, std::memory_order_acq_rel))
            break;
    }
    ::munmap(slot.Data, slot.Bytes);
    ::close(slot.Fd.exchange(-1, std::memory_order_relaxed));
    slot.Data = nullptr;
    slot.Bytes = 0;
    slot.State.store(kFree, std::memory_order_release);
}

} // namespace kestrom

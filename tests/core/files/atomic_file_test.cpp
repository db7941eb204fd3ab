#include "core/files/atomic_file.h"

#include "core/chart/chart_file.h"
#include "core/files/options_file.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

using TBytes = std::vector<std::uint8_t>;

TBytes ReadAll(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& Path, const TBytes& Bytes) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
}

TBytes Pattern(std::size_t Size, std::uint8_t Seed) {
    TBytes bytes(Size);
    for (std::size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<std::uint8_t>(Seed + i * 7 + i / 251);
    return bytes;
}

std::string Quoted(const fs::path& Path) {
    return "\"" + Path.string() + "\"";
}

// Run in a child process: limits its files to 1000 bytes and saves 5000. Returns 0 when the save
// failed as a write error with the system's reason.
int WriteOverSizeLimit(const fs::path& Target) {
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        WriteFileReplacing(Target, Pattern(5000, 4));
    } catch (const EInOutError& e) {
        if (e.Text() == "Ошибка записи файла " + Quoted(Target) &&
            e.Reason() == std::errc::file_too_large)
            return 0;
    }
    return 1;
}

std::vector<std::string> NamesIn(const fs::path& Dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs Scenario in a child process of its own mount namespace (so mounts made there vanish with
// it) and returns its exit code; 77 when the system does not allow such a namespace.
int RunInMountNamespace(const std::function<int()>& Scenario) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            std::_Exit(77);
        std::_Exit(Scenario());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool CanUseMountNamespaces() {
    return ::geteuid() == 0 && RunInMountNamespace([] { return 0; }) == 0;
}

// One row of the table of targets: how the target is set up, and what a save of kNewBytes over it
// must give. Every row checks that the old bytes survive a failure, that the target gets the new
// bytes on success, and that nothing is left beside it.
struct TTargetCase {
    const char* Name;
    // Makes the target inside Dir and returns its path; may say that the case does not apply.
    std::function<fs::path(const fs::path& Dir, std::string& Skip)> Setup;
    const char* Error; // the message's start before the quoted target; null for success
    // Further checks after the save; returns what went wrong, empty when nothing did.
    std::function<std::string(const fs::path& Target)> Check;
};

const TBytes kOldBytes = Pattern(700, 3);
const TBytes kNewBytes = Pattern(3000, 8);

std::string Mode(const fs::path& Path) {
    struct stat status {};
    ::stat(Path.c_str(), &status);
    std::ostringstream text;
    text << std::oct << (status.st_mode & 07777) << " " << std::dec << status.st_uid << ":"
         << status.st_gid;
    return text.str();
}

std::vector<TTargetCase> TargetCases() {
    std::vector<TTargetCase> cases;
    cases.push_back({"private file keeps its mode",
                     [](const fs::path& Dir, std::string&) {
                         WriteAll(Dir / "private.ctg", kOldBytes);
                         ::chmod((Dir / "private.ctg").c_str(), 0600);
                         return Dir / "private.ctg";
                     },
                     nullptr,
                     [](const fs::path& Target) {
                         return Mode(Target).rfind("600 ", 0) == 0 ? "" : "mode " + Mode(Target);
                     }});
    cases.push_back({"foreign owner and group are kept",
                     [](const fs::path& Dir, std::string& Skip) {
                         WriteAll(Dir / "theirs.txt", kOldBytes);
                         if (::chown((Dir / "theirs.txt").c_str(), 4321, 4322) != 0)
                             Skip = "only a privileged process may give files away";
                         ::chmod((Dir / "theirs.txt").c_str(), 0640);
                         return Dir / "theirs.txt";
                     },
                     nullptr,
                     [](const fs::path& Target) {
                         return Mode(Target) == "640 4321:4322" ? "" : "mode " + Mode(Target);
                     }});
    cases.push_back({"name of 250 bytes, new and replaced",
                     [](const fs::path& Dir, std::string&) {
                         const fs::path target = Dir / (std::string(246, 'n') + ".ogr");
                         WriteFileReplacing(target, Pattern(10, 1)); // a new file first
                         WriteAll(target, kOldBytes);
                         return target;
                     },
                     nullptr, nullptr});
    cases.push_back({"name of 250 two-byte characters' worth",
                     [](const fs::path& Dir, std::string&) {
                         std::string name;
                         for (int i = 0; i < 125; ++i)
                             name += "\xD0\xB6"; // 250 bytes of UTF-8
                         return Dir / name;
                     },
                     nullptr, nullptr});
    cases.push_back(
        {"links planted under every name a save might try",
         [](const fs::path& Dir, std::string&) {
             const fs::path target = Dir / "chart.png";
             WriteAll(target, kOldBytes);
             WriteAll(Dir.parent_path() / (Dir.filename().string() + ".victim"), kOldBytes);
             const fs::path victim = Dir.parent_path() / (Dir.filename().string() + ".victim");
             for (const std::string& name :
                  {".chart.png.part" + std::to_string(::getpid()) + ".png",
                   std::string("chart.png.~0000000000000000"), std::string(".chart.png"),
                   std::string("chart.png.tmp"), std::string("chart.png~")})
                 fs::create_symlink(victim, Dir / name);
             return target;
         },
         nullptr,
         [](const fs::path& Target) -> std::string {
             const fs::path Dir = Target.parent_path();
             if (ReadAll(Dir.parent_path() / (Dir.filename().string() + ".victim")) != kOldBytes)
                 return "the file behind a planted link was written";
             if (NamesIn(Dir).size() != 6)
                 return "planted links touched";
             return "";
         }});
    cases.push_back({"FIFO is written in place",
                     [](const fs::path& Dir, std::string&) {
                         ::mkfifo((Dir / "pipe.svg").c_str(), 0644);
                         return Dir / "pipe.svg";
                     },
                     nullptr,
                     [](const fs::path& Target) {
                         return fs::is_fifo(Target) ? "" : "the FIFO was replaced";
                     }});
    cases.push_back({"symlink to a FIFO is written in place",
                     [](const fs::path& Dir, std::string&) {
                         ::mkfifo((Dir / "real.fifo").c_str(), 0644);
                         fs::create_symlink(Dir / "real.fifo", Dir / "link.pdf");
                         return Dir / "link.pdf";
                     },
                     nullptr,
                     [](const fs::path& Target) {
                         return fs::is_symlink(Target) && fs::is_fifo(Target)
                                    ? ""
                                    : "the link was replaced";
                     }});
    cases.push_back({"link to a file: the file is replaced, the link stays",
                     [](const fs::path& Dir, std::string&) {
                         fs::create_directories(Dir / "real");
                         WriteAll(Dir / "real" / "chart.ctg", kOldBytes);
                         ::chmod((Dir / "real" / "chart.ctg").c_str(), 0640);
                         fs::create_symlink("real/chart.ctg", Dir / "hop.ctg");
                         fs::create_symlink("hop.ctg", Dir / "link.ctg");
                         return Dir / "link.ctg";
                     },
                     nullptr,
                     [](const fs::path& Target) -> std::string {
                         const fs::path real = Target.parent_path() / "real";
                         if (!fs::is_symlink(Target) ||
                             !fs::is_symlink(real.parent_path() / "hop.ctg"))
                             return "a link was replaced";
                         if (NamesIn(real) != std::vector<std::string>{"chart.ctg"})
                             return "leftovers beside the link's file";
                         return Mode(real / "chart.ctg").rfind("640 ", 0) == 0
                                    ? ""
                                    : "mode " + Mode(real / "chart.ctg");
                     }});
    // Links that lead nowhere: a missing file, a closed descriptor (as /dev/stdout is with the
    // stream closed), a loop. Nothing is created in their place or where they point.
    for (const char* points : {"missing/none.png", "/proc/self/fd/987654", "loop.png"})
        cases.push_back({"dangling link is refused",
                         [points](const fs::path& Dir, std::string&) {
                             fs::create_symlink(points, Dir / "loop.png");
                             return Dir / "loop.png";
                         },
                         "Не удалось создать файл ",
                         [](const fs::path& Target) {
                             std::error_code ec;
                             return fs::is_symlink(Target) && !fs::exists(Target, ec)
                                        ? ""
                                        : "the dangling link was replaced";
                         }});
    for (const char* name : {"disk", "disk-link.pdf"})
        cases.push_back(
            {"block device, named or linked, is refused",
             [name](const fs::path& Dir, std::string& Skip) {
                 // A loop device number of the test's own, never a system disk.
                 if (::mknod((Dir / "disk").c_str(), S_IFBLK | 0600, ::makedev(7, 250)) != 0)
                     Skip = "only a privileged process may make device nodes";
                 fs::create_symlink("disk", Dir / "disk-link.pdf");
                 return Dir / name;
             },
             "Не удалось создать файл ",
             [](const fs::path& Target) {
                 return fs::is_block_file(Target) ? "" : "the device was replaced";
             }});
    cases.push_back({"read-only folder",
                     [](const fs::path& Dir, std::string& Skip) {
                         WriteAll(Dir / "locked.ctg", kOldBytes);
                         ::chmod(Dir.c_str(), 0555);
                         if (::access(Dir.c_str(), W_OK) == 0)
                             Skip = "this process may write into any folder";
                         return Dir / "locked.ctg";
                     },
                     "Не удалось создать файл ", nullptr});
    cases.push_back({"folder in the target's place",
                     [](const fs::path& Dir, std::string&) {
                         fs::create_directories(Dir / "taken" / "inside");
                         return Dir / "taken";
                     },
                     "Не удалось записать файл ", nullptr});
    return cases;
}

// Saves kNewBytes over every target of the table, each in a fresh folder under Root; a FIFO gets a
// reader. Returns a line for each thing that went wrong.
std::string RunTargetTable(const fs::path& Root) {
    std::string failures;
    int k = 0;
    for (const TTargetCase& c : TargetCases()) {
        const fs::path dir = Root / ("case" + std::to_string(++k));
        fs::create_directories(dir);
        std::string skip;
        const fs::path target = c.Setup(dir, skip);
        if (!skip.empty())
            continue;
        std::error_code ec; // a link loop has no status
        const bool existed = fs::exists(target, ec);
        const TBytes before =
            existed && fs::is_regular_file(target, ec) ? ReadAll(target) : TBytes();
        const std::vector<std::string> namesBefore = NamesIn(dir);
        auto fail = [&](const std::string& what) {
            failures += std::string(c.Name) + ": " + what + "\n";
        };
        // A FIFO gets a reader, and a writer of the test's own that holds it open until the save
        // is over, so the reader ends whether the save wrote to the FIFO or (wrongly) not.
        TBytes piped;
        std::thread reader;
        int heldWriter = -1;
        if (fs::is_fifo(target, ec)) {
            const int readEnd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
            heldWriter = ::open(target.c_str(), O_WRONLY);
            ::fcntl(readEnd, F_SETFL, 0);
            reader = std::thread([&piped, readEnd] {
                std::uint8_t block[4096];
                ssize_t got;
                while ((got = ::read(readEnd, block, sizeof block)) > 0)
                    piped.insert(piped.end(), block, block + got);
                ::close(readEnd);
            });
        }
        std::string error;
        try {
            WriteFileReplacing(target, kNewBytes);
        } catch (const EInOutError& e) {
            error = e.Text();
        }
        if (reader.joinable()) {
            ::close(heldWriter);
            reader.join();
        }
        ::chmod(dir.c_str(), 0755);

        if (c.Error) {
            if (error != c.Error + Quoted(target))
                fail("error '" + error + "'");
            if (fs::is_regular_file(target, ec) && ReadAll(target) != before)
                fail("old bytes lost");
        } else if (!error.empty()) {
            fail("error '" + error + "'");
        } else if (fs::is_fifo(target, ec) ? piped != kNewBytes : ReadAll(target) != kNewBytes) {
            fail("new bytes not there");
        }
        std::vector<std::string> namesAfter = NamesIn(dir);
        std::vector<std::string> expected = namesBefore;
        if (!existed && !c.Error)
            expected.push_back(target.filename().string());
        std::sort(expected.begin(), expected.end());
        if (namesAfter != expected)
            fail("leftovers beside the target");
        if (c.Check)
            if (const std::string what = c.Check(target); !what.empty())
                fail(what);
    }
    return failures;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kestrom_atomic_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const fs::path target = dir_ / "data.bin";
    WriteAll(target, Pattern(5000, 1));

    const TBytes shorter = Pattern(300, 9);
    WriteFileReplacing(target, shorter);
    EXPECT_EQ(ReadAll(target), shorter);

    const std::string text("a;b\r\n\0\xC0\xFF", 8);
    WriteFileReplacing(target, std::string_view(text));
    EXPECT_EQ(ReadAll(target), TBytes(text.begin(), text.end()));

    WriteFileReplacing(target, std::string_view());
    EXPECT_TRUE(ReadAll(target).empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

// A writer that streams its bytes reaches the target only on Commit; one abandoned part-way leaves
// the old file and nothing beside it.
TEST_F(AtomicFileTest, StreamedWriteAppearsOnlyOnCommit) {
    const fs::path target = dir_ / "stream.txt";
    const TBytes old = Pattern(100, 2);
    WriteAll(target, old);
    {
        TFileReplacer file(target);
        file.Write(std::string_view("first "));
        file.Write(Pattern(3, 7));
        EXPECT_EQ(ReadAll(target), old);
    }
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"stream.txt"});

    TFileReplacer file(target);
    file.Write(std::string_view("a;"));
    file.Write(std::string_view("b\r\n"));
    file.Commit();
    EXPECT_EQ(ReadAll(target), (TBytes{'a', ';', 'b', '\r', '\n'}));
    EXPECT_THROW(file.Write(std::string_view("late")), EInOutError);
    EXPECT_THROW(file.Commit(), EInOutError);
    EXPECT_EQ(Names(), std::vector<std::string>{"stream.txt"});
}

TEST_F(AtomicFileTest, FailedReplaceKeepsTheTargetAndRemovesTheTemporary) {
    // A non-empty folder in the target's place: the finished file cannot be renamed over it.
    const fs::path folder = dir_ / "taken";
    fs::create_directories(folder / "inside");
    try {
        WriteFileReplacing(folder, Pattern(10, 0));
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Text(), "Не удалось записать файл " + Quoted(folder));
        EXPECT_TRUE(e.Reason());
        EXPECT_EQ(std::string(e.what()), e.Text() + ": " + e.Reason().message());
    }
    EXPECT_TRUE(fs::is_directory(folder / "inside"));

    // The disk refuses the data half way (a file size limit, set in a child process only).
    const fs::path target = dir_ / "old.bin";
    const TBytes old = Pattern(700, 3);
    WriteAll(target, old);
    EXPECT_EXIT(std::_Exit(WriteOverSizeLimit(target)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"old.bin", "taken"}));
}

TEST_F(AtomicFileTest, TargetInAMissingFolderFailsWithoutCreatingIt) {
    const fs::path target = dir_ / "none" / "x.bin";
    try {
        WriteFileReplacing(target, Pattern(10, 0));
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Не удалось создать файл " + Quoted(target) + ": No such file or directory");
        EXPECT_EQ(e.Reason(), std::errc::no_such_file_or_directory);
    }
    EXPECT_TRUE(Names().empty());
}

// Saves racing for one target each use a temporary of their own: all succeed, the last rename
// wins whole, and no temporary is left.
TEST_F(AtomicFileTest, ConcurrentSavesNeverMixOrLeaveTemporaries) {
    const fs::path target = dir_ / "shared.bin";
    std::vector<TBytes> contents;
    for (std::uint8_t k = 0; k < 4; ++k)
        contents.push_back(Pattern(20000 + k, k));
    std::vector<std::thread> writers;
    for (const TBytes& content : contents)
        writers.emplace_back([&target, &content] {
            for (int i = 0; i < 25; ++i)
                WriteFileReplacing(target, content);
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_NE(std::find(contents.begin(), contents.end(), ReadAll(target)), contents.end());
    EXPECT_EQ(Names(), std::vector<std::string>{"shared.bin"});
}

TEST_F(AtomicFileTest, ReadsTheFileOrItsFirstBytes) {
    const fs::path file = dir_ / "in.bin";
    const TBytes content = Pattern(40000, 5); // more than one read chunk
    WriteAll(file, content);
    struct TCase {
        std::size_t MaxBytes;
        std::size_t Expected;
    };
    for (const TCase& c : {TCase{kWholeFile, 40000}, TCase{40000, 40000}, TCase{50000, 40000},
                           TCase{2252, 2252}, TCase{0, 0}}) {
        SCOPED_TRACE(c.MaxBytes);
        EXPECT_EQ(ReadFileBytes(file, c.MaxBytes),
                  TBytes(content.begin(), content.begin() + static_cast<long>(c.Expected)));
    }
    WriteAll(dir_ / "empty.bin", {});
    EXPECT_TRUE(ReadFileBytes(dir_ / "empty.bin").empty());

    // A file that reports no size but has content is still read to its end.
    const TBytes status = ReadFileBytes("/proc/self/status");
    EXPECT_EQ(std::string(status.begin(), status.begin() + 5), "Name:");
    EXPECT_EQ(ReadFileBytes("/proc/self/status", 5).size(), 5u);
}

TEST_F(AtomicFileTest, UnreadableFilesThrowWithTheReason) {
    struct TCase {
        fs::path Path;
        std::errc Reason;
    };
    for (const TCase& c : {TCase{dir_ / "missing.bin", std::errc::no_such_file_or_directory},
                           TCase{dir_, std::errc::is_a_directory}}) {
        SCOPED_TRACE(c.Path);
        try {
            ReadFileBytes(c.Path);
            FAIL() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Text(), "Не удалось открыть файл " + Quoted(c.Path));
            EXPECT_EQ(e.Reason(), c.Reason);
        }
    }
}

TEST_F(AtomicFileTest, EveryKindOfTargetGetsTheNewBytesOrKeepsTheOld) {
    EXPECT_EQ(RunTargetTable(dir_), "");
}

// Without /proc the unnamed file cannot be linked in: saves fall back to a named temporary,
// created exclusively and never through a link, under a name that fits the folder.
TEST_F(AtomicFileTest, WithoutProcTheNamedTemporaryKeepsTheSameRules) {
    if (!CanUseMountNamespaces())
        GTEST_SKIP() << "needs root and mount namespaces";
    const int code = RunInMountNamespace([this] {
        if (::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
            return 2;
        const std::string failures = RunTargetTable(dir_);
        std::fputs(failures.c_str(), stderr);
        return failures.empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// Without /proc the temporary has a name; a save ended by SIGTERM, SIGINT or std::exit while its
// file is open still removes it. (A kill -9 cannot be seen: it may leave "NAME.~hex".)
TEST_F(AtomicFileTest, WithoutProcEndsTheProcessSeesRemoveTheTemporary) {
    if (!CanUseMountNamespaces())
        GTEST_SKIP() << "needs root and mount namespaces";
    const int code = RunInMountNamespace([this] {
        if (::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
            return 2;
        const fs::path target = dir_ / "big.ctg";
        WriteAll(target, kOldBytes);
        int failures = 0;
        for (const int end : {SIGTERM, SIGINT, 0}) {
#if defined(__SANITIZE_ADDRESS__)
            // The leak checker runs at a normal exit and cannot work without /proc.
            if (end == 0)
                continue;
#endif
            const pid_t child = ::fork();
            if (child == 0) {
                TFileReplacer file(target);
                file.Write(Pattern(1 << 16, 1));
                if (NamesIn(dir_).size() != 2)
                    std::_Exit(3); // no named temporary: nothing tested
                if (end == 0)
                    std::exit(0);
                std::raise(end);
                std::_Exit(4);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            const bool ended = end == 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                        : WIFSIGNALED(status) && WTERMSIG(status) == end;
            if (!ended || NamesIn(dir_) != std::vector<std::string>{"big.ctg"} ||
                ReadAll(target) != kOldBytes) {
                std::fprintf(stderr, "end %d: status %d\n", end, status);
                ++failures;
            }
        }
        return failures;
    });
    EXPECT_EQ(code, 0);
}

// A small file system that fills up during the save, and one already full: the old file stays
// byte for byte, the error names the target, and nothing is left beside it.
TEST_F(AtomicFileTest, FullDiskKeepsTheOldFile) {
    if (!CanUseMountNamespaces())
        GTEST_SKIP() << "needs root and mount namespaces";
    const int code = RunInMountNamespace([this] {
        if (::mount("none", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 2;
        const fs::path target = dir_ / "picture.svg";
        int failures = 0;
        for (const bool fillFirst : {false, true}) {
            WriteAll(target, kOldBytes);
            if (fillFirst)
                WriteAll(dir_ / "filler", Pattern(1 << 20, 0)); // stops at the limit
            try {
                WriteFileReplacing(target, Pattern(200000, 5));
                ++failures;
            } catch (const EInOutError& e) {
                if (e.Text().find(Quoted(target)) == std::string::npos ||
                    e.Reason() != std::errc::no_space_on_device)
                    ++failures;
                std::fprintf(stderr, "%s\n", e.what());
            }
            if (ReadAll(target) != kOldBytes)
                ++failures;
            const std::vector<std::string> expected =
                fillFirst ? std::vector<std::string>{"filler", "picture.svg"}
                          : std::vector<std::string>{"picture.svg"};
            if (NamesIn(dir_) != expected)
                ++failures;
        }
        return failures;
    });
    EXPECT_EQ(code, 0);
}

// A device cannot be replaced: it is written in place and its own error is reported. The devices
// are reached through links and nodes of the test's own, so a save that wrongly replaced them
// could not harm the system's.
TEST_F(AtomicFileTest, DevicesAreWrittenInPlace) {
    std::vector<fs::path> nulls{dir_ / "null-link"}, fulls{dir_ / "full-link"};
    fs::create_symlink("/dev/null", nulls[0]);
    fs::create_symlink("/dev/full", fulls[0]);
    if (::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        nulls.push_back(dir_ / "null");
    if (::mknod((dir_ / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0)
        fulls.push_back(dir_ / "full");
    for (const fs::path& null : nulls) {
        SCOPED_TRACE(null);
        WriteFileReplacing(null, Pattern(100, 0));
        EXPECT_TRUE(fs::is_character_file(null));
    }
    for (const fs::path& full : fulls) {
        SCOPED_TRACE(full);
        try {
            WriteFileReplacing(full, Pattern(100, 0));
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Text(), "Ошибка записи файла " + Quoted(full));
            EXPECT_EQ(e.Reason(), std::errc::no_space_on_device);
        }
        EXPECT_TRUE(fs::is_character_file(full));
    }
    EXPECT_EQ(Names().size(), nulls.size() + fulls.size());
}

// A save killed half way leaves the old file and, the new one being unnamed, nothing beside it.
TEST_F(AtomicFileTest, KilledSaveLeavesNothingBehind) {
    const fs::path target = dir_ / "big.ctg";
    WriteAll(target, kOldBytes);
    EXPECT_EXIT(
        {
            TFileReplacer file(target);
            file.Write(Pattern(1 << 20, 1));
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadAll(target), kOldBytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"big.ctg"});
}

// A link to a descriptor of this process is written in place while the descriptor is open for
// writing; closed or open for reading only, it is refused, so the bytes never reach a file the
// process opened later under the same number.
TEST_F(AtomicFileTest, DescriptorLinksNeedADescriptorOpenForWriting) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const fs::path readLink = dir_ / "read-end", writeLink = dir_ / "write-end";
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[0]), readLink);
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), writeLink);
    WriteFileReplacing(writeLink, std::string_view("abc"));
    char got[4] = {};
    EXPECT_EQ(::read(ends[0], got, 3), 3);
    EXPECT_STREQ(got, "abc");
    for (const int closeFirst : {-1, ends[1]}) {
        if (closeFirst >= 0)
            ::close(closeFirst);
        for (const fs::path& link : {readLink, writeLink}) {
            if (closeFirst < 0 && link == writeLink)
                continue;
            SCOPED_TRACE(link);
            try {
                WriteFileReplacing(link, std::string_view("x"));
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.Text(), "Не удалось создать файл " + Quoted(link));
                EXPECT_NE(std::string(e.what()).find(": "), std::string::npos);
            }
            EXPECT_TRUE(fs::is_symlink(link));
        }
    }
    ::close(ends[0]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"read-end", "write-end"}));
}

// The system's device folder as a closed standard output finds it: a tmpfs over /dev in a mount
// namespace of the test's own, never the real /dev. /dev/stdout stays a link, no file is made
// there, and only an existing device is written.
TEST_F(AtomicFileTest, SystemFoldersTakeNoFiles) {
    if (!CanUseMountNamespaces())
        GTEST_SKIP() << "needs root and mount namespaces";
    const int code = RunInMountNamespace([] {
        if (::mount("none", "/dev", "tmpfs", 0, "size=64k") != 0)
            return 2;
        ::symlink("/proc/self/fd/1", "/dev/stdout");
        WriteAll("/dev/shm-file", kOldBytes);
        ::mknod("/dev/null", S_IFCHR | 0666, ::makedev(1, 3));
        ::close(1);
        int failures = 0;
        for (const char* path : {"/dev/stdout", "/dev/new.png", "/dev/shm-file", "/proc/new.png"}) {
            try {
                WriteFileReplacing(path, kNewBytes);
                ++failures;
            } catch (const EInOutError& e) {
                if (e.Text() != "Не удалось создать файл " + Quoted(path))
                    ++failures;
            }
        }
        WriteFileReplacing("/dev/null", kNewBytes);
        if (!fs::is_symlink("/dev/stdout") || fs::exists("/dev/new.png") ||
            fs::exists("/proc/new.png") || ReadAll("/dev/shm-file") != kOldBytes ||
            !fs::is_character_file("/dev/null") || NamesIn("/dev").size() != 3)
            ++failures;
        return failures;
    });
    EXPECT_EQ(code, 0);
}

// The window reads regular files only: a FIFO without a writer and a device are refused at once
// instead of blocking or never ending; the headless program reads a FIFO as cat does.
TEST_F(AtomicFileTest, ReadersOfRegularFilesOnlyRefuseFifosAndDevices) {
    const fs::path fifo = dir_ / "chart.ctg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path zero = dir_ / "zero";
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& path : {fifo, zero}) {
        try {
            ReadFileBytes(path, kWholeFile, TReadSource::RegularFileOnly);
            FAIL() << "no error for " << path;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Text(), "Не удалось открыть файл " + Quoted(path));
            EXPECT_EQ(e.Reason(), NotRegularFileError());
            EXPECT_NE(std::string(e.what()).find("устройство или канал"), std::string::npos);
        }
    }
    const TBytes content = Pattern(50000, 6);
    std::thread writer([&] { WriteFileReplacing(fifo, content); });
    EXPECT_EQ(ReadFileBytes(fifo), content);
    writer.join();
    const fs::path file = dir_ / "plain.ctg";
    WriteAll(file, content);
    EXPECT_EQ(ReadFileBytes(file, kWholeFile, TReadSource::RegularFileOnly), content);

    TGraphEnvironment env = DefaultEnvironment();
    env.ShowLegends = 0;
    EXPECT_THROW(LoadOptionsFile(fifo, env, TReadSource::RegularFileOnly), EOptionsFileIO);
    EXPECT_EQ(env.ShowLegends, 0);
}

// The chart and options files report the shared code's failures under their own exceptions,
// naming the file and giving the system's reason.
TEST_F(AtomicFileTest, ChartAndOptionsFilesKeepTheirOwnErrors) {
    const fs::path missing = dir_ / "none" / "f";
    try {
        SaveDataToText(TListFuncs(), missing, '.');
        FAIL() << "no error";
    } catch (const EChartFileIO& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Не удалось создать файл " + Quoted(missing) + ": No such file or directory");
    }
    try {
        SaveOptionsFile(missing, DefaultEnvironment());
        FAIL() << "no error";
    } catch (const EOptionsFileIO& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Не удалось создать файл " + Quoted(missing) + ": No such file or directory");
    }
    TGraphEnvironment env = DefaultEnvironment();
    try {
        LoadOptionsFile(dir_, env);
        FAIL() << "no error";
    } catch (const EOptionsFileIO& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Не удалось открыть файл " + Quoted(dir_) + ": Is a directory");
    }
    EXPECT_THROW(SaveOptionsFile(missing, env), EInOutError);
    EXPECT_THROW(SaveDataToText(TListFuncs(), missing, '.'), EInOutError);
}

} // namespace
} // namespace kestrom

#include "core/files/atomic_file.h"

#include "core/chart/chart_file.h"
#include "core/files/options_file.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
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

// The chart and options files report the shared code's failures under their own exceptions:
// the chart's messages carry the system's reason, the options file's name the file alone.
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
        EXPECT_EQ(std::string(e.what()), "Не удалось создать файл " + Quoted(missing));
    }
    TGraphEnvironment env = DefaultEnvironment();
    try {
        LoadOptionsFile(dir_, env);
        FAIL() << "no error";
    } catch (const EOptionsFileIO& e) {
        EXPECT_EQ(std::string(e.what()), "Не удалось открыть файл " + Quoted(dir_));
    }
    EXPECT_THROW(SaveOptionsFile(missing, env), EInOutError);
    EXPECT_THROW(SaveDataToText(TListFuncs(), missing, '.'), EInOutError);
}

} // namespace
} // namespace kestrom

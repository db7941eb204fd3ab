#pragma once
// A fresh folder of its own for each file test, named after the test and the process, so the
// suites of two builds can run side by side; removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace kestrom {

class TFileTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() /
              ("kestrom_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }

    std::filesystem::path Write(const std::string& Name, const std::string& Bytes) const {
        const std::filesystem::path path = Dir / Name;
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }
    static std::string Read(const std::filesystem::path& Path) {
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path Dir;
};

} // namespace kestrom

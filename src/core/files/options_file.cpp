#include "core/files/options_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace kestrom {

namespace {

constexpr std::uint8_t kIdentifier[9] = {8, 'O', 'P', 'T', 'G', 'R', 'A', 'P', 'H'};

std::uint32_t SumBytes(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

// A name beside the target that no user file is likely to have, different for each save.
std::string TempSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    char text[24];
    std::snprintf(text, sizeof text, ".~%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

} // namespace

std::uint32_t OptionsSum(const TGraphEnvironment& env) {
    const TGraphEnvironmentImage image = EnvironmentToBytes(env);
    return SumBytes(image.data(), image.size());
}

TOptionsImage OptionsToImage(const TGraphEnvironment& env) {
    TOptionsImage image{};
    std::memcpy(image.data(), kIdentifier, sizeof kIdentifier);
    image[9] = 0;
    const TGraphEnvironmentImage record = EnvironmentToBytes(env);
    std::memcpy(image.data() + kOptionsRecordOffset, record.data(), record.size());
    const std::uint32_t sum = SumBytes(record.data(), record.size());
    for (int i = 0; i < 4; ++i)
        image[kOptionsSumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return image;
}

TGraphEnvironment OptionsFromImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kOptionsFileSize)
        throw EaFormEnvironment(kOptionsFileError);
    if (!std::equal(std::begin(kIdentifier), std::end(kIdentifier), bytes.begin()))
        throw EaFormEnvironment(kOptionsFileError);
    std::uint32_t stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = (stored << 8) | bytes[kOptionsSumOffset + i];
    if (SumBytes(bytes.data() + kOptionsRecordOffset, kGraphEnvironmentSize) != stored)
        throw EaFormEnvironment(kOptionsFileError);
    return EnvironmentFromBytes(bytes.data() + kOptionsRecordOffset);
}

void SaveOptionsFile(const std::filesystem::path& path, const TGraphEnvironment& env) {
    const TOptionsImage image = OptionsToImage(env);
    std::filesystem::path temp = path;
    temp += TempSuffix();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw EOptionsFileIO("Не удалось создать файл \"" + PathText(path) + "\"");
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw EOptionsFileIO("Ошибка записи файла \"" + PathText(path) + "\"");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw EOptionsFileIO("Не удалось записать файл \"" + PathText(path) + "\"");
    }
}

void LoadOptionsFile(const std::filesystem::path& path, TGraphEnvironment& env) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw EOptionsFileIO("Не удалось открыть файл \"" + PathText(path) + "\"");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EOptionsFileIO("Не удалось открыть файл \"" + PathText(path) + "\"");
    TOptionsImage image{};
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad())
        throw EOptionsFileIO("Ошибка чтения файла \"" + PathText(path) + "\"");
    env = OptionsFromImage(std::span<const std::uint8_t>(image.data(), got));
}

std::string OptionsSavedMessage(std::uint32_t sum) {
    return "SizeOf(Rec) = " + std::to_string(kOptionsFileSize) +
           ", Rec.Sum = " + std::to_string(sum);
}

} // namespace kestrom

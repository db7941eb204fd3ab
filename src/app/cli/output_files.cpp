#include "app/cli/output_files.h"

#include "core/files/atomic_file.h"

#include <memory>

namespace kestrom::cli {

void TOutputFiles::Add(std::string FileName, std::vector<std::uint8_t> Bytes) {
    FOutputs.push_back({std::move(FileName), std::move(Bytes)});
}

void TOutputFiles::Add(std::string FileName, const std::string& Text) {
    Add(std::move(FileName), std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

void TOutputFiles::Commit() {
    std::vector<std::unique_ptr<TFileReplacer>> files;
    for (const TOutput& O : FOutputs) {
        files.push_back(std::make_unique<TFileReplacer>(O.FileName));
        files.back()->Write(O.Bytes);
    }
    for (auto& File : files)
        File->Commit();
}

} // namespace kestrom::cli

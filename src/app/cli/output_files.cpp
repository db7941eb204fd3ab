#include "app/cli/output_files.h"

#include "app/cli/commands.h"
#include "core/files/atomic_file.h"

#include <memory>
#include <ostream>

namespace kestrom::cli {

void TOutputFiles::Add(std::string FileName, std::vector<std::uint8_t> Bytes) {
    FOutputs.push_back({std::move(FileName), std::move(Bytes)});
}

void TOutputFiles::Add(std::string FileName, const std::string& Text) {
    Add(std::move(FileName), std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

void TOutputFiles::Commit(std::ostream& Out) {
    std::vector<std::unique_ptr<TFileReplacer>> files(FOutputs.size());
    for (std::size_t k = 0; k < FOutputs.size(); ++k) {
        if (FOutputs[k].FileName == StandardOutputName)
            continue;
        files[k] = std::make_unique<TFileReplacer>(FOutputs[k].FileName);
        if (!files[k]->WritesInPlace()) {
            files[k]->Write(FOutputs[k].Bytes);
            files[k]->Flush();
        }
    }
    for (std::size_t k = 0; k < FOutputs.size(); ++k) {
        const std::vector<std::uint8_t>& Bytes = FOutputs[k].Bytes;
        if (!files[k]) {
            Out.write(reinterpret_cast<const char*>(Bytes.data()),
                      static_cast<std::streamsize>(Bytes.size()));
            if (!Out.flush())
                throw EStandardOutput();
        } else if (files[k]->WritesInPlace()) {
            files[k]->Write(Bytes);
            files[k]->Commit();
        }
    }
    for (auto& File : files)
        if (File && !File->WritesInPlace())
            File->Commit();
}

} // namespace kestrom::cli

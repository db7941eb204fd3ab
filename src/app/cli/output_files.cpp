/*
 * Collects each output as a producer, then Commit writes them in three passes. First, files
 * replaced beside their target are written and flushed. Next, standard output and in-place targets
 * get their bytes. Last, the replaced files are committed. An exception in the first two passes
 * leaves every replaced file uncommitted.
 */
#include "app/cli/output_files.h"

#include "app/cli/commands.h"
#include "core/files/atomic_file.h"

#include <memory>
#include <ostream>
#include <span>

namespace kestrom::cli {

void TOutputFiles::Add(std::string FileName, std::vector<std::uint8_t> Bytes) {
    // A shared pointer keeps the lambda copyable, as std::function requires, without copying the
    // bytes.
    auto Held = std::make_shared<std::vector<std::uint8_t>>(std::move(Bytes));
    AddStreamed(std::move(FileName),
                [Held](const TPieceWriter& Write) { Write(Held->data(), Held->size()); });
}

void TOutputFiles::Add(std::string FileName, const std::string& Text) {
    Add(std::move(FileName), std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

void TOutputFiles::AddStreamed(std::string FileName, TProducer Producer) {
    FOutputs.push_back({std::move(FileName), std::move(Producer)});
}

void TOutputFiles::Commit(std::ostream& Out) {
    // An entry stays null for "-", and the second pass uses that to send the output to Out.
    std::vector<std::unique_ptr<TFileReplacer>> files(FOutputs.size());
    const auto IntoFile = [](TFileReplacer& File) {
        return [&File](const std::uint8_t* Data, std::size_t Size) {
            File.Write(std::span<const std::uint8_t>(Data, Size));
        };
    };
    for (std::size_t k = 0; k < FOutputs.size(); ++k) {
        if (FOutputs[k].FileName == StandardOutputName)
            continue;
        files[k] = std::make_unique<TFileReplacer>(FOutputs[k].FileName);
        if (!files[k]->WritesInPlace()) {
            FOutputs[k].Producer(IntoFile(*files[k]));
            files[k]->Flush();
        }
    }
    for (std::size_t k = 0; k < FOutputs.size(); ++k) {
        if (!files[k]) {
            // A failed write or flush of Out throws EStandardOutput, which stops Commit before the
            // final pass.
            FOutputs[k].Producer([&Out](const std::uint8_t* Data, std::size_t Size) {
                if (!Out.write(reinterpret_cast<const char*>(Data),
                               static_cast<std::streamsize>(Size)))
                    throw EStandardOutput();
            });
            if (!Out.flush())
                throw EStandardOutput();
        } else if (files[k]->WritesInPlace()) {
            FOutputs[k].Producer(IntoFile(*files[k]));
            files[k]->Commit();
        }
    }
    // The data of every file is on disk already; the names follow with the system's next commit.
    for (auto& File : files)
        if (File && !File->WritesInPlace())
            File->Commit(TFileReplacer::TFolderFlush::Deferred);
}

} // namespace kestrom::cli

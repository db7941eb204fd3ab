/*
 * Rejects a command whose output names reach one file, so that one result cannot silently
 * overwrite another. Each non-empty name gets an identity (the device and inode when the file
 * exists, else a resolved absolute path) and is compared with every earlier name's identity. The
 * first match throws EUsage naming both names.
 */
#include "app/cli/distinct_outputs.h"

#include "app/cli/commands.h"
#include "app/cli/output_files.h"

#include <filesystem>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrom::cli {

namespace {

// What an output reaches: the device and node of an existing file (standard output's for "-"),
// else the path with its existing folders and links resolved.
struct TOutputIdentity {
    std::optional<std::pair<dev_t, ino_t>> Node;
    std::filesystem::path Path;
};

TOutputIdentity IdentityOf(const std::string& Name) {
    TOutputIdentity identity;
    struct stat status {};
    // For "-", the stream behind standard output is examined, so "-" and a file that standard
    // output is redirected to compare equal.
    if (Name == StandardOutputName ? ::fstat(STDOUT_FILENO, &status) == 0
                                   : ::stat(Name.c_str(), &status) == 0) {
        identity.Node = std::make_pair(status.st_dev, status.st_ino);
        return identity;
    }
    std::error_code error;
    identity.Path = std::filesystem::weakly_canonical(std::filesystem::absolute(Name), error);
    if (error)
        identity.Path = std::filesystem::absolute(Name).lexically_normal();
    return identity;
}

bool SameOutput(const TOutputIdentity& A, const TOutputIdentity& B) {
    // A file that exists never matches a bare path, since a filled optional differs from an empty
    // one; only two missing files are compared by path.
    if (A.Node || B.Node)
        return A.Node == B.Node;
    return A.Path == B.Path;
}

} // namespace

void CheckDistinctOutputs(const std::vector<std::string>& Names) {
    std::vector<std::pair<std::string, TOutputIdentity>> seen;
    for (const std::string& Name : Names) {
        if (Name.empty())
            continue;
        TOutputIdentity identity = IdentityOf(Name);
        for (const auto& [Earlier, EarlierIdentity] : seen)
            if (SameOutput(identity, EarlierIdentity))
                throw EUsage("two outputs name the same file: '" + Earlier + "' and '" + Name +
                             "'");
        seen.emplace_back(Name, std::move(identity));
    }
}

} // namespace kestrom::cli

#pragma once
// Two outputs of one command that are one file would overwrite each other: the later one wins
// and the earlier is lost while the run reports success. They are compared as the files they
// reach, through links, hard links and "-" for standard output.
#include <string>
#include <vector>

namespace kestrom::cli {

// Throws EUsage naming the option pairs' file when two of Names (empty ones are left out) reach
// the same file.
void CheckDistinctOutputs(const std::vector<std::string>& Names);

} // namespace kestrom::cli

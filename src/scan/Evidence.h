#pragma once
// A row's evidence: in words a user can check, what was tested and what the answer was,
// and the rule that made it a finding.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/FileSystemView.h"

namespace tq {

// Describes missing paths, remembering the folders it has looked at (one per scanner).
class TMissingPathWords {
public:
    // "C:\A\b.exe: no such file (its folder C:\A exists)", "...: no such file; its folder
    // C:\A is missing too", "no such drive D:", with the 32-bit view's counterpart where the
    // path has one ("the 32-bit counterpart C:\Program Files (x86)\... is missing too").
    std::string Describe(std::string_view path);

private:
    bool FolderExists(const std::string& folder);

    bool viewKnown_ = false;
    TFileSystemView view_;
    std::unordered_map<std::string, bool> folders_;
};

// The rule of a problem code, for a row whose section gave no evidence of its own.
std::string RuleWords(std::int32_t code);

// "holds 3 values (UninstallString, DisplayName, Path) and 1 subkey", or "is empty": what a
// whole-key row takes with it. At most five names are listed.
std::string KeyContentWords(const std::vector<std::string>& values, std::size_t subkeys);

// A row's evidence on one line, its lines apart by "; " (a one-line field, a list line).
std::string EvidenceLine(std::string_view evidence);

} // namespace tq

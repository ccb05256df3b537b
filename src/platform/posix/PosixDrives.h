#pragma once
// Shared helpers of the Linux implementation (internal to src/platform/posix).

#include <optional>
#include <string>
#include <string_view>

#include "platform/DriveMap.h"

namespace tq::platform::posix {

// The mapping of a drive letter (either case), if the letter is mapped.
std::optional<DriveMapping> MappingOf(char letter);
// The drive letter named by a root path ("C:\", "c:", "C:/"), or 0.
char RootLetter(std::string_view rootPath);
// Letters that are mapped, in order.
std::string MappedLetters();
// The host path as the disk spells it: each component after the first floor characters
// that does not exist as written is replaced by the one name of its folder equal to it
// ignoring case. Components not found either way are kept as written.
std::string MatchCaseOnDisk(const std::string& hostPath, size_t floor);

} // namespace tq::platform::posix

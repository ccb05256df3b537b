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

} // namespace tq::platform::posix

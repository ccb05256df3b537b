#pragma once
// The dispatch from a scan section number to the body that runs it.

#include <cstdint>

namespace tq {

class TSectionContext;

// A section body runs on the scanner's thread (or inside the main thread when the option
// RunInThread is off). It may throw: the scanner ends the section quietly and finishes.
using TSectionBody = void (*)(TSectionContext& scanner);

// The body of section 1..16 or -1 (walk the custom root); null for a section that has no
// body (yet) or a number outside the table: such a scanner does nothing and finishes.
TSectionBody FindSectionBody(std::int32_t section);

// Sections a scan starts: 1..14 in Normal mode, 1..16 in Deep mode.
constexpr std::int32_t kNormalModeSections = 14;
constexpr std::int32_t kDeepModeSections = 16;

} // namespace tq
